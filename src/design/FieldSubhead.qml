import QtQuick
import QtQuick.Templates as T
import Fellmark.Design

// The back button and title of a pushed page. The back button is a 44 px square that takes
// touches everywhere, holding a 38 px glass circle and a fixed-size chevron; an empty 44 px box
// at the other end keeps the title centred on the row. 2 above, 4 below.
Item {
    id: root
    required property qsPalette pal
    property alias title: titleText.text
    property string backLabel
    signal back()

    implicitWidth: 44 + 6 + titleText.implicitWidth + 6 + 44
    implicitHeight: 2 + 44 + 4

    // The title first, so that a screen reader meets the page's heading before its controls.
    QSStaticText {
        id: titleText
        Accessible.role: Accessible.Heading
        x: 44 + 6
        y: 2
        width: Math.max(0, root.width - 2 * (44 + 6))
        height: 44
        font: QSType.headlineSemibold17
        color: root.pal.ink
        singleLine: true
        shrinkTo: 0.7
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    T.AbstractButton {
        id: backButton
        function accessiblePressAction() { if (backButton.enabled) backButton.clicked() }
        QSFocusRing { pal: root.pal; control: backButton; anchors.margins: 0; round: true }
        y: 2
        width: 44
        height: 44
        objectName: "backButton"
        Accessible.name: root.backLabel
        onClicked: root.back()
        // Made with the button (an id), not in a deferred pass of its own.
        contentItem: Item { // qmllint disable deferred-property-id
            id: backFace
            QSGlass {
                anchors.centerIn: parent
                width: 38
                height: 38
                pal: root.pal
                capsule: true
                pressed: backButton.down
            }
            QSIcon {
                anchors.centerIn: parent
                width: 15
                height: 15
                name: "chevron.left"
                size: 15
                weight: Font.DemiBold
                color: root.pal.ink
            }
        }
    }
}
