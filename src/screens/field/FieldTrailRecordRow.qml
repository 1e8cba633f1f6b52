import QtQuick
import Fellmark.Design

// The record row of the trail screen while no trip is active: the compact record button at the
// trailing edge.
Item {
    id: root
    required property qsPalette pal
    property string label

    signal record()

    implicitHeight: button.implicitHeight

    FieldCompactButtonStyle {
        id: button
        objectName: "field.trail.record"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(implicitWidth, root.width)
        pal: root.pal
        text: root.label
        symbol: "record.circle"
        onClicked: root.record()
    }
}
