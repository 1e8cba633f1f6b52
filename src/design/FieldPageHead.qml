import QtQuick
import Fellmark.Design

// The title row at the top of a screen's content: the title on one line, shrinking to 0.8 before
// it truncates, and the caller's trailing items at the end at their natural size. 2 above,
// 14 below, no side padding.
Item {
    id: root
    required property qsPalette pal
    property alias title: titleText.text
    default property alias trailing: trailingRow.data

    implicitWidth: titleText.implicitWidth + 28 + trailingRow.implicitWidth
    implicitHeight: 2 + Math.max(titleText.implicitHeight, trailingRow.implicitHeight) + 14

    QSText {
        id: titleText
        y: 2 + (Math.max(implicitHeight, trailingRow.implicitHeight) - implicitHeight) / 2
        width: Math.max(0, Math.min(implicitWidth, root.width - 28 - trailingRow.implicitWidth))
        font: QSType.styled(QSType.title2Bold24, -0.5)
        color: root.pal.ink
        singleLine: true
        shrinkTo: 0.8
    }
    Row {
        id: trailingRow
        anchors.right: parent.right
        y: 2 + (Math.max(titleText.implicitHeight, implicitHeight) - implicitHeight) / 2
        spacing: 10
    }
}
