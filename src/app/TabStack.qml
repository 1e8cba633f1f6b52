import QtQuick
import QtQuick.Controls
import Fellmark.Design
import Fellmark.Pages
import Fellmark.State

// One tab's navigation stack. It follows the tab's list of pages in ContentModel and never
// changes it: going back is ContentModel.goBack, which shortens the list. Each route kind has
// its page in `pages`; every page is a PushedPageFrame, given the palette (as a binding), its
// tab and, for the trip pages, the trip id.
Item {
    id: stackRoot
    required property int tabIndex
    required property var tab
    required property qsPalette pal
    readonly property var routes: ContentModel.paths[tabIndex]
    readonly property int depth: stack.depth
    property var shownKeys: []

    // Route kind -> page. The pages still to come show their frame with the route's title.
    readonly property var pages: ({
        settings: settingsPage,
        help: helpPage,
        privacy: privacyPage,
        terms: termsPage,
        tripDetail: tripDetailPage,
        tripShare: tripSharePage,
        altimeter: titledPage,
        celestial: titledPage
    })

    StackView {
        id: stack
        objectName: "stack." + stackRoot.tab.id
        anchors.fill: parent
        initialItem: TabRoot {
            tabIndex: stackRoot.tabIndex
            tab: stackRoot.tab
            pal: stackRoot.pal
        }
    }

    Component {
        id: settingsPage
        FieldSettingsView { pal: stackRoot.pal; tabIndex: stackRoot.tabIndex }
    }
    Component {
        id: helpPage
        HelpView { pal: stackRoot.pal; tabIndex: stackRoot.tabIndex }
    }
    Component {
        id: privacyPage
        PrivacyView { pal: stackRoot.pal; tabIndex: stackRoot.tabIndex }
    }
    Component {
        id: termsPage
        TermsView { pal: stackRoot.pal; tabIndex: stackRoot.tabIndex }
    }
    Component {
        id: tripDetailPage
        FieldTripDetailView { pal: stackRoot.pal; tabIndex: stackRoot.tabIndex }
    }
    Component {
        id: tripSharePage
        FieldTripShareView { pal: stackRoot.pal; tabIndex: stackRoot.tabIndex }
    }
    Component {
        id: titledPage
        PushedPageFrame {
            property string pageKey
            property string kind
            objectName: "page." + kind
            pal: stackRoot.pal
            tabIndex: stackRoot.tabIndex
            title: ContentModel.pageTitles[pageKey] ?? ""
        }
    }

    /// Escape and Alt+Left ask the top page first: true when it closed an overlay of its own.
    function dismissPageOverlay() {
        const page = stack.depth > 1 ? stack.currentItem : null
        return page !== null && page.dismissOverlay !== undefined && page.dismissOverlay()
    }

    function sync() {
        const wanted = routes.map(p => p.key)
        const kept = ContentModel.keptDepth(shownKeys, wanted)
        if (shownKeys.length > kept)
            stack.pop(stack.get(kept, StackView.ForceLoad))
        for (let i = kept; i < wanted.length; ++i) {
            const route = routes[i]
            const page = pages[route.kind]
            stack.push(page, page === titledPage ? { pageKey: route.key, kind: route.kind }
                                                 : route.tripId ? { tripId: route.tripId } : {})
        }
        shownKeys = wanted
    }
    onRoutesChanged: sync()
    Component.onCompleted: sync()
}
