import QtQuick
import Fellmark.Design

// The title and description of a QS dialog; both wrap, the description 12 below the title. A
// screen reader reads both (the dialog itself is named by them too).
// Give it the card's width.
Column {
    id: root
    required property qsPalette pal
    property alias title: titleText.text
    property alias description: descriptionText.text

    readonly property real naturalWidth: Math.max(titleText.implicitWidth, descriptionText.implicitWidth)
    width: parent ? parent.width : naturalWidth

    QSStaticText {
        id: titleText
        width: root.width
        font: QSType.title2Semibold24Alias1
        color: root.pal.ink
    }
    QSStaticText {
        id: descriptionText
        width: root.width
        spaceAbove: 12
        font: QSType.subheadlineRegular14
        color: root.pal.muted
        lineSpacing: 3
    }
}
