import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Fellmark.Design
import Fellmark.App

// The save-place card: where the position comes from, the name (edited in the state itself, so
// it survives a redraw), Cancel and Save. The field has the focus as the card opens, however it
// was opened, so that the keys typed next edit the name.
Item {
    id: root
    required property qsPalette pal
    objectName: "field.dialog.savePlace"
    readonly property var texts: ContentModel.savePlaceTexts
    Accessible.role: Accessible.Dialog
    Accessible.name: texts.title
    Accessible.description: texts.source

    // Return or Enter saves, from the field or with the card focused.
    Keys.onReturnPressed: ContentModel.savePlace()
    Keys.onEnterPressed: ContentModel.savePlace()
    Component.onCompleted: nameField.forceActiveFocus()

    FieldDialogCard {
        width: parent.width
        anchors.verticalCenter: parent.verticalCenter
        pal: root.pal

        Column {
            width: parent.width
            spacing: 12
            QSStaticText {
                width: parent.width
                text: root.texts.title
                font: QSType.bodyBold20
                color: root.pal.ink
            }
            QSStaticText {
                objectName: "field.savePlace.source"
                width: parent.width
                text: root.texts.source
                font: QSType.subheadlineMedium14
                color: root.pal.muted
                lineSpacing: 3
            }
            QSText {
                width: parent.width
                spaceAbove: 2
                text: root.texts.fieldLabel
                font: QSType.captionSemibold12Alias2
                color: root.pal.muted
            }
            T.TextField {
                id: nameField
                objectName: "field.savePlace.name"
                width: parent.width
                height: 48
                leftPadding: 14
                rightPadding: 14
                font: QSType.headlineSemibold17Alias2
                color: root.pal.ink
                verticalAlignment: TextInput.AlignVCenter
                selectionColor: Qt.rgba(root.pal.accent.r, root.pal.accent.g, root.pal.accent.b, 0.3)
                selectedTextColor: root.pal.ink
                Accessible.name: root.texts.fieldLabel
                text: ContentModel.savePlaceName
                onTextEdited: ContentModel.savePlaceName = text
                background: QSShape {
                    radius: 12
                    fill: root.pal.surface2
                    stroke: nameField.activeFocus ? root.pal.signal : root.pal.accent
                    strokeWidth: nameField.activeFocus ? 1.6 : 1.2
                }
            }
            Item {
                width: parent.width
                height: buttons.implicitHeight + 4
                RowLayout {
                    id: buttons
                    y: 4
                    width: parent.width
                    spacing: 10
                    FieldCompactButtonStyle {
                        objectName: "field.savePlace.cancel"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        pal: root.pal
                        fullWidth: true
                        text: root.texts.cancel
                        onClicked: ContentModel.dismissSavePlace()
                    }
                    FieldPrimaryButtonStyle {
                        objectName: "field.savePlace.save"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        pal: root.pal
                        text: root.texts.save
                        onClicked: ContentModel.savePlace()
                    }
                }
            }
        }
    }
}
