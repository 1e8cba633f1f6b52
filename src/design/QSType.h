#pragma once
// The typography tokens: every text of the app is set in one of these fonts.
//
// A token is the system sans (with Noto Color Emoji and then Noto Sans CJK SC as fallbacks) at a
// weight and a pixel size: the base size scaled once along its text style's curve by the text-size
// factor (QSTextStyle.h). Each token is built on its first read and kept for the life of the process; an
// alias is a token of its own whose font is its base's, so both always agree whatever is read
// first. Views name a token and never build fonts from sizes themselves.
//
// In QML the tokens are the properties of the singleton QSType (`font: QSType.bodyRegular17`).
// Sizes are logical pixels (pixelSize, never pointSize). Thread rule: first reads are thread-safe
// (function-local statics); QFont values are used on the GUI thread.

#include "design/QSTextStyle.h"

#include <QFont>
#include <cmath>
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// name, text style, base size, weight
#define QS_TYPE_TOKENS(X)                               \
    X(largeTitleSemibold32, largeTitle, 32, DemiBold)   \
    X(titleBold27, title, 27, Bold)                     \
    X(title2Regular26, title2, 26, Normal)              \
    X(title2Semibold26, title2, 26, DemiBold)           \
    X(title2Bold24, title2, 24, Bold)                   \
    X(title2Semibold24, title2, 24, DemiBold)           \
    X(title3Semibold20, title3, 20, DemiBold)           \
    X(bodyBold20, body, 20, Bold)                       \
    X(headlineSemibold17, headline, 17, DemiBold)       \
    X(headlineBold17, headline, 17, Bold)               \
    X(bodyRegular17, body, 17, Normal)                  \
    X(subheadlineRegular14, subheadline, 14, Normal)    \
    X(subheadlineSemibold14, subheadline, 14, DemiBold) \
    X(subheadlineMedium14, subheadline, 14, Medium)     \
    X(captionRegular12, caption, 12, Normal)            \
    X(captionSemibold12, caption, 12, DemiBold)         \
    X(captionMedium12, caption, 12, Medium)             \
    X(captionBold12, caption, 12, Bold)

// alias, base token
#define QS_TYPE_ALIASES(X)                                \
    X(headlineSemibold17Alias1, headlineSemibold17)       \
    X(headlineSemibold17Alias2, headlineSemibold17)       \
    X(headlineSemibold17Alias3, headlineSemibold17)       \
    X(subheadlineRegular14Alias1, subheadlineRegular14)   \
    X(subheadlineSemibold14Alias1, subheadlineSemibold14) \
    X(subheadlineSemibold14Alias2, subheadlineSemibold14) \
    X(captionSemibold12Alias1, captionSemibold12)         \
    X(captionSemibold12Alias2, captionSemibold12)         \
    X(captionRegular12Alias1, captionRegular12)           \
    X(captionRegular12Alias2, captionRegular12)           \
    X(captionRegular12Alias3, captionRegular12)           \
    X(captionMedium12Alias1, captionMedium12)             \
    X(title2Semibold24Alias1, title2Semibold24)

class QSType : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

#define QS_TYPE_PROPERTY(name, ...) Q_PROPERTY(QFont name READ name CONSTANT)
    QS_TYPE_TOKENS(QS_TYPE_PROPERTY)
#define QS_TYPE_ALIAS_PROPERTY(name, base) Q_PROPERTY(QFont name READ name CONSTANT)
    QS_TYPE_ALIASES(QS_TYPE_ALIAS_PROPERTY)
    /// The text-size factor the tokens were built with.
    Q_PROPERTY(double textScale READ textScale CONSTANT)
    /// Whether that factor is one of the accessibility sizes (isAccessibilityTextScale).
    Q_PROPERTY(bool isAccessibilitySize READ isAccessibilitySize CONSTANT)

public:
    using QObject::QObject;

#define QS_TYPE_ACCESSOR(name, ...) static const QFont& name();
    QS_TYPE_TOKENS(QS_TYPE_ACCESSOR)
#define QS_TYPE_ALIAS_ACCESSOR(name, base) static const QFont& name();
    QS_TYPE_ALIASES(QS_TYPE_ALIAS_ACCESSOR)

    static double textScale() { return textScaleFactor(); }
    static bool isAccessibilitySize() { return isAccessibilityTextScale(textScaleFactor()); }
    /// The accessibility sizes begin where body text reaches 28 px (factor 28/17); screens that
    /// stack side-by-side pieces at those sizes test this.
    static bool isAccessibilityTextScale(double factor)
    {
        // 28 / 17 in floating point times 17 may land a hair under 28.
        return std::isfinite(factor) && 17.0 * factor >= 28.0 - 1e-9;
    }

    /// The system font of `size` scaled for `style` by the process's text-size factor.
    static QFont scaledSystemFont(QSTextStyle style, double size, QFont::Weight weight);
    /// The same for an explicit factor (the building rule the tokens use).
    static QFont scaledSystemFont(QSTextStyle style, double size, QFont::Weight weight,
                                  double factor);
    /// A system font at a fixed pixel size that no text-size setting changes (symbols, readouts).
    static QFont fixedSystemFont(double pixelSize, QFont::Weight weight);
    /// The same for QML: `font: QSType.fixedFont(15, Font.DemiBold)`.
    Q_INVOKABLE static QFont fixedFont(double pixelSize, int weight)
    {
        return fixedSystemFont(pixelSize, QFont::Weight(weight));
    }
    /// DejaVu Sans Mono at a fixed pixel size: figures that must keep their columns (the dial's
    /// degree labels). Named explicitly because the generic "monospace" resolves to another
    /// family on some systems.
    static QFont fixedMonospacedFont(double pixelSize, QFont::Weight weight);
    Q_INVOKABLE static QFont monospacedFont(double pixelSize, int weight)
    {
        return fixedMonospacedFont(pixelSize, QFont::Weight(weight));
    }
    static inline const QString monospacedFamily = QStringLiteral("DejaVu Sans Mono");
    /// The colour emoji font (fonts-noto-color-emoji).
    static inline const QString emojiFamily = QStringLiteral("Noto Color Emoji");
    /// The families every font lists: the system sans, the colour emoji font, then the Chinese
    /// fallback. Emoji the system sans draws itself stay its own: fonts are tried in this order
    /// character by character, and Qt 6.4 has no emoji-first rule.
    static QStringList systemFamilies();

    /// Reads the system's list of fonts and resolves systemFamilies(), so that the first text laid
    /// out does not wait for either. Any thread: the font database is shared by all of them.
    static void readFontDatabase();
    /// How far the first line of `text` set in `font` reaches above the font's own ascent: a
    /// fallback font (the Chinese one, an emoji font) brings its taller ascent into every line it
    /// has a glyph in, which would push that line's baseline down. 0 when no glyph comes from a
    /// taller font. The text is measured as one line.
    Q_INVOKABLE static double lineRise(const QFont& font, const QString& text);
    /// A line of `font` alone: its ascent plus its descent (QFontMetricsF::height), in px.
    Q_INVOKABLE static double fontHeight(const QFont& font);
    /// The advance of `text` set in `font` on one line (QFontMetricsF::horizontalAdvance), in px.
    Q_INVOKABLE static double advance(const QFont& font, const QString& text);

    /// The caption font of the segmented control: semibold when emphasized, medium otherwise.
    /// Not cached: it follows the text-size factor at every call.
    Q_INVOKABLE static QFont captionFont(bool emphasized);

    /// A token with letter tracking (px added after every character), an underline and capitals
    /// drawn by the font (so callers pass ordinary text). QML cannot set parts of a font it
    /// assigns whole, hence this helper.
    Q_INVOKABLE static QFont styled(const QFont& font, double tracking, bool underline = false,
                                    bool allCaps = false);
};
