/*
 * Checks the colours of the light, dark and red palettes against a table of numbers, then how a
 * theme and the system's darkness decide which palette applies. The table holds pointers to
 * palette members, so the same rows can be read against each palette. The theme tests begin with
 * the plain choice made by chooseTheme() and go on to QSAppearance, which follows the
 * application's palette as it changes. That last test replaces the application-wide palette and
 * has to put the old one back.
 */
#include "design/QSAppearance.h"
#include "design/QSPalette.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// `role` is a pointer to a member, so `palette.*role` picks the same colour out of any palette.
// Colours are written as 0xRRGGBB with the opacity apart, from 0 to 1.
struct RoleValue {
    QColor QSPalette::*role;
    const char* name;
    QRgb light;
    double lightAlpha;
    QRgb dark;
    double darkAlpha;
    QRgb red;
    double redAlpha;
};

// The palette table, written out as numbers.
const RoleValue kRoles[] = {
    {&QSPalette::paper, "paper", 0xF1F3EE, 1, 0x0B100E, 1, 0x100504, 1},
    {&QSPalette::surface, "surface", 0xFCFCF9, 1, 0x17201B, 1, 0x1C0907, 1},
    {&QSPalette::raised, "raised", 0xFFFFFF, 1, 0x202B24, 1, 0x2A100C, 1},
    {&QSPalette::ink, "ink", 0x1C2420, 1, 0xF2F5F0, 1, 0xFF9E8D, 1},
    {&QSPalette::muted, "muted", 0x5B675E, 1, 0x9DAFA3, 1, 0xD38C7F, 1},
    {&QSPalette::line, "line", 0x1C2420, 0.13, 0xF2F5F0, 0.13, 0x6C352C, 1},
    {&QSPalette::soft, "soft", 0xF6F8F3, 1, 0x1C2721, 1, 0x32130E, 1},
    {&QSPalette::accent, "accent", 0x1E3A2F, 1, 0xFF976A, 1, 0xFF9E8D, 1},
    {&QSPalette::onAccent, "onAccent", 0xF4F7F2, 1, 0x26150C, 1, 0x220704, 1},
    {&QSPalette::focus, "focus", 0xD0342C, 1, 0xFF6B4A, 1, 0xFFB3A5, 1},
    {&QSPalette::bgSoft, "bgSoft", 0xE6EBE2, 1, 0x141D18, 1, 0x180806, 1},
    {&QSPalette::surface2, "surface2", 0xF6F8F3, 1, 0x1C2721, 1, 0x32130E, 1},
    {&QSPalette::signal, "signal", 0xD0342C, 1, 0xFF6B4A, 1, 0xFF9E8D, 1},
    {&QSPalette::tint, "tint", 0x1E3A2F, 0.09, 0xFF976A, 0.13, 0xFF9E8D, 0.12},
    {&QSPalette::glow, "glow", 0x1E3A2F, 0.10, 0x284637, 0.62, 0xFF9E8D, 0.08},
    {&QSPalette::edge, "edge", 0xFFFFFF, 0.55, 0xFFFFFF, 0.16, 0xFF9E8D, 0.14},
    {&QSPalette::cardShadow, "cardShadow", 0x000000, 0.045, 0x000000, 0.34, 0x000000, 0.40},
};

void expectColor(const QColor& actual, QRgb rgb, double alpha, const char* what)
{
    // QColor::rgb() sets the top byte to 0xFF, while the table leaves it 0; the mask drops it, so
    // that 0xFFF1F3EE and 0xF1F3EE compare equal.
    EXPECT_EQ(actual.rgb() & 0xFFFFFF, rgb & 0xFFFFFF) << what;
    // QColor keeps alpha in 16 bits, so 0.13 comes back very slightly off. The tolerance allows
    // for that but not for rounding to 8 bits: 33 / 255 is 0.1294, about 0.0006 away.
    EXPECT_NEAR(actual.alphaF(), alpha, 1e-4) << what;
}

TEST(QSPalette, EveryRoleHasItsValueInEachPalette)
{
    // A new role needs a row in the table and a new count here.
    static_assert(sizeof(kRoles) / sizeof(kRoles[0]) == 17);
    for (const RoleValue& r : kRoles) {
        expectColor(QSPalette::light().*r.role, r.light, r.lightAlpha, r.name);
        expectColor(QSPalette::dark().*r.role, r.dark, r.darkAlpha, r.name);
        expectColor(QSPalette::red().*r.role, r.red, r.redAlpha, r.name);
    }
}

TEST(QSPalette, RedPaletteIsRedButForItsShadowAndHasAnOpaqueLine)
{
    for (const RoleValue& r : kRoles) {
        // The shadow is black, and 0 > 0 would fail the strict comparisons below.
        if (r.role == &QSPalette::cardShadow)
            continue;
        const QColor c = QSPalette::red().*r.role;
        EXPECT_GT(c.red(), c.green()) << r.name;
        EXPECT_GT(c.red(), c.blue()) << r.name;
    }
    // The red line colour is opaque, where the light one has an opacity of 0.13, about 33 of 255.
    EXPECT_EQ(QSPalette::red().line.alpha(), 255);
    EXPECT_LT(QSPalette::light().line.alpha(), 255);
}

TEST(QSTheme, ChoosesPaletteAndForcedScheme)
{
    struct Case {
        QSTheme theme;
        bool systemDark;
        const QSPalette* palette;
        std::optional<QSColorScheme> scheme;
    };
    // The light and dark themes are paired with a system set the other way, to show that they
    // override it. The red theme gives the same palette with either setting and forces the dark
    // scheme, and the system theme forces none.
    const Case cases[] = {
        {QSTheme::system, false, &QSPalette::light(), std::nullopt},
        {QSTheme::system, true, &QSPalette::dark(), std::nullopt},
        {QSTheme::light, true, &QSPalette::light(), QSColorScheme::light},
        {QSTheme::dark, false, &QSPalette::dark(), QSColorScheme::dark},
        {QSTheme::red, false, &QSPalette::red(), QSColorScheme::dark},
        {QSTheme::red, true, &QSPalette::red(), QSColorScheme::dark},
    };
    for (const Case& c : cases) {
        const QSThemeChoice choice = chooseTheme(c.theme, c.systemDark);
        // This compares addresses, not colours: the choice must point at the very object that
        // light(), dark() or red() returns, and these must return the same one at each call.
        EXPECT_EQ(choice.palette, c.palette) << rawText(c.theme) << c.systemDark;
        EXPECT_EQ(choice.forcedScheme, c.scheme) << rawText(c.theme) << c.systemDark;
    }
}

TEST(QSAppearance, FollowsTheApplicationPaletteAndReadsThemesByRawText)
{
    // The palette belongs to the whole application, so it is kept here and restored at the end for
    // the tests that run after this one.
    const QPalette original = QGuiApplication::palette();
    QPalette light;
    // The two palettes are given different Window colours and nothing else, so that colour alone
    // has to tell light from dark.
    light.setColor(QPalette::Window, QColor(0xEF, 0xEF, 0xEF));
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x22));
    EXPECT_FALSE(paletteLooksDark(light));
    EXPECT_TRUE(paletteLooksDark(dark));

    QGuiApplication::setPalette(light);
    // Created while the light palette is in place, so the switch to dark below is the first change
    // it can report.
    QSAppearance appearance;
    QSignalSpy changed(&appearance, &QSAppearance::systemDarkChanged);
    EXPECT_FALSE(appearance.systemDark());

    QGuiApplication::setPalette(dark);
    EXPECT_TRUE(appearance.systemDark());
    // One switch of palette must give exactly one signal, not one for each colour or a repeat.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(QSAppearance::paletteFor("system", appearance.systemDark()), QSPalette::dark());
    EXPECT_TRUE(QSAppearance::isDarkFor("red", false));
    EXPECT_FALSE(QSAppearance::isDarkFor("light", true));
    EXPECT_EQ(QSAppearance::forcedSchemeFor("system"), QString());
    EXPECT_EQ(QSAppearance::forcedSchemeFor("red"), "dark");
    // Raw texts are exact: another case or an empty text is no theme, so the system decides.
    EXPECT_EQ(QSAppearance::paletteFor("Dark", false), QSPalette::light());
    EXPECT_EQ(QSAppearance::paletteFor("", true), QSPalette::dark());
    EXPECT_EQ(QSAppearance::paletteFor("red", false), QSPalette::red());

    // The way back is checked as well, so darkness is not something that only switches on.
    QGuiApplication::setPalette(light);
    EXPECT_FALSE(appearance.systemDark());
    EXPECT_EQ(QSAppearance::paletteFor("system", appearance.systemDark()), QSPalette::light());
    // The checks in this test are all EXPECT, which carry on after a failure, so a failed one does
    // not skip this line. An ASSERT above would return early and leave the changed palette in
    // place.
    QGuiApplication::setPalette(original);
}

}  // namespace
