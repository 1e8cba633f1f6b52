import QtQuick
import Fellmark.Design
import Fellmark.App

// The root page of a tab: the top bar (compact title, the tab's own button, settings) over the
// tab's scrolling screen, made from the table below.
Item {
    id: root
    required property int tabIndex
    required property var tab
    required property qsPalette pal
    objectName: "tabRoot." + tab.id

    // ---- The tab -> screen table --------------------------------------------------------------
    // One entry per tab, in tab order (places, home, trail): the screen's file in Fellmark.Field.
    // A screen is named by its file, not by its type, so that only the shown tab's types are
    // loaded before the first frame. Each screen receives
    //   pal        qsPalette   the palette (kept bound)
    //   flickable  Flickable   the tab's "qsPageScroll" flickable the screen lives in (for the
    //                          heading's dissolve and anything that follows the scroll)
    //   tabIndex   int         the tab's index, for the screens in `screensWithTabIndex`
    // and sizes itself by its implicitHeight (the flickable's content height follows it); its width
    // is the flickable's. It reads the state through its own model (`document: AppState.document` and the other parts it reads).
    readonly property list<string> screens: ["FieldPlacesView.qml", "FieldCompassView.qml", "FieldTrailView.qml"]
    readonly property var screensWithTabIndex: [2]
    readonly property url screensFolder: "qrc:/Fellmark/Field/"
    // --------------------------------------------------------------------------------------------

    Flickable {
        id: scroll
        objectName: "qsPageScroll"
        anchors.fill: parent
        topMargin: bar.height
        contentWidth: width
        contentHeight: screen.height
        // Scrolling down minimises the tab bar, scrolling up brings it back.
        onContentYChanged: TabBarMinimizer.follow(contentY + topMargin, moving)

        // Made when the tab is first shown and kept from then on: the first frame waits only for
        // the screen it shows, and a tab shown again keeps its scroll position and view state.
        Loader {
            id: screen
            width: scroll.width
        }
    }

    Binding {
        target: screen.item
        property: "pal"
        value: root.pal
        when: screen.item !== null
    }
    readonly property bool shown: ContentModel.selectedTab === root.tabIndex
    function makeScreen() {
        if (screen.item !== null)
            return
        const initial = { pal: root.pal, flickable: scroll }
        if (root.screensWithTabIndex.includes(root.tabIndex))
            initial.tabIndex = root.tabIndex
        screen.setSource(root.screensFolder + root.screens[root.tabIndex], initial)
    }
    onShownChanged: if (shown) makeScreen()
    Component.onCompleted: if (shown) makeScreen()

    TopBar {
        id: bar
        width: parent.width
        tabId: root.tab.id
        title: root.tab.title
        pal: root.pal
        flickable: scroll
    }
}
