import QtQuick
import Fellmark.Design

// The places tab with neither places nor trips: an invitation to save the first place.
FieldCard {
    id: root
    property string title
    property string body
    property string buttonText

    signal savePlace()

    padding: 18

    // A template: no style content to defer to, and the parts inside refer to each other by id.
    contentItem: Column { // qmllint disable deferred-property-id
        spacing: 12
        QSIcon {
            name: "mappin.and.ellipse"
            size: 36
            weight: Font.Light
            color: root.pal.accent
            Accessible.ignored: true
        }
        QSText {
            width: parent.width
            text: root.title
            font: QSType.styled(QSType.title2Bold24, -0.4)
            color: root.pal.ink
        }
        QSText {
            width: parent.width
            text: root.body
            font: QSType.subheadlineRegular14
            color: root.pal.muted
        }
        Item {
            width: parent.width
            height: 2 + button.height
            FieldPrimaryButtonStyle {
                id: button
                objectName: "field.places.savePlace"
                y: 2
                width: parent.width
                pal: root.pal
                text: root.buttonText
                onClicked: root.savePlace()
            }
        }
    }
}
