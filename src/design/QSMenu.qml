import QtQuick
import QtQuick.Controls
import Fellmark.Design

// A menu in the app's look: a raised card of the palette with rounded corners, the card shadow
// and a soft lift, its entries (QSMenuItem) in the app's type, kept clear of the window's edges.
// It takes the keyboard focus as it opens (Tab stays on it, the arrows move between entries,
// Escape closes it) and gives it back to the control that opened it once it has closed.
Menu {
    id: menu
    required property qsPalette pal

    margins: 12
    topPadding: 6
    bottomPadding: 6
    font: QSType.bodyRegular17
    background: QSCardChrome {
        implicitWidth: 212
        pal: menu.pal
        fill: menu.pal.raised
        cornerRadius: 14
        liftColor: Qt.rgba(0, 0, 0, 0.18)
        liftBlur: 18
        liftOffsetY: 6
    }

    readonly property QSPopupFocusReturn focusReturn: QSPopupFocusReturn {
        popup: menu
    }
}
