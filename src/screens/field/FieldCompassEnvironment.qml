import QtQuick
import QtQuick.Templates as T
import Fellmark.Design
import Fellmark.Field

// The environment row at the foot of the home screen: a hairline, then the elevation, pressure
// and sunset tiles in a wrapping row (they take the width first), and a chevron filling the rest
// (at least 44 wide). The elevation and pressure tiles and the chevron open the altitude page,
// the sunset tile the sun page.
Column {
    id: root
    required property qsPalette pal
    required property FieldCompassViewModel model
    spacing: 0

    component Tile: T.AbstractButton {
        id: tile
        function accessiblePressAction() { if (tile.enabled) tile.clicked() }
        QSFocusRing { pal: tile.pal; control: tile }
        required property qsPalette pal
        property string eyebrow
        property string title
        property string value
        property string accessibleName
        implicitWidth: texts.implicitWidth
        implicitHeight: Math.max(44, texts.implicitHeight)
        Accessible.role: Accessible.Button
        Accessible.name: visible ? accessibleName : ""  // no changes sent while hidden
        contentItem: Item {}
        Row {
            id: texts
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            QSText {
                visible: tile.eyebrow !== ""
                anchors.verticalCenter: parent.verticalCenter
                rightPadding: 6
                text: tile.eyebrow
                font: QSType.captionRegular12
                color: tile.pal.muted
                singleLine: true
                Accessible.ignored: true
            }
            QSText {
                anchors.verticalCenter: parent.verticalCenter
                text: tile.title
                font: QSType.captionRegular12
                color: tile.pal.muted
                singleLine: true
                Accessible.ignored: true
            }
            QSText {
                anchors.verticalCenter: parent.verticalCenter
                text: tile.value
                font: QSType.captionRegular12Alias1
                color: tile.pal.ink
                singleLine: true
                shrinkTo: 0.75
                Accessible.ignored: true
            }
        }
    }

    QSLine {
        width: root.width
        color: root.pal.line
    }

    Item {
        width: root.width
        height: Math.max(44, flow.height)

        QSFlowRow {
            id: flow
            objectName: "field.home.environmentTiles"
            spacing: 10
            lineSpacing: 0
            proposedWidth: Math.max(0, parent.width - 44)
            width: implicitWidth
            height: implicitHeight

            Tile {
                pal: root.pal
                objectName: "field.home.elevationTile"
                eyebrow: root.model.fieldEnvironmentTitle
                title: root.model.elevation
                value: root.model.elevationText
                accessibleName: root.model.elevationTileName
                onClicked: root.model.openAltimeter()
            }
            Tile {
                pal: root.pal
                objectName: "field.home.pressureTile"
                title: root.model.pressure
                value: root.model.pressureText
                accessibleName: root.model.pressureTileName
                onClicked: root.model.openAltimeter()
            }
            Tile {
                pal: root.pal
                objectName: "field.home.sunsetTile"
                title: root.model.sunset
                value: root.model.sunsetText
                accessibleName: root.model.sunsetTileName
                onClicked: root.model.openCelestial()
            }
        }

        T.AbstractButton {
            id: chevron
            objectName: "field.home.environmentChevron"
            x: flow.width
            width: parent.width - flow.width
            height: parent.height
            // A Tab stop is read: as the altitude page it opens.
            function accessiblePressAction() { if (chevron.enabled) chevron.clicked() }
            Accessible.role: Accessible.Button
            Accessible.name: visible ? root.model.navAltitude : ""
            onClicked: root.model.openAltimeter()
            contentItem: Item {}
            QSFocusRing { pal: root.pal; control: chevron; anchors.margins: 0 }
            QSIcon {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: 10
                height: 10
                name: "chevron.right"
                size: 10
                weight: Font.DemiBold
                color: root.pal.muted
            }
        }
    }
}
