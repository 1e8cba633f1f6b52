import QtQuick
import Fellmark.Design
import Fellmark.App

// The root view: the tabs and, above them in this order, the onboarding, the save-place dialog,
// the one modal dialog and the toast. Everything comes from ContentModel; this file only places.
Item {
    id: root
    objectName: "contentView"
    readonly property qsPalette pal: QSAppearance.paletteFor(ContentModel.theme, QSAppearance.systemDark)
    readonly property bool tabBarShown: ContentModel.paths[ContentModel.selectedTab].length === 0

    Rectangle {
        anchors.fill: parent
        color: root.pal.paper
    }

    Item {
        id: tabs
        anchors.fill: parent

        // (Delegates and the loaded dialog bind to this file's ids; see DialogOverlay.qml.)
        // qmllint disable unqualified
        Repeater {
            id: stacks
            model: ContentModel.tabs
            TabStack {
                required property int index
                required property var modelData
                objectName: "tab." + modelData.id
                tabIndex: index
                tab: modelData
                pal: root.pal
                visible: ContentModel.selectedTab === index
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.bottom: root.tabBarShown ? tabBar.top : parent.bottom
            }
        }
        // qmllint enable unqualified
        MainTabBar {
            id: tabBar
            visible: root.tabBarShown
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            pal: root.pal
        }
    }

    // The onboarding's own file is loaded only while it shows.
    Loader {
        id: welcome
        z: 2
        anchors.fill: parent
        objectName: "welcomeLayer"
    }
    Binding {
        target: welcome.item
        property: "pal"
        value: root.pal
        when: welcome.item !== null
    }
    Connections {
        target: welcome.item
        ignoreUnknownSignals: true
        function onFinished() { ContentModel.finishWelcome() }
    }
    function syncWelcome() {
        if (ContentModel.showsWelcome)
            welcome.setSource(Qt.resolvedUrl("WelcomeView.qml"), { pal: root.pal })
        else
            welcome.source = ""
    }
    Connections {
        target: ContentModel
        function onShowsWelcomeChanged() { root.syncWelcome() }
    }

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
        z: 4
        anchors.fill: parent
        shown: ContentModel.showsSavePlace
        Loader {
            anchors.fill: parent
            active: savePlaceLayer.visible
            // qmllint disable unqualified
            sourceComponent: NamePlaceDialog {
                pal: root.pal
            }
            // qmllint enable unqualified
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

    ToastOverlay {
        z: 5
        anchors.fill: parent
        pal: root.pal
    }

    // One handler per key for the whole window: a dialog of the root first, then an overlay
    // the top page drew itself (its confirmation), then the page itself.
    function closePageOverlay() {
        const stack = stacks.itemAt(ContentModel.selectedTab)
        return stack !== null && stack.dismissPageOverlay() // qmllint disable
    }
    readonly property bool rootOverlayShown: ContentModel.dialog.id !== undefined || ContentModel.showsSavePlace
    Shortcut {
        sequence: "Escape"
        onActivated: {
            if (!root.rootOverlayShown && root.closePageOverlay())
                return
            ContentModel.dismissTopmost()
        }
    }
    Shortcut {
        sequence: "Alt+Left"
        onActivated: {
            if (!root.rootOverlayShown && root.closePageOverlay())
                return
            ContentModel.goBack(ContentModel.selectedTab)
        }
    }

    Component.onCompleted: {
        ContentModel.applyLaunchHooks()
        ContentModel.startUp()
        syncWelcome()
    }
}
