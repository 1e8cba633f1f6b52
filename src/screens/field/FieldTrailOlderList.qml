pragma ComponentBehavior: Bound

import QtQuick
import Fellmark.Design
import Fellmark.Field

// The older trips in one card, one row each with a hairline between rows. The card is as tall as
// all its rows, but only the rows inside the tab's visible area exist: the list is a window that
// follows the page's scroll position (`flickable`, with the card `offsetInContent` down its
// content), so a thousand trips cost no more than the dozen on screen. The card is drawn in
// pieces, one behind each row that exists, all in one layer under the rows: a card as tall as a
// thousand rows would be drawn whole at every frame, and the pieces let the rows draw together.
Item {
    id: root
    required property qsPalette pal
    required property FieldTrailViewModel viewModel
    property Flickable flickable: null
    property real offsetInContent: 0

    readonly property real rowHeight: probe.implicitHeight
    readonly property real bleed: 12      // room for the card's shadow beside and beyond it
    // The part of the card inside the visible area, in the card's coordinates.
    readonly property real windowTop: flickable
        ? Math.max(0, Math.min(flickable.contentY - offsetInContent, height - list.height)) : 0

    objectName: "field.trail.older"
    implicitHeight: viewModel.olderTripCount * rowHeight
    height: implicitHeight

    FieldTripRow {
        id: probe
        visible: false
        pal: root.pal
        tripId: ""
        title: "M"
        detail: "M"
    }

    Item {
        id: cardLayer
    }

    ListView {
        id: list
        y: root.windowTop
        width: root.width
        height: Math.min(root.height, root.flickable ? root.flickable.height : root.height)
        interactive: false
        clip: true
        model: root.viewModel.olderTrips
        // A row scrolled out waits in the list's pool and comes back as a row scrolled in, with
        // that trip's texts and route, instead of one row dropped and another made.
        reuseItems: true
        delegate: Item {
            id: row
            required property int index
            required property string tripId
            required property string displayName
            required property string detail
            required property fieldRouteData route
            required property string accessibleDescription
            // Set while the row waits in the pool: it hides, and so does its card piece, which
            // lives in the card layer rather than in the row.
            property bool pooled: false

            ListView.onPooled: pooled = true
            ListView.onReused: pooled = false
            visible: !pooled
            width: list.width
            height: root.rowHeight
            QSCardSlice {
                readonly property bool isFirst: row.index === 0
                readonly property bool isLast: row.index === list.count - 1
                parent: cardLayer
                visible: row.visible
                x: -root.bleed
                y: row.index * root.rowHeight - (isFirst ? root.bleed : 0)
                width: root.width + 2 * root.bleed
                height: root.rowHeight + (isFirst ? root.bleed : 0) + (isLast ? root.bleed : 0)
                pal: root.pal
                // The whole card, where it is from this piece.
                card: Qt.rect(root.bleed, -y, root.width, root.height)
            }
            FieldTripRow {
                anchors.fill: parent
                pal: root.pal
                tripId: row.tripId
                title: row.displayName
                detail: row.detail
                route: row.route
                language: root.viewModel.language
                openLabel: root.viewModel.openTripLabel
                accessibleDescription: row.accessibleDescription
                renameText: root.viewModel.renameLabel
                deleteText: root.viewModel.deleteTripLabel
                onTapped: root.viewModel.openTrip(row.tripId)
                onRename: root.viewModel.askRenameTrip(row.tripId)
                onRemove: root.viewModel.askDeleteTrip(row.tripId)
            }
            QSLine {
                visible: row.index < list.count - 1
                x: 62
                width: parent.width - 62
                anchors.bottom: parent.bottom
                color: root.pal.line
            }
        }
        Binding {
            target: list
            property: "contentY"
            value: root.windowTop
        }
    }
}
