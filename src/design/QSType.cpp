#include "design/QSType.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QHash>
#include <QTextLayout>
#include <QFontMetricsF>
#include <algorithm>
#include <utility>

QStringList QSType::systemFamilies()
{
    // The colour emoji font comes before the Chinese one: that font draws some emoji too (⚽, 〽,
    // the squared letters) in outline, and a character goes to the first family that has it.
    // Without an explicit Chinese family the font matcher may settle on the Japanese or Korean
    // cut of the CJK fonts, whose glyph shapes differ from the simplified Chinese ones.
    // The platform may name its font generically ("Sans Serif"); in a list of families only
    // installed names match, so the name is resolved to the family actually used first.
    static const QStringList families = [] {
        QString sans = QFontInfo(QFontDatabase::systemFont(QFontDatabase::GeneralFont)).family();
        if (sans.isEmpty())
            sans = QStringLiteral("Sans Serif");
        return QStringList{sans, emojiFamily, QStringLiteral("Noto Sans CJK SC")};
    }();
    return families;
}

QFont QSType::fixedSystemFont(double pixelSize, QFont::Weight weight)
{
    QFont font;
    font.setFamilies(systemFamilies());
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(qMax(1, qRound(pixelSize)));
    font.setWeight(weight);
    return font;
}

QFont QSType::fixedMonospacedFont(double pixelSize, QFont::Weight weight)
{
    QFont font;
    font.setFamilies({monospacedFamily, emojiFamily, QStringLiteral("Noto Sans CJK SC")});
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setPixelSize(qMax(1, qRound(pixelSize)));
    font.setWeight(weight);
    return font;
}

QFont QSType::scaledSystemFont(QSTextStyle style, double size, QFont::Weight weight, double factor)
{
    return fixedSystemFont(scaledTextSize(uiTextStyle(style), size, factor), weight);
}

QFont QSType::scaledSystemFont(QSTextStyle style, double size, QFont::Weight weight)
{
    return scaledSystemFont(style, size, weight, textScaleFactor());
}

double QSType::lineRise(const QFont& font, const QString& text)
{
    // The UI fonts cover ASCII: nothing there comes from a fallback.
    const bool ascii = std::all_of(text.cbegin(), text.cend(),
                                   [](QChar c) { return c.unicode() < 0x80; });
    if (ascii)
        return 0;
    // Laying a text out shapes it, which costs more than the rest of a label together, and the same
    // labels come back whenever a page is opened again or the language changes back. Kept per
    // thread, and forgotten as a whole once it holds more than a page's worth of texts many times.
    thread_local QHash<std::pair<QFont, QString>, double> known;
    const auto key = std::make_pair(font, text);
    if (const auto found = known.constFind(key); found != known.cend())
        return *found;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    const double rise = line.isValid() ? std::max(0.0, line.ascent() - QFontMetricsF(font).ascent()) : 0;
    if (known.size() >= 2048)
        known.clear();
    known.insert(key, rise);
    return rise;
}

double QSType::fontHeight(const QFont& font)
{
    return QFontMetricsF(font).height();
}

double QSType::advance(const QFont& font, const QString& text)
{
    return text.isEmpty() ? 0 : QFontMetricsF(font).horizontalAdvance(text);
}

QFont QSType::captionFont(bool emphasized)
{
    return scaledSystemFont(QSTextStyle::caption, 12, emphasized ? QFont::DemiBold : QFont::Medium);
}

QFont QSType::styled(const QFont& font, double tracking, bool underline, bool allCaps)
{
    QFont out = font;
    if (tracking != 0)
        out.setLetterSpacing(QFont::AbsoluteSpacing, tracking);
    out.setUnderline(underline);
    if (allCaps)
        out.setCapitalization(QFont::AllUppercase);
    return out;
}

#define QS_TYPE_DEFINE(name, style, size, weight)                                            \
    const QFont& QSType::name()                                                              \
    {                                                                                        \
        static const QFont font = scaledSystemFont(QSTextStyle::style, size, QFont::weight); \
        return font;                                                                         \
    }
QS_TYPE_TOKENS(QS_TYPE_DEFINE)

#define QS_TYPE_ALIAS_DEFINE(name, base)  \
    const QFont& QSType::name()           \
    {                                     \
        static const QFont font = base(); \
        return font;                      \
    }
QS_TYPE_ALIASES(QS_TYPE_ALIAS_DEFINE)

void QSType::readFontDatabase()
{
    systemFamilies();
}
