import QtQuick
import QtQuick.Controls
import Fellmark.Design
import Fellmark.State
import Fellmark.Field

// The trail tab's screen: heading, source line, then either the invitation to record or import,
// or the totals, the latest trip card and the older trips. Everything shown comes from the page
// model; the record row, the recording card and the import layer are slots that the recording
// and import features fill (each a Component, loaded where the screen shows it).
Item {
    id: root
    required property qsPalette pal
    required property Flickable flickable
    property int tabIndex: 2
    // The three components are made by Loaders, which cannot take bound components in this Qt:
    // they reach the page's ids at run time.
    // qmllint disable unqualified
    /// Shown above the latest trip while no trip is active (and not under QS_NORECORD).
    property Component recordRow: Component {
        FieldTrailRecordRow {
            pal: root.pal
            label: trail.recordLabel
            onRecord: trail.startRecording()
        }
    }
    /// Shown under the latest trip while a trip is active.
    property Component recordingCard: Component {
        FieldTrailRecordingCard {
            pal: root.pal
            mode: trail.recordingMode
            held: trail.recordingHeld
            note: trail.recordingNote
            pauseLabel: trail.pauseLabel
            pauseSymbol: trail.pauseSymbol
            finishLabel: trail.finishRecordingLabel
            addNextLabel: trail.addNextLabel
            finishWalkLabel: trail.finishWalkLabel
            onTogglePause: (held) => trail.togglePause(held)
            onFinish: trail.finishTrip()
            onAddNext: trail.addNextSamplePoint()
            onFinishWalk: trail.finishSampleWalk()
        }
    }
    /// Laid over the whole screen: the file picker and the import review.
    property Component importLayer: Component {
        FieldTrailImportLayer {
            pal: root.pal
            viewModel: trail
            // The tab's screen the page scrolls in: the top bar and the page, not the tab bar.
            area: root.flickable ? root.flickable.parent : null
        }
    }
    // qmllint enable unqualified
    readonly property FieldTrailViewModel viewModel: trail

    FieldTrailViewModel {
        id: trail
        document: AppState.document
        sensors: AppState.sensors
        recording: AppState.recording
        shell: AppState.shell
        // Coming on screen (the tab shown, no page over it) honours a pending import request.
        shownOnScreen: root.visible
    }

    implicitHeight: page.y + page.height + 26

    Column {
        id: page
        x: 20
        y: 36
        width: root.width - 40
        spacing: 0

        // Everything above the older trips. Scrolled out above the window it is left out of the
        // drawing: a renderer draws every node it is given, seen or not, and a long list scrolled
        // deep would otherwise draw the totals and the latest trip card at every frame. The room
        // it takes stays (its opacity, not its visibility, goes), and so does its shadow's bleed.
        Column {
            id: upper
            objectName: "field.trail.upper"
            width: parent.width
            spacing: 0
            opacity: root.flickable && root.flickable.contentY > page.y + upper.y + upper.height + 24 ? 0 : 1

            QSPageHeading {
                width: parent.width
                pal: root.pal
                title: trail.title
                dissolvesUnderToolbar: true
                scrollView: root.flickable
            }
            Item { width: 1; height: 12 }
            FieldSourceLine {
                id: source
                width: parent.width
                pal: root.pal
                hasLiveLocation: trail.hasLiveLocation
                isSampleMode: trail.isSampleMode
                liveText: trail.liveSourceText
                noFixText: trail.noFixText
            }
            Item { width: 1; height: source.visible ? 12 : 0 }

            FieldTrailEmptyState {
                visible: !trail.hasTrips
                width: parent.width
                pal: root.pal
                title: trail.emptyTitle
                body: trail.emptyBody
                recordLabel: trail.recordLabel
                importLabel: trail.importLabel
                showsRecordButton: trail.showsRecordButton
                onRecord: trail.startRecording()
                onImportGpx: trail.requestGPXImport()
            }

            FieldTrailSummaryCard {
                visible: trail.hasTrips
                width: parent.width
                pal: root.pal
                viewModel: trail
            }
            Item {
                visible: trail.hasTrips && trail.showsStarterNote
                width: parent.width
                height: note.implicitHeight + 8
                QSNote {
                    id: note
                    objectName: "field.trail.starterNote"
                    y: 8
                    width: parent.width
                    pal: root.pal
                    text: trail.starterNoteText
                }
            }
            Item {
                visible: recordRowSlot.active
                width: parent.width
                height: recordRowSlot.active ? recordRowSlot.height + 12 : 0
                Loader {
                    id: recordRowSlot
                    objectName: "field.trail.recordRowSlot"
                    y: 12
                    width: parent.width
                    active: trail.hasTrips && trail.showsRecordRow && root.recordRow !== null
                    sourceComponent: root.recordRow
                }
            }
            FieldGroupLabel {
                visible: trail.hasTrips
                width: parent.width
                pal: root.pal
                title: trail.recentTripLabel
            }
            FieldLatestTripCard {
                id: latestCard
                visible: trail.hasTrips
                width: parent.width
                pal: root.pal
                tripId: trail.latestTripId
                caption: trail.latestCaption
                title: trail.latestTitle
                route: trail.latestRoute
                language: trail.language
                openLabel: trail.openTripLabel
                distance: trail.latestDistance
                ascent: trail.latestAscent
                duration: trail.latestDuration
                distanceLabel: trail.statDistanceLabel
                ascentLabel: trail.statAscentLabel
                durationLabel: trail.statDurationLabel
                accessibleDescription: trail.latestAccessibleDescription
                renameText: trail.renameLabel
                deleteText: trail.deleteTripLabel
                onTapped: trail.openTrip(tripId)
                onRename: trail.askRenameTrip(tripId)
                onRemove: trail.askDeleteTrip(tripId)
            }
            // QS_DIALOG=tripMenu opens the card's menu once the screen is laid out.
            Timer {
                interval: 1
                running: trail.hasTrips && trail.opensAtLaunch("tripMenu")
                onTriggered: latestCard.openMenu()
            }
            Item {
                visible: recordingCardSlot.active
                width: parent.width
                height: recordingCardSlot.active ? recordingCardSlot.height + 12 : 0
                Loader {
                    id: recordingCardSlot
                    objectName: "field.trail.recordingCardSlot"
                    y: 12
                    width: parent.width
                    active: trail.hasTrips && trail.showsRecordingCard && root.recordingCard !== null
                    sourceComponent: root.recordingCard
                }
            }
            FieldGroupLabel {
                objectName: "field.trail.olderLabel"
                visible: trail.olderTripCount > 0
                width: parent.width
                pal: root.pal
                title: trail.olderTripsLabel
                count: trail.olderTripCount
            }
        }
        FieldTrailOlderList {
            visible: trail.olderTripCount > 0
            width: parent.width
            pal: root.pal
            viewModel: trail
            flickable: root.flickable
            offsetInContent: page.y + y
        }
    }

    // While a picked file is read or a confirmed import is built; the screen goes on working. It
    // is this screen's: over another tab or a page the work goes on unseen. The spinner turns in
    // the accent on a raised plate of its own, so it reads the same over any part of the screen.
    QSCardChrome {
        objectName: "field.trail.importBusy"
        parent: root.Window.window ? root.Window.window.contentItem : root
        anchors.centerIn: parent
        z: 999
        width: 84
        height: 84
        pal: root.pal
        fill: root.pal.raised
        cornerRadius: 20
        liftColor: Qt.rgba(0, 0, 0, 0.18)
        liftBlur: 18
        liftOffsetY: 6
        visible: trail.importBusy && root.visible
        BusyIndicator {
            objectName: "field.trail.importBusy.spinner"
            anchors.centerIn: parent
            width: 52
            height: 52
            running: parent.visible
            palette.dark: root.pal.accent
        }
    }

    Loader {
        objectName: "field.trail.importSlot"
        anchors.fill: parent
        active: root.importLayer !== null
        sourceComponent: root.importLayer
    }
}
