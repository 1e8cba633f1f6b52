pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Templates as T
import Fellmark.Design
import Fellmark.Field

// The newest trip as one large tappable card: the cover (gradient, guide grid and route, painted
// in one piece inside the card's rounded top corners), then the caption, the title and the three
// figures. A tap emits `tapped`; a long press, a right click or the Menu key opens its menu
// (Rename, Delete trip), whose items emit `rename` and `remove`. For accessibility it is one
// button named `openLabel` whose description is the title and the menu's hint.
T.AbstractButton {
    id: root
    function accessiblePressAction() { if (root.enabled) root.clicked() }
    QSFocusRing { pal: root.pal; control: root }
    required property qsPalette pal
    required property string tripId
    required property string caption
    required property string title
    property fieldRouteData route
    property string language: "zh"
    property string openLabel
    property string distance
    property string ascent
    property string duration
    property string distanceLabel
    property string ascentLabel
    property string durationLabel
    property string accessibleDescription
    property string renameText
    property string deleteText

    signal tapped()
    signal rename()
    signal remove()

    /// Opens the menu as the Menu key does.
    function openMenu() {
        menu.openAtKeyPoint()
    }

    objectName: "field.trip.latest"
    focusPolicy: Qt.StrongFocus
    padding: 0
    implicitWidth: 353
    implicitHeight: card.implicitHeight
    onClicked: tapped()
    onPressAndHold: menu.open(root.pressX, root.pressY)
    Keys.onPressed: event => menu.takeKey(event)

    Accessible.role: Accessible.Button
    Accessible.name: openLabel
    // The card's texts are read with it: the caption, then the title and hint, the cover's note
    // when it draws one, then each figure.
    Accessible.description: caption + " " + accessibleDescription + (latestCover.spokenText !== "" ? " " + latestCover.spokenText : "")
                            + " " + distanceLabel + " " + distance + " " + ascentLabel + " " + ascent + " " + durationLabel + " " + duration

    // A template: no style content to defer to, and the parts inside refer to each other by id.
    contentItem: FieldCard { // qmllint disable deferred-property-id
        id: card
        pal: root.pal
        passesPresses: true
        Column {
            width: card.width
            spacing: 0
            FieldLatestTripCover {
                id: latestCover
                objectName: "field.trip.latest.cover"
                width: parent.width
                height: 144
                route: root.route
                pal: root.pal
                language: root.language
            }
            QSLine {
                width: parent.width
                color: root.pal.line
            }
            Column {
                x: 16
                width: parent.width - 32
                topPadding: 16
                bottomPadding: 16
                spacing: 10
                Column {
                    width: parent.width
                    spacing: 2
                    QSText {
                        width: parent.width
                        text: root.caption
                        font: QSType.styled(QSType.captionSemibold12, 0.4)
                        color: root.pal.muted
                        Accessible.ignored: true
                    }
                    QSText {
                        width: parent.width
                        text: root.title
                        font: QSType.styled(QSType.title2Semibold24, -0.4)
                        color: root.pal.ink
                        singleLine: true
                        shrinkTo: 0.75
                        Accessible.ignored: true
                    }
                }
                Row {
                    width: parent.width
                    Repeater {
                        model: [[root.distance, root.distanceLabel], [root.ascent, root.ascentLabel],
                                [root.duration, root.durationLabel]]
                        Column {
                            id: stat
                            required property var modelData
                            // The figures' row centres its columns vertically.
                            y: (parent.height - height) / 2
                            width: parent.width / 3
                            leftPadding: 16
                            rightPadding: 16
                            spacing: 3
                            QSText {
                                width: parent.width - 32
                                text: stat.modelData[0]
                                font: QSType.headlineBold17
                                color: root.pal.ink
                                singleLine: true
                                shrinkTo: 0.7
                                Accessible.ignored: true
                            }
                            QSText {
                                width: parent.width - 32
                                text: stat.modelData[1]
                                font: QSType.captionSemibold12
                                color: root.pal.muted
                                Accessible.ignored: true
                            }
                        }
                    }
                }
            }
        }
    }

    FieldRowMenu {
        id: menu
        z: 1
        pal: root.pal
        renameText: root.renameText
        deleteText: root.deleteText
        renameName: "field.trip.rename." + root.tripId
        deleteName: "field.trip.delete." + root.tripId
        // Under the cover, at the text block's edge.
        keyPoint: Qt.point(16, 144)
        onRename: root.rename()
        onRemove: root.remove()
    }
}
