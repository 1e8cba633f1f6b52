#pragma once
// Text styles and the text-size curve that scales the typography tokens.
//
// A token names a text style; its base size grows with the user's text-size setting along that
// style's own curve (captions grow faster than large titles). The setting is one factor: how much
// larger body text should be than 17 px. On Linux there is no per-application text-size setting
// that Qt exposes (the desktop's DPI setting already becomes Qt's device pixel ratio), so the
// factor comes from the environment variable FELLMARK_TEXT_SCALE (e.g. "1.25"; absent, unreadable,
// non-finite or not positive means 1). It is read once, at the first token use, and kept for the
// life of the process: a change reaches the tokens at the next launch.
//
// Sizes are logical pixels. Thread rule: pure functions; textScaleFactor() is safe to call from
// any thread (a function-local static).

#include <QStringView>
#include <optional>

/// The view layer's text styles. extraLargeTitle and extraLargeTitle2 exist in the vocabulary but
/// have no curve of their own; they scale with body.
enum class QSTextStyle {
    largeTitle,
    title,
    title2,
    title3,
    headline,
    subheadline,
    body,
    callout,
    footnote,
    caption,
    caption2,
    extraLargeTitle,
    extraLargeTitle2
};

/// The text styles that own a size curve.
enum class QSPlatformTextStyle {
    largeTitle,
    title1,
    title2,
    title3,
    headline,
    subheadline,
    body,
    callout,
    footnote,
    caption1,
    caption2
};

/// The curve a text style scales with.
QSPlatformTextStyle uiTextStyle(QSTextStyle style);

/// `base` scaled along the curve of `style` for a text-size factor (1 = the default size, where
/// the result is `base` exactly). Factors beyond the curve's ends are held at the ends.
double scaledTextSize(QSPlatformTextStyle style, double base, double factor);

/// The factor a text of FELLMARK_TEXT_SCALE's form stands for, or nothing when it is not a
/// positive finite number.
std::optional<double> parseTextScale(QStringView text);

/// The process's text-size factor, read once from FELLMARK_TEXT_SCALE.
double textScaleFactor();
