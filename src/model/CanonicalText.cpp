#include "model/CanonicalText.h"

namespace {

bool isAscii(QStringView text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

}  // namespace

bool canonicallyEqual(const QString& a, const QString& b)
{
    if (a == b)
        return true;
    // Two different ASCII texts cannot become equal under normalisation.
    if (isAscii(a) && isAscii(b))
        return false;
    return a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

size_t canonicalHash(const QString& text, size_t seed)
{
    if (isAscii(text))
        return qHash(text, seed);
    return qHash(text.normalized(QString::NormalizationForm_C), seed);
}

size_t canonicalHash(double value, size_t seed)
{
    // -0 == 0 numerically, so both must hash as +0.
    return qHash(value == 0 ? 0.0 : value, seed);
}
