import QtQuick
import Fellmark.Design
import Fellmark.State
import Fellmark.Field

// The places tab: the current target, the other saved places, the preset routes, or the
// invitation to save a first place. The whole page is one ListView over the page model's rows,
// so only the rows on screen exist, however many places are saved. The tab's Flickable scrolls
// the page; the list covers the part of the page on screen and shows the rows there.
Item {
    id: root
    required property qsPalette pal
    required property Flickable flickable

    readonly property real topPadding: 36
    readonly property real bottomPadding: 26

    implicitHeight: list.contentHeight + topPadding + bottomPadding

    FieldPlacesViewModel {
        id: model
        document: AppState.document
        sensors: AppState.sensors
        shell: AppState.shell
    }

    ListView {
        id: list
        objectName: "field.places.list"
        x: 20
        width: Math.max(0, root.width - 40)
        interactive: false
        topMargin: root.topPadding
        bottomMargin: root.bottomPadding

        // Moves the list to the part of the page on screen and sizes it to that part. Set, not
        // bound: showing other rows changes the list's estimated height, which moves the page and
        // changes its height (bound, the height would depend on itself).
        property bool placing: false
        function place() {
            if (placing) {
                // Again after this turn, unless the page is gone by then.
                QSLater.call(list, "place")
                return
            }
            placing = true
            height = Math.max(0, Math.min(root.flickable.height, root.height))
            const top = Math.max(0, Math.min(root.flickable.contentY, root.height - height))
            y = top
            contentY = top - topMargin + originY
            placing = false
        }
        Connections {
            target: root.flickable
            function onContentYChanged() { list.place() }
            function onHeightChanged() { list.place() }
        }
        Connections {
            target: root
            function onHeightChanged() { list.place() }
        }
        onContentHeightChanged: place()
        onOriginYChanged: place()
        onHeightChanged: place()
        Component.onCompleted: place()
        model: model.rows
        reuseItems: true

        // The places' card pieces, under every row: drawn before all the rows' contents, they do
        // not come between the texts of one row and the next, so the rows' texts, symbols and
        // pieces each draw together. A piece belongs to its row (made, moved and dropped with it).
        // The layer moves with the rows: it lives in the list's content item, as they do, since
        // the list follows the page's scroll position by moving its content.
        Item {
            id: cardLayer
            parent: list.contentItem
            z: -1
        }

        delegate: Loader {
            id: row
            required property int index
            required property string kind
            required property string recordId
            required property string title
            required property int count
            required property string detail
            required property string accessibleName
            required property string accessibleDescription
            required property bool isFirst
            required property bool isLast
            required property var route
            // Set while the row waits in the list's pool for reuse: its card piece, which lives
            // in the card layer rather than in the row, hides with it.
            property bool pooled: false

            ListView.onPooled: pooled = true
            ListView.onReused: pooled = false
            // A row in the pool is only culled from drawing: hidden, it leaves the Tab chain too.
            visible: !pooled
            width: ListView.view.width
            sourceComponent: kind === "place" ? placeRow
                           : kind === "route" ? routeRow
                           : kind === "groupLabel" ? groupLabel
                           : kind === "targetCard" ? targetCard
                           : kind === "heading" ? heading
                           : kind === "sourceLine" ? sourceLine
                           : kind === "emptyCard" ? emptyCard : null

            // The rows are made by the delegate's Loader, which cannot take bound components in
            // this Qt: they reach the page's ids at run time.
            // qmllint disable unqualified
            Component {
                id: heading
                Item {
                    implicitHeight: pageHeading.height + 12
                    QSPageHeading {
                        id: pageHeading
                        width: parent.width
                        pal: root.pal
                        title: model.title
                        dissolvesUnderToolbar: true
                        scrollView: root.flickable
                    }
                }
            }
            Component {
                id: sourceLine
                Item {
                    implicitHeight: line.height > 0 ? line.height + 12 : 0
                    FieldSourceLine {
                        id: line
                        width: parent.width
                        pal: root.pal
                        hasLiveLocation: model.hasLiveLocation
                        isSampleMode: model.isSampleMode
                        liveText: model.liveSourceText
                        noFixText: model.noFixText
                    }
                }
            }
            Component {
                id: targetCard
                Item {
                    implicitHeight: card.implicitHeight + 2
                    FieldPlacesTargetCard {
                        id: card
                        width: parent.width
                        pal: root.pal
                        label: model.currentTargetText
                        name: row.title
                        positionLine: row.detail
                        openCompassText: model.openCompassText
                        clearTargetText: model.clearTargetText
                        onOpenCompass: model.openCompass()
                        onClearTarget: model.clearTarget()
                    }
                }
            }
            Component {
                id: groupLabel
                FieldGroupLabel {
                    pal: root.pal
                    title: row.title
                    count: row.count
                }
            }
            Component {
                id: placeRow
                // One card around the group: each row draws its slice of it (top corners on the
                // first row, bottom corners on the last), so the list stays one row per place.
                Item {
                    id: placeItem
                    // The card sits 2 below its label.
                    readonly property real inset: row.isFirst ? 2 : 0
                    implicitHeight: inset + place.implicitHeight
                    // The card's piece: it reaches 40 beyond the corner radius above and below
                    // a row that does not end it, and 12 beside it (and above the first row,
                    // below the last) holds its shadow. Plain numbers, not properties: a piece
                    // with properties of its own would cost every row another object's worth.
                    QSCardSlice {
                        parent: cardLayer
                        visible: row.visible && !row.pooled
                        x: row.x - 12
                        y: row.y + placeItem.inset - (row.isFirst ? 12 : 0)
                        width: placeItem.width + 2 * 12
                        height: place.height + (row.isFirst ? 12 : 0) + (row.isLast ? 12 : 0)
                        pal: root.pal
                        card: Qt.rect(12, row.isFirst ? 12 : -40, placeItem.width,
                                      place.height + (row.isFirst ? 0 : 40) + (row.isLast ? 0 : 40))
                    }
                    FieldPlaceRow {
                        id: place
                        y: parent.inset
                        width: parent.width
                        pal: root.pal
                        placeId: row.recordId
                        name: row.title
                        detail: row.detail
                        accessibleName: row.accessibleName
                        accessibleDescription: row.accessibleDescription
                        renameText: model.renameText
                        deleteText: model.deleteText
                        onTarget: model.toggleTarget(row.recordId)
                        onRename: model.askRename(row.recordId)
                        onRemove: model.askDelete(row.recordId)
                    }
                    QSLine {
                        visible: !row.isLast
                        x: 50
                        width: parent.width - 50
                        anchors.bottom: parent.bottom
                        color: root.pal.line
                    }
                }
            }
            Component {
                id: routeRow
                Item {
                    implicitHeight: route.implicitHeight
                    FieldTripRow {
                        id: route
                        width: parent.width
                        pal: root.pal
                        tripId: row.recordId
                        title: row.title
                        detail: row.detail
                        route: row.route
                        language: model.language
                        openLabel: model.openTripText
                        accessibleDescription: row.accessibleDescription
                        renameText: model.renameText
                        deleteText: model.deleteTripText
                        onTapped: model.openRoute(row.recordId)
                        onRename: model.askRenameTrip(row.recordId)
                        onRemove: model.askDeleteTrip(row.recordId)
                    }
                    QSLine {
                        visible: !row.isLast
                        x: 62
                        width: parent.width - 62
                        anchors.bottom: parent.bottom
                        color: root.pal.line
                    }
                }
            }
            Component {
                id: emptyCard
                FieldPlacesEmptyCard {
                    pal: root.pal
                    title: model.emptyTitle
                    body: model.emptyBody
                    buttonText: model.savePlaceText
                    onSavePlace: model.beginSavePlace()
                }
            }
            // qmllint enable unqualified
        }
    }
}
