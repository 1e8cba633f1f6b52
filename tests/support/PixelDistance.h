#pragma once
// How far apart two colours are: the largest difference of their red, green and blue levels (0-255).
#include <QColor>
#include <QImage>
#include <algorithm>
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
