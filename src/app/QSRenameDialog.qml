import QtQuick
import Fellmark.Design

// The rename dialog of places and trips. Edits live in the field until committed; the commit
// hands on the text as typed and the state trims it. Texts and actions come from the caller.
QSDialogCard {
    id: root
    objectName: "field.dialog.rename"
    property string title
    property string description
    property string fieldLabel
    property string actionText
    property string cancelText
    property string initialValue
    readonly property alias text: field.text
    signal commit(string text)
    signal cancel()

    QSDialogHeader {
        pal: root.pal
        title: root.title
        description: root.description
    }
    QSFieldLabel {
        pal: root.pal
        text: root.fieldLabel
    }
    Item {
        width: parent.width
        height: 8
    }
    QSTextField {
        id: field
        objectName: "field.dialog.rename.field"
        pal: root.pal
        prompt: root.fieldLabel
        Component.onCompleted: text = root.initialValue
    }
    QSDialogFooter {
        objectName: "field.dialog.rename.footer"
        pal: root.pal
        actionText: root.actionText
        cancelText: root.cancelText
        onAction: root.commit(field.text)
        onCancel: root.cancel()
    }
}
