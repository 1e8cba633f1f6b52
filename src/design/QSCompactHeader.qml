import QtQuick
import Fellmark.Design

// The compact navigation title of a tab page: hidden until the page has scrolled 20 px, fully
// shown from 36 px. `flickable` is the page's scroll view; the scroll number is its content
// offset plus its top inset (0 at rest). Hidden from accessibility while nearly invisible.
QSText {
    id: root
    required property qsPalette pal
    property Flickable flickable: null
    property real compactOpacity: 0
    readonly property real scrollOffset: flickable
        ? flickable.contentY - flickable.originY + flickable.topMargin : 0

    onScrollOffsetChanged: compactOpacity = QSFade.compactOpacity(compactOpacity, scrollOffset)

    font: QSType.headlineSemibold17
    color: pal.ink
    singleLine: true
    horizontalAlignment: Text.AlignHCenter
    opacity: compactOpacity
    Accessible.ignored: compactOpacity < 0.1
}
