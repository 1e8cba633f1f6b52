import QtQuick

// Keeps the keyboard focus inside a page's own dialog while it is open: the page stack hands the
// focus to the page once it is pushed, after the dialog may already have opened, and Escape must
// reach the dialog first (its handler closes it and takes the key from the window's shortcut).
Connections {
    required property Item scope
    target: scope.Window.window
    function onActiveFocusItemChanged() {
        if (!scope.activeFocus)
            scope.forceActiveFocus()
    }
}
