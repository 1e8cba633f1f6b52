import QtQuick
import Fellmark.Design
import Fellmark.Field

// The popup of a row's menu (FieldRowMenu): Rename with the pencil, then the destructive Delete
// with the trash in the signal colour.
QSMenu {
    id: menu
    required property FieldRowMenu owner

    pal: owner.pal

    QSMenuItem {
        objectName: menu.owner.renameName
        text: menu.owner.renameText
        pal: menu.pal
        symbol: "pencil"
        onTriggered: menu.owner.rename()
    }
    QSMenuItem {
        objectName: menu.owner.deleteName
        text: menu.owner.deleteText
        pal: menu.pal
        symbol: "trash"
        tint: menu.pal.signal
        onTriggered: menu.owner.remove()
    }
}
