import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Fellmark.Design

// The compact button: a rounded rectangle, raised at 70 per cent with a hairline, or tinted
// (6 per cent fill, 55 per cent border, tinted label) when `tint` is given. Its natural width is
// the label plus 14 on each side; with `fullWidth` it asks a layout for all the width there is.
// 0.97 while held, like the primary button, with the same spring.
T.AbstractButton {
    id: root
    function accessiblePressAction() { if (root.enabled) root.clicked() }
    // The screen reader names the button by its label.
    Accessible.name: text
    required property qsPalette pal
    property bool fullWidth: false
    property var tint: undefined
    property string symbol
    readonly property bool tinted: tint !== undefined && tint !== null
    readonly property color labelColor: tinted ? tint : pal.ink

    Layout.fillWidth: fullWidth
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: Math.max(42, implicitContentHeight)
    leftPadding: 14
    rightPadding: 14
    topPadding: 0
    bottomPadding: 0
    containmentMask: background

    scale: down ? 0.97 : 1
    Behavior on scale {
        SpringAnimation { spring: QSMotion.pressSpring; damping: QSMotion.pressDamping; epsilon: 0.0005 }
    }

    contentItem: QSSymbolLabel {
        text: root.text
        symbol: root.symbol
        font: QSType.subheadlineSemibold14Alias2
        color: root.labelColor
        shrinkTo: 0.82
    }

    background: QSShape {
        radius: 11
        fill: root.tinted ? Qt.rgba(root.labelColor.r, root.labelColor.g, root.labelColor.b, 0.06)
                          : Qt.rgba(root.pal.raised.r, root.pal.raised.g, root.pal.raised.b, 0.7)
        stroke: root.tinted ? Qt.rgba(root.labelColor.r, root.labelColor.g, root.labelColor.b, 0.55)
                            : root.pal.line
        strokeWidth: 0.75
    }
    QSFocusRing {
        pal: root.pal
        control: root
        cornerRadius: 11
    }
}
