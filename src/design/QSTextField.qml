import QtQuick
import QtQuick.Templates as T
import Fellmark.Design

// A bordered single-line text field: `prompt` shows while it is empty; typed text is plain.
// It submits nothing itself: the dialog's buttons read `text`. It fills the width it is given.
T.TextField {
    id: root
    required property qsPalette pal
    property string prompt

    width: parent ? parent.width : implicitWidth
    implicitWidth: 200
    implicitHeight: contentHeight + topPadding + bottomPadding
    padding: 12
    font: QSType.bodyRegular17
    color: pal.ink
    selectionColor: Qt.rgba(pal.accent.r, pal.accent.g, pal.accent.b, 0.3)
    selectedTextColor: pal.ink
    verticalAlignment: TextInput.AlignVCenter
    Accessible.name: prompt

    QSText {
        x: root.leftPadding
        y: root.topPadding
        width: root.width - root.leftPadding - root.rightPadding
        height: root.height - root.topPadding - root.bottomPadding
        visible: root.text.length === 0 && root.prompt !== "" && root.preeditText.length === 0
        text: root.prompt
        font: root.font
        color: root.pal.muted
        singleLine: true
        verticalAlignment: Text.AlignVCenter
    }

    // The keys typed go to the field whenever it has the focus, however it came there: its ring
    // shows then, not only after Tab.
    QSFocusRing {
        pal: root.pal
        control: root
        visible: root.activeFocus
        cornerRadius: 14
    }

    background: QSShape {
        radius: 14
        fill: root.pal.surface2
        stroke: root.pal.line
        strokeWidth: 1 / 3
    }
}
