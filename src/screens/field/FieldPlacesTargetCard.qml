import QtQuick
import QtQuick.Templates as T
import Fellmark.Design

// The current target at the top of the places list: its name, its bearing and distance (or why
// they cannot be shown), a button to the compass and a button that clears the target.
FieldCard {
    id: root
    property string label          // "Target"
    property string name           // the target's display name
    property string positionLine   // "48° · 1.25 km"
    property string openCompassText
    property string clearTargetText

    signal openCompass()
    signal clearTarget()

    padding: 16

    // A template: no style content to defer to, and the parts inside refer to each other by id.
    contentItem: Column { // qmllint disable deferred-property-id
        spacing: 0

        Item {
            width: parent.width
            height: Math.max(tile.height, titles.implicitHeight, open.height)

            QSShape {
                id: tile
                width: 52
                height: 52
                anchors.verticalCenter: parent.verticalCenter
                radius: 14
                fill: Qt.rgba(root.pal.signal.r, root.pal.signal.g, root.pal.signal.b, 0.09)
                Accessible.ignored: true
                QSIcon {
                    anchors.centerIn: parent
                    name: "safari"
                    size: 28
                    weight: Font.Normal
                    color: root.pal.signal
                }
            }
            Column {
                id: titles
                x: tile.width + 14
                width: Math.max(0, open.x - 4 - x)
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                QSStaticText {
                    width: parent.width
                    text: root.label
                    singleLine: true
                    font: QSType.styled(QSType.captionSemibold12, 0.8)
                    color: root.pal.muted
                }
                QSStaticText {
                    objectName: "field.places.targetName"
                    width: parent.width
                    text: root.name
                    singleLine: true
                    shrinkTo: 0.72
                    font: QSType.headlineSemibold17
                    color: root.pal.ink
                }
            }
            T.AbstractButton {
                id: open
                function accessiblePressAction() { if (open.enabled) open.clicked() }
                QSFocusRing { pal: root.pal; control: open }
                objectName: "field.places.openCompass"
                x: parent.width - width
                anchors.verticalCenter: parent.verticalCenter
                width: 44
                height: 44
                Accessible.role: Accessible.Button
                Accessible.name: root.openCompassText
                onClicked: root.openCompass()
                contentItem: Item {
                    QSIcon {
                        anchors.centerIn: parent
                        name: "chevron.right"
                        size: 14
                        weight: Font.DemiBold
                        color: root.pal.muted
                    }
                }
            }
        }

        // The line and the button's label stand on one baseline.
        Item {
            id: bottomRow
            readonly property real lineAscent: line.baselineOffset
            readonly property real clearAscent: clearLabel.y + clearLabel.baselineOffset
            readonly property real ascent: Math.max(lineAscent, clearAscent)
            width: parent.width
            height: 10 + Math.max(ascent - lineAscent + line.implicitHeight, ascent - clearAscent + clear.height)

            QSStaticText {
                id: line
                objectName: "field.places.targetLine"
                y: 10 + bottomRow.ascent - bottomRow.lineAscent
                width: Math.max(0, clear.x - 6)
                text: root.positionLine
                singleLine: true
                shrinkTo: 0.72
                font: QSType.subheadlineSemibold14
                color: root.pal.muted
            }
            T.AbstractButton {
                id: clear
                function accessiblePressAction() { if (clear.enabled) clear.clicked() }
                QSFocusRing { pal: root.pal; control: clear }
                objectName: "field.places.clearTarget"
                y: 10 + bottomRow.ascent - bottomRow.clearAscent
                x: parent.width - width
                width: clearLabel.implicitWidth
                height: Math.max(32, clearLabel.implicitHeight)
                Accessible.role: Accessible.Button
                Accessible.name: root.clearTargetText
                onClicked: root.clearTarget()
                // A template: no style content to defer to, and the parts inside refer to each other by id.
                contentItem: Item { // qmllint disable deferred-property-id
                    QSText {
                        id: clearLabel
                        objectName: "field.places.clearTarget.label"
                        anchors.verticalCenter: parent.verticalCenter
                        text: root.clearTargetText
                        singleLine: true
                        font: QSType.captionMedium12
                        color: root.pal.signal
                    }
                }
            }
        }
    }
}
