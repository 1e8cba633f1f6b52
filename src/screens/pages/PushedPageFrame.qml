import QtQuick
import Fellmark.Design
import Fellmark.State

// The frame every pushed page wears: paper behind everything, the page column in a vertical
// scroll area without scroll bars, the pinned back-and-title bar over it, the edge-swipe back
// gesture, and one overlay slot above all of it for the page's own sheet or dialog.
//
// A page is a PushedPageFrame (its root item) and gives:
//   pal, tabIndex      set by the tab's stack (the palette as a binding, the tab the page is on)
//   title              the bar's title; the bar's back label is the text of `back`
//   children           the page column, full width minus `sidePadding` on both sides, padded
//                      `topPadding` under the bar and `bottomPadding` at the end
//   overlay: [ ... ]   items over the whole page, bar included (a sheet, a dialog); they fill
//                      the frame with `anchors.fill: parent`
//   closeOverlay       a function that closes an open overlay and returns whether it did; the
//                      root asks it first on Escape and Alt+Left (dismissOverlay())
//   onAppeared         runs each time the page comes on screen (pushed, uncovered, tab shown)
// Going back (the bar's button, the edge swipe) drops this page from its tab's route list
// through ContentModel.goBack(tabIndex); the stack follows the list.
Item {
    id: root
    required property qsPalette pal
    required property int tabIndex
    property string title
    property real sidePadding: 20
    property real topPadding: 20
    property real bottomPadding: 26
    property var closeOverlay: null
    default property alias content: column.data
    property alias overlay: overlaySlot.data
    readonly property alias flickable: scroll
    signal appeared()

    function goBack() { ContentModel.goBack(root.tabIndex) }
    function dismissOverlay() { return root.closeOverlay ? root.closeOverlay() === true : false }

    // A stack hides the pages under its top one and a hidden tab hides its stack, so a page is on
    // screen exactly while it is visible.
    property bool shownBefore: false
    function noteVisibility() {
        if (visible && !shownBefore)
            appeared()
        shownBefore = visible
    }
    onVisibleChanged: noteVisibility()
    Component.onCompleted: noteVisibility()

    Rectangle {
        anchors.fill: parent
        color: root.pal.paper
    }
    FieldPinnedSubhead {
        id: pinned
        anchors.fill: parent
        pal: root.pal
        title: root.title
        backLabel: ContentModel.texts.back
        onBack: root.goBack()

        Flickable {
            id: scroll
            objectName: "pageScroll"
            anchors.fill: parent
            topMargin: pinned.barHeight
            contentWidth: width
            contentHeight: column.height
            boundsBehavior: Flickable.StopAtBounds
            Column {
                id: column
                x: root.sidePadding
                width: scroll.width - 2 * root.sidePadding
                topPadding: root.topPadding
                bottomPadding: root.bottomPadding
            }
        }
    }
    EdgeSwipeBackBridge {
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        canGoBack: true
        onBack: root.goBack()
    }
    Item {
        id: overlaySlot
        z: 2
        anchors.fill: parent
    }
}
