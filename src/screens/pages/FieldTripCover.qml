import QtQuick
import Fellmark.Design
import Fellmark.Field
import Fellmark.Pages

// The picture at the top of the trip page with the trip's date and title laid over it, 208 high.
// A sample trip shows the ridge picture under a dark shade with white texts in every palette;
// any other trip its route over the palette's gradient. The title keeps one line, shrinking to
// 70 per cent before it truncates; an empty date keeps its line.
Item {
    id: cover
    required property qsPalette pal
    property fieldRouteData route
    property string language: "zh"
    property bool sample: false
    property string dateText
    property string titleText

    implicitHeight: 208

    FieldTripCoverArt {
        // Named apart when it is the photo, whose colours are the same in every theme.
        objectName: cover.sample ? "field.cover.photo" : "field.cover.art"
        anchors.fill: parent
        pal: cover.pal
        route: cover.route
        language: cover.language
        sample: cover.sample
        // Read only for the note it draws in place of a route.
        Accessible.role: Accessible.Graphic
        Accessible.name: spokenText
        Accessible.ignored: spokenText === ""
    }
    Column {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        padding: 16
        spacing: 3
        QSStaticText {
            objectName: "field.cover.date"
            width: parent.width - 32
            singleLine: true
            text: cover.dateText
            font: QSType.captionSemibold12
            color: cover.sample ? Qt.rgba(1, 1, 1, 0.76) : cover.pal.muted
            // An empty date keeps its line, so the title does not move.
            height: Math.max(implicitHeight, dateMetrics.height)
            FontMetrics { id: dateMetrics; font: QSType.captionSemibold12 }
        }
        QSStaticText {
            objectName: "field.cover.title"
            width: parent.width - 32
            singleLine: true
            shrinkTo: 0.7
            text: cover.titleText
            font: QSType.styled(QSType.title2Bold24, -0.5, false, false)
            color: cover.sample ? "#FFFFFF" : cover.pal.ink
        }
    }
}
