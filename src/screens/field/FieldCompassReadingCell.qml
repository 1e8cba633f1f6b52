import QtQuick
import Fellmark.Design

// One reading of the target card: a muted label over the value line (the number in large bold
// figures and its unit, an optional turn arrow before them), read as one accessibility element.
Item {
    id: root
    required property qsPalette pal
    property string label
    property string number
    property string unit
    /// The value is not known: `number` ("—") in the large regular style, muted.
    property bool unknown: false
    property bool showsArrow: false
    property real arrowRotation: 0   // degrees clockwise
    property string accessibleText

    // From the texts' own widths: the value line's width follows the cell's.
    readonly property real arrowWidth: showsArrow ? arrow.implicitWidth + valueRow.spacing : 0
    readonly property real unitWidth: unit !== "" ? unitText.implicitWidth + valueRow.spacing : 0
    implicitWidth: Math.max(labelText.implicitWidth, arrowWidth + numberText.implicitWidth + unitWidth)
    implicitHeight: labelText.implicitHeight + 2 + valueRow.implicitHeight

    Accessible.role: Accessible.StaticText
    Accessible.name: visible ? accessibleText : ""  // no changes sent while hidden

    QSText {
        id: labelText
        width: parent.width
        text: root.label
        singleLine: true
        shrinkTo: 0.8
        font: QSType.captionRegular12
        color: root.pal.muted
        Accessible.ignored: true
    }
    Row {
        id: valueRow
        y: labelText.height + 2
        spacing: 3
        Accessible.ignored: true
        QSIcon {
            id: arrow
            objectName: "field.home.targetArrow"
            visible: root.showsArrow
            anchors.verticalCenter: numberText.verticalCenter
            name: "arrow.up"
            size: 19
            weight: Font.DemiBold
            color: root.pal.signal
            rotation: root.arrowRotation
        }
        QSText {
            id: numberText
            width: Math.max(0, Math.min(implicitWidth, root.width - root.arrowWidth - root.unitWidth))
            text: root.number
            singleLine: true
            shrinkTo: 0.7
            font: root.unknown ? QSType.title2Regular26 : QSType.title2Semibold26
            color: root.unknown ? root.pal.muted : root.pal.ink
        }
        QSText {
            id: unitText
            visible: root.unit !== ""
            anchors.baseline: numberText.baseline
            text: root.unit
            singleLine: true
            font: QSType.title2Regular26
            color: root.pal.muted
        }
    }
}
