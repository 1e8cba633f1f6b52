import QtQuick
import Fellmark.Design

// A muted note at the leading edge with `space` above it; without text it takes no room at all
// (optional notes are left out, never shown empty).
Item {
    id: root
    required property qsPalette pal
    property alias text: note.text
    property real space: 0

    visible: text !== ""
    width: parent ? parent.width : implicitWidth
    implicitWidth: note.implicitWidth
    implicitHeight: visible ? space + note.implicitHeight : 0

    QSNote {
        id: note
        y: root.space
        width: root.width
        pal: root.pal
    }
}
