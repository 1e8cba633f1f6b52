import QtQuick
import Fellmark.Design

// One onboarding page's title and text, a column of s - 12 at the leading edge. The onboarding
// lays two over each other while a page change cross-fades; only the `current` one is named and
// read by accessibility.
Column {
    id: root
    required property qsPalette pal
    required property string title
    required property string copy
    required property bool current

    topPadding: 20
    spacing: 8

    QSStaticText {
        objectName: root.current ? "welcome.title" : "welcome.title.leaving"
        width: parent.width
        text: root.title
        font: QSType.styled(QSType.titleBold27, -0.4)
        lineSpacing: 2
        color: root.pal.ink
        Accessible.ignored: !root.current
    }
    QSStaticText {
        objectName: root.current ? "welcome.copy" : "welcome.copy.leaving"
        width: parent.width
        text: root.copy
        font: QSType.subheadlineRegular14
        lineSpacing: 3
        color: root.pal.muted
        Accessible.ignored: !root.current
    }
}
