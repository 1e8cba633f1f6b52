import QtQuick
import Fellmark.Design

// One layer of the toast overlay: the toast centred 110 above the bottom, or 12 above the controls
// of an open sheet that reach higher (QSToastRoom), fading in and out. The
// toast is made when the layer first shows one. The Loader takes the toast's own size (a Loader
// with a size of its own would stretch the toast to it).
OverlayFade {
    id: toastLayer
    required property qsPalette pal
    property string text
    property bool made: false

    anchors.fill: parent
    onShownChanged: if (shown) made = true

    Loader {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: Math.max(110, QSToastRoom.bottomReserve + 12)
        active: toastLayer.made
        // (A Loader's component cannot be bound in this Qt: it reaches the layer's ids at run time.)
        // qmllint disable unqualified
        sourceComponent: QSToastView {
            objectName: "toast"
            pal: toastLayer.pal
            text: toastLayer.text
            width: Math.min(implicitWidth, toastLayer.width - 32)
            height: implicitHeight
        }
        // qmllint enable unqualified
    }
}
