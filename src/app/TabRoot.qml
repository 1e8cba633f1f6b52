import QtQuick
import Fellmark.Design
import Fellmark.App
import Fellmark.Field

// The root page of a tab: the top bar (compact title, the tab's own button, settings) over the
// tab's scrolling screen, made from the table below.
Item {
    id: root
    required property int tabIndex
    required property var tab
    required property qsPalette pal
    objectName: "tabRoot." + tab.id

    // ---- The tab -> screen table --------------------------------------------------------------
    // One entry per tab, in tab order (places, home, trail). A screen replaces its entry: put its
    // Component here and name it in `screens`. Each screen receives
    //   pal        qsPalette   the palette
    //   flickable  Flickable   the tab's "qsPageScroll" flickable the screen lives in (for the
    //                          heading's dissolve and anything that follows the scroll)
    //   tabIndex   int         the tab's index, when the screen needs it (ContentModel.goBack)
    // and sizes itself by its implicitHeight (the flickable's content height follows it); its width
    // is the flickable's. It reads the state through its own model (`appState: AppState`).
    readonly property list<Component> screens: [placesScreen, homeScreen, trailScreen]
    // The entries bind to this file's ids. (The linter asks for "pragma ComponentBehavior: Bound"
    // for that, but in Qt 6.4 a Loader cannot then make a bound component.)
    // qmllint disable unqualified
    Component {
        id: placesScreen
        FieldPlacesView { pal: root.pal; flickable: scroll }
    }
    Component {
        id: homeScreen
        FieldCompassView { pal: root.pal; flickable: scroll }
    }
    Component {
        id: trailScreen
        FieldTrailView { pal: root.pal; flickable: scroll; tabIndex: root.tabIndex }
    }
    // qmllint enable unqualified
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
            active: false
            sourceComponent: root.screens[root.tabIndex]
        }
    }

    readonly property bool shown: ContentModel.selectedTab === root.tabIndex
    onShownChanged: if (shown) screen.active = true
    Component.onCompleted: if (shown) screen.active = true

    TopBar {
        id: bar
        width: parent.width
        tabId: root.tab.id
        title: root.tab.title
        pal: root.pal
        flickable: scroll
    }
}
