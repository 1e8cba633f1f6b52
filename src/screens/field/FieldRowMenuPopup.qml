import QtQuick
import QtQuick.Controls
import Fellmark.Design
import Fellmark.Field

// The popup of a row's menu (FieldRowMenu): Rename with the pencil, then the destructive Delete
// with the trash in the signal colour, on a raised card of the palette with a soft lift. The
// entry under the pointer or the keyboard is marked with the palette's tint.
Menu {
    id: menu
    required property FieldRowMenu owner

    component Entry: MenuItem {
        id: entry
        required property qsPalette pal
        property string symbol
        property color tint
        contentItem: QSSymbolLabel {
            text: entry.text
            symbol: entry.symbol
            font: QSType.bodyRegular17
            color: entry.tint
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

    // Clear of the window's edges, as far as the rows' own margins.
    margins: 12
    topPadding: 6
    bottomPadding: 6
    background: QSCardChrome {
        implicitWidth: 212
        pal: menu.owner.pal
        fill: menu.owner.pal.raised
        cornerRadius: 14
        liftColor: Qt.rgba(0, 0, 0, 0.18)
        liftBlur: 18
        liftOffsetY: 6
    }

    Entry {
        objectName: menu.owner.renameName
        text: menu.owner.renameText
        pal: menu.owner.pal
        symbol: "pencil"
        tint: menu.owner.pal.ink
        onTriggered: menu.owner.rename()
    }
    Entry {
        objectName: menu.owner.deleteName
        text: menu.owner.deleteText
        pal: menu.owner.pal
        symbol: "trash"
        tint: menu.owner.pal.signal
        onTriggered: menu.owner.remove()
    }
}
