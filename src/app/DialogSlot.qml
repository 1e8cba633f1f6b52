import QtQuick
import Fellmark.Design
import Fellmark.App

// One layer of the dialog overlay: the view of one showing of a dialog, centred, fading in and out
// over 0.16 s. present() builds a fresh view, so its state (a rename field's text) starts from
// what the dialog carries; `dialog` may change while it shows (texts in a new language) without
// a rebuild. Once hidden it keeps what it showed until the fade-out has finished. A view is named
// by its file, so that no dialog's types load before one is first shown.
OverlayFade {
    id: root
    required property qsPalette pal
    property var dialog: ({})
    // Tab stays in the dialog while it shows (KeyboardFocusGuard).
    readonly property bool holdsFocus: shown

    // ---- The dialog view -> file table ---------------------------------------------------------
    // Each view receives `pal` and `dialog` (kept bound) and emits the signals answered below.
    readonly property var views: ({
        rename: "QSRenameDialog.qml",
        confirm: "QSConfirmDialog.qml",
        about: "FieldAboutDialog.qml",
        locationHelp: "FieldLocationHelpDialog.qml"
    })
    // --------------------------------------------------------------------------------------------

    function present(d) {
        view.source = ""
        dialog = d
        shown = true
        // The keyboard focus leaves the page behind; the view may hand it on (to its field).
        root.forceActiveFocus()
        const file = root.views[d.view]
        if (file !== undefined)
            view.setSource(file, { pal: root.pal, dialog: d })
    }

    Loader {
        id: view
        width: parent.width
        anchors.verticalCenter: parent.verticalCenter
    }
    Binding {
        target: view.item
        property: "pal"
        value: root.pal
        when: view.item !== null
    }
    Binding {
        target: view.item
        property: "dialog"
        value: root.dialog
        when: view.item !== null
    }
    Connections {
        target: view.item
        ignoreUnknownSignals: true
        function onCommit(text: string) { ContentModel.commitRename(text) }
        function onConfirm() { ContentModel.confirmDialog() }
        function onAction() { ContentModel.performLocationHelpAction() }
        function onCancel() { ContentModel.closeDialog() }
        function onClose() { ContentModel.closeDialog() }
    }
}
