import QtQuick
import Fellmark.Design

// A pushed page with its back-and-title bar pinned to the top. The page's content fills the
// whole area and scrolls under the bar: a scrolling page starts its content `barHeight` down
// (e.g. `topMargin: pinned.barHeight` on its Flickable). The bar's backing reaches `topInset`
// further up, under a status bar or notch, while the row itself stays below it.
Item {
    id: root
    required property qsPalette pal
    property string title
    property string backLabel
    property real topInset: 0
    readonly property real barHeight: topInset + subhead.implicitHeight
    default property alias content: body.data
    signal back()

    // The bar before the body it floats over (z), so that a screen reader reads the title first.
    Item {
        id: bar
        z: 1
        width: parent.width
        height: root.barHeight

        // The material: a translucent raised layer, then paper at 93 per cent over it.
        Rectangle {
            anchors.fill: parent
            color: Qt.rgba(root.pal.raised.r, root.pal.raised.g, root.pal.raised.b, 0.6)
        }
        Rectangle {
            anchors.fill: parent
            color: Qt.rgba(root.pal.paper.r, root.pal.paper.g, root.pal.paper.b, 0.93)
        }
        FieldSubhead {
            id: subhead
            x: 20
            y: root.topInset
            width: parent.width - 40
            pal: root.pal
            title: root.title
            backLabel: root.backLabel
            onBack: root.back()
        }
        QSLine {
            anchors.bottom: parent.bottom
            width: parent.width
            color: root.pal.line
        }
        // The bar is solid to touches: nothing under it reacts through it.
        MouseArea {
            z: -1
            anchors.fill: parent
        }
    }

    Item {
        id: body
        anchors.fill: parent
    }
}
