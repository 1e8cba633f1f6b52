import QtQuick
import Fellmark.Design

// The "No fix" badge row at the top of an instrument page without a live reading: the pill with
// a muted dot at its natural width at the leading edge. The page pads it.
Item {
    id: root
    required property qsPalette pal
    property alias text: pill.text

    width: parent ? parent.width : implicitWidth
    implicitWidth: pill.implicitWidth
    implicitHeight: pill.implicitHeight

    FieldSourcePill {
        id: pill
        objectName: "instrument.noFix"
        width: Math.min(implicitWidth, root.width)
        anchors.verticalCenter: parent.verticalCenter
        pal: root.pal
        dot: root.pal.muted
    }
}
