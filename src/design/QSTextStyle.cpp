/*
 * Scales a font's base size by a text-size factor along a separate growth curve for each style, so
 * that large titles grow proportionally less than body text. The factor is first turned into a
 * position on the step axis by means of the body curve, and the requested style's curve is then
 * read at that position. The factor itself can come from the environment, and the curves are
 * constants.
 */
#include "design/QSTextStyle.h"

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace {

// Sizes of each style at the twelve steps of the text-size setting, from the smallest through the
// default (index 3) to the largest accessibility step. Between steps sizes are interpolated.
constexpr int kSteps = 12;
constexpr int kDefaultStep = 3;
using Curve = std::array<double, kSteps>;
// Rows are picked by the enumerator's numeric value, so their order must match
// QSPlatformTextStyle.
constexpr std::array<Curve, 11> kCurves{{
    {31, 32, 33, 34, 36, 38, 40, 44, 48, 52, 56, 60},  // largeTitle
    {25, 26, 27, 28, 30, 32, 34, 38, 43, 48, 53, 58},  // title1
    {19, 20, 21, 22, 24, 26, 28, 34, 39, 44, 50, 56},  // title2
    {17, 18, 19, 20, 22, 24, 26, 31, 37, 43, 49, 55},  // title3
    {14, 15, 16, 17, 19, 21, 23, 28, 33, 40, 47, 53},  // headline
    {12, 13, 14, 15, 17, 19, 21, 25, 30, 36, 42, 49},  // subheadline
    {14, 15, 16, 17, 19, 21, 23, 28, 33, 40, 47, 53},  // body
    {13, 14, 15, 16, 18, 20, 22, 26, 32, 38, 44, 51},  // callout
    {12, 12, 12, 13, 15, 17, 19, 23, 27, 33, 38, 44},  // footnote
    {11, 11, 11, 12, 14, 16, 18, 22, 26, 32, 37, 43},  // caption1
    {11, 11, 11, 11, 13, 15, 17, 20, 24, 29, 34, 41},  // caption2
}};

const Curve& curveOf(QSPlatformTextStyle style) { return kCurves[std::size_t(style)]; }

// Where on the step axis body text reaches 17 * factor (fractional, clamped to the axis).
double stepForFactor(double factor)
{
    const Curve& body = curveOf(QSPlatformTextStyle::body);
    const double target = body[kDefaultStep] * factor;
    if (target <= body.front())
        return 0;
    // Factor 2 gives target 34, between 33 (index 8) and 40 (index 9), so the step is 8 + 1/7. The
    // division needs neighbouring entries to differ, which holds for body but not for caption2,
    // which starts with four 11s.
    for (int i = 1; i < kSteps; ++i)
        if (target <= body[i])
            return (i - 1) + (target - body[i - 1]) / (body[i] - body[i - 1]);
    return kSteps - 1;
}

double sizeAtStep(const Curve& curve, double step)
{
    const int low = std::clamp(int(std::floor(step)), 0, kSteps - 1);
    // At the last step both indices are 11 and t is 0, so nothing is read past the end.
    const int high = std::min(low + 1, kSteps - 1);
    const double t = step - low;
    return curve[low] + (curve[high] - curve[low]) * t;
}

}  // namespace

QSPlatformTextStyle uiTextStyle(QSTextStyle style)
{
    switch (style) {
    case QSTextStyle::largeTitle: return QSPlatformTextStyle::largeTitle;
    case QSTextStyle::title: return QSPlatformTextStyle::title1;
    case QSTextStyle::title2: return QSPlatformTextStyle::title2;
    case QSTextStyle::title3: return QSPlatformTextStyle::title3;
    case QSTextStyle::headline: return QSPlatformTextStyle::headline;
    case QSTextStyle::subheadline: return QSPlatformTextStyle::subheadline;
    case QSTextStyle::body: return QSPlatformTextStyle::body;
    case QSTextStyle::callout: return QSPlatformTextStyle::callout;
    case QSTextStyle::footnote: return QSPlatformTextStyle::footnote;
    case QSTextStyle::caption: return QSPlatformTextStyle::caption1;
    case QSTextStyle::caption2: return QSPlatformTextStyle::caption2;
    // These have no curve of their own and scale along body's.
    case QSTextStyle::extraLargeTitle:
    case QSTextStyle::extraLargeTitle2: break;
    }
    return QSPlatformTextStyle::body;
}

double scaledTextSize(QSPlatformTextStyle style, double base, double factor)
{
    if (factor == 1.0 || !std::isfinite(factor))
        return base;
    const Curve& curve = curveOf(style);
    // Only the ratio to the default size counts, so `base` need not equal the table's entry:
    // largeTitle at factor 2 gives base * 48.57 / 34.
    return base * sizeAtStep(curve, stepForFactor(factor)) / curve[kDefaultStep];
}

std::optional<double> parseTextScale(QStringView text)
{
    const QByteArray ascii = text.trimmed().toLatin1();
    double value = 0;
    const char* end = ascii.constData() + ascii.size();
    const auto [ptr, ec] = std::from_chars(ascii.constData(), end, value);
    // The whole text must be a number: "1.5x" stops before `end`. from_chars also accepts "inf"
    // and "nan", hence the finite check.
    if (ec != std::errc{} || ptr != end || ascii.isEmpty() || !std::isfinite(value) || value <= 0)
        return std::nullopt;
    return value;
}

double textScaleFactor()
{
    // Read once, on the first call; later changes to the variable have no effect.
    static const double factor =
        parseTextScale(QString::fromLocal8Bit(qgetenv("FELLMARK_TEXT_SCALE"))).value_or(1.0);
    return factor;
}
