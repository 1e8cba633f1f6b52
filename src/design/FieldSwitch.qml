import QtQuick
import QtQuick.Templates as T
import Fellmark.Design

// An on/off switch: a 51 by 31 capsule, filled `accent` when on and with the palette's off track
// (3:1 against its card, so an off switch does not fade into it) when off, with the palette's knob
// (white, dark in the red palette) that glides to its side. The caller owns the value: a tap emits
// `switched(newValue)` and the caller writes it, so `on` always shows the stored value.
// A check box to a screen reader (a role set on a plain button gives way to the button's own as
// accessibility starts), checked as `on` is; its toggle action presses too.
T.CheckBox {
    id: root
    function accessiblePressAction() { if (root.enabled) root.clicked() }
    function accessibleToggleAction() { accessiblePressAction() }
    required property qsPalette pal
    property bool on: false
    signal switched(bool on)

    implicitWidth: 51
    implicitHeight: 31
    padding: 0
    // Tab reaches it (Space and Enter switch it); a tap leaves the focus where it was.
    focusPolicy: Qt.TabFocus
    checked: root.on
    // A press leaves the checked state to the caller's value.
    nextCheckState: function() { return root.checkState }
    onClicked: root.switched(!root.on)

    // Both made with the switch (ids), not in deferred passes of their own.
    contentItem: Item { id: noContent } // qmllint disable deferred-property-id
    background: Item { // qmllint disable deferred-property-id
        QSShape {
            anchors.fill: parent
            capsule: true
            fill: root.on ? root.pal.accent : root.pal.switchOffTrack
        }
        Item {
            id: knob
            width: root.height - 4
            height: width
            y: 2
            x: root.on ? root.width - width - 2 : 2
            Behavior on x {
                SpringAnimation { spring: QSMotion.selectSpring; damping: QSMotion.selectDamping; epsilon: 0.25 }
            }
            QSShadow {
                anchors.fill: parent
                anchors.margins: -bleed
                capsule: true
                color: Qt.rgba(0, 0, 0, 0.18)
                blur: 3
                offsetY: 1
            }
            QSShape {
                anchors.fill: parent
                capsule: true
                fill: root.pal.switchKnob
            }
        }
    }
    QSFocusRingOnDemand {
        pal: root.pal
        control: root
        round: true
    }
}
