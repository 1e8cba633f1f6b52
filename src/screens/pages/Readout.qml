import QtQuick
import Fellmark.Design

// The large value at the top of an instrument page (an elevation, a clock time): a fixed 54 px
// bold with tracking -1.4 in ink, one line across the width it is given, shrinking to half its
// size before it truncates.
QSStaticText {
    required property qsPalette pal
    property string value

    width: parent ? parent.width : implicitWidth
    text: value
    font: QSType.styled(QSType.fixedFont(54, Font.Bold), -1.4)
    color: pal.ink
    singleLine: true
    shrinkTo: 0.5
    horizontalAlignment: Text.AlignLeft
}
