import QtQuick
import Fellmark.Design

// One total of the trail screen's summary: the value over its label, from the leading edge,
// 16 in from each side. A screen reader reads it as one static text, named by its label with the
// value as its description; hidden, it has no name.
Item {
    id: root
    required property qsPalette pal
    property string value
    property string label

    Accessible.role: Accessible.StaticText
    Accessible.name: visible ? label : ""
    Accessible.description: visible ? value : ""
    implicitHeight: column.implicitHeight

    Column {
        id: column
        x: 16
        width: root.width - 32
        spacing: 3
        QSText {
            width: parent.width
            text: root.value
            font: QSType.headlineSemibold17
            color: root.pal.ink
            singleLine: true
            shrinkTo: 0.7
            Accessible.ignored: true
        }
        QSText {
            width: parent.width
            text: root.label
            font: QSType.captionSemibold12
            color: root.pal.muted
            singleLine: true
            shrinkTo: 0.8
            Accessible.ignored: true
        }
    }
}
