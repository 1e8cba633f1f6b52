import QtQuick
import QtQuick.Templates as T
import Fellmark.Design

// One preset route in the places list; a tap opens its trip page on the places tab.
T.AbstractButton {
    id: root
    required property qsPalette pal
    required property string tripId
    required property string name

    signal open()

    objectName: "field.places.route." + tripId
    leftPadding: 15
    rightPadding: 15
    topPadding: 11
    bottomPadding: 11
    implicitHeight: Math.max(44, contentItem.implicitHeight + topPadding + bottomPadding)
    Accessible.role: Accessible.Button
    Accessible.name: name
    onClicked: root.open()

    contentItem: Item {
        implicitHeight: Math.max(icon.height, label.implicitHeight)
        QSIcon {
            id: icon
            anchors.verticalCenter: parent.verticalCenter
            name: "point.topleft.down.to.point.bottomright.curvepath"
            size: 20
            color: root.pal.accent
            Accessible.ignored: true
        }
        QSText {
            id: label
            x: 47
            width: Math.max(0, parent.width - x)
            anchors.verticalCenter: parent.verticalCenter
            text: root.name
            singleLine: true
            shrinkTo: 0.8
            font: QSType.subheadlineSemibold14
            color: root.pal.ink
        }
    }
}
