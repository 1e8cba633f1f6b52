import QtQuick
import Fellmark.Design
import Fellmark.State
import Fellmark.Pages

// The sun page: today's sunset as the readout with a note on how it was obtained, the illustrated
// sun path, sunrise and golden-hour tiles, a note card on terrain, the button that opens the sun
// details and a closing notice. Live, sample and no-fix states come from CelestialViewModel; the
// details dialog lies over the page's scrim. Escape closes the dialog, not the page.
PushedPageFrame {
    id: root
    objectName: "field.celestial"
    title: pageModel.navSun
    backLabel: pageModel.back
    topPadding: 2
    bottomPadding: 26
    overlayOpen: pageModel.showsDialog
    onCloseOverlay: pageModel.closeDialog()
    onAppeared: pageModel.openRequestedDialog()

    CelestialViewModel {
        id: pageModel
        document: AppState.document
        sensors: AppState.sensors
        shell: AppState.shell
        shown: root.visible
    }

    Item {
        visible: !pageModel.sample
        width: parent.width
        height: visible ? 8 + (pageModel.isLive ? liveMarker.implicitHeight : noFixRow.implicitHeight) + 14 : 0
        QSText {
            id: liveMarker
            objectName: "field.sun.live"
            visible: pageModel.isLive
            y: 8
            width: parent.width
            text: pageModel.livePositionLabel
            font: QSType.captionSemibold12
            color: "transparent"
            Accessible.role: Accessible.StaticText
            Accessible.name: pageModel.livePositionLabel
        }
        InstrumentNoFixRow {
            id: noFixRow
            visible: pageModel.isNoFix
            y: 8
            pal: root.pal
            text: pageModel.noFixText
        }
    }
    Readout {
        objectName: "sun.readout"
        pal: root.pal
        value: pageModel.sunset
    }
    QSStaticText {
        objectName: "sun.note"
        width: parent.width
        spaceAbove: 8
        text: pageModel.note
        font: QSType.subheadlineRegular14
        color: root.pal.muted
    }
    Item {
        visible: !pageModel.isNoFix
        width: parent.width
        height: visible ? 20 + chartCard.height : 0
        FieldCard {
            id: chartCard
            objectName: "sun.chartCard"
            y: 20
            width: parent.width
            pal: root.pal
            Accessible.role: Accessible.Graphic
            Accessible.name: pageModel.sunChart
            // What the picture says in words: its two ends, and the sun's height with the disc.
            Accessible.description: sunChart.spokenText

            Column {
                width: chartCard.availableWidth
                SunChartView {
                    id: sunChart
                    objectName: "sun.chart"
                    width: parent.width
                    height: width * 240 / 400
                    pal: root.pal
                    showsSunDisc: !pageModel.isLive
                    eastLabel: pageModel.sunriseEast
                    westLabel: pageModel.sunsetWest
                    elevationLabel: pageModel.sunElevationLabel
                }
                ChartCaption {
                    pal: root.pal
                    leading: pageModel.illustratedPath
                    trailing: pageModel.chartTrailing
                }
            }
        }
    }
    Row {
        id: tiles
        width: parent.width
        topPadding: 10
        spacing: 10
        InstrumentStatTile {
            objectName: "sun.sunrise"
            width: (tiles.width - 10) / 2
            pal: root.pal
            label: pageModel.sunriseLabel
            value: pageModel.sunrise
        }
        InstrumentStatTile {
            objectName: "sun.goldenHour"
            width: (tiles.width - 10) / 2
            pal: root.pal
            label: pageModel.goldenHourLabel
            value: pageModel.goldenHour
        }
    }
    Item { width: 1; height: 14 }
    InstrumentInfoCard {
        pal: root.pal
        title: pageModel.makeTime
        body: pageModel.daylightContext
    }
    Item { width: 1; height: 16 }
    FieldCompactButtonStyle {
        objectName: "sun.details"
        width: parent.width
        pal: root.pal
        fullWidth: true
        text: pageModel.detailsButton
        onClicked: pageModel.showsDialog = true
    }
    InstrumentNote {
        objectName: "sun.footer"
        pal: root.pal
        text: pageModel.footer
        space: 18
    }

    overlay: [
        QSScrim {
            objectName: "sun.scrim"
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
            sourceComponent: FocusScope {
                id: details
                objectName: "sun.dialog"
                // Tab stays in it, and the focus goes back to its opener (KeyboardFocusGuard).
                readonly property bool holdsFocus: true
                Accessible.role: Accessible.Dialog
                Accessible.name: pageModel.detailsTitle
                Accessible.description: pageModel.detailsBody
                Keys.onShortcutOverride: (event) => { event.accepted = event.key === Qt.Key_Escape }
                Keys.onEscapePressed: pageModel.showsDialog = false
                DialogFocus { scope: details }
                Component.onCompleted: forceActiveFocus()

                QSDialogCard {
                    width: parent.width
                    anchors.verticalCenter: parent.verticalCenter
                    pal: root.pal

                    QSStaticText {
                        objectName: "sun.dialog.title"
                        width: parent.width
                        text: pageModel.detailsTitle
                        font: QSType.title2Semibold24
                        color: root.pal.ink
                    }
                    QSStaticText {
                        objectName: "sun.dialog.body"
                        width: parent.width
                        spaceAbove: 12
                        text: pageModel.detailsBody
                        font: QSType.subheadlineRegular14
                        color: root.pal.muted
                        lineSpacing: 5
                    }
                    InstrumentNote {
                        objectName: "sun.dialog.note"
                        pal: root.pal
                        text: pageModel.detailsNote
                        space: 14
                    }
                    QSDialogCloseButton {
                        objectName: "sun.dialog.close"
                        pal: root.pal
                        spaceAbove: 6
                        title: pageModel.close
                        onAction: pageModel.showsDialog = false
                    }
                }
            }
            // qmllint enable unqualified
        }
    ]
}
