import QtQuick
import QtQuick.Templates as T

// Gives the keyboard focus back to the control that had it when `popup` (a menu, a picker)
// opened, once it has closed, with its ring if the ring showed. Qt itself leaves the focus on the
// window's root, where the next Tab starts from the top of the screen. The focus stays where it is
// when something else took it meanwhile (a dialog the menu's entry opened).
QtObject {
    id: root
    required property T.Popup popup

    property Item opener: null
    property bool openerShowed: false

    // Whether nothing but a popup claims the focus: none, the window's root, the popup layer (a
    // child of the root beside the content) or anything inside it.
    function focusIsLost(focused: Item, window: Window): bool {
        if (focused === null)
            return true
        const content = window.contentItem
        for (let item = focused; item !== null; item = item.parent) {
            if (item === content)
                return item === focused
            if (item.parent === content.parent)
                return true
        }
        return true
    }

    readonly property Connections watcher: Connections {
        target: root.popup
        function onAboutToShow() {
            const window = root.popup.parent ? root.popup.parent.Window.window : null
            const focused = window ? window.activeFocusItem : null
            if (focused !== null && !root.focusIsLost(focused, window)) {
                root.opener = focused
                root.openerShowed = focused.visualFocus === true
            }
        }
        function onClosed() {
            const opener = root.opener
            root.opener = null
            if (opener === null || !opener.visible || !opener.enabled)
                return
            const window = opener.Window.window
            if (window !== null && root.focusIsLost(window.activeFocusItem, window))
                opener.forceActiveFocus(root.openerShowed ? Qt.TabFocusReason : Qt.OtherFocusReason)
        }
    }
}
