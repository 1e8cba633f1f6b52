/*
 * Expands the role table once per theme, each time with a macro that picks that theme's text and
 * opacity columns. Each palette is a function-local static, so the first call builds it and later
 * calls return the same object. The colours of particular controls are computed from the roles at
 * each call.
 */
#include "design/QSPalette.h"

#include "design/ColorHex.h"

#include <cstring>

QColor QSPalette::roleColor(const char* text, double opacity)
{
    QColor color = std::strcmp(text, "white") == 0   ? QColor(Qt::white)
                   : std::strcmp(text, "black") == 0 ? QColor(Qt::black)
                                                     : colorFromHex(QString::fromLatin1(text));
    // Replaces the alpha the colour came with, so the table's opacity alone decides it.
    color.setAlphaF(float(opacity));
    return color;
}

const QSPalette& QSPalette::light()
{
#define QS_PALETTE_LIGHT(role, lightHex, lightAlpha, ...) p.role = roleColor(lightHex, lightAlpha);
    static const QSPalette palette = [] {
        QSPalette p;
        QS_PALETTE_ROLES(QS_PALETTE_LIGHT)
        return p;
    }();
    return palette;
}

const QSPalette& QSPalette::dark()
{
#define QS_PALETTE_DARK(role, lh, la, darkHex, darkAlpha, ...) p.role = roleColor(darkHex, darkAlpha);
    static const QSPalette palette = [] {
        QSPalette p;
        QS_PALETTE_ROLES(QS_PALETTE_DARK)
        return p;
    }();
    return palette;
}

const QSPalette& QSPalette::red()
{
#define QS_PALETTE_RED(role, lh, la, dh, da, redHex, redAlpha) p.role = roleColor(redHex, redAlpha);
    static const QSPalette palette = [] {
        QSPalette p;
        QS_PALETTE_ROLES(QS_PALETTE_RED)
        return p;
    }();
    return palette;
}

QColor QSPalette::switchKnob() const
{
    // Compares the roles, not addresses, so a copy of the red palette still counts as red.
    return *this == red() ? onAccent : QColor(Qt::white);
}

QColor QSPalette::switchOffTrack() const
{
    QColor track = muted;
    track.setAlphaF(0.72f);
    return track;
}

QColor QSPalette::capsuleHighlight() const
{
    if (*this == red()) {
        QColor rim = focus;
        rim.setAlphaF(0.5f);
        return rim;
    }
    return QColor::fromRgbF(1, 1, 1, 0.28f);
}
