import QtQuick
import Fellmark.Design

// The keyboard focus of a control: a ring in the theme's focus colour just outside the control,
// shown only while the keyboard brought the focus there (Tab, Backtab: `visualFocus`), never after
// a tap. Put it inside the control, whose shape it follows (a capsule or a corner radius).
QSShape {
    required property qsPalette pal
    required property var control  // a Control; any item with visualFocus
    property bool round: false
    property real cornerRadius: 8

    objectName: "qs.focusRing"
    anchors.fill: parent
    anchors.margins: -3
    z: 10
    visible: control.visualFocus === true
    capsule: round
    radius: cornerRadius + 3
    fill: "transparent"
    stroke: pal.focus
    strokeWidth: 2
}
