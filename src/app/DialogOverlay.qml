import QtQuick
import Fellmark.Design
import Fellmark.State
import Fellmark.App

// The one modal dialog of the state, centred over its scrim. A new dialog (a new id) builds a
// fresh view, so a rename field always starts from the stored name; while it fades out the last
// dialog stays as it was.
OverlayFade {
    id: root
    required property qsPalette pal
    property var shownDialog: ({})

    shown: ContentModel.dialog.id !== undefined

    function follow() {
        const d = ContentModel.dialog
        if (d.id === undefined)
            return
        if (d.id !== shownDialog.id)
            view.active = false
        shownDialog = d
        view.active = true
    }
    Connections {
        target: ContentModel
        function onDialogChanged() { root.follow() }
    }
    Component.onCompleted: follow()

    Loader {
        id: view
        active: false
        width: parent.width
        anchors.verticalCenter: parent.verticalCenter
        sourceComponent: {
            switch (root.shownDialog.view) {
            case "rename": return renameView
            case "confirm": return confirmView
            case "about": return aboutView
            case "locationHelp": return locationHelpView
            }
            return null
        }
    }

    Component {
        id: renameView
        QSRenameDialog {
            pal: root.pal
            title: root.shownDialog.title
            description: root.shownDialog.description
            fieldLabel: root.shownDialog.fieldLabel
            actionText: root.shownDialog.actionText
            cancelText: root.shownDialog.cancelText
            initialValue: root.shownDialog.initialValue
            onCommit: (text) => ContentModel.commitRename(text)
            onCancel: ContentModel.closeDialog()
        }
    }
    Component {
        id: confirmView
        QSConfirmDialog {
            pal: root.pal
            title: root.shownDialog.title
            description: root.shownDialog.description
            actionText: root.shownDialog.actionText
            cancelText: root.shownDialog.cancelText
            onConfirm: ContentModel.confirmDialog()
            onCancel: ContentModel.closeDialog()
        }
    }
    Component {
        id: aboutView
        FieldAboutDialog {
            pal: root.pal
            title: root.shownDialog.title
            bodyText: root.shownDialog.description
            closeText: root.shownDialog.closeText
            onClose: ContentModel.closeDialog()
        }
    }
    Component {
        id: locationHelpView
        FieldLocationHelpDialog {
            pal: root.pal
            title: root.shownDialog.title
            bodyText: root.shownDialog.description
            actionText: root.shownDialog.actionText
            closeText: root.shownDialog.closeText
            onAction: ContentModel.performLocationHelpAction()
            onClose: ContentModel.closeDialog()
        }
    }
}
