import QtQuick
import QtQuick.Controls
import Fellmark.Design
import Fellmark.App

// The trail tab's import menu, under its top-bar button: one entry, which asks for the file
// picker. The bar makes it when it first opens.
Menu {
    id: menu
    required property TopBarButton button

    parent: button
    y: button.height

    MenuItem {
        objectName: "field.trail.import.menu"
        text: ContentModel.texts.importGpx
        contentItem: QSSymbolLabel {
            text: ContentModel.texts.importGpx
            symbol: "square.and.arrow.down"
            font: QSType.bodyRegular17
            color: menu.button.pal.ink
        }
        onTriggered: ContentModel.requestGPXImport()
    }
}
