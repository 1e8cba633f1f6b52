import QtQuick
import Fellmark.Design

// A capsule badge with a dot: `dot` colour (the accent when absent), a muted caption that never
// wraps (shrinking to 0.75 before it truncates), a hairline capsule border and no fill.
Item {
    id: root
    required property qsPalette pal
    property alias text: label.text
    property var dot: undefined
    readonly property color dotColor: dot !== undefined && dot !== null ? dot : pal.accent

    Accessible.role: Accessible.StaticText
    Accessible.name: visible ? text : ""

    implicitWidth: 10 + 6 + 6 + label.implicitWidth + 10
    implicitHeight: Math.max(26, label.implicitHeight)

    Rectangle {
        x: 10
        anchors.verticalCenter: parent.verticalCenter
        width: 6
        height: 6
        radius: 3
        color: root.dotColor
    }
    QSText {
        id: label
        x: 10 + 6 + 6
        anchors.verticalCenter: parent.verticalCenter
        width: Math.max(0, Math.min(implicitWidth, root.width - 32))
        font: QSType.styled(QSType.captionSemibold12Alias1, 0.4)
        color: root.pal.muted
        singleLine: true
        shrinkTo: 0.75
    }
    QSShape {
        anchors.fill: parent
        capsule: true
        stroke: root.pal.line
        strokeWidth: 1 / 3
        enabled: false
    }
}
