import QtQuick

// Keeps the keyboard focus inside a page's own dialog while it is open: the page stack hands the
// focus to the page once it is pushed, after the dialog may already have opened, and Escape must
// reach the dialog first (its handler closes it and takes the key from the window's shortcut).
// Only a focus that went to an item outside the dialog is taken back: while the focus moves
// within it (a click into its field) the window passes through no item or the dialog itself,
// and taking it back then would leave the field without the keys typed next.
Connections {
    required property Item scope
    target: scope.Window.window
    function onActiveFocusItemChanged() {
        let item = scope.Window.activeFocusItem
        if (!item)
            return
        for (; item; item = item.parent)
            if (item === scope)
                return
        scope.forceActiveFocus()
    }
}
