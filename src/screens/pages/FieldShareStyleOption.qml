import QtQuick
import QtQuick.Templates as T
import Fellmark.Design

// One style pill of the share page: a swatch and the style's name, filled `surface` with an ink
// outline at 32 per cent when selected, `bgSoft` with the hairline otherwise. At least 46 high.
// The swatch's colour is the card's, fixed in every theme; a 1-point ring of `muted` keeps the
// dark dusk swatch apart from a dark pill.
// One of two choices: a radio button to a screen reader, checked as the page's style is (a
// press leaves that to the page); its toggle action presses too.
T.RadioButton {
    id: option
    function accessiblePressAction() { if (option.enabled) option.clicked() }
    function accessibleToggleAction() { accessiblePressAction() }
    QSFocusRing { pal: option.pal; control: option }
    required property qsPalette pal
    property color swatch
    property bool selected: false

    checkable: false
    autoExclusive: false
    checked: selected
    implicitHeight: Math.max(46, implicitContentHeight)
    Accessible.name: option.text

    background: QSShape {
        radius: 12
        fill: option.selected ? option.pal.surface : option.pal.bgSoft
        stroke: option.selected ? Qt.rgba(option.pal.ink.r, option.pal.ink.g, option.pal.ink.b, 0.32) : option.pal.line
        strokeWidth: 1
    }
    contentItem: Item { // qmllint disable deferred-property-id
        implicitHeight: row.implicitHeight
        Row {
            id: row
            anchors.centerIn: parent
            spacing: 6
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: 14
                height: 14
                radius: 7
                color: option.swatch
                border.width: 1
                border.color: option.pal.muted
            }
            QSText {
                anchors.verticalCenter: parent.verticalCenter
                singleLine: true
                text: option.text
                font: QSType.subheadlineSemibold14
                color: option.pal.ink
            }
        }
    }
}
