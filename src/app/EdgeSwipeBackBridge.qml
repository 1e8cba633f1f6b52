import QtQuick
import Fellmark.State
import Fellmark.App

// The swipe from the left edge that goes back one page. It answers only in the 20 px next to the
// edge and only while there is a page to go back to; the release decides (ContentModel).
Item {
    id: root
    property bool canGoBack: false
    property real dragged: 0
    property real speed: 0
    signal back()

    width: 20
    Accessible.ignored: true

    DragHandler {
        id: drag
        target: null
        enabled: root.canGoBack
        yAxis.enabled: false
        onTranslationChanged: root.dragged = translation.x
        onCentroidChanged: root.speed = centroid.velocity.x
        onActiveChanged: {
            if (!active && ContentModel.swipeGoesBack(root.dragged, root.speed, root.parent ? root.parent.width : 0))
                root.back()
        }
    }
}
