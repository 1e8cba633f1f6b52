import QtQuick
import Fellmark.Design

// The frame every pushed page wears: paper behind everything, the page column in a vertical
// scroll area without scroll bars, the pinned back-and-title bar over it, and one overlay slot
// above all of it for the page's own sheet or dialog. The shell's page host (src/app/
// PushedPage.qml) puts the edge-swipe back gesture over it, idle while an overlay shows.
//
// A page is a PushedPageFrame (its root item) and gives:
//   pal, tabIndex      set by the page host (the palette as a binding, the tab the page is on)
//   title, backLabel   the bar's title and its back button's label (the text of `back`)
//   children           the page column, full width minus `sidePadding` on both sides, padded
//                      `topPadding` under the bar and `bottomPadding` at the end
//   overlay: [ ... ]   items over the whole page, bar included (a sheet, a dialog); they fill
//                      the frame with `anchors.fill: parent`
//   barTrailing: [ ... ]  a control in the bar's trailing 44 px square, the one that balances the
//                      back button (a menu button); the title keeps its place
//   overlayOpen        whether the page's own sheet or dialog is open; Escape and Alt+Left
//                      then close it first: the root's dismissOverlay() emits closeOverlay(),
//                      which the page answers by closing it
//   onAppeared         runs each time the page comes on screen (pushed, uncovered, tab shown)
//   overlayShown       (read) whether anything in the overlay slot shows
// The bar's back button emits back(); the page host answers it, and the edge swipe, by dropping
// the page from its tab's route list (ContentModel.goBack(tabIndex)); the stack follows the list.
Item {
    id: root
    required property qsPalette pal
    property int tabIndex: -1
    property string title
    property string backLabel
    property real sidePadding: 20
    property real topPadding: 20
    property real bottomPadding: 26
    property bool overlayOpen: false
    default property alias content: column.data
    property alias overlay: overlaySlot.data
    property alias barTrailing: trailingSlot.data
    readonly property bool overlayShown: overlaySlot.visibleChildren.length > 0
    signal appeared()
    signal back()
    signal closeOverlay()

    function dismissOverlay(): bool {
        if (!root.overlayOpen)
            return false
        root.closeOverlay()
        return true
    }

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
        backLabel: root.backLabel
        onBack: root.back()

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
    // Over the bar, in the square at its end that FieldSubhead leaves empty.
    Item {
        id: trailingSlot
        z: 1
        x: root.width - 20 - width  // the bar row is 20 in from each side
        y: pinned.topInset + 2
        width: 44
        height: 44
    }
    Item {
        id: overlaySlot
        z: 2
        anchors.fill: parent
    }
}
