import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Fellmark.Design
import Fellmark.Field

// The coordinates row at the very foot of the home screen: a hairline, then the caption, the
// position in the chosen format (shrinking before it is cut) and the copy button at the end.
Column {
    id: root
    required property qsPalette pal
    required property FieldCompassViewModel model
    spacing: 0

    QSLine {
        width: root.width
        color: root.pal.line
    }

    RowLayout {
        width: root.width
        height: Math.max(44, implicitHeight)
        spacing: 6

        QSText {
            Layout.minimumWidth: implicitWidth
            text: root.model.texts.coordinates
            font: QSType.captionRegular12
            color: root.pal.muted
            singleLine: true
        }
        QSText {
            objectName: "field.home.coordinates"
            Layout.fillWidth: false
            Layout.preferredWidth: implicitWidth
            Layout.maximumWidth: implicitWidth
            text: root.model.coordinatesText
            font: QSType.captionRegular12Alias2
            color: root.pal.ink
            singleLine: true
            shrinkTo: 0.75
        }
        Item {
            Layout.fillWidth: true
            Layout.minimumWidth: 8
        }
        T.AbstractButton {
            objectName: "field.home.copyCoordinates"
            Layout.preferredWidth: 44
            Layout.preferredHeight: 44
            Layout.minimumWidth: 44
            Accessible.role: Accessible.Button
            Accessible.name: root.model.texts.copyCoordinatesAction
            onClicked: root.model.copyCoordinates()
            contentItem: Item {}
            QSIcon {
                anchors.centerIn: parent
                width: 15
                height: 15
                name: "doc.on.doc"
                size: 15
                weight: Font.Medium
                color: root.pal.muted
            }
        }
    }
}
