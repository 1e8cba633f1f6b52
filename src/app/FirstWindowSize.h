#pragma once
// The window's first size on a desktop: the phone's 393 x 852 where the screen's available area
// (its size less panels and docks) holds it with room for the window's title bar; otherwise the
// phone's shape scaled down to fit, and below 320 pixels wide (where the screens stop laying out
// as designed) 320 wide or the whole available width, and the available height. Logical pixels.
// Thread rule: pure.

#include <QSize>
#include <algorithm>
#include <cmath>

inline constexpr QSize kPhoneWindowSize{393, 852};
/// What a title bar and frame take beyond the available area's top (most desktops: 24 to 37 px).
inline constexpr int kWindowFrameAllowance = 40;
inline constexpr int kNarrowestWindow = 320;

inline QSize firstWindowSize(QSize available)
{
    const int roomWidth = available.width();
    const int roomHeight = available.height() - kWindowFrameAllowance;
    if (roomWidth <= 0 || roomHeight <= 0)
        return kPhoneWindowSize;
    const double scale = std::min({1.0, double(roomWidth) / kPhoneWindowSize.width(),
                                   double(roomHeight) / kPhoneWindowSize.height()});
    const int width = int(std::lround(kPhoneWindowSize.width() * scale));
    const int height = int(std::lround(kPhoneWindowSize.height() * scale));
    if (width >= kNarrowestWindow)
        return {width, height};
    return {std::min(kNarrowestWindow, roomWidth), roomHeight};
}
