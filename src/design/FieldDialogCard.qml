import QtQuick
import Fellmark.Design

// The card of the about, location-help and save-place dialogs: content 20 inside the edge,
// the card chrome with radius 28 and a deep shadow, 28 clear of the sides of the width it is
// given. These dialogs hold wrapping copy and full-width buttons, which take all the width
// there is, so the card does too; its height follows the content (give the content
// `width: parent.width`). Place it in the full width; it centres itself.
Item {
    id: root
    required property qsPalette pal
    default property alias content: chrome.contentData
    readonly property alias card: chrome

    implicitWidth: 320
    implicitHeight: chrome.implicitHeight

    QSCardChrome {
        id: chrome
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.max(0, root.width - 56)
        pal: root.pal
        fill: root.pal.surface
        cornerRadius: 28
        liftColor: Qt.rgba(0, 0, 0, 0.22)
        liftBlur: 26
        liftOffsetY: 14
        padding: 20
    }
}
