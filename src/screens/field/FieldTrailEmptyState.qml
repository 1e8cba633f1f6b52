import QtQuick
import Fellmark.Design

// The trail screen without any trip: a card that invites recording a trip or importing a GPX
// file. The record button is left out under QS_NORECORD (`showsRecordButton`).
FieldCard {
    id: root
    property string title
    property string body
    property string recordLabel
    property string importLabel
    property bool showsRecordButton: true

    signal record()
    signal importGpx()

    objectName: "field.trail.empty"

    Column {
        x: 18
        width: root.width - 36
        topPadding: 18
        bottomPadding: 18
        spacing: 12

        QSIcon {
            width: 36
            height: 36
            size: 36
            name: "point.topleft.down.to.point.bottomright.curvepath"
            weight: Font.Light
            color: root.pal.accent
        }
        QSText {
            width: parent.width
            text: root.title
            font: QSType.styled(QSType.title2Bold24, -0.4)
            color: root.pal.ink
        }
        QSText {
            width: parent.width
            text: root.body
            font: QSType.subheadlineRegular14
            color: root.pal.muted
        }
        Column {
            width: parent.width
            topPadding: 2
            spacing: 8
            FieldPrimaryButtonStyle {
                objectName: "field.trail.record"
                visible: root.showsRecordButton
                width: parent.width
                pal: root.pal
                text: root.recordLabel
                onClicked: root.record()
            }
            FieldCompactButtonStyle {
                width: parent.width
                fullWidth: true
                pal: root.pal
                text: root.importLabel
                onClicked: root.importGpx()
            }
        }
    }
}
