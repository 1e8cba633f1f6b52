import QtQuick
import Fellmark.Design

// A switch of the share page: its label and switch on one row, the hint (if any) under it.
// The caller owns the value: `switched(on)` asks for a change.
Column {
    id: row
    required property qsPalette pal
    /// The switch's objectName.
    property string switchName
    property string label
    property string hint
    property bool on: false
    property real verticalPadding: 10
    signal switched(bool on)

    Item {
        width: row.width
        height: Math.max(toggle.implicitHeight, labelText.implicitHeight) + 2 * row.verticalPadding
        QSText {
            id: labelText
            x: 4
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - toggle.width - 20
            text: row.label
            font: QSType.subheadlineSemibold14
            color: row.pal.ink
        }
        FieldSwitch {
            id: toggle
            objectName: row.switchName
            x: parent.width - width - 4
            anchors.verticalCenter: parent.verticalCenter
            pal: row.pal
            on: row.on
            Accessible.name: row.label
            Accessible.description: row.hint
            onSwitched: (value) => row.switched(value)
        }
    }
    QSText {
        visible: row.hint.length > 0
        width: row.width
        text: row.hint
        font: QSType.subheadlineRegular14
        color: row.pal.muted
    }
}
