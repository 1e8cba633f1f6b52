import QtQuick
import Fellmark.Design
import Fellmark.App

// The toast, centred 110 above the bottom, in two layers that take turns: a new text while one
// shows cross-fades with it (0.16 s ease-out), and the last text stays while it fades out.
Item {
    id: root
    required property qsPalette pal
    // The layer that holds the toast on show, or held the last one.
    property int current: 0

    function layerAt(index: int): ToastLayer { return index === 0 ? first : second }
    function follow() {
        const shown = layerAt(current)
        if (!ContentModel.hasToast) {
            shown.shown = false
            return
        }
        if (shown.shown && shown.text === ContentModel.toast)
            return
        if (shown.shown) {
            shown.shown = false
            current = 1 - current
        }
        layerAt(current).text = ContentModel.toast
        layerAt(current).shown = true
    }
    Connections {
        target: ContentModel
        function onToastChanged() { root.follow() }
    }
    Component.onCompleted: follow()

    // What a screen reader says of each toast: QtAnnouncer writes the text here and raises an
    // alert on this item, which stays while the toasts come and go.
    Item {
        objectName: "toast.announcement"
        property string announcement
        Accessible.role: Accessible.AlertMessage
        Accessible.name: announcement
    }

    ToastLayer {
        id: first
        pal: root.pal
    }
    ToastLayer {
        id: second
        pal: root.pal
    }
}
