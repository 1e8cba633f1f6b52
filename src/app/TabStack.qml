import QtQuick
import QtQuick.Templates as T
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

    // The stack of the controls' templates, with the slide of their basic style: the style's own
    // module, and everything its import brings, is not loaded for the first frame.
    T.StackView {
        id: stack
        objectName: "stack." + stackRoot.tab.id
        anchors.fill: parent
        pushEnter: Transition {
            XAnimator { from: stack.width; to: 0; duration: 400; easing.type: Easing.OutCubic }
        }
        pushExit: Transition {
            XAnimator { from: 0; to: -stack.width; duration: 400; easing.type: Easing.OutCubic }
        }
        popEnter: Transition {
            XAnimator { from: -stack.width; to: 0; duration: 400; easing.type: Easing.OutCubic }
        }
        popExit: Transition {
            XAnimator { from: 0; to: stack.width; duration: 400; easing.type: Easing.OutCubic }
        }
        replaceEnter: Transition {
            XAnimator { from: stack.width; to: 0; duration: 400; easing.type: Easing.OutCubic }
        }
        replaceExit: Transition {
            XAnimator { from: 0; to: -stack.width; duration: 400; easing.type: Easing.OutCubic }
        }
    }

    // qmllint disable unqualified
    // (Binds to this file's ids; "pragma ComponentBehavior: Bound" would stop the stack making it in Qt 6.4.)
    // The tab's root goes first onto the stack in sync(), not as the stack's initial item: a tab
    // made with pages already on its path pushes them before the stack has completed, and the
    // initial item would then go on top of them.
    Component {
        id: rootComponent
        TabRoot {
            tabIndex: stackRoot.tabIndex
            tab: stackRoot.tab
            pal: stackRoot.pal
        }
    }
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
        if (stack.depth === 0)
            stack.push(rootComponent, {}, T.StackView.Immediate)
        const wanted = pages.map(p => p.key)
        const kept = ContentModel.keptDepth(shownKeys, wanted)
        if (shownKeys.length > kept)
            stack.pop(stack.get(kept, T.StackView.ForceLoad))
        for (let i = kept; i < wanted.length; ++i)
            stack.push(pageComponent, { pageKey: pages[i].key, kind: pages[i].kind, tripId: pages[i].tripId })
        shownKeys = wanted
    }
    onPagesChanged: sync()
    Component.onCompleted: sync()
}
