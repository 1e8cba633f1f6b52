import QtQuick
import QtQuick.Templates as T
import Fellmark.Design
import Fellmark.App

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
    readonly property bool onTop: T.StackView.status === T.StackView.Active

    // ---- The Route kind -> page table ----------------------------------------------------------
    // One entry per route kind (Route::kindName): the page's file in Fellmark.Pages. Every page is
    // a PushedPageFrame (its interface is described at the top of PushedPageFrame.qml), which
    // draws the pinned bar, the scrolling column and its own overlays, and emits back() from its
    // bar; this host goes back on the tab for it and for the edge swipe. A page is named by its
    // file, not by its type, so that a page's types are loaded when it is first pushed, not
    // before the first frame. Each page receives
    //   pal       qsPalette   the palette (kept bound)
    //   tabIndex  int         the tab the page is pushed on
    //   tripId    string      the route's trip (only the kinds in `tripPages`)
    // A kind without an entry is a fault of this table: it is reported (a warning, which fails
    // the tests) and the page stays empty.
    readonly property var pages: ({
        settings: "FieldSettingsView.qml",
        tripDetail: "FieldTripDetailView.qml",
        tripShare: "FieldTripShareView.qml",
        altimeter: "AltimeterView.qml",
        celestial: "CelestialView.qml",
        help: "HelpView.qml",
        privacy: "PrivacyView.qml",
        terms: "TermsView.qml"
    })
    readonly property var tripPages: ["tripDetail", "tripShare"]
    readonly property url pagesFolder: "qrc:/Fellmark/Pages/"
    // --------------------------------------------------------------------------------------------

    Rectangle {
        anchors.fill: parent
        color: page.pal.paper
    }
    Loader {
        id: content
        anchors.fill: parent
    }
    Binding {
        target: content.item
        property: "pal"
        value: page.pal
        when: content.item !== null
    }
    Component.onCompleted: {
        const file = page.pages[page.kind]
        const initial = { pal: page.pal, tabIndex: page.tabIndex }
        if (file === undefined) {
            console.warn("PushedPage: no page for the route kind \"" + page.kind + "\"")
            return
        }
        if (page.tripPages.includes(page.kind))
            initial.tripId = page.tripId
        content.setSource(page.pagesFolder + file, initial)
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
        canGoBack: page.onTop && !(content.item && content.item.overlayShown === true) // qmllint disable
        onBack: ContentModel.goBack(page.tabIndex)
    }

    /// Escape and Alt+Left: closes an overlay the page drew itself; says whether it did.
    function dismissOverlay() {
        const p = content.item
        return p !== null && p.dismissOverlay !== undefined && p.dismissOverlay() // qmllint disable
    }
}
