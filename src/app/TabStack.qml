import QtQuick
import QtQuick.Controls
import Fellmark.Design
import Fellmark.App

// One tab's navigation stack. It follows the tab's list of pages in ContentModel and never
// changes it: going back is ContentModel.goBack, which shortens the list. Each pushed page is a
// PushedPage, which makes the route's page from its Route kind -> page table.
Item {
    id: stackRoot
    required property int tabIndex
    required property var tab
    required property qsPalette pal
    readonly property var pages: ContentModel.paths[tabIndex]
    readonly property int depth: stack.depth
    property var shownKeys: []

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

    // qmllint disable unqualified
    // (Binds to this file's ids; "pragma ComponentBehavior: Bound" would stop the stack making it in Qt 6.4.)
    Component {
        id: pageComponent
        PushedPage {
            pal: stackRoot.pal
            tabIndex: stackRoot.tabIndex
        }
    }
    // qmllint enable unqualified

    /// Escape and Alt+Left ask the top page first: true when it closed an overlay of its own.
    function dismissPageOverlay() {
        const top = stack.currentItem
        return top !== null && typeof top.dismissOverlay === "function" && top.dismissOverlay() // qmllint disable
    }

    function sync() {
        const wanted = pages.map(p => p.key)
        const kept = ContentModel.keptDepth(shownKeys, wanted)
        if (shownKeys.length > kept)
            stack.pop(stack.get(kept, StackView.ForceLoad))
        for (let i = kept; i < wanted.length; ++i)
            stack.push(pageComponent, { pageKey: pages[i].key, kind: pages[i].kind, tripId: pages[i].tripId })
        shownKeys = wanted
    }
    onPagesChanged: sync()
    Component.onCompleted: sync()
}
