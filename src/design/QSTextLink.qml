import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Fellmark.Design

// An underlined text button: accent, or `focus` when `danger`. With `truncate` one line that
// shrinks to 0.8 before it truncates, otherwise the title wraps. At least 44 high, 2 of padding
// at the sides; `wide` centres the label in all the width a layout offers.
T.AbstractButton {
    id: root
    function accessiblePressAction() { if (root.enabled) root.clicked() }
    // The screen reader names the button by its label.
    Accessible.name: text
    required property qsPalette pal
    property bool danger: false
    property bool wide: false
    property bool truncate: false

    Layout.fillWidth: wide
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: Math.max(44, implicitContentHeight + topPadding + bottomPadding)
    leftPadding: 2
    rightPadding: 2
    topPadding: 0
    bottomPadding: 0

    contentItem: QSText {
        text: root.text
        font: QSType.styled(QSType.subheadlineRegular14, 0, true)
        color: root.danger ? root.pal.focus : root.pal.accent
        singleLine: root.truncate
        shrinkTo: root.truncate ? 0.8 : 1
        horizontalAlignment: root.wide ? Text.AlignHCenter : Text.AlignLeft
        verticalAlignment: Text.AlignVCenter
    }
    QSFocusRing {
        pal: root.pal
        control: root
    }
}
