import QtQuick
import QtQuick.Templates as T
import Fellmark.Design
import Fellmark.Field

// The one tappable row of a trip: the route thumbnail, the name, "date · distance" and a chevron.
// The row decides nothing: a tap emits `tapped` and the caller opens what it likes; a long press,
// a right click or the Menu key opens its menu (Rename, Delete trip), whose items emit `rename`
// and `remove`. Its texts come finished from the caller's model; for accessibility it is one
// button named `openLabel` whose description is the title and the menu's hint.
T.AbstractButton {
    id: root
    function accessiblePressAction() { if (root.enabled) root.clicked() }
    QSFocusRing { pal: root.pal; control: root; anchors.margins: 2 }
    required property qsPalette pal
    required property string tripId
    required property string title
    required property string detail
    /// The trip's segments for the thumbnail.
    property fieldRouteData route
    property string language: "zh"
    property string openLabel
    property string accessibleDescription
    property string renameText
    property string deleteText

    signal tapped()
    signal rename()
    signal remove()

    objectName: "field.trip.row." + tripId
    focusPolicy: Qt.StrongFocus
    leftPadding: 10
    rightPadding: 10
    topPadding: 7
    bottomPadding: 7
    implicitWidth: 320
    implicitHeight: Math.max(44, Math.max(48, texts.implicitHeight) + topPadding + bottomPadding)
    onClicked: tapped()
    onPressAndHold: menu.open(root.pressX, root.pressY)
    Keys.onPressed: event => menu.takeKey(event)

    Accessible.role: Accessible.Button
    Accessible.name: openLabel
    Accessible.description: accessibleDescription

    // A template: no style content to defer to, and the parts inside refer to each other by id.
    contentItem: Item { // qmllint disable deferred-property-id
        FieldRouteArt {
            id: thumb
            width: 48
            height: 48
            anchors.verticalCenter: parent.verticalCenter
            route: root.route
            pal: root.pal
            language: root.language
            showsEndpoints: true
            clipRadius: 10
            background: root.pal.surface2
        }
        Column {
            id: texts
            anchors.left: thumb.right
            anchors.leftMargin: 12
            anchors.right: chevron.left
            anchors.rightMargin: 12 + 6 + 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 3
            QSText {
                width: parent.width
                text: root.title
                font: QSType.subheadlineSemibold14
                color: root.pal.ink
                singleLine: true
                shrinkTo: 0.7
                Accessible.ignored: true
            }
            QSText {
                objectName: "field.trip.detail." + root.tripId
                width: parent.width
                text: root.detail
                font: QSType.captionMedium12
                color: root.pal.muted
                singleLine: true
                shrinkTo: 0.65
                Accessible.ignored: true
            }
        }
        QSIcon {
            id: chevron
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: 13
            height: 13
            size: 13
            name: "chevron.right"
            weight: Font.DemiBold
            color: root.pal.muted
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
        keyPoint: Qt.point(root.leftPadding, root.height / 2)
        onRename: root.rename()
        onRemove: root.remove()
    }
}
