// The altitude page rendered by the real app in both languages: the seeded page with its profile,
// the reference dialog over the page, and the page without a fix.
#include "../PageScreenshot.h"

#include "PixelDistance.h"
#include "design/QSPalette.h"
#include "model/TextTable.h"

// Three runs of the app per language. The seeded run comes first, because its picture is also the
// baseline for the dimming under the dialog.
TEST(AltimeterScreenshot, ThroughTheRealApp)
{
    for (Lang lang : {Lang::zh, Lang::en}) {
        const QString code = lang == Lang::en ? "en" : "zh";
        SCOPED_TRACE(code.toStdString());
        const QSPalette& pal = QSPalette::light();

        // The language code is part of the run's name, which keeps the two languages apart.
        const PageScreenshot seeded = PageScreenshot::run(
            "altimeter_seed_" + code, {{"QS_RESET", "1"}, {"QS_SEED", "1"}, {"QS_PUSH", "altimeter"}, {"QS_LANG", code}, {"QS_THEME", "light"}});
        ASSERT_TRUE(seeded.ran) << seeded.errors.toStdString();
        EXPECT_TRUE(seeded.qmlWarnings.isEmpty()) << seeded.qmlWarnings.join('\n').toStdString();
        const QRectF chart = seeded.box("altitude.chart");
        ASSERT_FALSE(chart.isNull());
        // Chart positions are given in a 400 × 210 design space and scaled to the real box. On a
        // chart 360 wide and 189 high, (200, 94) becomes (180, 84.6), a point on the profile line.
        const QPointF line(chart.x() + 200 * chart.width() / 400, chart.y() + 94 * chart.height() / 210);
        // The tolerance leaves room for antialiasing along the line.
        EXPECT_LE(channelDistance(seeded.image.pixelColor(line.toPoint()), pal.accent), 16);
        // Straight below the line point, near the chart's lower edge, where the tint must differ
        // from the plain card fill taken 4 pixels above the card's bottom.
        const QPointF tint(line.x(), chart.y() + 190 * chart.height() / 210);
        const QRectF card = seeded.box("altitude.profile");
        const QPointF fill(card.center().x(), card.bottom() - 4);
        EXPECT_NE(seeded.image.pixelColor(tint.toPoint()), seeded.image.pixelColor(fill.toPoint()));
        EXPECT_TRUE(seeded.showsText(::tr(lang, K::navAltitude)));
        EXPECT_TRUE(seeded.showsText("1,842 m"));

        const PageScreenshot dialog = PageScreenshot::run(
            "altimeter_reference_" + code, {{"QS_RESET", "1"}, {"QS_SEED", "1"}, {"QS_DIALOG", "reference"}, {"QS_PUSH", "altimeter"}, {"QS_LANG", code}, {"QS_THEME", "light"}});
        ASSERT_TRUE(dialog.ran) << dialog.errors.toStdString();
        EXPECT_TRUE(dialog.qmlWarnings.isEmpty()) << dialog.qmlWarnings.join('\n').toStdString();
        EXPECT_TRUE(dialog.has("reference.dialog"));
        // The same pixel near the left edge in both pictures: a lightness of 240 without the
        // dialog must fall below 144 with it.
        EXPECT_LT(dialog.image.pixelColor(4, 848).lightness(), seeded.image.pixelColor(4, 848).lightness() * 0.6);

        // Without QS_SEED there are no sample values, so the page falls back to the badge and the
        // dash.
        const PageScreenshot noFix = PageScreenshot::run(
            "altimeter_nofix_" + code, {{"QS_RESET", "1"}, {"QS_PUSH", "altimeter"}, {"QS_LANG", code}, {"QS_THEME", "light"}});
        ASSERT_TRUE(noFix.ran) << noFix.errors.toStdString();
        EXPECT_TRUE(noFix.qmlWarnings.isEmpty()) << noFix.qmlWarnings.join('\n').toStdString();
        EXPECT_TRUE(noFix.showsText(::tr(lang, K::fieldNoFixBadge)));
        EXPECT_TRUE(noFix.showsText("—"));
    }
}
