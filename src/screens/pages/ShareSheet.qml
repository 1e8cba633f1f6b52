import QtQuick
import QtQuick.Dialogs
import Fellmark.Design
import Fellmark.State
import Fellmark.Pages

// Our share sheet over one written file, shown while `path` is not empty: Save a copy… (a file
// dialog, then a confirmation before an existing file is replaced), Open (the desktop's default
// program), Copy (the clipboard) and Close. Closing, or a tap on the scrim, emits `closed`; the
// page then clears its file. The file's name is never offered as a separate item.
Item {
    id: sheet
    required property qsPalette pal
    property string path
    readonly property bool shown: path.length > 0
    readonly property bool holdsFocus: shown
    signal closed()

    visible: shown
    enabled: shown
    // QS_DIALOG=savePicker: the save dialog as "Save a copy…" opens it, once the sheet is up
    // (a dialog opened while the sheet itself is being shown does not show).
    onShownChanged: {
        if (!shown)
            return
        sheet.forceActiveFocus()  // away from the page behind it
        openAtLaunch.start()
    }
    // Asked once the sheet is made: as it is being made its model may not have its state yet.
    Timer {
        id: openAtLaunch
        interval: 0
        onTriggered: if (model.opensSavePicker) sheet.openSaveDialog()
    }

    function openSaveDialog() {
        // The share file's name in the pictures folder; a file that does not exist yet is fine
        // for our picker, which only shows the name.
        const folder = QSFilePicker.saveFolder()
        saveDialog.currentFolder = folder
        saveDialog.selectedFile = QSFilePicker.fileIn(folder, model.fileName)
        saveDialog.open()
    }

    ShareSheetModel {
        id: model
        document: AppState.document
        shell: AppState.shell
        path: sheet.path
    }

    QSScrim {
        anchors.fill: parent
        onDismiss: sheet.closed()
    }
    // Its buttons stand at the window's bottom: toasts ("Copied") go above them. A Binding that
    // goes with its page leaves its value behind: the page can close with the sheet up (its trip
    // deleted), and the room is given back then.
    Binding {
        target: QSToastRoom
        property: "bottomReserve"
        value: card.height + card.anchors.bottomMargin
        when: sheet.shown
    }
    Component.onDestruction: if (shown) QSToastRoom.bottomReserve = 0
    FieldCard {
        id: card
        objectName: "field.share.sheet"
        pal: sheet.pal
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 12
        Column {
            width: parent.width
            padding: 14
            spacing: 8
            FieldCompactButtonStyle {
                objectName: "field.share.sheet.saveCopy"
                width: parent.width - 28
                pal: sheet.pal
                text: model.saveCopyLabel
                onClicked: sheet.openSaveDialog()
            }
            FieldCompactButtonStyle {
                objectName: "field.share.sheet.open"
                width: parent.width - 28
                pal: sheet.pal
                text: model.openLabel
                onClicked: model.open()
            }
            FieldCompactButtonStyle {
                objectName: "field.share.sheet.copy"
                width: parent.width - 28
                pal: sheet.pal
                text: model.copyLabel
                onClicked: model.copy()
            }
            FieldPrimaryButtonStyle {
                objectName: "field.share.sheet.close"
                width: parent.width - 28
                pal: sheet.pal
                text: model.close
                onClicked: sheet.closed()
            }
        }
    }
    FileDialog {
        id: saveDialog
        objectName: "field.share.sheet.saveDialog"
        title: model.saveCopyLabel
        fileMode: FileDialog.SaveFile
        acceptLabel: QSFilePicker.saveLabel
        nameFilters: model.saveNameFilters
        onAccepted: model.saveCopy(String(saveDialog.selectedFile))
    }
    FieldAlert {
        objectName: "field.share.replace"
        anchors.fill: parent
        pal: sheet.pal
        shown: model.pendingReplace.length > 0
        title: model.replaceTitle
        message: model.replaceBody
        actionText: model.replace
        cancelText: model.cancel
        onAction: model.confirmReplace()
        onCancel: model.cancelReplace()
    }
}
