import QtQuick
import Fellmark.Design

// The project's text. Plain text by default, so names and file contents never render markup.
// One line with `singleLine`; `lineSpacing` adds pixels between lines; `spaceAbove` and
// `spaceBelow` are room above the first line and below the last (the paddings are this item's own).
//
// Every line is as high as a line of the font itself, whatever script it holds: a fallback font
// (Chinese, emoji) would otherwise make its lines taller and their baselines lower, so that "4 分"
// would sit below "109 m" beside it. The text is drawn raised by what the fallback adds above
// the font's ascent, so the baseline stays the font's own.
//
// With `shrinkTo` below 1 a single line that does not fit first shrinks, by any fraction down to
// `shrinkTo` (0.8 of 14 px is 11.2 px), and is cut at the tail only when even that is too wide.
// The line is laid out at the font's size and scaled, since a font takes whole pixel sizes only;
// the item keeps its size and the line shrinks about its alignment edge and vertical middle.
Text {
    id: root
    property bool singleLine: false
    property real shrinkTo: 1
    property real lineSpacing: 0
    property real spaceAbove: 0
    property real spaceBelow: 0

    // How far a fallback font reaches above the font's ascent in this text.
    readonly property real rise: QSType.lineRise(font, text)

    // The width of the whole text on one line at the font's size (only a line that may shrink
    // needs it). Metrics are asked of QSType rather than kept in metrics objects: a text is made
    // for every label of every screen, and two more objects each would double what it costs.
    readonly property real fullWidth: shrinkTo < 1 && singleLine ? QSType.advance(font, text) : 0
    // 1 exactly when the line fits (or may not shrink); below 1 it does not fit.
    readonly property real fit: !(shrinkTo < 1 && singleLine) || width <= 0 || fullWidth <= width + 0.5 ? 1
                                     : Math.max(shrinkTo, width / (fullWidth + 0.5))
    readonly property bool cut: fit < 1 && fullWidth * shrinkTo > width + 0.5
    // Laid out wider by what the scale takes back, so a cut line is cut at the shrunk width.
    readonly property real extraWidth: cut ? width / fit - width : 0

    textFormat: Text.PlainText
    wrapMode: singleLine ? Text.NoWrap : Text.Wrap
    maximumLineCount: singleLine ? 1 : 2147483647
    elide: singleLine && (fit === 1 || cut) ? Text.ElideRight : Text.ElideNone
    lineHeightMode: Text.FixedHeight
    // A line of the font alone is its ascent and descent rounded up to a whole pixel.
    lineHeight: lineSpacing > 0 ? QSType.fontHeight(font) + lineSpacing : Math.ceil(QSType.fontHeight(font) - 1e-6)
    topPadding: spaceAbove - rise
    bottomPadding: spaceBelow + rise
    scale: fit
    // The line shrinks about its alignment edge (and the vertical middle).
    transformOrigin: effectiveHorizontalAlignment === Text.AlignRight ? Item.Right
                   : effectiveHorizontalAlignment === Text.AlignHCenter ? Item.Center
                   : Item.Left

    // The widening changes the implicit width, which callers may bind this item's width to (at
    // most its natural width): set after the change of width has settled, not within it. Only a
    // cut line has a widening, so handlers ask for it rather than two Binding objects in every
    // text. QSLater sets it only while this text lives: a list row may be released by then.
    onExtraWidthChanged: QSLater.widen(root)
    onTransformOriginChanged: if (extraWidth !== 0) QSLater.widen(root)
}
