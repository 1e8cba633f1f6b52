import QtQuick
import QtQuick.Controls
import Fellmark.Design

// An entry of a QSMenu: its symbol and text from the start of the row, in `tint` (the ink, or the
// signal colour of a destructive entry). The entry under the pointer or the keyboard is marked
// with the palette's tint, a pressed one with its soft background.
MenuItem {
    id: entry
    required property qsPalette pal
    property string symbol
    property color tint: pal.ink

    leftPadding: 18
    rightPadding: 18
    font: QSType.bodyRegular17
    contentItem: Item {
        implicitWidth: label.implicitWidth
        implicitHeight: label.implicitHeight
        QSSymbolLabel {
            id: label
            width: Math.min(implicitWidth, parent.width)
            anchors.verticalCenter: parent.verticalCenter
            text: entry.text
            symbol: entry.symbol
            font: entry.font
            color: entry.tint
        }
    }
    background: QSShape {
        implicitWidth: 200
        implicitHeight: 44
        x: 6
        width: entry.width - 12
        height: entry.height
        radius: 9
        fill: entry.down ? entry.pal.bgSoft : entry.highlighted ? entry.pal.tint : "transparent"
    }
}
