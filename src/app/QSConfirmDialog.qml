import QtQuick
import Fellmark.Design

// A confirmation: the header and two controls, the action and the cancel link.
QSDialogCard {
    id: root
    objectName: "field.dialog.confirm"
    property string title
    property string description
    property string actionText
    property string cancelText
    signal confirm()
    signal cancel()

    QSDialogHeader {
        pal: root.pal
        title: root.title
        description: root.description
    }
    QSDialogFooter {
        objectName: "field.dialog.confirm.footer"
        pal: root.pal
        actionText: root.actionText
        cancelText: root.cancelText
        onAction: root.confirm()
        onCancel: root.cancel()
    }
}
