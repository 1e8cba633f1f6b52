import QtQuick

// The project's text. Plain text by default, so names and file contents never render markup.
// One line with `singleLine`; with `shrinkTo` below 1 the text first shrinks to that fraction of
// its size and only then truncates at the tail. Font sizes are whole pixels: the smallest is the
// first whole size at or above the fraction, so the text never shrinks past it. `lineSpacing` adds pixels between lines.
Text {
    id: root
    property bool singleLine: false
    property real shrinkTo: 1
    property real lineSpacing: 0

    textFormat: Text.PlainText
    wrapMode: singleLine ? Text.NoWrap : Text.Wrap
    maximumLineCount: singleLine ? 1 : 2147483647
    elide: singleLine ? Text.ElideRight : Text.ElideNone
    fontSizeMode: shrinkTo < 1 ? Text.HorizontalFit : Text.FixedSize
    minimumPixelSize: Math.max(1, Math.ceil(font.pixelSize * shrinkTo - 1e-9))
    lineHeightMode: lineSpacing > 0 ? Text.FixedHeight : Text.ProportionalHeight
    lineHeight: lineSpacing > 0 ? metrics.height + lineSpacing : 1

    FontMetrics {
        id: metrics
        font: root.font
    }
}
