import QtQuick
import Fellmark.Design

// The label above a dialog's text field, 18 below the block before it.
QSText {
    required property qsPalette pal
    width: parent ? parent.width : implicitWidth
    spaceAbove: 18
    font: QSType.bodyRegular17
    color: pal.ink
}
