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

    // The control that had the focus as each page was pushed (and whether its ring showed): the
    // focus goes back there, ring and all, once the page closes (Escape, Back, the edge swipe, or
    // what the page did).
    property var openers: []

    function openerNow() {
        const item = stackRoot.Window.activeFocusItem
        // Any item has the focus; a control says whether its ring shows.
        return item === null ? null : { item: item, ring: item.visualFocus === true } // qmllint disable
    }

    function giveFocusBack(opener) {
        // The item is null once it was destroyed.
        if (opener && opener.item && opener.item.visible && opener.item.enabled)
            opener.item.forceActiveFocus(opener.ring ? Qt.TabFocusReason : Qt.OtherFocusReason)
    }

    function sync() {
        if (stack.depth === 0)
            stack.push(rootComponent, {}, T.StackView.Immediate)
        const wanted = pages.map(p => p.key)
        const kept = ContentModel.keptDepth(shownKeys, wanted)
        const back = shownKeys.length > kept ? openers[kept] : null
        if (shownKeys.length > kept)
            stack.pop(stack.get(kept, T.StackView.ForceLoad))
        const had = openers.slice(0, kept)
        for (let i = kept; i < wanted.length; ++i) {
            had.push(i === kept ? openerNow() : null)
            stack.push(pageComponent, { pageKey: pages[i].key, kind: pages[i].kind, tripId: pages[i].tripId })
        }
        openers = had
        shownKeys = wanted
        if (kept === wanted.length)
            giveFocusBack(back)
    }
    onPagesChanged: sync()
    Component.onCompleted: sync()
}
