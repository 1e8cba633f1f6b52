import QtQuick

// The dimming layer under a dialog: black at 45 per cent over the whole window. Every touch
// lands here; a tap dismisses.
//
// The screens keep a phone's width, centred in a wider window (AppWindow): there the dimming and
// its taps reach out to the window's edges beside the column, so that no paper stays lit beside a
// dialog and a tap there does what a tap on the scrim does. The side pieces exist only then.
Rectangle {
    id: root
    signal dismiss()
    color: Qt.rgba(0, 0, 0, 0.45)
    Accessible.ignored: true

    // How far the window reaches beyond the column on each side.
    readonly property real reach: Math.max(0, (Window.width - width) / 2)

    Rectangle {
        visible: root.reach > 0
        anchors { right: parent.left; top: parent.top; bottom: parent.bottom }
        width: root.reach
        color: root.color
    }
    Rectangle {
        visible: root.reach > 0
        anchors { left: parent.right; top: parent.top; bottom: parent.bottom }
        width: root.reach
        color: root.color
    }

    MouseArea {
        anchors.fill: parent
        anchors.leftMargin: -root.reach
        anchors.rightMargin: -root.reach
        acceptedButtons: Qt.AllButtons
        onClicked: root.dismiss()
        onWheel: (wheel) => wheel.accepted = true
    }
}
