import QtQuick
import Fellmark.Design
import Fellmark.State
import Fellmark.App
import Fellmark.Pages

// A page pushed on a tab's stack (TabStack pushes one per route): paper, the page made from the
// table below, and the edge-swipe back gesture.
Item {
    id: page
    required property Item host
    required property string pageKey
    required property string kind
    required property string tripId
    readonly property qsPalette pal: host.pal
    readonly property int tabIndex: host.tabIndex
    objectName: "page." + kind

    // ---- The Route kind -> page table ----------------------------------------------------------
    // One entry per route kind (Route::kindName). A page replaces its entry: put its Component here
    // and name it in `pages`. Each page receives
    //   pal       qsPalette   the palette
    //   tripId    string      the route's trip (tripDetail, tripShare); "" for the others
    //   tabIndex  int         the tab the page is pushed on
    //   kind      string      the route kind (only the placeholder needs it)
    // and signals back() for its bar's back button, which goes back on this tab. A page fills the
    // area: it draws its own pinned bar (FieldPinnedSubhead, title from its model) over its own
    // Flickable (topMargin: the bar's height).
    readonly property var pages: ({
        settings: placeholderPage,
        tripDetail: placeholderPage,
        tripShare: placeholderPage,
        altimeter: placeholderPage,
        celestial: placeholderPage,
        help: placeholderPage,
        privacy: placeholderPage,
        terms: placeholderPage
    })
    Component {
        id: placeholderPage
        PlaceholderPage {
            pal: page.pal
            kind: page.kind
            tripId: page.tripId
            onBack: ContentModel.goBack(page.tabIndex)
        }
    }
    // --------------------------------------------------------------------------------------------

    Rectangle {
        anchors.fill: parent
        color: page.pal.paper
    }
    Loader {
        anchors.fill: parent
        sourceComponent: page.pages[page.kind] ?? null
    }
    EdgeSwipeBackBridge {
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        canGoBack: page.host.depth > 1
        onBack: ContentModel.goBack(page.tabIndex)
    }
}
