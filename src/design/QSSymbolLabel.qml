import QtQuick
import Fellmark.Design

// A label of an optional symbol and a text, centred in the width it is given; the text shrinks
// to `shrinkTo` and then truncates on one line when the width runs out.
Item {
    id: root
    property string text
    property string symbol
    property font font: QSType.bodyRegular17
    property color color
    property real shrinkTo: 1
    property bool underline: false

    readonly property real iconSide: symbol !== "" ? Math.round(font.pixelSize * 1.05) : 0
    readonly property real gap: symbol !== "" && text !== "" ? 7 : 0

    implicitWidth: iconSide + gap + label.implicitWidth
    implicitHeight: Math.max(iconSide, label.implicitHeight)

    readonly property real textWidth: Math.max(0, Math.min(label.implicitWidth, width - iconSide - gap))
    readonly property real startX: Math.max(0, (width - iconSide - gap - textWidth) / 2)

    QSIcon {
        x: root.startX
        anchors.verticalCenter: parent.verticalCenter
        width: root.iconSide
        height: root.iconSide
        visible: root.symbol !== ""
        name: root.symbol
        size: root.iconSide
        color: root.color
        weight: root.font.weight
    }
    QSText {
        id: label
        x: root.startX + root.iconSide + root.gap
        anchors.verticalCenter: parent.verticalCenter
        width: root.textWidth
        text: root.text
        font: root.underline ? QSType.styled(root.font, 0, true) : root.font
        color: root.color
        singleLine: true
        shrinkTo: root.shrinkTo
        horizontalAlignment: Text.AlignHCenter
    }
}
