import QtQuick
import Fellmark.Design

// A whole number that rolls to its next value: the old figures slide out and the new ones in
// (upwards when the value grows, downwards when it shrinks) on the readout spring. Only the old
// and the new value are ever drawn, so 359 -> 0 never counts through the values in between.
Item {
    id: root
    property int value
    property font font
    property color color
    /// The number's baseline from the top, for a neighbour aligned on it.
    readonly property real baselineOffset: current.baselineOffset

    property int shown: value
    property int previous: value
    property int direction: 1
    property real progress: 1

    implicitWidth: current.implicitWidth
    implicitHeight: current.implicitHeight
    clip: progress < 1

    onValueChanged: {
        if (value === shown)
            return
        previous = shown
        direction = value > shown ? 1 : -1
        shown = value
        roll.restart()
    }

    SpringAnimation {
        id: roll
        target: root
        property: "progress"
        from: 0
        to: 1
        spring: QSMotion.readoutSpring
        damping: QSMotion.readoutDamping
        epsilon: 0.002
    }

    QSText {
        id: current
        objectName: "field.dial.degrees.current"
        y: (1 - root.progress) * root.height * root.direction
        opacity: Math.min(1, root.progress * 1.5)
        text: String(root.shown)
        font: root.font
        color: root.color
        Accessible.ignored: true
    }
    QSText {
        objectName: "field.dial.degrees.previous"
        visible: root.progress < 1
        x: (root.width - implicitWidth) / 2
        y: -root.progress * root.height * root.direction
        opacity: 1 - root.progress
        text: String(root.previous)
        font: root.font
        color: root.color
        Accessible.ignored: true
    }
}
