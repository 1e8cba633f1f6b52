import QtQuick
import Fellmark.Design

// The title and help text of a settings row, 4 apart: the title semibold in `ink`, the help in
// `muted`, wrapping onto as many lines as it needs. A screen reader reads both.
Column {
    id: root
    required property qsPalette pal
    property alias title: titleText.text
    property alias help: helpText.text

    spacing: 4

    QSStaticText {
        id: titleText
        width: root.width
        font: QSType.subheadlineSemibold14
        color: root.pal.ink
    }
    QSStaticText {
        id: helpText
        width: root.width
        font: QSType.subheadlineRegular14
        color: root.pal.muted
    }
}
