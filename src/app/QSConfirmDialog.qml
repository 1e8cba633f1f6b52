import QtQuick
import Fellmark.Design

// A confirmation: the header and two controls, the action and the cancel link. Its texts come
// from the dialog it shows; the caller answers its signals.
QSDialogCard {
    id: root
    objectName: "field.dialog.confirm"
    required property var dialog
    signal confirm()
    signal cancel()
    Accessible.role: Accessible.Dialog
    Accessible.name: root.dialog.title
    Accessible.description: root.dialog.description

    QSDialogHeader {
        pal: root.pal
        title: root.dialog.title
        description: root.dialog.description
    }
    QSDialogFooter {
        objectName: "field.dialog.confirm.footer"
        pal: root.pal
        actionText: root.dialog.actionText
        cancelText: root.dialog.cancelText
        onAction: root.confirm()
        onCancel: root.cancel()
    }
}
