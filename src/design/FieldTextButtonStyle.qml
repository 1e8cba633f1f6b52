import QtQuick
import QtQuick.Templates as T
import Fellmark.Design

// The text button: an underlined accent label at its natural width, at least 44 high; it dims to
// 60 per cent while held instead of shrinking.
T.AbstractButton {
    id: root
    function accessiblePressAction() { if (root.enabled) root.clicked() }
    required property qsPalette pal
    property string symbol

    implicitWidth: implicitContentWidth
    implicitHeight: Math.max(44, implicitContentHeight)
    padding: 0

    opacity: down ? 0.6 : 1
    Behavior on opacity {
        SpringAnimation { spring: QSMotion.dimSpring; damping: QSMotion.dimDamping; epsilon: 0.0005 }
    }

    contentItem: QSSymbolLabel {
        text: root.text
        symbol: root.symbol
        font: QSType.subheadlineSemibold14Alias2
        color: root.pal.accent
        underline: true
    }
    QSFocusRing {
        pal: root.pal
        control: root
    }
}
