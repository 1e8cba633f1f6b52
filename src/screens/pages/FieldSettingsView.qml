pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Templates as T
import Fellmark.Design
import Fellmark.State
import Fellmark.Pages

// The settings page: the appearance and units cards of segmented preferences, the data card
// (demo readings, reset), the links and the closing note, with the reset confirmation in the
// frame's overlay. Everything shown and done comes from FieldSettingsViewModel.
PushedPageFrame {
    id: page
    title: settings.title
    backLabel: settings.back
    topPadding: 2
    bottomPadding: 26
    overlayOpen: settings.confirmingReset
    onCloseOverlay: settings.dismissOverlay()
    onAppeared: settings.leaveRedTheme()

    FieldGroupLabel {
        width: parent.width
        pal: page.pal
        title: settings.appearanceTitle
    }
    SettingsPreferenceCard {
        objectName: "field.settings.appearanceCard"
        width: parent.width
        pal: page.pal
        model: settings
        firstRow: 0
        rowCount: 3
    }
    FieldGroupLabel {
        width: parent.width
        pal: page.pal
        title: settings.unitsTitle
    }
    SettingsPreferenceCard {
        objectName: "field.settings.unitsCard"
        width: parent.width
        pal: page.pal
        model: settings
        firstRow: 3
        rowCount: 3
    }
    FieldGroupLabel {
        width: parent.width
        pal: page.pal
        title: settings.dataTitle
    }
    FieldCard {
        width: parent.width
        pal: page.pal
        Column {
            width: parent.width
            Item {
                id: sampleRow
                objectName: "field.settings.sampleData"
                width: parent.width
                height: Math.max(sampleCopy.implicitHeight, sampleSwitch.implicitHeight) + 24
                SettingsCopy {
                    id: sampleCopy
                    x: 16
                    y: 12
                    width: parent.width - 32 - 12 - sampleSwitch.width
                    pal: page.pal
                    title: settings.sampleDataTitle
                    help: settings.sampleDataHelp
                    TapHandler {
                        onTapped: settings.toggleSampleData()
                    }
                }
                FieldSwitch {
                    id: sampleSwitch
                    objectName: "field.settings.sampleData.switch"
                    x: parent.width - 16 - width
                    anchors.verticalCenter: parent.verticalCenter
                    pal: page.pal
                    on: settings.sampleDataOn
                    // The row's one element for a screen reader: its copy is the switch's name and
                    // description.
                    Accessible.name: settings.sampleDataTitle
                    Accessible.description: settings.sampleDataHelp
                    onSwitched: (on) => settings.setSampleData(on)
                }
            }
            QSLine {
                x: 16
                width: parent.width - 16
                color: page.pal.line
            }
            Item {
                width: parent.width
                height: Math.max(resetCopy.implicitHeight, resetButton.implicitHeight) + 20
                SettingsCopy {
                    id: resetCopy
                    x: 16
                    y: 10
                    // 14 on either side of a spacer of at least 8.
                    width: parent.width - 32 - 36 - resetButton.width
                    pal: page.pal
                    title: settings.resetTitle
                    help: settings.resetHelp
                }
                T.AbstractButton {
                    id: resetButton
                    function accessiblePressAction() { if (resetButton.enabled) resetButton.clicked() }
                    QSFocusRingOnDemand { pal: page.pal; control: resetButton }
                    objectName: "field.settings.reset"
                    x: parent.width - 16 - width
                    anchors.verticalCenter: parent.verticalCenter
                    implicitWidth: implicitContentWidth
                    implicitHeight: Math.max(44, implicitContentHeight)
                    padding: 0
                    text: settings.reset
                    Accessible.name: text
                    onClicked: settings.askReset()
                    // Made with the button (an id), not in a deferred pass of its own.
                    contentItem: QSText { // qmllint disable deferred-property-id
                        id: resetLabel
                        text: resetButton.text
                        font: QSType.subheadlineSemibold14
                        color: page.pal.signal
                        opacity: resetButton.down ? 0.6 : 1
                        verticalAlignment: Text.AlignVCenter
                    }
                }
            }
        }
    }
    Item {
        width: 1
        height: 18
    }
    FieldCard {
        width: parent.width
        pal: page.pal
        Column {
            id: linkList
            // Each read of the model's list makes it anew: read once, not per link.
            readonly property var links: settings.links
            width: parent.width
            Repeater {
                model: 4
                Column {
                    id: linkItem
                    required property int index
                    x: 14
                    width: parent.width - 28
                    QSLine {
                        visible: linkItem.index > 0
                        x: 46
                        width: parent.width - 46
                        color: page.pal.line
                    }
                    SettingsLinkRow {
                        objectName: "field.settings.link." + linkItem.index
                        width: parent.width
                        pal: page.pal
                        symbol: linkList.links[linkItem.index].icon
                        text: linkList.links[linkItem.index].title
                        onClicked: settings.openLink(linkItem.index)
                    }
                }
            }
        }
    }
    QSStaticText {
        x: 2
        width: parent.width - 4
        spaceAbove: 16
        text: settings.note
        font: QSType.subheadlineRegular14
        color: page.pal.muted
    }

    // Declared last, so that its parts are bound before the page's readings of it are first made
    // (the engine runs the first bindings latest first): given its parts, the model tells every
    // reading to be made again.
    FieldSettingsViewModel {
        id: settings
        document: AppState.document
        shell: AppState.shell
    }

    overlay: FieldAlert {
        objectName: "field.settings.resetConfirm"
        anchors.fill: parent
        pal: page.pal
        shown: settings.confirmingReset
        title: settings.confirmTitle
        message: settings.confirmDescription
        actionText: settings.confirmAction
        cancelText: settings.cancel
        onAction: settings.confirmReset()
        onCancel: settings.cancelReset()
    }
}
