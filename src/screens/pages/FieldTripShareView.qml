import QtQuick
import QtQuick.Layouts
import Fellmark.Design
import Fellmark.State
import Fellmark.Pages

// The share page: the card's live preview (at most 350 wide, centred), the summary, the save
// button, the two styles, three switches and the notice, with the share sheet over the page once
// the card is written. Everything shown and done comes from FieldTripShareViewModel.
PushedPageFrame {
    id: page
    objectName: "page.tripShare"
    property string tripId
    title: share.title
    backLabel: share.back
    topPadding: 2
    bottomPadding: 26
    overlayOpen: share.shareFilePath.length > 0
    onCloseOverlay: share.closeShare()

    FieldTripShareViewModel {
        id: share
        document: AppState.document
        sensors: AppState.sensors
        shell: AppState.shell
        tripId: page.tripId
    }

    FieldPageHead {
        visible: !share.exists
        width: parent.width
        pal: page.pal
        title: share.title
    }
    QSNote {
        visible: !share.exists
        width: parent.width
        pal: page.pal
        text: share.noTripsCopy
    }

    Column {
        visible: share.exists
        width: parent.width

        QSStaticText {
            objectName: "field.share.subtitle"
            width: parent.width
            spaceAbove: 8
            spaceBelow: 16
            text: share.subtitle
            font: QSType.subheadlineRegular14
            color: page.pal.muted
        }
        FieldShareArtworkItem {
            id: preview
            objectName: "field.share.preview"
            width: Math.min(350, parent.width)
            height: implicitHeight
            anchors.horizontalCenter: parent.horizontalCenter
            model: share
            // The card is read as it reads: wordmark, date, title, figures.
            Accessible.role: Accessible.Graphic
            Accessible.name: visible ? preview.spokenText : ""
            // On screen only: the saved file is the card alone.
            QSShadow {
                z: -1
                anchors.fill: parent
                anchors.margins: -bleed
                radius: 20
                color: Qt.rgba(0, 0, 0, preview.shadowOpacity)
                blur: 14
                offsetY: 8
            }
        }
        QSStaticText {
            objectName: "field.share.summary"
            width: parent.width
            spaceAbove: 12
            text: share.summary
            font: QSType.captionSemibold12
            color: page.pal.muted
        }
        Item {
            width: parent.width
            height: saveButton.implicitHeight + 12
            FieldPrimaryButtonStyle {
                id: saveButton
                objectName: "field.share.save"
                y: 12
                width: parent.width
                pal: page.pal
                symbol: "arrow.down.to.line"
                text: share.saveImage
                onClicked: share.renderAndShare()
            }
        }
        FieldGroupLabel {
            width: parent.width
            pal: page.pal
            title: share.styleLabel
        }
        RowLayout {
            width: parent.width
            spacing: 8
            FieldShareStyleOption {
                objectName: "field.share.style.dusk"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                pal: page.pal
                swatch: "#2B211B"
                text: share.dusk
                selected: share.style === "dusk"
                onClicked: share.style = "dusk"
            }
            FieldShareStyleOption {
                objectName: "field.share.style.dawn"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                pal: page.pal
                swatch: "#D9B18C"
                text: share.dawn
                selected: share.style === "dawn"
                onClicked: share.style = "dawn"
            }
        }
        FieldShareSwitchRow {
            switchName: "field.share.hideStats"
            width: parent.width
            pal: page.pal
            label: share.hideStatsLabel
            hint: share.hideStatsHint
            on: share.hideStats
            onSwitched: (value) => share.hideStats = value
        }
        FieldShareSwitchRow {
            switchName: "field.share.hideBrand"
            width: parent.width
            pal: page.pal
            label: share.hideBrandLabel
            hint: share.hideBrandHint
            on: share.hideBrand
            onSwitched: (value) => share.hideBrand = value
        }
        FieldShareSwitchRow {
            switchName: "field.share.hideEndpoints"
            width: parent.width
            pal: page.pal
            verticalPadding: 12
            label: share.hideEndpointsLabel
            on: share.hideEndpoints
            onSwitched: (value) => share.hideEndpoints = value
        }
        QSStaticText {
            width: parent.width
            text: share.notice
            font: QSType.subheadlineRegular14
            color: page.pal.muted
        }
    }

    overlay: [
        ShareSheet {
            anchors.fill: parent
            pal: page.pal
            path: share.shareFilePath
            onClosed: share.closeShare()
        }
    ]
}
