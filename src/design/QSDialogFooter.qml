import QtQuick
import Fellmark.Design

// The footer of a QS dialog: the primary action filling the card's width (18 below the block
// before it), then the full-width cancel link (4 below). `cancelText` is the text of the
// cancel key in the interface language, passed by the dialog that shows the footer.
Column {
    id: root
    required property qsPalette pal
    required property string actionText
    required property string cancelText
    signal action()
    signal cancel()

    readonly property real naturalWidth: Math.max(actionButton.implicitWidth, cancelLink.implicitWidth)
    width: parent ? parent.width : naturalWidth
    topPadding: 18

    QSButtonStyle {
        id: actionButton
        objectName: "action"
        width: root.width
        pal: root.pal
        kind: QSButtonKind.Primary
        text: root.actionText
        onClicked: root.action()
    }
    Item {
        width: 1
        height: 4
    }
    QSTextLink {
        id: cancelLink
        objectName: "cancel"
        width: root.width
        pal: root.pal
        text: root.cancelText
        danger: false
        wide: true
        truncate: false
        onClicked: root.cancel()
    }
}
