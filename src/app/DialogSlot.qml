import QtQuick
import Fellmark.Design
import Fellmark.App

// One layer of the dialog overlay: the view of one showing of a dialog, centred, fading in and out
// over 0.16 s. present() builds a fresh view, so its state (a rename field's text) starts from
// what the dialog carries; `dialog` may change while it shows (texts in a new language) without
// a rebuild. Once hidden it keeps what it showed until the fade-out has finished.
OverlayFade {
    id: root
    required property qsPalette pal
    property var dialog: ({})

    function present(d) {
        view.active = false
        dialog = d
        view.active = true
        shown = true
    }

    Loader {
        id: view
        active: false
        width: parent.width
        anchors.verticalCenter: parent.verticalCenter
        sourceComponent: {
            switch (root.dialog.view) {
            case "rename": return renameView
            case "confirm": return confirmView
            case "about": return aboutView
            case "locationHelp": return locationHelpView
            }
            return null
        }
    }

    // The views below bind to this file's ids. (The linter asks for "pragma ComponentBehavior:
    // Bound" for that, but in Qt 6.4 a Loader cannot then make a bound component.)
    // qmllint disable unqualified
    Component {
        id: renameView
        QSRenameDialog {
            pal: root.pal
            title: root.dialog.title
            description: root.dialog.description
            fieldLabel: root.dialog.fieldLabel
            actionText: root.dialog.actionText
            cancelText: root.dialog.cancelText
            initialValue: root.dialog.initialValue
            onCommit: (text) => ContentModel.commitRename(text)
            onCancel: ContentModel.closeDialog()
        }
    }
    Component {
        id: confirmView
        QSConfirmDialog {
            pal: root.pal
            title: root.dialog.title
            description: root.dialog.description
            actionText: root.dialog.actionText
            cancelText: root.dialog.cancelText
            onConfirm: ContentModel.confirmDialog()
            onCancel: ContentModel.closeDialog()
        }
    }
    Component {
        id: aboutView
        FieldAboutDialog {
            pal: root.pal
            title: root.dialog.title
            bodyText: root.dialog.description
            closeText: root.dialog.closeText
            onClose: ContentModel.closeDialog()
        }
    }
    Component {
        id: locationHelpView
        FieldLocationHelpDialog {
            pal: root.pal
            title: root.dialog.title
            bodyText: root.dialog.description
            actionText: root.dialog.actionText
            closeText: root.dialog.closeText
            onAction: ContentModel.performLocationHelpAction()
            onClose: ContentModel.closeDialog()
        }
    }
    // qmllint enable unqualified
}
