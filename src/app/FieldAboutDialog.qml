import QtQuick
import Fellmark.Design

// The about-this-preview card: title, body (never cut off) and one close button, with the texts
// of the dialog it shows.
FieldDialogCard {
    id: root
    objectName: "about.dialog"
    required property var dialog
    signal close()
    Accessible.role: Accessible.Dialog
    Accessible.name: root.dialog.title
    Accessible.description: root.dialog.description

    Column {
        width: parent.width
        spacing: 12
        QSStaticText {
            width: parent.width
            text: root.dialog.title
            font: QSType.bodyBold20
            color: root.pal.ink
        }
        QSStaticText {
            width: parent.width
            text: root.dialog.description
            font: QSType.subheadlineRegular14
            color: root.pal.muted
            lineSpacing: 4
        }
        Item {
            width: parent.width
            height: closeButton.height + 4
            FieldCompactButtonStyle {
                id: closeButton
                objectName: "about.close"
                y: 4
                width: parent.width
                pal: root.pal
                fullWidth: true
                text: root.dialog.closeText
                onClicked: root.close()
            }
        }
    }
}
