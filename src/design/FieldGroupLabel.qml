import QtQuick
import Fellmark.Design

// The label above a group of cards or rows: the title in capitals (callers pass ordinary text)
// and, when `count` is given, the count at the trailing end, both aligned on the first
// baseline. Digits keep their width as they change. 18 above, 8 below.
Item {
    id: root
    required property qsPalette pal
    property alias title: titleText.text
    property var count: null
    readonly property bool hasCount: count !== null && count !== undefined
    readonly property font labelFont: QSType.styled(QSType.captionBold12, 0.9, false, true)

    implicitWidth: titleText.implicitWidth + 8 + (hasCount ? countText.implicitWidth : 0)
    implicitHeight: 18 + Math.max(titleText.implicitHeight, hasCount ? countText.implicitHeight : 0) + 8

    // One reading for the label and its count ("Other places 3"), a heading over its group.
    QSStaticText {
        id: titleText
        Accessible.role: Accessible.Heading
        Accessible.name: visible ? (root.hasCount ? text + " " + countText.text : text) : ""
        y: 18
        width: Math.max(0, root.width - 8 - (root.hasCount ? countText.implicitWidth : 0))
        font: root.labelFont
        color: root.pal.muted
    }
    QSText {
        id: countText
        visible: root.hasCount
        anchors.right: parent.right
        anchors.baseline: titleText.baseline
        text: root.hasCount ? String(Math.trunc(root.count)) : ""
        font: QSType.captionBold12
        color: root.pal.muted
    }
}
