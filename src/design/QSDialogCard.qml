import QtQuick
import Fellmark.Design

// The card of the QS dialogs: its blocks stacked with no spacing (each brings its own top
// space), 24 of padding, at most 440 wide and always 16 clear of the sides of the width it is
// given, in the card chrome with a further deep shadow. A card whose blocks fill the width (it
// holds a footer) takes all of that; with `fillsWidth` false it is as narrow as its content.
// Place it in the full width of the window; it centres itself.
Item {
    id: root
    required property qsPalette pal
    property bool fillsWidth: true
    default property alias content: stack.data
    readonly property alias card: chrome

    readonly property real maxCardWidth: Math.max(0, Math.min(440, width - 32))
    // The widest block at its natural size. Blocks that stack texts report it as naturalWidth,
    // since their own implicit width follows the width they are given.
    readonly property real naturalWidth: {
        let widest = 0
        for (let i = 0; i < stack.children.length; ++i) {
            const block = stack.children[i]
            widest = Math.max(widest, block.naturalWidth !== undefined ? block.naturalWidth : block.implicitWidth)
        }
        return widest
    }
    implicitWidth: naturalWidth + 48 + 32
    implicitHeight: chrome.implicitHeight

    QSCardChrome {
        id: chrome
        // The chrome is a focus scope of its own: a field focused inside it takes the keys when
        // the dialog is given the focus.
        focus: true
        anchors.horizontalCenter: parent.horizontalCenter
        width: root.fillsWidth ? root.maxCardWidth : Math.min(root.naturalWidth + 48, root.maxCardWidth)
        pal: root.pal
        fill: root.pal.surface
        cornerRadius: 28
        liftColor: Qt.rgba(0, 0, 0, 0.25)
        liftBlur: 30
        liftOffsetY: 12
        padding: 24

        Column {
            id: stack
            width: chrome.availableWidth
            spacing: 0
        }
    }
}
