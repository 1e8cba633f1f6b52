import QtQuick
import QtQuick.Templates as T
import Fellmark.Design

// A link of the settings page: its symbol (17 px, medium, in a 22 px frame), the title, and a
// chevron at the trailing end; at least 52 high, the whole row is the tap area.
T.AbstractButton {
    id: root
    function accessiblePressAction() { if (root.enabled) root.clicked() }
    QSFocusRingOnDemand { pal: root.pal; control: root }
    required property qsPalette pal
    property string symbol

    implicitHeight: Math.max(52, titleText.implicitHeight)
    padding: 0
    Accessible.name: text

    contentItem: Item { // qmllint disable deferred-property-id
        opacity: root.down ? 0.6 : 1
        QSIcon {
            width: 22
            height: 22
            anchors.verticalCenter: parent.verticalCenter
            name: root.symbol
            size: 17
            weight: Font.Medium
            color: root.pal.muted
        }
        QSText {
            id: titleText
            x: 22 + 12
            width: Math.max(0, parent.width - x - 12 - chevron.width)
            anchors.verticalCenter: parent.verticalCenter
            text: root.text
            font: QSType.subheadlineSemibold14
            color: root.pal.ink
        }
        QSIcon {
            id: chevron
            width: 13
            height: 13
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            name: "chevron.right"
            size: 13
            weight: Font.DemiBold
            color: root.pal.muted
        }
    }
}
