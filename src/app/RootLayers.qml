import QtQuick
import Fellmark.Design
import Fellmark.App

// Two layers of the root view above the tabs and the onboarding, each over the last: the
// save-place card over its scrim, and the one modal dialog over its scrim (the toast is over
// both). Everything comes from ContentModel; this file only places.
Item {
    id: root
    required property qsPalette pal

    OverlayFade {
        z: 3
        anchors.fill: parent
        shown: ContentModel.showsSavePlace
        QSScrim {
            objectName: "savePlace.scrim"
            anchors.fill: parent
            onDismiss: ContentModel.dismissSavePlace()
        }
    }
    OverlayFade {
        id: savePlaceLayer
        readonly property bool holdsFocus: shown
        z: 4
        anchors.fill: parent
        shown: ContentModel.showsSavePlace
        // The card's file is loaded the first time it shows, and made each time it shows.
        Loader {
            id: savePlace
            anchors.fill: parent
            readonly property bool wanted: savePlaceLayer.visible
            function follow() {
                if (wanted)
                    setSource("NamePlaceDialog.qml", { pal: root.pal })
                else
                    source = ""
            }
            onWantedChanged: follow()
            Component.onCompleted: follow()
        }
        Binding {
            target: savePlace.item
            property: "pal"
            value: root.pal
            when: savePlace.item !== null
        }
    }

    OverlayFade {
        z: 3
        anchors.fill: parent
        shown: ContentModel.dialog.id !== undefined
        QSScrim {
            objectName: "dialog.scrim"
            anchors.fill: parent
            onDismiss: ContentModel.closeDialog()
        }
    }
    DialogOverlay {
        z: 4
        anchors.fill: parent
        pal: root.pal
    }
}
