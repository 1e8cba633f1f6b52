import QtQuick
import Fellmark.Design

// Whether the position a field screen shows is a live fix. With a live fix: an invisible caption
// line that keeps its height and tells accessibility "GPS position" (`liveText`); in sample mode
// without a live fix: nothing, no height; otherwise the "No fix" pill (`noFixText`) with a muted
// dot at the leading edge, read as one element. The caller must bind the two states from AppState
// and both texts in the interface language: a line left at a default would claim a state.
Item {
    id: root
    required property qsPalette pal
    required property bool hasLiveLocation
    required property bool isSampleMode
    required property string liveText
    required property string noFixText
    readonly property string state_: hasLiveLocation ? "live" : isSampleMode ? "none" : "noFix"

    visible: state_ !== "none"
    // The invisible live line takes the width it is given and one line of its font's height, so
    // only the pill asks for a width: the line's own measures would follow that width back.
    implicitWidth: state_ === "noFix" ? pill.implicitWidth : 0
    implicitHeight: state_ === "live" ? Math.ceil(liveMetrics.height) : state_ === "noFix" ? pill.implicitHeight : 0

    FontMetrics {
        id: liveMetrics
        font: liveLine.font
    }

    QSText {
        id: liveLine
        visible: root.state_ === "live"
        objectName: "field.source.live"
        width: root.width
        height: root.implicitHeight
        text: root.liveText
        font: QSType.captionSemibold12Alias1
        color: "transparent"
        singleLine: true
        Accessible.role: Accessible.StaticText
        Accessible.name: root.liveText
    }
    FieldSourcePill {
        id: pill
        visible: root.state_ === "noFix"
        width: Math.min(implicitWidth, root.width)
        pal: root.pal
        text: root.noFixText
        dot: root.pal.muted
        Accessible.role: Accessible.StaticText
        Accessible.name: root.noFixText
    }
}
