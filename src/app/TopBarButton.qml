import QtQuick
import QtQuick.Templates as T
import Fellmark.Design

// A symbol button of the top bar, 44 square; its text is for assistive technology only.
T.AbstractButton {
    id: root
    function accessiblePressAction() { if (root.enabled) root.clicked() }
    // Inside the button: the bar is the button's height and starts at the window's top edge.
    QSFocusRing { pal: root.pal; control: root; round: true; anchors.margins: 2 }
    required property qsPalette pal
    property string symbol
    property string label

    implicitWidth: 44
    implicitHeight: 44
    Accessible.name: label
    opacity: down ? 0.6 : 1

    contentItem: Item {
        QSIcon {
            anchors.centerIn: parent
            width: 22
            height: 22
            size: 22
            name: root.symbol
            color: root.pal.accent
        }
    }
}
