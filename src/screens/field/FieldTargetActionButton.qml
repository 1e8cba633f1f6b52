import QtQuick
import QtQuick.Templates as T
import Fellmark.Design

// The text button of the target card: underlined accent caption, 12 of room before it, at least
// 44 high, its whole rectangle the tap area.
T.AbstractButton {
    id: root
    function accessiblePressAction() { if (root.enabled) root.clicked() }
    QSFocusRing { pal: root.pal; control: root }
    required property qsPalette pal

    leftPadding: 12
    implicitWidth: leftPadding + label.implicitWidth
    implicitHeight: Math.max(44, label.implicitHeight)
    Accessible.role: Accessible.Button
    Accessible.name: text

    // A template: no style content to defer to, and the parts inside refer to each other by id.
    contentItem: Item { // qmllint disable deferred-property-id
        QSText {
            id: label
            anchors.verticalCenter: parent.verticalCenter
            text: root.text
            singleLine: true
            font: QSType.styled(QSType.captionMedium12, 0, true)
            color: root.pal.accent
        }
    }
}
