import QtQuick
import Fellmark.Design
import Fellmark.App

// The one modal dialog of the state, centred over its scrim, in two layers that take turns.
// Every showing of a dialog builds a fresh view, also when the same dialog is shown again after a
// cancel, so a rename field always starts from the stored name. A change from one dialog straight
// to another cross-fades: the old view fades out as the new one fades in (0.16 s ease-out). While
// the same dialog shows, its texts follow the state in place.
Item {
    id: root
    required property qsPalette pal
    // The layer that holds the dialog on show, or held the last one.
    property int current: 0

    function layerAt(index: int): DialogSlot { return index === 0 ? first : second }
    function follow() {
        const d = ContentModel.dialog
        const shown = layerAt(current)
        if (d.id === undefined) {
            shown.shown = false
        } else if (shown.shown && shown.dialog.id === d.id) {
            shown.dialog = d
        } else {
            shown.shown = false
            current = 1 - current
            layerAt(current).present(d)
        }
    }
    Connections {
        target: ContentModel
        function onDialogChanged() { root.follow() }
    }

    DialogSlot {
        id: first
        anchors.fill: parent
        pal: root.pal
    }
    DialogSlot {
        id: second
        anchors.fill: parent
        pal: root.pal
    }
    Component.onCompleted: follow()
}
