import QtQuick
import QtQuick.Controls
import Fellmark.Design
import Fellmark.App
import Fellmark.Pages

// A page pushed on a tab's stack (TabStack pushes one per route): paper, and the page made from
// the table below.
Item {
    id: page
    required property qsPalette pal
    required property int tabIndex
    required property string pageKey
    required property string kind
    required property string tripId
    objectName: "page." + kind

    // ---- The Route kind -> page table ----------------------------------------------------------
    // One entry per route kind (Route::kindName). A page replaces its entry: put its Component here
    // and name it in `pages`. Every page is a PushedPageFrame (Fellmark.Pages; its interface is
    // described at the top of PushedPageFrame.qml), which draws the pinned bar, the scrolling
    // column and its own overlays, and emits back() from its bar; this host goes back on the tab
    // for it and for the edge swipe. Each page receives
    //   pal       qsPalette   the palette
    //   tabIndex  int         the tab the page is pushed on
    //   tripId    string      the route's trip (tripDetail, tripShare; declare it to receive it)
    //   kind      string      the route kind (only the placeholder needs it)
    readonly property var pages: ({
        settings: settingsPage,
        tripDetail: tripDetailPage,
        tripShare: tripSharePage,
        altimeter: altimeterPage,
        celestial: celestialPage,
        help: helpPage,
        privacy: privacyPage,
        terms: termsPage
    })
    // The entries bind to this file's ids. (The linter asks for "pragma ComponentBehavior: Bound"
    // for that, but in Qt 6.4 a Loader cannot then make a bound component.)
    // qmllint disable unqualified
    Component {
        id: placeholderPage
        PlaceholderPage {
            pal: page.pal
            tabIndex: page.tabIndex
            kind: page.kind
            tripId: page.tripId
        }
    }
    Component {
        id: tripDetailPage
        FieldTripDetailView { pal: page.pal; tabIndex: page.tabIndex; tripId: page.tripId }
    }
    Component {
        id: tripSharePage
        FieldTripShareView { pal: page.pal; tabIndex: page.tabIndex; tripId: page.tripId }
    }
    Component {
        id: settingsPage
        FieldSettingsView { pal: page.pal; tabIndex: page.tabIndex }
    }
    Component {
        id: helpPage
        HelpView { pal: page.pal; tabIndex: page.tabIndex }
    }
    Component {
        id: privacyPage
        PrivacyView { pal: page.pal; tabIndex: page.tabIndex }
    }
    Component {
        id: termsPage
        TermsView { pal: page.pal; tabIndex: page.tabIndex }
    }
    Component {
        id: altimeterPage
        AltimeterView { pal: page.pal; tabIndex: page.tabIndex }
    }
    Component {
        id: celestialPage
        CelestialView { pal: page.pal; tabIndex: page.tabIndex }
    }
    // qmllint enable unqualified
    // --------------------------------------------------------------------------------------------

    Rectangle {
        anchors.fill: parent
        color: page.pal.paper
    }
    Loader {
        id: content
        anchors.fill: parent
        sourceComponent: page.pages[page.kind] ?? null
    }

    Connections {
        target: content.item
        ignoreUnknownSignals: true
        function onBack() { ContentModel.goBack(page.tabIndex) }
    }
    // Over the page, except while the page shows an overlay of its own.
    EdgeSwipeBackBridge {
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        // Only the page on top swipes back (not one leaving in a transition), and not while the
        // page shows an overlay of its own.
        canGoBack: page.StackView.status === StackView.Active && !(content.item && content.item.overlayShown === true) // qmllint disable
        onBack: ContentModel.goBack(page.tabIndex)
    }

    /// Escape and Alt+Left: closes an overlay the page drew itself; says whether it did.
    function dismissOverlay() {
        const p = content.item
        return p !== null && p.dismissOverlay !== undefined && p.dismissOverlay() // qmllint disable
    }
}
