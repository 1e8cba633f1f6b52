import QtQuick
import QtQuick.Templates as T
import Fellmark.Design

// A full-width button of FieldAlert under its hairline: 48 high, the label centred; a
// destructive one is set in `signal`, semibold. Dims while held.
T.AbstractButton {
    id: root
    function accessiblePressAction() { if (root.enabled) root.clicked() }
    required property qsPalette pal
    property bool destructive: false

    implicitWidth: label.implicitWidth + 24
    implicitHeight: 48 + 1 / 3
    padding: 0
    Accessible.name: text

    contentItem: Item { // qmllint disable deferred-property-id
        QSLine {
            width: parent.width
            color: root.pal.line
        }
        QSText {
            id: label
            y: 1 / 3
            width: parent.width
            height: 48
            text: root.text
            font: root.destructive ? QSType.headlineSemibold17 : QSType.bodyRegular17
            color: root.destructive ? root.pal.signal : root.pal.ink
            opacity: root.down ? 0.55 : 1
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }
    QSFocusRing {
        pal: root.pal
        control: root
    }
}
