import QtQuick
import Fellmark.Design
import Fellmark.State
import Fellmark.App

// The root page of a tab: the top bar (compact title, the tab's own button, settings) over the
// tab's scrolling screen. Until the screens arrive, the screen is its heading alone.
Item {
    id: root
    required property int tabIndex
    required property var tab
    required property qsPalette pal
    objectName: "tabRoot." + tab.id

    Flickable {
        id: scroll
        objectName: "qsPageScroll"
        anchors.fill: parent
        topMargin: bar.height
        contentWidth: width
        contentHeight: heading.height + 24
        // Scrolling down minimises the tab bar, scrolling up brings it back.
        onContentYChanged: TabBarMinimizer.follow(contentY + topMargin, moving)
        QSPageHeading {
            id: heading
            x: 20
            width: scroll.width - 40
            pal: root.pal
            title: root.tab.title
            dissolvesUnderToolbar: true
            scrollView: scroll
        }
    }

    TopBar {
        id: bar
        width: parent.width
        tabId: root.tab.id
        title: root.tab.title
        pal: root.pal
        flickable: scroll
    }
}
