import QtQuick
import Fellmark.Design

// The menu of a row that stands for a record (a place, a trip): Rename and Delete. The row lays
// one over itself (it fills the row) and opens it on a long press (its pressAndHold) and the Menu
// key (its Keys handler calls takeKey); a right click anywhere on the row opens it by itself. Its
// popup is made the first time it opens: a list shows many rows, and few open theirs. It follows
// the row from then on (a list reuses its rows for other records).
Item {
    id: root
    required property qsPalette pal
    property string renameText
    property string deleteText
    /// The items' objectNames.
    property string renameName
    property string deleteName
    /// Where the Menu key opens it, in the row.
    property point keyPoint: Qt.point(0, height / 2)
    /// The point it opens at is its top right corner instead of its top left (a menu under a
    /// button at the end of a bar).
    property bool alignsEnd: false
    readonly property bool opened: popup.item !== null && popup.item.visible // qmllint disable

    signal rename()
    signal remove()

    anchors.fill: parent

    /// Opens the menu with its top left corner (top right with alignsEnd) at (x, y) in the row.
    function open(x: real, y: real) {
        if (popup.item === null)
            popup.setSource("FieldRowMenuPopup.qml", { owner: root })
        const menu = popup.item
        menu.popup(root, alignsEnd ? x - menu.width : x, y) // qmllint disable
    }
    /// Opens the menu where the Menu key opens it.
    function openAtKeyPoint() {
        open(keyPoint.x, keyPoint.y)
    }
    /// The row's Keys.onPressed: the Menu key opens the menu at keyPoint.
    function takeKey(event: KeyEvent) {
        if (event.key !== Qt.Key_Menu)
            return
        openAtKeyPoint()
        event.accepted = true
    }

    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: eventPoint => root.open(eventPoint.position.x, eventPoint.position.y)
    }

    Loader {
        id: popup
    }
}
