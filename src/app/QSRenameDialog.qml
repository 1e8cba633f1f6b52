import QtQuick
import Fellmark.Design

// The rename dialog of places and trips. Edits live in the field until committed; the commit
// hands on the text as typed and the state trims it. Its texts come from the dialog it shows;
// the caller answers its signals.
QSDialogCard {
    id: root
    objectName: "field.dialog.rename"
    required property var dialog
    readonly property alias text: field.text
    signal commit(string text)
    signal cancel()
    Accessible.role: Accessible.Dialog
    Accessible.name: root.dialog.title
    Accessible.description: root.dialog.description

    // Return or Enter commits, from the field (which has the focus as the dialog opens, so that
    // the keys typed next edit the name, however the dialog was opened) or from the card.
    Keys.onReturnPressed: root.commit(field.text)
    Keys.onEnterPressed: root.commit(field.text)
    Component.onCompleted: field.forceActiveFocus()

    QSDialogHeader {
        pal: root.pal
        title: root.dialog.title
        description: root.dialog.description
    }
    QSFieldLabel {
        pal: root.pal
        text: root.dialog.fieldLabel
    }
    Item {
        width: parent.width
        height: 8
    }
    QSTextField {
        id: field
        objectName: "field.dialog.rename.field"
        pal: root.pal
        prompt: root.dialog.fieldLabel
        Component.onCompleted: text = root.dialog.initialValue
    }
    QSDialogFooter {
        objectName: "field.dialog.rename.footer"
        pal: root.pal
        actionText: root.dialog.actionText
        cancelText: root.dialog.cancelText
        onAction: root.commit(field.text)
        onCancel: root.cancel()
    }
}
