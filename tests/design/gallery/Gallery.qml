import QtQuick
import QtQuick.Layouts
import Fellmark.Design

// Every design component in the light, dark and red palettes, side by side, with sample texts
// in one language. The screenshot test renders it; a person reviews the PNGs.
Row {
    id: gallery
    property string lang: "en"
    property var iconNames: []
    readonly property bool zh: lang === "zh"
    function t(en, zh) { return gallery.zh ? zh : en }

    Repeater {
        model: [
            { name: "light", pal: QSAppearance.light },
            { name: "dark", pal: QSAppearance.dark },
            { name: "red", pal: QSAppearance.red }
        ]

        Rectangle {
            id: column
            required property var modelData
            readonly property qsPalette pal: modelData.pal
            width: 400
            height: content.implicitHeight + 40
            color: pal.paper

            Column {
                id: content
                x: 20
                y: 20
                width: parent.width - 40
                spacing: 14

                QSText {
                    text: column.modelData.name
                    font: QSType.captionBold12
                    color: column.pal.muted
                }
                QSPageHeading {
                    width: parent.width
                    pal: column.pal
                    title: gallery.t("Journal", "轨迹")
                    subtitle: gallery.t("Your walks, recorded and imported.", "记录与导入的行程。")
                    position: "46.49700° N, 9.84100° E"
                }
                QSCompactHeader {
                    width: parent.width
                    pal: column.pal
                    compactOpacity: 1
                    text: gallery.t("Compass", "指南针")
                }
                FieldPageHead {
                    width: parent.width
                    pal: column.pal
                    title: gallery.t("Places you keep coming back to", "你常去的地方与收藏的地点")
                    FieldCompactButtonStyle {
                        pal: column.pal
                        symbol: "gearshape"
                    }
                }
                FieldGroupLabel {
                    width: parent.width
                    pal: column.pal
                    title: gallery.t("Saved places", "已存地点")
                    count: 12
                }
                FieldCard {
                    width: parent.width
                    pal: column.pal
                    Column {
                        width: parent.width
                        padding: 16
                        spacing: 10
                        QSSymbolLabel {
                            width: parent.width - 32
                            text: gallery.t("Summit <b>cairn</b> 2 km", "山顶 <b>石堆</b> 2 公里")
                            symbol: "mappin.and.ellipse"
                            font: QSType.subheadlineSemibold14
                            color: column.pal.ink
                        }
                        QSLine {
                            width: parent.width - 32
                            color: column.pal.line
                        }
                        FieldSourcePill {
                            pal: column.pal
                            text: gallery.t("Starter", "示例")
                        }
                        FieldSourceLine {
                            width: parent.width - 32
                            pal: column.pal
                            hasLiveLocation: false
                            isSampleMode: false
                            noFixText: gallery.t("No fix", "无定位")
                            liveText: gallery.t("GPS position", "GPS 位置")
                        }
                    }
                }
                RowLayout {
                    width: parent.width
                    spacing: 10
                    QSButtonStyle {
                        Layout.fillWidth: true
                        pal: column.pal
                        kind: QSButtonKind.Primary
                        text: gallery.t("Save", "保存")
                    }
                    QSButtonStyle {
                        Layout.fillWidth: true
                        pal: column.pal
                        kind: QSButtonKind.Secondary
                        text: gallery.t("Later", "稍后")
                    }
                }
                FieldPrimaryButtonStyle {
                    width: parent.width
                    pal: column.pal
                    symbol: "arrow.down.to.line"
                    text: gallery.t("Save image", "保存图片")
                }
                RowLayout {
                    width: parent.width
                    spacing: 8
                    FieldCompactButtonStyle {
                        pal: column.pal
                        symbol: "record.circle"
                        text: gallery.t("Record", "记录")
                    }
                    FieldCompactButtonStyle {
                        pal: column.pal
                        tint: column.pal.signal
                        symbol: "pause.fill"
                        text: gallery.t("Pause", "暂停")
                    }
                    FieldTextButtonStyle {
                        pal: column.pal
                        text: gallery.t("Details", "详情")
                    }
                }
                FieldCompactButtonStyle {
                    width: parent.width
                    pal: column.pal
                    fullWidth: true
                    symbol: "square.and.arrow.up"
                    text: gallery.t("Export GPX with every recorded segment", "导出包含所有记录分段的 GPX 文件")
                }
                FieldSegmentedControl {
                    width: parent.width
                    pal: column.pal
                    options: [
                        { value: "system", label: gallery.t("System", "跟随系统") },
                        { value: "light", label: gallery.t("Day", "白天") },
                        { value: "dark", label: gallery.t("Night with a long label", "夜间模式（很长的标签）") }
                    ]
                    selection: "light"
                }
                RowLayout {
                    width: parent.width
                    QSTextLink {
                        pal: column.pal
                        text: gallery.t("Open settings", "打开设置")
                    }
                    QSTextLink {
                        pal: column.pal
                        danger: true
                        text: gallery.t("Delete", "删除")
                    }
                    QSTextLink {
                        Layout.fillWidth: true
                        pal: column.pal
                        truncate: true
                        text: gallery.t("A link far too long to fit on its line", "一个太长以至于放不下一行的链接文字")
                    }
                }
                QSNote {
                    width: parent.width
                    pal: column.pal
                    alignment: Text.AlignHCenter
                    text: gallery.t("Centred note.\nA second, longer line.", "居中的说明。\n第二行更长一些。")
                }
                QSNote {
                    width: parent.width
                    pal: column.pal
                    alignment: Text.AlignRight
                    text: gallery.t("Trailing lines\nsit at the leading edge.", "右对齐的行\n位于左侧。")
                }
                QSProseSection {
                    width: parent.width
                    pal: column.pal
                    title: gallery.t("Your data stays here", "数据只在本机")
                    copy: gallery.t("Places and trips are kept on this device. Nothing is sent anywhere.",
                                    "地点与行程只保存在本设备上，不会发送到任何地方。")
                }
                QSToastView {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Math.min(implicitWidth, parent.width)
                    pal: column.pal
                    text: gallery.t("Place saved. This toast has a very long text that runs on for more than three lines, so that the last visible line ends truncated and the rest of this sentence, which goes on and on, is never shown.",
                                    "地点已保存。这条提示非常长，会超过三行，所以最后一行会被截断，后面的文字都不会显示出来，再多写一些文字。")
                }
                FieldSubhead {
                    width: parent.width
                    pal: column.pal
                    title: gallery.t("Trip detail", "行程详情")
                    backLabel: gallery.t("Back", "返回")
                }
                Item {
                    width: parent.width
                    height: pinned.barHeight + 40
                    clip: true
                    FieldPinnedSubhead {
                        id: pinned
                        anchors.fill: parent
                        pal: column.pal
                        title: gallery.t("Settings", "设置")
                        backLabel: gallery.t("Back", "返回")
                        QSText {
                            y: pinned.barHeight - 12
                            x: 20
                            text: gallery.t("Content scrolls under the bar", "内容从栏下滚过")
                            font: QSType.subheadlineRegular14
                            color: column.pal.ink
                        }
                    }
                }
                Item {
                    width: parent.width
                    height: dialog.implicitHeight + 40
                    QSScrim {
                        anchors.fill: parent
                    }
                    QSDialogCard {
                        id: dialog
                        y: 20
                        width: parent.width
                        pal: column.pal
                        QSDialogHeader {
                            pal: column.pal
                            title: gallery.t("Rename place", "重命名地点")
                            description: gallery.t("Give this place a name you will recognise later on the map.", "给这个地点起一个以后在地图上认得出的名字。")
                        }
                        QSFieldLabel {
                            pal: column.pal
                            text: gallery.t("Name", "名称")
                        }
                        Item {
                            width: parent.width
                            height: 8
                        }
                        QSTextField {
                            pal: column.pal
                            prompt: gallery.t("Name", "名称")
                            text: "<i>Summit</i> 峰"
                        }
                        QSDialogFooter {
                            pal: column.pal
                            actionText: gallery.t("Rename", "重命名")
                            cancelText: gallery.t("Cancel", "取消")
                        }
                        QSDialogCloseButton {
                            pal: column.pal
                            spaceAbove: 4
                            title: gallery.t("Close", "关闭")
                        }
                    }
                }
                FieldDialogCard {
                    width: parent.width + 40
                    x: -20
                    pal: column.pal
                    Column {
                        width: parent.width
                        spacing: 12
                        QSText {
                            width: parent.width
                            text: gallery.t("About this preview", "关于预览")
                            font: QSType.bodyBold20
                            color: column.pal.ink
                        }
                        QSText {
                            width: parent.width
                            text: gallery.t("Demo readings stand in for the sensors until you switch them off.", "在你关闭之前，演示数据会代替传感器读数。")
                            font: QSType.subheadlineRegular14
                            color: column.pal.muted
                            lineSpacing: 4
                        }
                        RowLayout {
                            width: parent.width
                            spacing: 10
                            FieldCompactButtonStyle {
                                Layout.fillWidth: true
                                Layout.preferredWidth: 1
                                pal: column.pal
                                text: gallery.t("Try again", "重试")
                            }
                            FieldCompactButtonStyle {
                                Layout.fillWidth: true
                                Layout.preferredWidth: 1
                                pal: column.pal
                                text: gallery.t("Close", "关闭")
                            }
                        }
                    }
                }
                Row {
                    spacing: 16
                    QSCompassBrandMark {
                        pal: column.pal
                        size: 64
                    }
                    QSCompassBrandMark {
                        pal: column.pal
                        size: 28
                    }
                }
                Flow {
                    width: parent.width
                    spacing: 10
                    Repeater {
                        model: gallery.iconNames
                        QSIcon {
                            required property string modelData
                            name: modelData
                            size: 24
                            color: column.pal.accent
                        }
                    }
                }
            }
        }
    }
}
