// The file picker Qt Quick draws where the desktop offers no native one (QSFilePicker installs it
// in place of Qt's own, laid out for a wide window): the window less a margin, the title and the
// folder path, one file a row (its name, then its size and date on a line of their own, so the
// two never meet), the file name, the filter and the buttons in rows of their own. Colours come
// from the palette of the window, which the app derives from its theme. Qt's implementation
// finds the parts through the attached FileDialogImpl properties.
//
// Not linted: it is written against Qt's internal dialog types, whose type information in Qt 6.4
// declares each of them twice, and it reaches the dialog (`control`) the way Qt's own file does.
// The window tests load it under every theme and language and fail on any QML warning.
// qmllint disable
import Qt.labs.folderlistmodel
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.impl
import QtQuick.Dialogs.quickimpl as DialogsImpl
import QtQuick.Layouts
import QtQuick.Templates as T
import Fellmark.Design

DialogsImpl.FileDialogImpl {
    id: control
    objectName: "qs.filePicker"

    // Return or Enter in the name field confirms the dialog as its main button does (a file row
    // answers them itself: a folder opens, a file is chosen).
    function confirm() {
        const button = buttonBox.standardButton(T.Dialog.Open)
        if (button && button.enabled)
            button.clicked()
    }

    width: parent ? Math.min(parent.width - 16, 560) : 377
    height: parent ? Math.min(parent.height - 48, 760) : 600
    modal: true
    padding: 0
    leftInset: 0
    rightInset: 0
    topInset: 0
    bottomInset: 0
    standardButtons: T.Dialog.Open | T.Dialog.Cancel

    DialogsImpl.FileDialogImpl.buttonBox: buttonBox
    DialogsImpl.FileDialogImpl.nameFiltersComboBox: nameFiltersComboBox
    DialogsImpl.FileDialogImpl.fileDialogListView: fileDialogListView
    DialogsImpl.FileDialogImpl.breadcrumbBar: breadcrumbBar
    DialogsImpl.FileDialogImpl.fileNameLabel: fileNameLabel
    DialogsImpl.FileDialogImpl.fileNameTextField: fileNameTextField

    background: Rectangle {
        color: control.palette.window
        border.color: control.palette.dark
        radius: 14
    }

    header: Column {
        padding: 14
        spacing: 10
        Label {
            width: parent.width - 28
            text: control.title
            visible: text.length > 0
            horizontalAlignment: Label.AlignHCenter
            elide: Label.ElideRight
            font.bold: true
        }
        DialogsImpl.FolderBreadcrumbBar {
            id: breadcrumbBar
            width: parent.width - 28
            dialog: control
            implicitHeight: Math.max(implicitBackgroundHeight, implicitContentHeight + topPadding + bottomPadding)
            upButtonSpacing: 12
            padding: 1
            KeyNavigation.tab: fileDialogListView

            background: Rectangle {
                implicitHeight: 36
                color: control.palette.base
                border.color: control.palette.dark
                radius: 6
            }
            contentItem: ListView {
                currentIndex: breadcrumbBar.currentIndex
                model: breadcrumbBar.contentModel
                orientation: ListView.Horizontal
                snapMode: ListView.SnapToItem
                highlightMoveDuration: 0
                interactive: false
                clip: true
            }
            buttonDelegate: Button {
                id: crumb
                required property int index
                required property string folderName
                text: folderName
                flat: true
                Binding {
                    target: crumb.background
                    property: "implicitWidth"
                    value: 32
                }
            }
            separatorDelegate: IconImage {
                source: "qrc:/qt-project.org/imports/QtQuick/Dialogs/quickimpl/images/crumb-separator-icon-round.png"
                sourceSize: Qt.size(8, 8)
                width: 8
                height: breadcrumbBar.contentItem.height
                color: control.palette.mid
                y: (breadcrumbBar.height - height) / 2
            }
            upButton: ToolButton {
                x: breadcrumbBar.leftPadding
                y: breadcrumbBar.topPadding
                icon.source: "qrc:/qt-project.org/imports/QtQuick/Dialogs/quickimpl/images/up-icon-round.png"
                icon.width: 16
                icon.height: 16
                icon.color: control.palette.text
                width: height
                focusPolicy: Qt.TabFocus
            }
            textField: TextField {
                text: control.selectedFile
            }
        }
    }

    contentItem: ListView {
        id: fileDialogListView
        objectName: "fileDialogListView"
        clip: true
        focus: true
        // Rows beyond the visible ones are made in the background, and a row still being made when
        // the folder changes is cancelled by its index in the new, shorter listing: Qt Quick then
        // warns "DelegateModel::cancel: index out range". A listing makes its visible rows only.
        cacheBuffer: 0
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        model: FolderListModel {
            folder: control.currentFolder
            nameFilters: control.selectedNameFilter.globs
            showDirsFirst: true
            sortCaseSensitive: false
        }
        delegate: DialogsImpl.FileDialogDelegate {
            id: row
            required property int index
            required property string fileName
            required property url fileUrl
            required property int fileSize
            required property date fileModified
            required property bool fileIsDir

            objectName: "fileDialogDelegate" + index
            implicitWidth: implicitContentWidth + leftPadding + rightPadding
            implicitHeight: Math.max(40, implicitContentHeight + topPadding + bottomPadding)
            width: ListView.view.width
            highlighted: ListView.isCurrentItem
            dialog: control
            file: fileUrl
            leftPadding: 14
            rightPadding: 14
            topPadding: 7
            bottomPadding: 7
            spacing: 10
            icon.width: 16
            icon.height: 16
            icon.color: highlighted ? control.palette.highlightedText : control.palette.text
            icon.source: "qrc:/qt-project.org/imports/QtQuick/Dialogs/quickimpl/images/"
                + (fileIsDir ? "folder" : "file") + "-icon-round.png"

            contentItem: Row {
                spacing: row.spacing
                IconImage {
                    id: rowIcon
                    anchors.verticalCenter: parent.verticalCenter
                    source: row.icon.source
                    sourceSize: Qt.size(row.icon.width, row.icon.height)
                    width: row.icon.width
                    height: row.icon.height
                    color: row.icon.color
                }
                Column {
                    width: parent.width - rowIcon.width - row.spacing
                    Label {
                        width: parent.width
                        text: row.fileName
                        textFormat: Text.PlainText
                        elide: Text.ElideMiddle
                        color: row.icon.color
                    }
                    Label {
                        width: parent.width
                        text: (row.fileIsDir ? "" : Qt.locale().formattedDataSize(row.fileSize) + "  ·  ")
                            + Qt.formatDateTime(row.fileModified, "yyyy-MM-dd hh:mm")
                        elide: Text.ElideRight
                        font.pixelSize: 12
                        color: row.highlighted ? control.palette.highlightedText : control.palette.mid
                    }
                }
            }
            background: Rectangle {
                visible: row.down || row.highlighted || row.visualFocus
                color: row.highlighted ? control.palette.highlight : control.palette.midlight
            }
        }
    }

    footer: Rectangle {
        color: control.palette.window
        radius: 14
        implicitWidth: footerGrid.implicitWidth + 28
        implicitHeight: footerGrid.implicitHeight + 24
        GridLayout {
            id: footerGrid
            anchors.fill: parent
            anchors.margins: 12
            anchors.leftMargin: 14
            anchors.rightMargin: 14
            columns: 2
            columnSpacing: 10
            rowSpacing: 8

            Label {
                id: fileNameLabel
                text: QSFilePicker.fileNameLabel
                visible: false
            }
            TextField {
                id: fileNameTextField
                objectName: "fileNameTextField"
                text: control.fileName
                visible: false
                Layout.fillWidth: true
                onAccepted: control.confirm()
            }
            Label {
                text: QSFilePicker.filterLabel
                Layout.row: 1
                Layout.column: 0
            }
            ComboBox {
                id: nameFiltersComboBox
                model: control.nameFilters
                Layout.row: 1
                Layout.column: 1
                Layout.fillWidth: true
            }
            DialogButtonBox {
                id: buttonBox
                standardButtons: control.standardButtons
                spacing: 10
                padding: 0
                alignment: Qt.AlignRight
                Layout.row: 2
                Layout.column: 0
                Layout.columnSpan: 2
                Layout.fillWidth: true
            }
        }
    }

    Overlay.modal: Rectangle {
        color: Color.transparent(control.palette.shadow, 0.5)
    }
    Overlay.modeless: Rectangle {
        color: Color.transparent(control.palette.shadow, 0.12)
    }
}
