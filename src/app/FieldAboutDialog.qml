import QtQuick
import Fellmark.Design

// The about-this-preview card: title, body (never cut off) and one close button.
FieldDialogCard {
    id: root
    objectName: "about.dialog"
    property string title
    property string bodyText
    property string closeText
    signal close()

    Column {
        width: parent.width
        spacing: 12
        QSText {
            width: parent.width
            text: root.title
            font: QSType.bodyBold20
            color: root.pal.ink
        }
        QSText {
            width: parent.width
            text: root.bodyText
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
                text: root.closeText
                onClicked: root.close()
            }
        }
    }
}
