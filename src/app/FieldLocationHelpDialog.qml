import QtQuick
import QtQuick.Layouts
import Fellmark.Design

// The card of an operation that needs a live position: title, body, and the location action
// beside the close button, both half the width, with the texts of the dialog it shows.
FieldDialogCard {
    id: root
    objectName: "location.help.dialog"
    required property var dialog
    signal action()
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
        RowLayout {
            width: parent.width
            spacing: 10
            FieldCompactButtonStyle {
                objectName: "recording.retry"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                pal: root.pal
                fullWidth: true
                text: root.dialog.actionText
                onClicked: root.action()
            }
            FieldCompactButtonStyle {
                objectName: "location.help.close"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                pal: root.pal
                fullWidth: true
                text: root.dialog.closeText
                onClicked: root.close()
            }
        }
    }
}
