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

    // Return or Enter commits, from the field or with the card focused (as it is when it opens:
    // the key then reaches this dialog, not a control behind it).
    Keys.onReturnPressed: root.commit(field.text)
    Keys.onEnterPressed: root.commit(field.text)
    Component.onCompleted: forceActiveFocus()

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
