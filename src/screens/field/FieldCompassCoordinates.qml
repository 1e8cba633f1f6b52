import QtQuick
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

    // Caption, 6, the position, 6, at least 8 of space, 6, the 44-wide button: the position takes
    // what is left, up to its natural width.
    Item {
        id: row
        width: root.width
        height: Math.max(44, caption.implicitHeight, value.implicitHeight)

        QSStaticText {
            id: caption
            anchors.verticalCenter: parent.verticalCenter
            text: root.model.coordinates
            font: QSType.captionRegular12
            color: root.pal.muted
            singleLine: true
        }
        QSStaticText {
            id: value
            objectName: "field.home.coordinates"
            x: caption.width + 6
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(0, Math.min(implicitWidth, row.width - x - 6 - 8 - 6 - copy.width))
            text: root.model.coordinatesText
            font: QSType.captionRegular12Alias2
            color: root.pal.ink
            verticalAlignment: Text.AlignVCenter
            singleLine: true
            shrinkTo: 0.75
        }
        T.AbstractButton {
            id: copy
            function accessiblePressAction() { if (copy.enabled) copy.clicked() }
            QSFocusRing { pal: root.pal; control: copy }
            objectName: "field.home.copyCoordinates"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: 44
            height: 44
            Accessible.role: Accessible.Button
            Accessible.name: root.model.copyCoordinatesAction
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
