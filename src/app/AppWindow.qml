import QtQuick
import QtQuick.Window

// The one window: phone-sized, resizable, its root the root view.
Window {
    width: 393
    height: 852
    visible: true
    title: "Fellmark"
    color: content.pal.paper

    ContentView {
        id: content
        anchors.fill: parent
    }
}
