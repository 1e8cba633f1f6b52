import QtQuick
import QtQuick.Controls
import Fellmark.Design
import Fellmark.Field

// The menu of a place row: Rename and Delete. The row makes it when it first opens it, and it
// follows the row from then on (a list reuses its rows for other places).
Menu {
    id: menu
    required property FieldPlaceRow row

    MenuItem {
        objectName: "field.places.rename." + menu.row.placeId
        text: menu.row.renameText
        contentItem: QSSymbolLabel {
            text: menu.row.renameText
            symbol: "pencil"
            font: QSType.bodyRegular17
            color: menu.row.pal.ink
        }
        onTriggered: menu.row.rename()
    }
    MenuItem {
        objectName: "field.places.delete." + menu.row.placeId
        text: menu.row.deleteText
        contentItem: QSSymbolLabel {
            text: menu.row.deleteText
            symbol: "trash"
            font: QSType.bodyRegular17
            color: menu.row.pal.signal
        }
        onTriggered: menu.row.remove()
    }
}
