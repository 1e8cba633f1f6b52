import QtQuick
import QtQuick.Templates as T
import Fellmark.Design

// The chrome of every card: behind the content a rounded fill casting the card shadow, over it
// a hairline border and the rim light. It does not clip its content. An optional second shadow
// lifts dialog cards further.
T.Pane {
    id: root
    required property qsPalette pal
    property color fill: pal.surface
    property real cornerRadius: 20
    property color liftColor: "transparent"
    property real liftBlur: 0
    property real liftOffsetY: 0

    implicitWidth: contentWidth + leftPadding + rightPadding
    implicitHeight: contentHeight + topPadding + bottomPadding
    padding: 0
    // With an id the background is made with the card, not later in a deferred pass of its own
    // (a template has no background of its own that deferring would spare).
    background: Item { // qmllint disable deferred-property-id
        id: backing
        QSShadow {
            visible: root.liftColor.a > 0
            anchors.fill: parent
            anchors.margins: -bleed
            radius: root.cornerRadius
            color: root.liftColor
            blur: root.liftBlur
            offsetY: root.liftOffsetY
            underOpaqueShape: root.fill.a >= 1
        }
        QSShadow {
            anchors.fill: parent
            anchors.margins: -bleed
            radius: root.cornerRadius
            color: root.pal.cardShadow
            blur: 5
            offsetY: 2
            // The face is drawn over it: where that is opaque the shadow need not be drawn.
            underOpaqueShape: root.fill.a >= 1
        }
        QSShape {
            anchors.fill: parent
            radius: root.cornerRadius
            fill: root.fill
        }
    }

    // Over the content: the border and the rim light, which never take touches.
    property Item overlay: QSShape {
        parent: root
        z: 1
        anchors.fill: parent
        radius: root.cornerRadius
        stroke: root.pal.line
        strokeWidth: 1 / 3
        enabled: false
        QSCardRim {
            anchors.fill: parent
            pal: root.pal
            cornerRadius: root.cornerRadius
        }
    }
}
