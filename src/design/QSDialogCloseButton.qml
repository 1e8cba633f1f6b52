import QtQuick
import QtQuick.Templates as T
import Fellmark.Design

// The underlined close button of a sheet or dialog: a muted label across the width it is given,
// at least 44 high, with `spaceAbove` pixels of space above it (outside the touch area).
Item {
    id: root
    required property qsPalette pal
    property alias title: button.text
    property real spaceAbove: 0
    signal action()

    width: parent ? parent.width : implicitWidth
    implicitWidth: button.implicitWidth
    implicitHeight: spaceAbove + button.implicitHeight

    T.AbstractButton {
        id: button
        function accessiblePressAction() { if (button.enabled) button.clicked() }
        Accessible.name: text
        y: root.spaceAbove
        width: root.width
        implicitWidth: implicitContentWidth
        implicitHeight: Math.max(44, implicitContentHeight + topPadding + bottomPadding)
        topPadding: 12
        bottomPadding: 12
        leftPadding: 0
        rightPadding: 0
        onClicked: root.action()

        contentItem: QSText {
            text: button.text
            font: QSType.styled(QSType.subheadlineRegular14, 0, true)
            color: root.pal.muted
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        QSFocusRing {
            pal: root.pal
            control: button
        }
    }
}
