import QtQuick
import Fellmark.Design

// One labelled value in a card: the muted caption over the value, centred, 4 apart, 14 above
// and below. The value stays on one line, shrinking to 0.7 before it truncates. The page gives
// the width (two tiles side by side share a row equally).
FieldCard {
    id: root
    property string label
    property string value

    topPadding: 14
    bottomPadding: 14
    Accessible.role: Accessible.StaticText
    Accessible.name: label + " " + value

    Column {
        width: root.availableWidth
        spacing: 4

        QSText {
            objectName: "tile.label"
            width: parent.width
            text: root.label
            font: QSType.captionSemibold12
            color: root.pal.muted
            horizontalAlignment: Text.AlignHCenter
        }
        QSText {
            objectName: "tile.value"
            width: parent.width
            text: root.value
            font: QSType.headlineSemibold17
            color: root.pal.ink
            singleLine: true
            shrinkTo: 0.7
            horizontalAlignment: Text.AlignHCenter
        }
    }
}
