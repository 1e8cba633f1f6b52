pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Templates as T
import Fellmark.Design

// A segmented control: one segment per option ({ value, label }, values distinct) sharing the
// width it is given equally. The segment whose value equals `selection` is drawn on a raised
// background; a tap emits `activated(value)` and the caller, who owns the chosen value, writes it
// (so `selection` follows). The raised background glides to a new choice with a spring; when
// no option matches nothing is raised.
Item {
    id: root
    required property qsPalette pal
    property var options: []
    property var selection
    /// What the options choose ("Color theme"): the screen reader says it, with the chosen
    /// option's label as the group's description, before the segments.
    property string accessibleLabel
    signal activated(var value)

    readonly property int count: options.length
    readonly property int selectedIndex: {
        for (let i = 0; i < options.length; ++i)
            if (options[i].value === selection)
                return i
        return -1
    }
    // The segment whose focus shows (Tab, Backtab), if any: it wears the control's one ring.
    property Item focusedSegment: null
    readonly property real segmentWidth: count > 0 ? Math.max(0, (width - 6 - 2 * (count - 1)) / count) : 0

    implicitWidth: 6 + count * 80 + Math.max(0, count - 1) * 2
    implicitHeight: 6 + 32
    Accessible.role: Accessible.Grouping
    Accessible.name: accessibleLabel
    Accessible.description: selectedIndex >= 0 ? options[selectedIndex].label : ""

    QSShape {
        anchors.fill: parent
        radius: 12
        fill: root.pal.bgSoft
    }

    // The raised face, its shadow a child drawn under it (z below 0): no item of its own to hold
    // the two.
    QSShape {
        visible: root.selectedIndex >= 0
        x: 3 + Math.max(0, root.selectedIndex) * (root.segmentWidth + 2)
        y: 3
        width: root.segmentWidth
        height: root.height - 6
        radius: 9
        fill: root.pal.raised
        Behavior on x {
            SpringAnimation { spring: QSMotion.selectSpring; damping: QSMotion.selectDamping; epsilon: 0.25 }
        }
        QSShadow {
            z: -1
            anchors.fill: parent
            anchors.margins: -bleed
            radius: 9
            color: Qt.rgba(0, 0, 0, 0.1)
            blur: 2
            offsetY: 1
        }
    }

    // Counted rather than over the list itself, so that new labels (another language) keep the
    // segments: a tap that re-labels the page does not destroy the segment being tapped.
    Repeater {
        model: root.count
        // Radio buttons to a screen reader, checked as the selection is (a press leaves that to
        // the model); its toggle action presses too.
        T.RadioButton {
            id: segment
            function accessiblePressAction() { if (segment.enabled) segment.clicked() }
            function accessibleToggleAction() { accessiblePressAction() }
            checkable: false
            autoExclusive: false
            checked: selected
            onVisualFocusChanged: {
                if (visualFocus)
                    root.focusedSegment = segment
                else if (root.focusedSegment === segment)
                    root.focusedSegment = null
            }
            required property int index
            readonly property var modelData: root.options[index]
            readonly property bool selected: segment.index === root.selectedIndex
            objectName: "segment" + segment.index
            x: 3 + segment.index * (root.segmentWidth + 2)
            y: 3
            width: root.segmentWidth
            height: root.height - 6
            text: segment.modelData.label
            leftPadding: 6
            rightPadding: 6
            topPadding: 0
            bottomPadding: 0
            Accessible.name: segment.text
            onClicked: root.activated(segment.modelData.value)
            // With an id the label is made with its segment, not later in a deferred pass of
            // its own (a template has no label of its own that deferring would spare).
            contentItem: QSText { // qmllint disable deferred-property-id
                id: segmentLabel
                text: segment.text
                font: QSType.captionFont(segment.selected)
                color: segment.selected ? root.pal.ink : root.pal.muted
                singleLine: true
                shrinkTo: 0.72
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
        }
    }

    // One ring for all the segments, moved into the one whose focus shows: a ring of its own in
    // every segment cost each page of segmented rows a hidden item per option. It is made the
    // first time a segment shows its focus (most controls never do).
    property Item focusRing: null
    onFocusedSegmentChanged: if (focusedSegment && !focusRing) focusRing = focusRingComponent.createObject(root)
    Component {
        id: focusRingComponent
        QSFocusRing {
            parent: root.focusedSegment ?? root
            pal: root.pal
            control: root
            visible: root.focusedSegment !== null
            anchors.margins: 0
            cornerRadius: 9
        }
    }

    QSShape {
        anchors.fill: parent
        radius: 12
        stroke: root.pal.line
        strokeWidth: 1 / 3
        enabled: false
    }
}
