import QtQuick
import Fellmark.Design

// The toast bubble: paper text on ink, lines centred, at most three lines (the last truncated).
// It takes its natural width up to the width it is given, and is as tall as its text and padding;
// the root view places it.
Item {
    id: root
    required property qsPalette pal
    property alias text: label.text

    implicitWidth: label.implicitWidth + 36
    implicitHeight: label.implicitHeight + 24

    QSShadow {
        anchors.fill: parent
        anchors.margins: -bleed
        radius: 12
        color: Qt.rgba(0, 0, 0, 0.12)
        blur: 12
        offsetY: 4
    }
    QSShape {
        anchors.fill: parent
        radius: 12
        fill: root.pal.ink
    }
    QSText {
        id: label
        objectName: "toast.text"
        x: 18
        y: 12
        width: root.width - 36
        font: QSType.subheadlineRegular14
        color: root.pal.paper
        horizontalAlignment: Text.AlignHCenter
        maximumLineCount: 3
        elide: Text.ElideRight
    }
}
