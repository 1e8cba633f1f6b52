import QtQuick
import QtQuick.Templates as T
import Fellmark.Design
import Fellmark.Field

// One saved place in the places list: its pin tile, its display name and the detail line
// ("coordinates · distance"), and the scope mark. A tap makes it the target; a long press, a
// right click or the Menu key opens the menu with Rename and Delete. A flick of the page never
// counts as a tap: the page's Flickable takes the press first.
T.AbstractButton {
    id: root
    function accessiblePressAction() { if (root.enabled) root.clicked() }
    QSFocusRing { pal: root.pal; control: root; anchors.margins: 2 }
    required property qsPalette pal
    required property string placeId
    required property string name
    required property string detail
    property string accessibleName
    property string accessibleDescription
    property string renameText
    property string deleteText

    signal target()
    signal rename()
    signal remove()

    objectName: "field.places.target." + placeId
    focusPolicy: Qt.StrongFocus
    leftPadding: 15
    rightPadding: 15
    topPadding: 11
    bottomPadding: 11
    implicitWidth: contentItem.implicitWidth + leftPadding + rightPadding
    implicitHeight: Math.max(44, contentItem.implicitHeight + topPadding + bottomPadding)

    Accessible.role: Accessible.Button
    Accessible.name: accessibleName
    Accessible.description: accessibleDescription

    onClicked: root.target()
    onPressAndHold: menu.open(root.pressX, root.pressY)
    Keys.onPressed: event => menu.takeKey(event)

    // A template: no style content to defer to, and the parts inside refer to each other by id.
    contentItem: Item { // qmllint disable deferred-property-id
        implicitHeight: Math.max(tile.height, texts.implicitHeight)
        implicitWidth: tile.width + 12 + texts.implicitWidth + 4 + scope.width

        QSShape {
            id: tile
            width: 38
            height: 38
            anchors.verticalCenter: parent.verticalCenter
            radius: 11
            fill: Qt.rgba(root.pal.accent.r, root.pal.accent.g, root.pal.accent.b, 0.08)
            Accessible.ignored: true
            QSIcon {
                anchors.centerIn: parent
                width: 16
                height: 16
                name: "mappin"
                size: 16
                weight: Font.DemiBold
                color: root.pal.accent
            }
        }
        Column {
            id: texts
            x: tile.width + 12
            width: Math.max(0, parent.width - x - 4 - scope.width)
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            QSText {
                objectName: "field.places.starter." + root.placeId
                width: parent.width
                text: root.name
                singleLine: true
                shrinkTo: 0.8
                font: QSType.subheadlineSemibold14
                color: root.pal.ink
            }
            QSText {
                objectName: "field.places.detail." + root.placeId
                width: parent.width
                text: root.detail
                maximumLineCount: QSType.isAccessibilitySize ? 4 : 2
                elide: Text.ElideRight
                font: QSType.captionMedium12
                color: root.pal.muted
            }
        }
        Item {
            id: scope
            width: 36
            height: 44
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            Accessible.ignored: true
            QSIcon {
                anchors.centerIn: parent
                width: 17
                height: 17
                name: "scope"
                size: 17
                weight: Font.DemiBold
                color: root.pal.accent
            }
        }
    }

    FieldRowMenu {
        id: menu
        z: 1
        pal: root.pal
        renameText: root.renameText
        deleteText: root.deleteText
        renameName: "field.places.rename." + root.placeId
        deleteName: "field.places.delete." + root.placeId
        keyPoint: Qt.point(root.leftPadding, root.height / 2)
        onRename: root.rename()
        onRemove: root.remove()
    }
}
