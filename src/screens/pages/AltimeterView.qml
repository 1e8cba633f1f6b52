import QtQuick
import Fellmark.Design
import Fellmark.State
import Fellmark.Pages

// The altitude page: the elevation readout with its source, the barometer's state, the profile
// card with the ascent and station-pressure tiles, the trend and relative-altitude notes, a note
// card, the button that opens the reference elevation dialog and a closing notice. Everything
// shown comes from AltimeterViewModel; the dialog lies over the page and its own scrim.
PushedPageFrame {
    id: root
    objectName: "field.altitude"
    title: pageModel.navAltitude
    backLabel: pageModel.back
    topPadding: 2
    bottomPadding: 26
    overlayOpen: pageModel.showsDialog
    onCloseOverlay: pageModel.closeDialog()
    onAppeared: pageModel.openRequestedDialog()

    AltimeterViewModel {
        id: pageModel
        document: AppState.document
        sensors: AppState.sensors
        shell: AppState.shell
        shown: root.visible
    }

    Item {
        visible: pageModel.showsBarometerRow || pageModel.showsNoFixRow
        width: parent.width
        height: visible ? 8 + Math.max(livePill.implicitHeight, noFixRow.implicitHeight) + 14 : 0
        FieldSourcePill {
            id: livePill
            objectName: "altitude.barometer"
            y: 8
            visible: pageModel.showsBarometerRow
            pal: root.pal
            text: pageModel.barometerLiveLabel
        }
        InstrumentNoFixRow {
            id: noFixRow
            y: 8
            visible: pageModel.showsNoFixRow
            pal: root.pal
            text: pageModel.noFixText
        }
    }
    Readout {
        objectName: "altitude.readout"
        pal: root.pal
        value: pageModel.readout
    }
    QSStaticText {
        objectName: "altitude.caption"
        visible: pageModel.caption !== ""
        width: parent.width
        spaceAbove: 8
        text: pageModel.caption
        font: QSType.subheadlineRegular14
        color: root.pal.muted
    }
    Column {
        objectName: "altitude.elevationBlock"
        visible: pageModel.showsElevationBlock
        width: parent.width
        topPadding: 20

        FieldCard {
            id: profileCard
            objectName: "altitude.profile"
            width: parent.width
            pal: root.pal
            Accessible.role: Accessible.Graphic
            Accessible.name: pageModel.elevationChartAria

            Column {
                width: profileCard.availableWidth
                topPadding: 6
                ElevationChartView {
                    objectName: "altitude.chart"
                    x: 6
                    width: parent.width - 12
                    height: width * 210 / 400
                    pal: root.pal
                    points: pageModel.profile
                }
                ChartCaption {
                    pal: root.pal
                    leading: "12:00"
                    center: pageModel.sampleElevationProfile
                    trailing: "12:08"
                }
            }
        }
        Row {
            id: tiles
            width: parent.width
            topPadding: 10
            spacing: 10
            InstrumentStatTile {
                objectName: "altitude.ascent"
                width: (tiles.width - 10) / 2
                pal: root.pal
                label: pageModel.sampleAscent
                value: pageModel.ascent
            }
            InstrumentStatTile {
                objectName: "altitude.pressure"
                width: (tiles.width - 10) / 2
                pal: root.pal
                label: pageModel.stationPressureLabel
                value: pageModel.stationPressure
            }
        }
    }
    InstrumentNote {
        pal: root.pal
        objectName: "altitude.trend"
        text: pageModel.trendNote
        space: 8
    }
    InstrumentNote {
        pal: root.pal
        objectName: "altitude.relative"
        text: pageModel.relativeNote
        space: 8
    }
    Item { width: 1; height: 14 }
    InstrumentInfoCard {
        pal: root.pal
        title: pageModel.readPressure
        body: pageModel.pressureContext
    }
    Item { width: 1; height: 16 }
    FieldPrimaryButtonStyle {
        objectName: "altitude.setReference"
        width: parent.width
        pal: root.pal
        text: pageModel.setReference
        onClicked: pageModel.showsDialog = true
        // The centred dialog card can end just above this button's bottom, which then showed
        // under the card as a dark band, a hard shadow: the dialog stands in for it while open.
        opacity: pageModel.showsDialog ? 0 : 1
    }
    InstrumentNote {
        pal: root.pal
        text: pageModel.calibrationNotice
        space: 18
    }

    overlay: [
        QSScrim {
            objectName: "altitude.scrim"
            visible: pageModel.showsDialog
            anchors.fill: parent
            z: 4
            onDismiss: pageModel.showsDialog = false
        },
        Loader {
            anchors.fill: parent
            z: 5
            active: pageModel.showsDialog
            // An idle loader would count as a shown overlay and keep the edge swipe off.
            visible: active
            focus: active
            // The dialog binds to this file's ids (the linter asks for "pragma ComponentBehavior:
            // Bound" for that, but in Qt 6.4 a Loader cannot then make a bound component).
            // qmllint disable unqualified
            sourceComponent: ReferenceDialog {
                pal: root.pal
                model: pageModel
                onClose: pageModel.showsDialog = false
            }
            // qmllint enable unqualified
        }
    ]
}
