import QtQuick
import Fellmark.Design

// The caption row under a chart: `leading` at the leading edge, and when not empty `center`
// centred and `trailing` at the trailing edge. The present texts share the row equally, 12 apart,
// inside 18 at the sides, 12 above and 14 below.
Item {
    id: root
    required property qsPalette pal
    property string leading
    property string center
    property string trailing

    readonly property bool hasCenter: center !== ""
    readonly property bool hasTrailing: trailing !== ""
    readonly property int count: 1 + (hasCenter ? 1 : 0) + (hasTrailing ? 1 : 0)
    readonly property real cellWidth: Math.max(0, (width - 36 - 12 * (count - 1)) / count)
    readonly property real rowHeight: Math.max(leadingText.implicitHeight,
                                               hasCenter ? centerText.implicitHeight : 0,
                                               hasTrailing ? trailingText.implicitHeight : 0)

    width: parent ? parent.width : implicitWidth
    implicitHeight: 12 + rowHeight + 14

    QSStaticText {
        id: leadingText
        objectName: "caption.leading"
        x: 18
        text: root.leading
        width: root.cellWidth
        y: 12 + (root.rowHeight - implicitHeight) / 2
        font: QSType.subheadlineRegular14
        color: root.pal.muted
        horizontalAlignment: Text.AlignLeft
    }
    QSStaticText {
        id: centerText
        objectName: "caption.center"
        visible: root.hasCenter
        x: 18 + root.cellWidth + 12
        text: root.center
        width: root.cellWidth
        y: 12 + (root.rowHeight - implicitHeight) / 2
        font: QSType.subheadlineRegular14
        color: root.pal.muted
        horizontalAlignment: Text.AlignHCenter
    }
    QSStaticText {
        id: trailingText
        objectName: "caption.trailing"
        visible: root.hasTrailing
        x: root.width - 18 - root.cellWidth
        text: root.trailing
        width: root.cellWidth
        y: 12 + (root.rowHeight - implicitHeight) / 2
        font: QSType.subheadlineRegular14
        color: root.pal.muted
        horizontalAlignment: Text.AlignRight
    }
}
