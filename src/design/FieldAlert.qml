import QtQuick
import Fellmark.Design

// A page's own confirmation over a scrim: a title, a message, and two full-width buttons under
// hairlines, the destructive action (in `signal`) first, then cancel. The page decides when it
// shows (`shown`) and what the buttons do; only they close it, the scrim takes taps and does
// nothing with them. It fades in and out over 0.16 s and takes touches only while shown.
// Identifiers: "<objectName>.action" and ".cancel". While it shows it holds the keyboard focus
// (KeyboardFocusGuard), which it takes as it opens.
Item {
    id: root
    required property qsPalette pal
    property bool shown: false
    readonly property bool holdsFocus: shown
    property string title
    property string message
    property string actionText
    property string cancelText
    signal action()
    signal cancel()

    Accessible.role: Accessible.Dialog
    Accessible.name: title
    Accessible.description: message
    onShownChanged: if (shown) forceActiveFocus()

    opacity: shown ? 1 : 0
    visible: opacity > 0
    enabled: shown
    Behavior on opacity {
        NumberAnimation { duration: 160; easing.type: Easing.OutQuad }
    }

    // Made when it is first shown and let go once it has faded out: a page that may ask (the
    // settings page, opened often, asks seldom) does not build a card, its shadows and buttons
    // at every opening.
    Loader {
        anchors.fill: parent
        active: root.shown || root.visible
        // The content binds to this file's ids (the linter asks for "pragma ComponentBehavior:
        // Bound" for that, but in Qt 6.4 a Loader cannot then make a bound component).
        // qmllint disable unqualified
        sourceComponent: Item {
            QSScrim {
                anchors.fill: parent
            }
            QSDialogCard {
                width: parent.width
                anchors.verticalCenter: parent.verticalCenter
                pal: root.pal

                QSDialogHeader {
                    pal: root.pal
                    title: root.title
                    description: root.message
                    bottomPadding: 18
                }
                FieldAlertButton {
                    objectName: root.objectName + ".action"
                    width: parent.width
                    pal: root.pal
                    destructive: true
                    text: root.actionText
                    onClicked: root.action()
                }
                FieldAlertButton {
                    objectName: root.objectName + ".cancel"
                    width: parent.width
                    pal: root.pal
                    text: root.cancelText
                    onClicked: root.cancel()
                }
            }
        }
        // qmllint enable unqualified
    }
}
