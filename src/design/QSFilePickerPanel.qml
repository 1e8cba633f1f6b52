// The file picker Qt Quick draws where the desktop offers no native one (QSFilePicker installs it
// in place of Qt's own, laid out for a wide window): the window less a margin, the title and the
// folder path, one file a row (its name, then its size and date on a line of their own, so the
// two never meet), the file name and the filter each under its label, and the buttons side by
// side: the design system's dialog buttons, the main one filled with the accent. The controls are
// the app's, in the theme's palette (QSFilePicker.pal) and type; the file types' list opens above
// its box, inside the panel. As it opens the panel takes the keyboard focus (Tab stays inside it, Escape
// closes it) and once it closes the focus goes back to the control that opened it. Qt's
// implementation finds the parts through the attached FileDialogImpl properties.
//
// By keys the file list is one stop between the path and the name (QSFilePicker says what the
// keys do there); the row made current as a folder's listing arrives takes the focus when the
// focus was in the list or lost with the rows that went, with its ring when the keys brought the
// user there. A crumb taking the focus is scrolled into the bar, ring and all.
//
// Not linted: it is written against Qt's internal dialog types, whose type information in Qt 6.4
// declares each of them twice, and it reaches the dialog (`panel`) the way Qt's own file does.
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
    id: panel
    objectName: "qs.filePicker"
    readonly property qsPalette pal: QSFilePicker.pal

    // Return or Enter in the name field confirms the dialog as its main button does (a file row
    // answers them itself: a folder opens, a file is chosen).
    function confirm() {
        const button = buttonBox.standardButton(T.Dialog.Open)
        if (button && button.enabled)
            button.clicked()
    }

    // 1 for a key that moves on in the Tab order, -1 for one that moves back, else 0.
    function tabStep(event) {
        if (event.key === Qt.Key_Backtab || (event.key === Qt.Key_Tab && (event.modifiers & Qt.ShiftModifier)))
            return -1
        return event.key === Qt.Key_Tab ? 1 : 0
    }

    // Makes row `index` current, in view, with the keyboard focus given for `reason`; whether
    // there was such a row.
    function showRow(index, reason) {
        const list = fileDialogListView
        if (index < 0 || index >= list.count)
            return false
        list.currentIndex = index
        list.positionViewAtIndex(index, ListView.Contain)
        list.forceLayout()
        if (!list.currentItem)
            return false
        // A list with the focus hands it to its new current row at once, for no reason that
        // shows a ring: the row is told how the keys brought it there.
        list.currentItem.forceActiveFocus(reason)
        list.currentItem.focusReason = reason
        return true
    }

    // The path's last crumb, the folder shown (made with the path, before the bar lays it out).
    function lastCrumb() {
        const crumbModel = crumbs.model
        return crumbModel && crumbModel.count > 0 ? crumbModel.get(crumbModel.count - 1) : null
    }

    // The list as a Tab stop: its current row, else its first.
    function enterList(reason) {
        return showRow(Math.max(0, fileDialogListView.currentIndex), reason)
    }

    // The stop after the list (the name, or the file types) and the one before it (the folder
    // shown, the path's last crumb).
    function leaveList(step) {
        const crumb = panel.lastCrumb()
        const next = step > 0 ? (fileNameTextField.visible ? fileNameTextField : nameFiltersComboBox)
                              : (crumb ? crumb : breadcrumbBar.upButton)
        next.forceActiveFocus(step > 0 ? Qt.TabFocusReason : Qt.BacktabFocusReason)
    }

    // Whether the focus, as a new listing arrives, lies in the list (on the row that opened the
    // folder, or on the list once that row went) or on no control of the panel (on the panel
    // itself, on a crumb that went).
    function focusLeftWithTheRows() {
        const focused = fileDialogListView.Window.activeFocusItem
        const popupItem = panel.contentItem.parent
        for (let item = focused; item; item = item.parent) {
            if (item === fileDialogListView)
                return true
            if (item === popupItem)
                return focused === popupItem || !focused.visible
        }
        return true
    }

    // A folder was entered (or the picker opened by keys): once its listing is in, the row to go
    // on from is current (the folder just left, coming up, else the first), and takes the focus
    // from a row or crumb that went with the old listing. The save picker's name stays.
    property bool listingPending: false
    // Whether the keys, on a control whose ring showed, opened the folder: set by the key that
    // does it (Qt moves the focus before it tells of the new folder).
    property bool keysEntered: false
    function noteKey(event, control) {
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space || event.key === Qt.Key_Select)
            keysEntered = control.visualFocus === true
        event.accepted = false
    }
    // Opened: the first listing, or the list as it was when none comes (reopened on the folder it
    // showed), takes the focus with its ring when the opener showed its ring.
    property bool freshlyOpened: false
    onAboutToShow: freshlyOpened = true
    onOpened: {
        if (listingPending)
            return
        freshlyOpened = false
        if (focusReturn.openerShowed)
            enterList(Qt.TabFocusReason)
    }
    onCurrentFolderChanged: listingPending = true
    function listingArrived() {
        const list = fileDialogListView
        // The listing the model held before (of the folder left, or of none) may still come in.
        const stale = list.count > 0 && QSFilePicker.fileIn(panel.currentFolder, list.model.get(0, "fileName")).toString()
                      !== list.model.get(0, "fileUrl").toString()
        if (!listingPending || stale)
            return
        listingPending = false
        const opening = freshlyOpened || !panel.visible
        const keys = opening ? focusReturn.openerShowed : keysEntered
        const reason = keys ? Qt.TabFocusReason : Qt.OtherFocusReason
        keysEntered = false
        if (panel.visible)
            freshlyOpened = false
        const lost = panel.visible && focusLeftWithTheRows()
        // Opened without the keys, the list keeps the current row Qt gave it (none in the save
        // picker) until the user moves to it.
        if (opening && !keys)
            return
        if (list.count === 0) {
            const crumb = panel.lastCrumb()
            if (lost && crumb)
                crumb.forceActiveFocus(reason)
            return
        }
        const came = list.model.indexOf(panel.selectedFile)
        const focused = list.Window.activeFocusItem
        const focusedReason = focused ? focused.focusReason : Qt.OtherFocusReason
        keepingName = true
        list.currentIndex = Math.max(0, came)
        keepingName = false
        list.positionViewAtIndex(list.currentIndex, ListView.Contain)
        if (lost && list.currentItem) {
            list.currentItem.forceActiveFocus(reason)
            list.currentItem.focusReason = reason
        } else if (!lost && focused && list.Window.activeFocusItem !== focused) {
            // The new current row can take the focus as the list makes it (the list's own
            // focus); the control that kept it (the up button) keeps it, ring and all.
            focused.forceActiveFocus(focusedReason)
        }
    }

    // The save picker's name: what the user typed or was offered, or a file's name the user
    // moved to. A folder's row, or a row made current for the user, leaves it as it was.
    property string keptName: ""
    property bool keepingName: false
    onSelectedFileChanged: {
        const url = panel.selectedFile
        const folder = url.toString().length === 0 || QSFilePicker.isFolder(url)
        if (!folder && !keepingName)
            keptName = panel.fileName
        else if (fileNameTextField.visible && keptName.length > 0 && panel.fileName !== keptName)
            panel.selectedFile = QSFilePicker.fileIn(panel.currentFolder, keptName)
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

    font: QSType.subheadlineRegular14

    readonly property QSPopupFocusReturn focusReturn: QSPopupFocusReturn {
        popup: panel
    }

    background: Rectangle {
        color: panel.palette.window
        border.color: panel.palette.dark
        radius: 14
    }

    header: Column {
        padding: 14
        spacing: 10
        QSText {
            width: parent.width - 28
            text: panel.title
            visible: text.length > 0
            horizontalAlignment: Text.AlignHCenter
            singleLine: true
            font: QSType.headlineSemibold17
            color: panel.pal.ink
        }
        DialogsImpl.FolderBreadcrumbBar {
            id: breadcrumbBar
            width: parent.width - 28
            dialog: panel
            implicitHeight: 40
            upButtonSpacing: 6
            padding: 2
            KeyNavigation.tab: fileDialogListView

            background: QSShape {
                radius: 12
                fill: panel.pal.surface2
                stroke: panel.pal.line
                strokeWidth: 0.75
            }
            // The path ends at the folder shown. When it does not fit, it starts at the first
            // crumb that fits whole: never a crumb cut at the bar's start.
            contentItem: ListView {
                id: crumbs
                model: breadcrumbBar.contentModel
                orientation: ListView.Horizontal
                interactive: false
                clip: true
                // No current crumb: a list with one hands it the focus whenever it lays out
                // a new path, away from the crumb the keys are on.
                currentIndex: -1
                function showEnd() {
                    const overflow = contentWidth - width
                    if (overflow <= 0) {
                        contentX = originX
                        return
                    }
                    let start = contentWidth
                    for (let i = count - 1; i >= 0; --i) {
                        const item = model.get(i)
                        if (item && item.x - originX >= overflow)
                            start = item.x - originX
                    }
                    // (A crumb wider than half the bar is cut rather than leave the bar half empty.)
                    contentX = originX + Math.min(start, overflow + 0.5 * width)
                }
                // The bar ends at `crumb` with a little room beyond it, and starts at the first
                // crumb that fits whole after that (the path's start when everything fits).
                function showThrough(crumb) {
                    forceLayout()
                    const room = 2  // a little of what lies beside it
                    const at = contentX - originX
                    const left = crumb.x - originX - room
                    if (left < at) {
                        contentX = originX + left
                        return
                    }
                    const overflow = crumb.x - originX + crumb.width + room - width
                    if (overflow <= at)
                        return
                    let start = overflow
                    for (let i = 0; i < count; ++i) {
                        const item = model.get(i)
                        if (item && item.x - originX >= overflow) {
                            start = Math.min(item.x - originX, left)
                            break
                        }
                    }
                    contentX = originX + start
                }
                // Laid out once the list has placed its crumbs; the timer goes with the bar.
                Timer {
                    id: endLater
                    interval: 0
                    onTriggered: {
                        const focused = crumbs.Window.activeFocusItem
                        if (crumbs.activeFocus && focused && focused.parent === crumbs.contentItem)
                            crumbs.showThrough(focused)
                        else
                            crumbs.showEnd()
                    }
                }
                onContentWidthChanged: endLater.restart()
                onWidthChanged: endLater.restart()
            }
            buttonDelegate: T.AbstractButton {
                id: crumb
                required property int index
                required property string folderName
                readonly property bool last: index === breadcrumbBar.contentItem.count - 1
                text: folderName
                function accessiblePressAction() { clicked() }
                // The folder shown is followed by the file list (when it has rows).
                Keys.onPressed: (event) => {
                    panel.noteKey(event, crumb)
                    if (panel.tabStep(event) > 0 && crumb === panel.lastCrumb()
                            && panel.enterList(Qt.TabFocusReason))
                        event.accepted = true
                }
                // Back to the path's end once the focus leaves the crumbs (checked after the
                // crumb that takes it next, if any, has).
                onActiveFocusChanged: {
                    if (activeFocus)
                        crumbs.showThrough(crumb)
                    else
                        endLater.restart()
                }
                height: breadcrumbBar.availableHeight
                leftPadding: 8
                rightPadding: 8
                implicitWidth: Math.max(28, implicitContentWidth + leftPadding + rightPadding)
                implicitHeight: 36
                contentItem: QSText {
                    text: crumb.text
                    singleLine: true
                    font: crumb.last ? QSType.subheadlineSemibold14 : QSType.subheadlineRegular14
                    color: crumb.last ? panel.pal.ink : panel.pal.muted
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                background: QSShape {
                    radius: 9
                    fill: crumb.down ? panel.pal.tint : "transparent"
                }
                // Inside the crumb: the bar's list clips its crumbs, which fill its height.
                QSFocusRing {
                    pal: panel.pal
                    control: crumb
                    anchors.margins: 1
                    cornerRadius: 5
                }
            }
            separatorDelegate: QSIcon {
                width: 8
                height: breadcrumbBar.availableHeight
                size: 8
                name: "chevron.right"
                color: panel.pal.muted
            }
            upButton: T.AbstractButton {
                id: up
                x: breadcrumbBar.leftPadding
                y: breadcrumbBar.topPadding
                width: height
                height: breadcrumbBar.availableHeight
                focusPolicy: Qt.TabFocus
                function accessiblePressAction() { if (enabled) clicked() }
                Keys.onPressed: (event) => panel.noteKey(event, up)
                contentItem: Item {
                    QSIcon {
                        anchors.centerIn: parent
                        width: 16
                        height: 16
                        size: 16
                        name: "arrow.up"
                        weight: Font.DemiBold
                        color: up.enabled ? panel.pal.ink : panel.pal.muted
                    }
                }
                background: QSShape {
                    radius: 9
                    fill: up.down ? panel.pal.tint : "transparent"
                }
                QSFocusRing {
                    pal: panel.pal
                    control: up
                    cornerRadius: 9
                }
            }
            textField: TextField {
                text: panel.selectedFile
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

        // The list is one Tab stop; its keys move the current row (a row answers Return itself).
        Keys.onPressed: (event) => {
            const step = panel.tabStep(event)
            if (step !== 0) {
                panel.leaveList(step)
                event.accepted = true
                return
            }
            if ((event.modifiers & ~Qt.KeypadModifier) !== Qt.NoModifier)
                return
            const rowHeight = currentItem ? currentItem.height : 48
            const next = QSFilePicker.rowAfterKey(event.key, currentIndex, count, Math.floor(height / rowHeight) - 1)
            if (next >= 0) {
                panel.showRow(next, Qt.TabFocusReason)
                event.accepted = true
            }
        }

        model: FolderListModel {
            folder: panel.currentFolder
            nameFilters: panel.selectedNameFilter.globs
            showDirsFirst: true
            sortCaseSensitive: false
            onStatusChanged: if (status === FolderListModel.Ready || status === FolderListModel.Null) panel.listingArrived()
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
            // Reached by Tab as the list (its current row), not row by row.
            focusPolicy: Qt.ClickFocus
            Keys.onPressed: (event) => panel.noteKey(event, row)
            implicitWidth: implicitContentWidth + leftPadding + rightPadding
            implicitHeight: Math.max(40, implicitContentHeight + topPadding + bottomPadding)
            width: ListView.view.width
            highlighted: ListView.isCurrentItem
            dialog: panel
            file: fileUrl
            leftPadding: 14
            rightPadding: 14
            topPadding: 7
            bottomPadding: 7
            spacing: 10
            icon.width: 16
            icon.height: 16
            icon.color: highlighted ? panel.palette.highlightedText : panel.palette.text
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
                        font: QSType.subheadlineMedium14
                        color: row.icon.color
                    }
                    Label {
                        width: parent.width
                        text: (row.fileIsDir ? "" : Qt.locale().formattedDataSize(row.fileSize) + "  ·  ")
                            + Qt.formatDateTime(row.fileModified, "yyyy-MM-dd hh:mm")
                        elide: Text.ElideRight
                        font: QSType.captionRegular12
                        color: row.highlighted ? panel.palette.highlightedText : panel.palette.mid
                    }
                }
            }
            background: Rectangle {
                visible: row.down || row.highlighted || row.visualFocus
                color: row.highlighted ? panel.palette.highlight : panel.palette.midlight
            }
            // The fill alone is a shade from the rows beside it in the dark themes: the keyboard's
            // row wears the theme's focus ring, inside the row, since the list clips its rows.
            QSFocusRing { pal: panel.pal; control: row; anchors.margins: 2; cornerRadius: 3 }
        }
    }

    footer: Rectangle {
        color: panel.palette.window
        radius: 14
        implicitWidth: footerColumn.implicitWidth + 28
        implicitHeight: footerColumn.implicitHeight + 26
        ColumnLayout {
            id: footerColumn
            anchors.fill: parent
            anchors.topMargin: 10
            anchors.bottomMargin: 16
            anchors.leftMargin: 14
            anchors.rightMargin: 14
            spacing: 6

            Label {
                id: fileNameLabel
                text: QSFilePicker.fileNameLabel
                visible: false
                font: QSType.captionMedium12
                color: panel.pal.muted
                Layout.fillWidth: true
            }
            TextField {
                id: fileNameTextField
                objectName: "fileNameTextField"
                text: panel.fileName
                visible: false
                Layout.fillWidth: true
                Layout.bottomMargin: 6
                implicitHeight: 44
                leftPadding: 12
                rightPadding: 12
                font: QSType.bodyRegular17
                color: panel.pal.ink
                selectionColor: Color.transparent(panel.pal.accent, 0.3)
                selectedTextColor: panel.pal.ink
                // A name set for the user is shown from its start (where it differs from the
                // others); typing moves along with the cursor as usual.
                onTextChanged: if (!activeFocus) cursorPosition = 0
                onAccepted: panel.confirm()
                Keys.onPressed: (event) => {
                    if (panel.tabStep(event) < 0 && panel.enterList(Qt.BacktabFocusReason))
                        event.accepted = true
                }
                background: QSShape {
                    radius: 12
                    fill: panel.pal.surface2
                    stroke: fileNameTextField.activeFocus ? panel.pal.accent : panel.pal.line
                    strokeWidth: fileNameTextField.activeFocus ? 1.5 : 0.75
                }
            }
            Label {
                text: QSFilePicker.filterLabel
                font: QSType.captionMedium12
                color: panel.pal.muted
                Layout.fillWidth: true
            }
            ComboBox {
                id: nameFiltersComboBox
                model: panel.nameFilters
                Layout.fillWidth: true
                Keys.onPressed: (event) => {
                    if (panel.tabStep(event) < 0 && !fileNameTextField.visible && panel.enterList(Qt.BacktabFocusReason))
                        event.accepted = true
                }
                Layout.bottomMargin: 10
                implicitHeight: 44
                leftPadding: 12
                rightPadding: 36
                font: QSType.bodyRegular17
                contentItem: T.TextField {
                    text: nameFiltersComboBox.displayText
                    enabled: false
                    font: nameFiltersComboBox.font
                    color: panel.pal.ink
                    verticalAlignment: TextInput.AlignVCenter
                }
                indicator: QSIcon {
                    x: nameFiltersComboBox.width - width - 14
                    y: (nameFiltersComboBox.height - height) / 2
                    width: 12
                    height: 12
                    size: 12
                    name: "chevron.right"
                    rotation: nameFiltersComboBox.popup.visible ? -90 : 90
                    weight: Font.DemiBold
                    color: panel.pal.muted
                }
                background: QSShape {
                    radius: 12
                    fill: nameFiltersComboBox.down ? panel.pal.tint : panel.pal.surface2
                    stroke: panel.pal.line
                    strokeWidth: 0.75
                    QSFocusRing {
                        pal: panel.pal
                        control: nameFiltersComboBox
                        cornerRadius: 12
                    }
                }
                // The list opens above the box, inside the panel.
                popup: T.Popup {
                    y: -height - 6
                    width: nameFiltersComboBox.width
                    height: Math.min(implicitHeight, 264)
                    implicitHeight: contentItem.implicitHeight + topPadding + bottomPadding
                    padding: 6
                    contentItem: ListView {
                        clip: true
                        implicitHeight: contentHeight
                        model: nameFiltersComboBox.delegateModel
                        currentIndex: nameFiltersComboBox.highlightedIndex
                        highlightMoveDuration: 0
                        boundsBehavior: Flickable.StopAtBounds
                    }
                    background: QSCardChrome {
                        pal: panel.pal
                        fill: panel.pal.raised
                        cornerRadius: 14
                        liftColor: Qt.rgba(0, 0, 0, 0.18)
                        liftBlur: 18
                        liftOffsetY: 6
                    }
                }
                delegate: ItemDelegate {
                    id: filterRow
                    required property int index
                    required property string modelData
                    readonly property bool current: nameFiltersComboBox.currentIndex === index
                    width: ListView.view.width
                    implicitHeight: 44
                    leftPadding: 12
                    rightPadding: 12
                    text: modelData
                    highlighted: nameFiltersComboBox.highlightedIndex === index
                    hoverEnabled: nameFiltersComboBox.hoverEnabled
                    contentItem: Item {
                        QSText {
                            anchors.left: parent.left
                            anchors.right: check.left
                            anchors.rightMargin: 8
                            anchors.verticalCenter: parent.verticalCenter
                            text: filterRow.text
                            singleLine: true
                            font: filterRow.current ? QSType.headlineSemibold17 : QSType.bodyRegular17
                            color: panel.pal.ink
                        }
                        QSIcon {
                            id: check
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            width: 14
                            height: 14
                            size: 14
                            name: "checkmark"
                            weight: Font.DemiBold
                            visible: filterRow.current
                            color: panel.pal.accent
                        }
                    }
                    background: QSShape {
                        radius: 9
                        fill: filterRow.down ? panel.pal.bgSoft : filterRow.highlighted ? panel.pal.tint : "transparent"
                    }
                }
            }
            DialogButtonBox {
                id: buttonBox
                standardButtons: panel.standardButtons
                spacing: 10
                padding: 0
                Layout.fillWidth: true
                background: null
                // The design system's dialog buttons: the main action (Open, Save) filled with
                // the accent, Cancel of glass.
                delegate: QSButtonStyle {
                    id: action
                    pal: panel.pal
                    kind: action.DialogButtonBox.buttonRole === DialogButtonBox.AcceptRole ? QSButtonKind.Primary
                                                                                           : QSButtonKind.Secondary
                }
            }
        }
    }

    Overlay.modal: Rectangle {
        color: Color.transparent(panel.palette.shadow, 0.5)
    }
    Overlay.modeless: Rectangle {
        color: Color.transparent(panel.palette.shadow, 0.12)
    }
}
