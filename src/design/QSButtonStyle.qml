import QtQuick
import QtQuick.Templates as T
import Fellmark.Design

// The capsule button. Primary: the accent capsule with a highlight rim and an accent shadow;
// secondary: glass, no shadow, an ink label. Both shrink to 0.97 while held, with a spring.
// The capsule itself is the touch area. `symbol` optionally puts a symbol before the text.
T.AbstractButton {
    id: root
    // The screen reader's press, as the method Qt calls for it (every button here does so): a
    // press handler, Accessible.onPressAction, would list the action a second time beside the
    // button's own.
    function accessiblePressAction() { if (root.enabled) root.clicked() }
    // The screen reader names the button by its label.
    Accessible.name: text
    required property qsPalette pal
    property int kind: QSButtonKind.Primary
    property string symbol
    readonly property bool primary: kind === QSButtonKind.Primary

    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: Math.max(50, implicitContentHeight + topPadding + bottomPadding)
    leftPadding: 22
    rightPadding: 22
    topPadding: 14
    bottomPadding: 14
    // The capsule itself is the background: presses count inside it only.
    containmentMask: background

    scale: down ? 0.97 : 1
    Behavior on scale {
        SpringAnimation { spring: QSMotion.pressSpring; damping: QSMotion.pressDamping; epsilon: 0.0005 }
    }

    contentItem: QSSymbolLabel {
        text: root.text
        symbol: root.symbol
        font: QSType.headlineSemibold17Alias3
        color: root.primary ? root.pal.onAccent : root.pal.ink
        shrinkTo: 0.9
    }

    background: QSShape {
        capsule: true
        fill: root.primary ? root.pal.accent : "transparent"
        QSShadow {
            z: -1
            visible: root.primary
            anchors.fill: parent
            anchors.margins: -bleed
            capsule: true
            color: Qt.rgba(root.pal.accent.r, root.pal.accent.g, root.pal.accent.b, 0.18)
            blur: 12
            offsetY: 5
        }
        QSCapsuleHighlightRim {
            pal: root.pal
            visible: root.primary
            anchors.fill: parent
        }
        QSGlass {
            visible: !root.primary
            anchors.fill: parent
            pal: root.pal
            capsule: true
            pressed: root.down
        }
    }
    QSFocusRing {
        pal: root.pal
        control: root
        round: true
    }
}
