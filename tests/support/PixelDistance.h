#pragma once
// How far apart two colours are: the largest difference of their red, green and blue levels (0-255).
#include <QColor>
#include <algorithm>
#include <cstdlib>

inline int channelDistance(QColor a, QColor b)
{
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}
