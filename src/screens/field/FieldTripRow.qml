import QtQuick
import QtQuick.Templates as T
import Fellmark.Design
import Fellmark.Field

// The one tappable row of a trip: the route thumbnail, the name, "date · distance" and a chevron.
// The row decides nothing: a tap emits `tapped` and the caller opens what it likes. Its texts come
// finished from the caller's model; for accessibility it is one button named `openLabel` whose
// value is the title.
T.AbstractButton {
    id: root
    required property qsPalette pal
    required property string tripId
    required property string title
    required property string detail
    /// The trip's segments for the thumbnail.
    property fieldRouteData route
    property string language: "zh"
    property string openLabel

    signal tapped()

    objectName: "field.trip.row." + tripId
    leftPadding: 10
    rightPadding: 10
    topPadding: 7
    bottomPadding: 7
    implicitWidth: 320
    implicitHeight: Math.max(44, Math.max(48, texts.implicitHeight) + topPadding + bottomPadding)
    onClicked: tapped()

    Accessible.role: Accessible.Button
    Accessible.name: openLabel
    Accessible.description: title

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
}
