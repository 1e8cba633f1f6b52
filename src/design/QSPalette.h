#pragma once
// A colour palette: the 17 named colour roles every view colours itself through, and the few
// colours of particular controls derived from them (switchKnob, switchOffTrack, capsuleHighlight).
//
// Three fixed palettes exist (light, dark, red), each built once on first use and never rebuilt;
// switching the theme only picks another one (QSAppearance). In QML a palette is the value type
// `qsPalette`, passed to every component explicitly as `pal` (never `palette`, which every Qt
// Quick item already has): `color: pal.ink`.
//
// Thread rule: the constants are safe to read from any thread; values are plain data.

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// role, light, dark, red: each a colour text and an opacity (1 = opaque); "white" and "black"
// are the plain white and black.
#define QS_PALETTE_ROLES(X)                                    \
    X(paper, "#F1F3EE", 1, "#0B100E", 1, "#100504", 1)         \
    X(surface, "#FCFCF9", 1, "#17201B", 1, "#1C0907", 1)       \
    X(raised, "#FFFFFF", 1, "#202B24", 1, "#2A100C", 1)        \
    X(ink, "#1C2420", 1, "#F2F5F0", 1, "#FF9E8D", 1)           \
    X(muted, "#5B675E", 1, "#9DAFA3", 1, "#D38C7F", 1)         \
    X(line, "#1C2420", 0.13, "#F2F5F0", 0.13, "#6C352C", 1)    \
    X(soft, "#F6F8F3", 1, "#1C2721", 1, "#32130E", 1)          \
    X(accent, "#1E3A2F", 1, "#FF976A", 1, "#FF9E8D", 1)        \
    X(onAccent, "#F4F7F2", 1, "#26150C", 1, "#220704", 1)      \
    X(focus, "#D0342C", 1, "#FF6B4A", 1, "#FFB3A5", 1)         \
    X(bgSoft, "#E6EBE2", 1, "#141D18", 1, "#180806", 1)        \
    X(surface2, "#F6F8F3", 1, "#1C2721", 1, "#32130E", 1)      \
    X(signal, "#D0342C", 1, "#FF6B4A", 1, "#FF9E8D", 1)        \
    X(tint, "#1E3A2F", 0.09, "#FF976A", 0.13, "#FF9E8D", 0.12) \
    X(glow, "#1E3A2F", 0.10, "#284637", 0.62, "#FF9E8D", 0.08) \
    X(edge, "white", 0.55, "white", 0.16, "#FF9E8D", 0.14)     \
    X(cardShadow, "black", 0.045, "black", 0.34, "black", 0.40)

class QSPalette {
    Q_GADGET
    QML_VALUE_TYPE(qsPalette)

#define QS_PALETTE_PROPERTY(role, ...) Q_PROPERTY(QColor role MEMBER role CONSTANT)
    QS_PALETTE_ROLES(QS_PALETTE_PROPERTY)
    /// An on/off switch's knob: white, except in the red palette, which keeps every light of the
    /// screen red: there the dark `onAccent`, which reads against the accent track and the off one.
    Q_PROPERTY(QColor switchKnob READ switchKnob CONSTANT)
    /// An off switch's track: `muted` at 72 per cent, at least 3:1 against the cards it sits on.
    Q_PROPERTY(QColor switchOffTrack READ switchOffTrack CONSTANT)
    /// The lit rim of filled capsules: white at 28 per cent, in the red palette `focus` at half.
    Q_PROPERTY(QColor capsuleHighlight READ capsuleHighlight CONSTANT)

public:
#define QS_PALETTE_FIELD(role, ...) QColor role;
    QS_PALETTE_ROLES(QS_PALETTE_FIELD)

    static const QSPalette& light();
    static const QSPalette& dark();
    static const QSPalette& red();

    QColor switchKnob() const;
    QColor switchOffTrack() const;
    QColor capsuleHighlight() const;

    /// One role's colour from its text ("#RRGGBB", "white" or "black") and opacity.
    static QColor roleColor(const char* text, double opacity);

    friend bool operator==(const QSPalette&, const QSPalette&) = default;
};
Q_DECLARE_METATYPE(QSPalette)
