import QtQuick
import QtQuick.Templates as T
import Fellmark.Design
import Fellmark.State
import Fellmark.App

// The tab bar: one item per tab, the selected one in the accent colour. A tap writes the
// selected tab; the tab view follows the state.
Rectangle {
    id: root
    required property qsPalette pal

    implicitHeight: 56
    color: pal.surface

    QSLine {
        width: parent.width
        color: root.pal.line
    }

    Row {
        anchors.fill: parent
        Repeater {
            model: ContentModel.tabs
            T.AbstractButton {
                id: item
                required property int index
                required property var modelData
                readonly property bool selected: ContentModel.selectedTab === index
                readonly property color tint: selected ? root.pal.accent : root.pal.muted
                objectName: "field.tab." + modelData.id
                width: root.width / 3
                height: root.height
                Accessible.name: modelData.label
                Accessible.role: Accessible.PageTab
                Accessible.selected: selected
                onClicked: ContentModel.selectedTab = index

                contentItem: Column {
                    topPadding: 7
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
                    }
                }
            }
        }
    }
}
