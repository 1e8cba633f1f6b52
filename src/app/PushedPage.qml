import QtQuick
import Fellmark.Design
import Fellmark.State

// A page pushed on a tab's stack: paper, the pinned back-and-title bar and the edge-swipe back
// gesture. Until the pages arrive, the bar is all it shows.
Item {
    id: page
    required property Item host
    required property string pageKey
    required property string kind
    readonly property qsPalette pal: host.pal
    readonly property int tabIndex: host.tabIndex
    objectName: "page." + kind

    Rectangle {
        anchors.fill: parent
        color: page.pal.paper
    }
    FieldPinnedSubhead {
        id: pinned
        anchors.fill: parent
        pal: page.pal
        title: ContentModel.pageTitles[page.pageKey] ?? ""
        backLabel: ContentModel.texts.back
        onBack: ContentModel.goBack(page.tabIndex)

        Flickable {
            anchors.fill: parent
            topMargin: pinned.barHeight
            contentWidth: width
            contentHeight: 0
        }
    }
    EdgeSwipeBackBridge {
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        canGoBack: page.host.depth > 1
        onBack: ContentModel.goBack(page.tabIndex)
    }
}
