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
    // How tall the tab bar is drawn now (0 while it does not show), for the window's edge beside it.
    readonly property real tabBarHeight: tabs.visible && tabBar.visible && tabBar.item !== null ? tabBar.height : 0
    // The shown tab is made once the start-up below has run. On a first launch the onboarding
    // covers the tabs: the first frame draws it alone, and the tab is made just after that frame.
    property bool started: false
    property bool firstFrameShown: false
    readonly property bool tabsCovered: ContentModel.showsWelcome && !firstFrameShown
    Connections {
        target: root.Window.window
        enabled: !root.firstFrameShown
        function onFrameSwapped() { root.firstFrameShown = true }
    }

    // The paper behind everything is the window's own colour (AppWindow), which every renderer
    // clears the window to before it draws: a rectangle of it here would be drawn over that at
    // every frame, and under OpenGL each pixel a rectangle covers costs the same again.

    // Hidden while the onboarding (opaque over the whole window) shows, so that a screen reader
    // finds only the onboarding; the shown tab is still made behind it (see `wanted`).
    Item {
        id: tabs
        anchors.fill: parent
        visible: !ContentModel.showsWelcome

        // A tab's stack is made when the tab is first shown and kept from then on: the first
        // frame makes only the shown tab's.
        // (Delegates and the loaded dialog bind to this file's ids; see DialogOverlay.qml.)
        // qmllint disable unqualified
        // Counted, not over the list itself: the list is made anew with the texts of another
        // language, and the stacks, their pages and the focus in them stay through a switch.
        Repeater {
            id: stacks
            model: ContentModel.tabs.length
            Item {
                id: slot
                required property int index
                readonly property var modelData: ContentModel.tabs[index]
                readonly property bool shown: ContentModel.selectedTab === index
                objectName: "tab." + modelData.id
                visible: shown
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.bottom: root.tabBarShown ? tabBar.top : parent.bottom

                // Loaded by its file, so that the stack's types are compiled when a tab is
                // first made, not for a first frame that shows none.
                Loader {
                    id: stack
                    anchors.fill: parent
                }
                Binding {
                    target: stack.item
                    property: "pal"
                    value: root.pal
                    when: stack.item !== null
                }
                Binding {
                    target: stack.item
                    property: "tab"
                    value: slot.modelData
                    when: stack.item !== null
                }
                readonly property bool wanted: shown && root.started && !root.tabsCovered
                onWantedChanged: {
                    if (wanted && stack.item === null)
                        stack.setSource("TabStack.qml", { tabIndex: slot.index, tab: slot.modelData, pal: root.pal })
                }
                function dismissPageOverlay() {
                    return stack.item !== null && stack.item.dismissPageOverlay() // qmllint disable
                }
            }
        }
        // qmllint enable unqualified
        // The bar is made when the shown tab's stack is, and kept; loaded by its file, like the
        // stacks, so that a first frame that shows none compiles none of its types.
        Loader {
            id: tabBar
            visible: root.tabBarShown
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            readonly property bool wanted: root.started && !root.tabsCovered
            onWantedChanged: {
                if (wanted && item === null)
                    setSource("MainTabBar.qml", { pal: root.pal })
            }
        }
        Binding {
            target: tabBar.item
            property: "pal"
            value: root.pal
            when: tabBar.item !== null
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
    // From the start-up on: the start-up loads it once itself.
    Connections {
        target: ContentModel
        enabled: root.started
        function onShowsWelcomeChanged() { root.syncWelcome() }
    }

    // The save-place card and the dialog over the onboarding (RootLayers.qml). On a launch that
    // opens on the onboarding they are loaded by their file just after its first frame, which
    // shows neither, and take whatever they are to show then; on any other launch they are made
    // before the launch hooks run, and meet their states as they change. (The toast is made with
    // this file: its notification must be there for the first toast to be spoken.)
    readonly property bool layersAfterFirstFrame: ContentModel.shouldShowWelcome()
    Loader {
        id: layers
        z: 3
        anchors.fill: parent
        function follow() {
            if (item === null && (!root.layersAfterFirstFrame || root.firstFrameShown))
                setSource("RootLayers.qml", { pal: root.pal })
        }
    }
    Binding {
        target: layers.item
        property: "pal"
        value: root.pal
        when: layers.item !== null
    }
    onFirstFrameShownChanged: layers.follow()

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
    // A Shortcut takes its key, with the matcher Qt Quick has then, when it is given its sequence;
    // QtQuick.Templates puts in, as it registers, the matcher that leaves the keys of an open menu
    // or picker to it. So these get their keys once the tab bar (the first file of the tabs that
    // imports Templates) is made, never before, or Escape would act here while a menu is open
    // instead of closing it.
    readonly property bool shortcutsReady: tabBar.item !== null
    Shortcut {
        sequence: root.shortcutsReady ? "Escape" : ""
        onActivated: {
            if (!root.rootOverlayShown && root.closePageOverlay())
                return
            ContentModel.dismissTopmost()
        }
    }
    Shortcut {
        sequence: root.shortcutsReady ? "Alt+Left" : ""
        onActivated: {
            if (!root.rootOverlayShown && root.closePageOverlay())
                return
            ContentModel.goBack(ContentModel.selectedTab)
        }
    }

    Component.onCompleted: {
        layers.follow()
        ContentModel.applyLaunchHooks()
        ContentModel.startUp()
        syncWelcome()
        started = true
    }
}
