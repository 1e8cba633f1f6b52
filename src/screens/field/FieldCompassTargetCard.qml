import QtQuick
import Fellmark.Design

// The target guidance on the compass home: a hairline, then either the target's name with a
// switch button, its three readings and a status line, or the no-target row with its button.
// `card` holds the values the page model computes (FieldTargetGuidance::cardValues), `bearing` the
// bearing cell's, which alone turn with the heading (FieldTargetGuidance::bearingValues).
Column {
    id: root
    required property qsPalette pal
    required property var card
    required property var bearing

    signal switchTarget()
    signal chooseTarget()

    spacing: 0

    QSLine {
        width: root.width
        color: root.pal.line
    }

    // ---- with a target
    Item {
        visible: root.card.hasTarget
        width: root.width
        height: visible ? Math.max(44, targetRow.implicitHeight) : 0
        Row {
            id: targetRow
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(0, parent.width - switchButton.width - 8)
            spacing: 6
            QSStaticText {
                id: targetLabel
                text: root.card.targetLabel
                singleLine: true
                font: QSType.captionRegular12
                color: root.pal.muted
            }
            QSStaticText {
                objectName: "field.home.targetName"
                width: Math.max(0, Math.min(implicitWidth, targetRow.width - targetLabel.width - 6))
                text: root.card.targetName
                singleLine: true
                shrinkTo: 0.8
                font: QSType.captionRegular12
                color: root.pal.ink
            }
        }
        FieldTargetActionButton {
            id: switchButton
            objectName: "field.home.switchTarget"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            pal: root.pal
            text: root.card.switchText
            onClicked: root.switchTarget()
        }
    }

    Item {
        id: readingsBlock
        objectName: "field.home.targetReadings"
        visible: root.card.hasTarget && root.card.readingsShown
        width: root.width
        height: visible ? 4 + readings.height + 14 : 0

        readonly property bool stacked: QSType.isAccessibilitySize
        readonly property real cellWidth: stacked ? width : (width - 24) / 3

        Grid {
            id: readings
            y: 4
            columns: readingsBlock.stacked ? 1 : 3
            rowSpacing: 12
            columnSpacing: 12
            FieldCompassReadingCell {
                objectName: "field.home.bearingCell"
                width: readingsBlock.stacked ? implicitWidth : readingsBlock.cellWidth
                visible: root.bearing.bearingShown
                pal: root.pal
                label: root.bearing.bearingLabel
                number: root.bearing.bearingNumber
                unit: root.bearing.bearingUnit
                showsArrow: root.bearing.bearingArrow
                arrowRotation: root.bearing.bearingRotation
                accessibleText: root.bearing.bearingAccessible
            }
            // The bearing cell keeps its share of the row when it is empty.
            Item {
                visible: !root.bearing.bearingShown && !readingsBlock.stacked
                width: readingsBlock.cellWidth
                height: 1
            }
            FieldCompassReadingCell {
                objectName: "field.home.distanceCell"
                width: readingsBlock.stacked ? implicitWidth : readingsBlock.cellWidth
                pal: root.pal
                label: root.card.distanceLabel
                number: root.card.distanceNumber
                unit: root.card.distanceUnit
                accessibleText: root.card.distanceAccessible
            }
            FieldCompassReadingCell {
                objectName: "field.home.elevationCell"
                width: readingsBlock.stacked ? implicitWidth : readingsBlock.cellWidth
                pal: root.pal
                label: root.card.elevationLabel
                number: root.card.elevationNumber
                unit: root.card.elevationUnit
                unknown: !root.card.elevationKnown
                accessibleText: root.card.elevationAccessible
            }
        }
    }

    Item {
        visible: root.card.hasTarget && root.card.statusText !== ""
        width: root.width
        height: visible ? status.implicitHeight + 12 : 0
        QSStaticText {
            id: status
            objectName: "field.home.targetStatus"
            width: parent.width
            text: root.card.statusText
            font: QSType.captionRegular12
            color: root.pal.muted
        }
    }

    // ---- without a target
    Item {
        visible: !root.card.hasTarget
        width: root.width
        height: visible ? Math.max(44, noTarget.implicitHeight) : 0
        QSStaticText {
            id: noTarget
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(0, parent.width - chooseButton.width - 8)
            text: root.card.noTargetText
            font: QSType.captionRegular12
            color: root.pal.muted
        }
        FieldTargetActionButton {
            id: chooseButton
            objectName: "field.home.chooseTarget"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            pal: root.pal
            text: root.card.chooseText
            onClicked: root.chooseTarget()
        }
    }
}
