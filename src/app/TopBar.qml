import QtQuick
import Fellmark.Design
import Fellmark.App

// The inline bar of a tab root: paper, the compact title in the middle, and at the trailing end
// the tab's own item and then the settings button.
Rectangle {
    id: root
    required property string tabId
    required property string title
    required property qsPalette pal
    property Flickable flickable: null

    height: 44
    color: pal.paper

    QSCompactHeader {
        anchors.centerIn: parent
        width: parent.width - 2 * (items.width + 16)
        text: root.title
        pal: root.pal
        flickable: root.flickable
    }

    Row {
        id: items
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4

        TopBarButton {
            visible: root.tabId === "places"
            objectName: "field.places.add"
            symbol: "plus"
            label: ContentModel.savePlaceLabel
            pal: root.pal
            onClicked: ContentModel.beginSavePlace()
        }
        TopBarButton {
            visible: root.tabId === "home"
            objectName: "field.home.save"
            symbol: "mappin"
            label: ContentModel.savePlaceLabel
            pal: root.pal
            onClicked: ContentModel.beginSavePlace()
        }
        TopBarButton {
            id: importButton
            visible: root.tabId === "trail" && ContentModel.showsImport
            objectName: "field.trail.import"
            symbol: "plus"
            label: ContentModel.importGpx
            pal: root.pal
            // The menu is made when it first opens; QS_DIALOG=importMenu opens it at launch.
            Component.onCompleted: if (visible && ContentModel.opensAtLaunch("importMenu")) clicked()
            onClicked: {
                if (importMenu.item === null)
                    importMenu.setSource("TopBarImportMenu.qml", { button: importButton })
                importMenu.item.open() // qmllint disable
            }

            Loader {
                id: importMenu
            }
        }
        TopBarButton {
            objectName: "field.topbar.settings"
            symbol: "gearshape"
            label: ContentModel.settingsTitle
            pal: root.pal
            onClicked: ContentModel.openSettings()
        }
    }
}
