import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Fellmark.Design
import Fellmark.State
import Fellmark.Field
import Fellmark.Pages

// The trip detail page: header (source pill, date), the preview card of the unsaved preview trip,
// the cover, the route card, four tiles, the running trip's controls, the card button and the
// GPX export, with the share sheet over the page while an exported file is offered. A stored trip
// has a menu button at the bar's end (Rename, Delete trip), in the square that balances the back
// button, so nothing else moves. Everything shown and done comes from FieldTripDetailViewModel.
PushedPageFrame {
    id: page
    objectName: "page.tripDetail"
    property string tripId
    readonly property var c: detail.content
    title: c.title
    backLabel: detail.back
    topPadding: 2
    bottomPadding: 26
    overlayOpen: detail.shareFilePath.length > 0
    onCloseOverlay: detail.closeShare()

    FieldTripDetailViewModel {
        id: detail
        document: AppState.document
        sensors: AppState.sensors
        recording: AppState.recording
        shell: AppState.shell
        tripId: page.tripId
    }

    // Missing trip.
    FieldPageHead {
        visible: !page.c.exists
        width: parent.width
        pal: page.pal
        title: detail.tripTitle
    }
    Item {
        visible: !page.c.exists
        width: parent.width
        height: missingNote.implicitHeight + 12
        QSNote {
            id: missingNote
            y: 12
            width: parent.width
            pal: page.pal
            text: detail.noTripsCopy
        }
    }

    // Header row.
    Item {
        visible: page.c.exists
        width: parent.width
        height: header.implicitHeight + 18
        Row {
            id: header
            y: 6
            spacing: 8
            FieldSourcePill {
                objectName: "field.detail.pill"
                visible: page.c.pill.length > 0
                anchors.verticalCenter: parent.verticalCenter
                pal: page.pal
                text: page.c.pill
            }
            QSStaticText {
                objectName: "field.detail.date"
                anchors.verticalCenter: parent.verticalCenter
                text: page.c.dateLine
                font: QSType.captionSemibold12
                color: page.pal.muted
            }
        }
    }

    // Preview card.
    Item {
        visible: page.c.exists && page.c.isPreview
        width: parent.width
        height: previewCard.implicitHeight + 12
        FieldCard {
            id: previewCard
            width: parent.width
            pal: page.pal
            Column {
                width: parent.width
                padding: 14
                spacing: 10
                QSStaticText {
                    objectName: "field.preview.note"
                    width: parent.width - 28
                    text: page.c.previewNote
                    font: QSType.subheadlineRegular14
                    color: page.pal.muted
                }
                FieldCompactButtonStyle {
                    objectName: "field.preview.keep"
                    width: parent.width - 28
                    pal: page.pal
                    fullWidth: true
                    text: page.c.previewButton
                    onClicked: detail.previewAction()
                }
            }
        }
    }

    FieldTripCover {
        objectName: "field.detail.cover"
        visible: page.c.exists
        width: parent.width
        height: 208
        pal: page.pal
        route: detail.route
        language: page.c.language
        sample: page.c.isSampleCover
        dateText: page.c.coverDate
        titleText: page.c.coverTitle
    }

    // Route card.
    Item {
        visible: page.c.exists
        width: parent.width
        height: routeCard.implicitHeight + 12
        FieldCard {
            id: routeCard
            y: 12
            width: parent.width
            pal: page.pal
            Column {
                width: parent.width
                Item {
                    width: parent.width
                    height: 210 + 32
                    FieldRouteArt {
                        objectName: "field.detail.route"
                        x: 16
                        y: 16
                        width: parent.width - 32
                        height: 210
                        pal: page.pal
                        route: detail.route
                        language: page.c.language
                        showsEndpoints: true
                        Accessible.ignored: true
                    }
                }
                QSStaticText {
                    x: 16
                    width: parent.width - 32
                    spaceBelow: 14
                    text: detail.routeNote
                    font: QSType.subheadlineRegular14
                    color: page.pal.muted
                }
            }
        }
    }

    // Tiles.
    Item {
        visible: page.c.exists
        width: parent.width
        height: tiles.implicitHeight + 12
        Grid {
            id: tiles
            y: 12
            width: parent.width
            columns: 2
            columnSpacing: 10
            rowSpacing: 10
            horizontalItemAlignment: Grid.AlignHCenter
            verticalItemAlignment: Grid.AlignVCenter
            readonly property real tileWidth: (width - columnSpacing) / 2
            FieldStatTile { objectName: "field.detail.distance"; width: tiles.tileWidth; pal: page.pal; label: detail.distance; value: page.c.distance }
            FieldStatTile { objectName: "field.detail.ascent"; width: tiles.tileWidth; pal: page.pal; label: detail.ascent; value: page.c.ascent }
            FieldStatTile { objectName: "field.detail.duration"; width: tiles.tileWidth; pal: page.pal; label: detail.duration; value: page.c.duration }
            FieldStatTile { objectName: "field.detail.points"; width: tiles.tileWidth; pal: page.pal; label: detail.points; value: page.c.points }
        }
    }

    // Running controls, only on the active trip's own page.
    Item {
        visible: page.c.exists && page.c.running !== "none"
        width: parent.width
        height: visible ? runningRow.implicitHeight + 14 : 0
        RowLayout {
            id: runningRow
            y: 14
            width: parent.width
            spacing: 8
            FieldCompactButtonStyle {
                objectName: "field.detail.toggle"
                visible: page.c.running === "recording"
                Layout.preferredWidth: 1
                pal: page.pal
                fullWidth: true
                text: page.c.toggleLabel
                onClicked: detail.toggleRecording()
            }
            FieldPrimaryButtonStyle {
                objectName: "field.detail.finish"
                visible: page.c.running === "recording"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                pal: page.pal
                text: detail.finish
                onClicked: detail.finishRecording()
            }
            FieldPrimaryButtonStyle {
                objectName: "field.detail.addPoint"
                visible: page.c.running === "sampleWalk"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                pal: page.pal
                text: detail.addNext
                onClicked: detail.addSamplePoint()
            }
            FieldCompactButtonStyle {
                objectName: "field.detail.finishWalk"
                visible: page.c.running === "sampleWalk"
                Layout.preferredWidth: 1
                pal: page.pal
                fullWidth: true
                text: detail.finishWalk
                onClicked: detail.finishSampleWalk()
            }
        }
    }

    // Card button.
    Item {
        visible: page.c.exists
        width: parent.width
        height: cardButton.implicitHeight + 16
        FieldPrimaryButtonStyle {
            id: cardButton
            objectName: "field.detail.createCard"
            y: 16
            width: parent.width
            pal: page.pal
            text: detail.createTripCard
            onClicked: detail.openShareCard()
        }
    }

    // GPX export.
    Item {
        visible: page.c.exists && page.c.showsExport
        width: parent.width
        height: visible ? exportColumn.implicitHeight + 10 : 0
        Column {
            id: exportColumn
            y: 10
            width: parent.width
            spacing: 6
            FieldCompactButtonStyle {
                objectName: "field.detail.export"
                width: parent.width
                pal: page.pal
                fullWidth: true
                symbol: "square.and.arrow.up"
                text: detail.exportGpx
                enabled: page.c.exportEnabled
                opacity: page.c.exportEnabled ? 1 : 0.55
                onClicked: detail.shareGPX()
            }
            QSStaticText {
                objectName: "field.detail.exportNote"
                visible: !page.c.exportEnabled
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: detail.recordedExportOnly
                font: QSType.subheadlineRegular14
                color: page.pal.muted
            }
        }
    }

    barTrailing: [
        T.AbstractButton {
            id: menuButton
            function accessiblePressAction() { if (menuButton.enabled) menuButton.clicked() }
            // Inside the button: the bar's square starts 2 below the window's top edge.
            QSFocusRing { pal: page.pal; control: menuButton; anchors.margins: 0 }
            objectName: "field.detail.menu"
            visible: page.c.manageable
            width: 44
            height: 44
            focusPolicy: Qt.StrongFocus
            Accessible.role: Accessible.ButtonMenu
            Accessible.name: detail.menu
            onClicked: tripMenu.openAtKeyPoint()
            Keys.onPressed: event => tripMenu.takeKey(event)
            contentItem: Item {
                QSGlass {
                    anchors.centerIn: parent
                    width: 38
                    height: 38
                    pal: page.pal
                    capsule: true
                    pressed: menuButton.down || tripMenu.opened
                }
                QSIcon {
                    anchors.centerIn: parent
                    width: 17
                    height: 17
                    name: "ellipsis"
                    size: 17
                    color: page.pal.ink
                }
            }
            FieldRowMenu {
                id: tripMenu
                z: 1
                pal: page.pal
                renameText: detail.rename
                deleteText: detail.deleteTrip
                renameName: "field.trip.rename." + page.tripId
                deleteName: "field.trip.delete." + page.tripId
                // Under the button, their right edges in line.
                keyPoint: Qt.point(menuButton.width, menuButton.height + 4)
                alignsEnd: true
                onRename: detail.askRename()
                onRemove: detail.askDelete()
            }
            // QS_DIALOG=tripPageMenu opens the menu once the page has slid in.
            Timer {
                interval: 450
                running: detail.opensAtLaunch("tripPageMenu") && page.c.manageable
                onTriggered: tripMenu.openAtKeyPoint()
            }
        }
    ]

    overlay: [
        ShareSheet {
            anchors.fill: parent
            pal: page.pal
            path: detail.shareFilePath
            onClosed: detail.closeShare()
        }
    ]
}
