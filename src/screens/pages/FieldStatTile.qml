import QtQuick
import Fellmark.Design

// One tile of the trip page's statistics: the label (wrapping) over the value in a card, the
// value on one line, shrinking to 62 per cent before it truncates (digits are of equal width, so
// changing values do not jitter). Takes its texts already translated and formatted.
FieldCard {
    id: tile
    property string label
    property string value

    Accessible.role: Accessible.StaticText
    Accessible.name: label + " " + value

    Column {
        width: parent.width
        topPadding: 14
        bottomPadding: 14
        spacing: 5
        QSText {
            objectName: "label"
            x: 16
            width: parent.width - 32
            text: tile.label
            font: QSType.captionSemibold12
            color: tile.pal.muted
        }
        QSText {
            objectName: "value"
            x: 16
            width: parent.width - 32
            singleLine: true
            shrinkTo: 0.62
            text: tile.value
            font: QSType.titleBold27
            color: tile.pal.ink
        }
    }
}
