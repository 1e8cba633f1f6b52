import QtQuick

// The dimming layer under a dialog: black at 45 per cent over the whole window. Every touch
// lands here; a tap dismisses.
Rectangle {
    id: root
    signal dismiss()
    color: Qt.rgba(0, 0, 0, 0.45)
    Accessible.ignored: true

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        onClicked: root.dismiss()
        onWheel: (wheel) => wheel.accepted = true
    }
}
