import QtQuick

// One overlay layer that fades in and out over 0.16 s. It takes touches only while shown, and
// keeps its content until the fade-out has finished.
Item {
    id: root
    property bool shown: false

    opacity: shown ? 1 : 0
    visible: opacity > 0
    enabled: shown
    Behavior on opacity {
        NumberAnimation { duration: 160; easing.type: Easing.OutQuad }
    }
}
