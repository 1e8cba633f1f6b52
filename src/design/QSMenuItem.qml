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
    // From the start of the row (a symbol label centres itself in its width).
    contentItem: Row {
        spacing: entry.symbol !== "" ? 7 : 0
        QSIcon {
            anchors.verticalCenter: parent.verticalCenter
            visible: entry.symbol !== ""
            width: Math.round(entry.font.pixelSize * 1.05)
            height: width
            size: width
            name: entry.symbol
            color: entry.tint
            weight: entry.font.weight
        }
        QSText {
            anchors.verticalCenter: parent.verticalCenter
            text: entry.text
            font: entry.font
            color: entry.tint
            singleLine: true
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
