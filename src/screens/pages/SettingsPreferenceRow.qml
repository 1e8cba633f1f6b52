import QtQuick
import Fellmark.Design

// One preference of the settings page: its label and a segmented control. Side by side, the
// row is at least 56 high, the label one line that shrinks to 0.8 before it is cut and the control
// exactly 184 wide; `stacked` (accessibility text sizes) puts the label, wrapping, above a
// control of the full width. A tap on a segment emits `activated(option)`.
Item {
    id: root
    required property qsPalette pal
    property string label
    property var options: []
    property int selection: -1
    property bool stacked: false
    signal activated(int option)

    readonly property real controlWidth: 184
    implicitHeight: stacked ? 10 + labelText.implicitHeight + 10 + control.implicitHeight + 10
                            : Math.max(56, labelText.implicitHeight, control.implicitHeight)

    QSText {
        id: labelText
        objectName: "label"
        x: 0
        y: root.stacked ? 10 : (root.height - height) / 2
        width: root.stacked ? root.width : Math.max(0, root.width - 12 - root.controlWidth)
        text: root.label
        font: QSType.subheadlineSemibold14
        color: root.pal.ink
        singleLine: !root.stacked
        shrinkTo: root.stacked ? 1 : 0.8
    }
    FieldSegmentedControl {
        id: control
        objectName: "control"
        pal: root.pal
        options: root.options
        accessibleLabel: root.label
        selection: root.selection
        x: root.stacked ? 0 : root.width - width
        y: root.stacked ? labelText.y + labelText.height + 10 : (root.height - height) / 2
        width: root.stacked ? root.width : root.controlWidth
        onActivated: (value) => root.activated(value)
    }
}
