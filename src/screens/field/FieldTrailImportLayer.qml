pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import QtQuick.Dialogs
import Fellmark.Design
import Fellmark.Field

// The trail screen's import layer: the file picker, opened once per import request, and the
// review of a parsed file over a scrim, laid over `area` (the whole trail screen, not the tab
// bar; the window when none is given) while the model holds a pending file. A scrim tap cancels like the cancel button; nothing is stored until Import.
// While it fades out the review keeps the lines it showed. The review takes the keyboard focus as
// it opens and holds it (KeyboardFocusGuard); Escape cancels it as a scrim tap does.
Item {
    id: root
    required property qsPalette pal
    required property FieldTrailViewModel viewModel
    property Item area: null

    FileDialog {
        id: picker
        objectName: "field.trail.picker"
        title: root.viewModel.importTitle
        fileMode: FileDialog.OpenFile
        // The folder of the last import while the app runs, else the downloads.
        currentFolder: QSFilePicker.importFolder
        nameFilters: ["GPX (*.gpx)", "XML (*.xml)"]
        onAccepted: {
            QSFilePicker.importFolder = currentFolder
            root.viewModel.handleImportResult(selectedFile)
        }
        // Closing without a choice ends like a failure: back to the screen, no toast.
        onRejected: {
            QSFilePicker.importFolder = currentFolder
            root.viewModel.handlePickerFailure()
        }
    }
    Connections {
        target: root.viewModel
        function onPickerRequested() { picker.open() }
    }

    Item {
        id: review
        objectName: "field.trail.importReview"
        readonly property bool holdsFocus: root.viewModel.showsImportReview
        onHoldsFocusChanged: if (holdsFocus) forceActiveFocus()
        Keys.onShortcutOverride: (event) => { event.accepted = holdsFocus && event.key === Qt.Key_Escape }
        Keys.onEscapePressed: root.viewModel.cancelImport()
        Accessible.role: Accessible.Dialog
        Accessible.name: root.viewModel.importTitle
        Accessible.description: root.viewModel.importDescription
        property var lines: []
        parent: root.area ?? (root.Window.window ? root.Window.window.contentItem : root)
        anchors.fill: parent
        z: 1000
        opacity: root.viewModel.showsImportReview ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 160; easing.type: Easing.OutCubic } }

        Binding {
            target: review
            property: "lines"
            value: root.viewModel.importSummaryLines
            when: root.viewModel.showsImportReview
            restoreMode: Binding.RestoreNone
        }

        QSScrim {
            anchors.fill: parent
            onDismiss: root.viewModel.cancelImport()
        }
        FieldDialogCard {
            width: parent.width
            anchors.verticalCenter: parent.verticalCenter
            pal: root.pal

            Column {
                width: parent.width
                spacing: 12
                QSStaticText {
                    width: parent.width
                    text: root.viewModel.importTitle
                    font: QSType.title3Semibold20
                    color: root.pal.ink
                }
                QSStaticText {
                    width: parent.width
                    text: root.viewModel.importDescription
                    font: QSType.subheadlineRegular14
                    color: root.pal.muted
                }
                Column {
                    width: parent.width
                    topPadding: 4
                    spacing: 6
                    Repeater {
                        model: review.lines
                        Row {
                            id: reviewLine
                            required property string modelData
                            width: parent.width
                            spacing: 8
                            QSIcon {
                                y: line.baselineOffset - height + 1
                                width: 10
                                height: 10
                                size: 10
                                name: "checkmark"
                                weight: Font.Bold
                                color: root.pal.accent
                            }
                            QSStaticText {
                                id: line
                                width: parent.width - 18
                                text: reviewLine.modelData
                                font: QSType.captionMedium12
                                color: root.pal.muted
                            }
                        }
                    }
                }
                RowLayout {
                    width: parent.width
                    spacing: 10
                    FieldCompactButtonStyle {
                        fullWidth: true
                        Layout.preferredWidth: 1
                        Layout.topMargin: 6
                        pal: root.pal
                        text: root.viewModel.cancelLabel
                        onClicked: root.viewModel.cancelImport()
                    }
                    FieldPrimaryButtonStyle {
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        Layout.topMargin: 6
                        pal: root.pal
                        text: root.viewModel.importActionLabel
                        onClicked: root.viewModel.confirmImport()
                    }
                }
            }
        }
    }
}
