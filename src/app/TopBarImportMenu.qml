import QtQuick
import Fellmark.Design
import Fellmark.App

// The trail tab's import menu, under its top-bar button and ending where the button ends: one
// entry, which asks for the file picker. The bar makes it when it first opens.
QSMenu {
    id: menu
    required property TopBarButton button

    pal: button.pal
    parent: button
    x: button.width - width
    y: button.height + 6

    QSMenuItem {
        objectName: "field.trail.import.menu"
        text: ContentModel.importGpx
        pal: menu.pal
        symbol: "square.and.arrow.down"
        onTriggered: ContentModel.requestGPXImport()
    }
}
