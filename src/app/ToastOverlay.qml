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
            notice.visible = false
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

    // What a screen reader says of each toast: a notification, which it presents as it starts
    // showing whatever has the focus (a change of name it reads only on the focused object).
    // QtAnnouncer names it with each toast's text and shows it anew; it hides with the toast.
    Item {
        id: notice
        objectName: "toast.announcement"
        property string announcement
        visible: false
        Accessible.role: Accessible.Notification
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
