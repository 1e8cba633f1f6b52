import QtQuick
import Fellmark.Design

// The glass surface: a translucent raised fill with a hairline and a top highlight, brighter
// while pressed. Stands wherever a control sits on glass (secondary buttons, the back button).
Item {
    id: root
    required property qsPalette pal
    property real radius: 0
    property bool capsule: false
    property bool pressed: false

    QSShadow {
        anchors.fill: parent
        anchors.margins: -bleed
        radius: root.radius
        capsule: root.capsule
        color: Qt.rgba(0, 0, 0, root.pal.cardShadow.a * 0.8)
        blur: 6
        offsetY: 2
    }
    QSShape {
        anchors.fill: parent
        radius: root.radius
        capsule: root.capsule
        fill: Qt.rgba(root.pal.raised.r, root.pal.raised.g, root.pal.raised.b, root.pressed ? 0.92 : 0.72)
        stroke: root.pal.line
        strokeWidth: 1 / 3
        rimColor: root.pal.edge
        rimFade: 0.5
        rimWidth: 1
    }
}
