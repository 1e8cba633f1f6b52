import QtQuick
import Fellmark.Design

// A muted note as wide as it is given. `alignment` aligns its lines; the text block sits in the
// centre of the frame for centred notes and at the leading edge otherwise (also when trailing).
Item {
    id: root
    required property qsPalette pal
    property alias text: note.text
    property int alignment: Text.AlignLeft

    implicitWidth: note.implicitWidth
    implicitHeight: note.implicitHeight

    QSStaticText {
        id: note
        width: Math.min(implicitWidth, root.width)
        x: root.alignment === Text.AlignHCenter ? (root.width - width) / 2 : 0
        font: QSType.subheadlineRegular14Alias1
        color: root.pal.muted
        lineSpacing: 3
        horizontalAlignment: root.alignment
    }
}
