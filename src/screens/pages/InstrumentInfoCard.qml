import QtQuick
import Fellmark.Design

// A short title over an explanatory note, in a card across the full width, both at the leading
// edge, 16 inside on every side.
FieldCard {
    id: root
    property string title
    property string body

    width: parent ? parent.width : implicitWidth
    padding: 16

    Column {
        width: root.availableWidth
        spacing: 0

        QSStaticText {
            objectName: "info.title"
            width: parent.width
            text: root.title
            font: QSType.styled(QSType.headlineSemibold17, -0.3)
            color: root.pal.ink
        }
        Item {
            width: parent.width
            height: 8
        }
        QSNote {
            objectName: "info.body"
            width: parent.width
            pal: root.pal
            text: root.body
            alignment: Text.AlignLeft
        }
    }
}
