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

        // The tab's own button, made for that tab alone: a bar belongs to one tab for good, and
        // the buttons of the other tabs would be made hidden for nothing. The import button
        // shows only while the trail offers imports; hidden, the row leaves no room for it.
        Loader {
            visible: item !== null && (root.tabId !== "trail" || ContentModel.showsImport)
            sourceComponent: root.tabId === "places" ? placesAdd
                           : root.tabId === "home" ? homeSave
                           : root.tabId === "trail" ? trailImport : null
        }
        TopBarButton {
            objectName: "field.topbar.settings"
            symbol: "gearshape"
            label: ContentModel.settingsTitle
            pal: root.pal
            onClicked: ContentModel.openSettings()
        }
    }

    // The tabs' own buttons (above). They bind to this file's ids, made by the Loader at run time.
    // qmllint disable unqualified
    Component {
        id: placesAdd
        TopBarButton {
            objectName: "field.places.add"
            symbol: "plus"
            label: ContentModel.savePlaceLabel
            pal: root.pal
            onClicked: ContentModel.beginSavePlace()
        }
    }
    Component {
        id: homeSave
        TopBarButton {
            objectName: "field.home.save"
            symbol: "mappin"
            label: ContentModel.savePlaceLabel
            pal: root.pal
            onClicked: ContentModel.beginSavePlace()
        }
    }
    Component {
        id: trailImport
        TopBarButton {
            id: importButton
            objectName: "field.trail.import"
            symbol: "plus"
            label: ContentModel.importGpx
            pal: root.pal
            // The menu is made when it first opens; QS_DIALOG=importMenu opens it at launch.
            // (Shown, as the row is: its Loader shows it only once it is made.)
            Component.onCompleted: if (items.visible && ContentModel.showsImport && ContentModel.opensAtLaunch("importMenu")) clicked()
            onClicked: {
                if (importMenu.item === null)
                    importMenu.setSource("TopBarImportMenu.qml", { button: importButton })
                importMenu.item.open() // qmllint disable
            }

            Loader {
                id: importMenu
            }
        }
    }
    // qmllint enable unqualified
}
