import QtQuick
import QtQuick.Window
import Fellmark.Design

// The one window: phone-sized, resizable, its root the root view. Qt Quick Controls draw their
// own popups, menus and dialogs from the window's palette, so it is derived from the theme's
// palette: in every theme, the red night theme included, they match the screens instead of
// flashing the platform's white.
Window {
    id: window
    width: 393
    height: 852
    visible: true
    title: "Fellmark"
    color: content.pal.paper

    palette.window: content.pal.surface
    palette.windowText: content.pal.ink
    palette.base: content.pal.surface
    palette.alternateBase: content.pal.soft
    palette.text: content.pal.ink
    palette.placeholderText: content.pal.muted
    palette.button: content.pal.raised
    palette.buttonText: content.pal.ink
    palette.brightText: content.pal.paper
    palette.highlight: content.pal.accent
    palette.highlightedText: content.pal.onAccent
    palette.light: content.pal.raised
    palette.midlight: content.pal.bgSoft
    palette.mid: content.pal.muted
    palette.dark: content.pal.line
    palette.toolTipBase: content.pal.ink
    palette.toolTipText: content.pal.paper
    palette.link: content.pal.accent
    palette.linkVisited: content.pal.accent

    // The built-in file picker draws its buttons and fields as the app's own, in this palette.
    Binding {
        target: QSFilePicker
        property: "pal"
        value: content.pal
    }

    // Beside a column narrower than the window, the tab bar's surface and its hairline go on to the
    // window's edges, so that the bar ends with the window and not in the paper. Under the column,
    // whose own bar covers its part.
    Rectangle {
        visible: height > 0 && content.width < window.width
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: content.tabBarHeight
        color: content.pal.surface
        QSLine {
            width: parent.width
            color: content.pal.line
        }
    }

    // The screens are laid out for a phone's width (up to 430 px): a wider window keeps them at
    // that, centred, with the paper (the window's colour) beside them.
    ContentView {
        id: content
        anchors { top: parent.top; bottom: parent.bottom; horizontalCenter: parent.horizontalCenter }
        width: Math.min(parent.width, 430)
    }
}
