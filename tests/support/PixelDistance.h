#pragma once
// How far apart two colours are: the largest difference of their red, green and blue levels (0-255),
// and how far apart they read: their contrast ratio.
#include <QColor>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstdlib>

inline int channelDistance(QColor a, QColor b)
{
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

/// The largest channelDistance() between two images' pixels at the same place; 256
/// (more than any two colours) when their sizes differ.
inline int imageDistance(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return 256;
    int most = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            most = std::max(most, channelDistance(a.pixelColor(x, y), b.pixelColor(x, y)));
    return most;
}

/// The contrast ratio of two opaque colours (1 to 21), from their relative luminance as the
/// accessibility guidelines define it.
inline double contrastRatio(QColor a, QColor b)
{
    auto luminance = [](QColor c) {
        auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
