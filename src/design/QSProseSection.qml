import QtQuick
import Fellmark.Design

// A titled paragraph of the help and legal pages; the copy grows to any height, never cut.
Column {
    id: root
    required property qsPalette pal
    property alias title: titleText.text
    property alias copy: copyText.text

    spacing: 7
    topPadding: 18
    bottomPadding: 18

    QSStaticText {
        id: titleText
        Accessible.role: Accessible.Heading
        width: root.width
        font: QSType.styled(QSType.headlineSemibold17, -0.2)
        color: root.pal.ink
    }
    QSStaticText {
        id: copyText
        width: root.width
        font: QSType.subheadlineRegular14
        color: root.pal.muted
        lineSpacing: 4
    }
}
