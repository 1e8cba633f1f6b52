import QtQuick
import QtQuick.Templates as T
import Fellmark.Design

// The main action of a screen or dialog: an accent capsule as wide as it is given, the label
// kept 20 from each end, shrinking to 0.9 before it truncates; 0.97 while held.
T.AbstractButton {
    id: root
    function accessiblePressAction() { if (root.enabled) root.clicked() }
    // The screen reader names the button by its label.
    Accessible.name: text
    required property qsPalette pal
    property string symbol

    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: Math.max(50, implicitContentHeight)
    leftPadding: 20
    rightPadding: 20
    topPadding: 0
    bottomPadding: 0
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
        color: root.pal.onAccent
        shrinkTo: 0.9
    }

    background: QSShape {
        capsule: true
        fill: root.pal.accent
        QSShadow {
            z: -1
            anchors.fill: parent
            anchors.margins: -bleed
            capsule: true
            color: Qt.rgba(root.pal.accent.r, root.pal.accent.g, root.pal.accent.b, 0.18)
            blur: 12
            offsetY: 5
        }
        QSCapsuleHighlightRim {
            pal: root.pal
            anchors.fill: parent
        }
    }
    QSFocusRing {
        pal: root.pal
        control: root
        round: true
    }
}
