pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Templates as T
import Fellmark.Design
import Fellmark.App

// The tab bar: one item per tab, the selected one in the accent colour. A tap writes the
// selected tab; the tab view follows the state. While the content scrolls down the bar minimises
// to its symbols alone (TabBarMinimizer), and comes back in full on scroll up, on another tab or
// page.
Rectangle {
    id: root
    objectName: "tabBar"
    required property qsPalette pal
    readonly property bool minimised: TabBarMinimizer.minimised

    implicitHeight: minimised ? 36 : 56
    color: pal.surface
    clip: true
    Behavior on implicitHeight {
        NumberAnimation { duration: 200; easing.type: Easing.OutQuad }
    }
    Connections {
        target: ContentModel
        function onSelectedTabChanged() { TabBarMinimizer.reset() }
        function onPathsChanged() { TabBarMinimizer.reset() }
    }

    QSLine {
        width: parent.width
        color: root.pal.line
    }

    Row {
        anchors.fill: parent
        Repeater {
            model: ContentModel.tabs
            // A tab button, so that a screen reader meets a page tab (a role set on a plain button
            // gives way to the button's own as accessibility starts). The selection is the model's:
            // a press leaves its checked state alone. A page tab offers no press of its own: the
            // handler adds it.
            T.TabButton {
                id: item
                Accessible.onPressAction: if (item.enabled) item.clicked()
                checkable: false
                QSFocusRing { pal: root.pal; control: item; anchors.margins: 3 }
                required property int index
                required property var modelData
                readonly property bool selected: ContentModel.selectedTab === index
                readonly property color tint: selected ? root.pal.accent : root.pal.muted
                objectName: "field.tab." + modelData.id
                width: root.width / 3
                height: root.height
                Accessible.name: modelData.label
                Accessible.selected: selected
                onClicked: ContentModel.selectedTab = index

                contentItem: Column {
                    topPadding: root.minimised ? 6 : 7
                    spacing: 3
                    QSIcon {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 24
                        height: 24
                        size: 24
                        name: item.modelData.symbol
                        color: item.tint
                        weight: item.selected ? Font.DemiBold : Font.Normal
                    }
                    QSText {
                        width: item.width
                        horizontalAlignment: Text.AlignHCenter
                        text: item.modelData.label
                        font: QSType.captionMedium12
                        color: item.tint
                        singleLine: true
                        opacity: root.minimised ? 0 : 1
                        Behavior on opacity {
                            NumberAnimation { duration: 200; easing.type: Easing.OutQuad }
                        }
                    }
                }
            }
        }
    }
}
