import QtQuick
import Fellmark.Design
import Fellmark.Pages

// The reference elevation dialog over the altitude page: its own scrim (a tap closes without a
// change), the card with the typed elevation, apply and restore. Escape closes it, not the page.
// The page makes it anew each time it opens, so the text starts empty.
FocusScope {
    id: root
    required property qsPalette pal
    required property AltimeterViewModel model
    signal close()

    z: 5
    objectName: "reference.dialog"
    // Tab stays in it, and the focus goes back to the button that opened it (KeyboardFocusGuard).
    readonly property bool holdsFocus: true
    Accessible.role: Accessible.Dialog
    Accessible.name: model.referenceElevation
    Accessible.description: model.referenceCopy
    Keys.onShortcutOverride: (event) => { event.accepted = event.key === Qt.Key_Escape }
    Keys.onEscapePressed: root.close()
    Keys.onReturnPressed: root.model.applyReference(field.text)
    Keys.onEnterPressed: root.model.applyReference(field.text)

    QSScrim {
        objectName: "reference.scrim"
        anchors.fill: parent
        onDismiss: root.close()
    }
    QSDialogCard {
        width: parent.width
        anchors.verticalCenter: parent.verticalCenter
        pal: root.pal

        QSDialogHeader {
            pal: root.pal
            title: root.model.referenceElevation
            description: root.model.referenceCopy
        }
        QSFieldLabel {
            objectName: "reference.label"
            pal: root.pal
            text: root.model.fieldLabel
        }
        Item { width: 1; height: 8 }
        QSTextField {
            id: field
            objectName: "reference.field"
            pal: root.pal
            prompt: root.model.referenceElevation
            inputMethodHints: Qt.ImhPreferNumbers
            focus: true
        }
        Item { width: 1; height: 8 }
        QSNote {
            width: parent.width
            pal: root.pal
            text: root.model.allowedRange
        }
        Item { width: 1; height: 16 }
        QSButtonStyle {
            objectName: "reference.apply"
            width: parent.width
            pal: root.pal
            kind: QSButtonKind.Primary
            text: root.model.applyReferenceLabel
            onClicked: root.model.applyReference(field.text)
        }
        QSDialogCloseButton {
            objectName: "reference.restore"
            pal: root.pal
            spaceAbove: 4
            title: root.model.originalSample
            onAction: root.model.restoreReference()
        }
    }
    DialogFocus { scope: root }
    Component.onCompleted: forceActiveFocus()
}
