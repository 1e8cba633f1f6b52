import QtQuick
import Fellmark.Design
import Fellmark.Field

// The heading read out over the dial's centre: the caption with the north reference, the whole
// degrees (rolling to a new value with the readout spring) and the 16-wind name; without a
// heading one muted line. Accessibility reads it as one element: "254° · WSW". Fixed sizes: it
// does not follow the text-size setting.
Item {
    id: root
    required property qsPalette pal
    required property FieldCompassViewModel model

    objectName: "field.dial.readout"
    implicitHeight: model.showsHeading ? lines.implicitHeight : unavailable.implicitHeight
    Accessible.role: Accessible.StaticText
    // Hidden (another tab shows), it sends the screen reader no name changes with each reading.
    Accessible.name: visible ? model.readoutLabel : ""
    Accessible.description: visible && model.showsHeading ? model.readoutCaption : ""

    Column {
        id: lines
        visible: root.model.showsHeading
        width: root.width
        spacing: 0

        QSText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: root.model.readoutCaption
            font: QSType.styled(QSType.fixedFont(11, Font.Medium), 0.6)
            color: root.pal.muted
            singleLine: true
            shrinkTo: 0.7
            Accessible.ignored: true
        }

        // Number and degree sign on one line, shrinking to 0.7 before anything is cut.
        Item {
            id: numberLine
            width: parent.width
            height: number.implicitHeight * numberRow.scale
            Item {
                id: numberRow
                readonly property real naturalWidth: number.implicitWidth + 1 + degree.implicitWidth
                anchors.horizontalCenter: parent.horizontalCenter
                width: naturalWidth
                height: number.implicitHeight
                transformOrigin: Item.Top
                scale: Math.max(0.7, Math.min(1, numberLine.width / Math.max(1, naturalWidth)))
                FieldCompassDegrees {
                    id: number
                    objectName: "field.dial.degrees"
                    value: root.model.headingDegrees
                    font: QSType.styled(QSType.fixedFont(72, Font.DemiBold), -2.4)
                    color: root.pal.ink
                }
                QSText {
                    id: degree
                    x: number.implicitWidth + 1
                    // Its baseline 26 above the number's.
                    y: number.baselineOffset - 26 - baselineOffset
                    text: "°"
                    font: QSType.fixedFont(30, Font.Medium)
                    color: root.pal.ink
                    Accessible.ignored: true
                }
            }
        }

        QSText {
            width: parent.width
            spaceAbove: 4
            horizontalAlignment: Text.AlignHCenter
            text: root.model.headingName
            font: QSType.styled(QSType.fixedFont(11, Font.Medium), 1.4)
            color: root.pal.muted
            singleLine: true
            Accessible.ignored: true
        }
    }

    QSText {
        id: unavailable
        visible: !root.model.showsHeading
        width: root.width
        horizontalAlignment: Text.AlignHCenter
        text: root.model.fieldHeadingUnavailable
        font: QSType.fixedFont(16, Font.DemiBold)
        color: root.pal.muted
        Accessible.ignored: true
    }
}
