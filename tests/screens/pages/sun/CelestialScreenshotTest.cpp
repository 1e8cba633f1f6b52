// The sun page rendered by the real app in both languages: seeded with the disc, with the details
// dialog, without a fix, and live from a recorded NMEA walk.
#include "../PageScreenshot.h"

#include "design/QSPalette.h"
#include "model/TextTable.h"

TEST(CelestialScreenshot, ThroughTheRealApp)
{
    for (Lang lang : {Lang::zh, Lang::en}) {
        const QString code = lang == Lang::en ? "en" : "zh";
        SCOPED_TRACE(code.toStdString());
        // Shared by the four runs of a language. Alone it gives the page without a fix; each other
        // run appends the variables that select its state.
        const QList<std::pair<QString, QString>> base{{"QS_RESET", "1"}, {"QS_PUSH", "celestial"}, {"QS_LANG", code}, {"QS_THEME", "light"}};

        const PageScreenshot seeded = PageScreenshot::run("celestial_seed_" + code, base + QList<std::pair<QString, QString>>{{"QS_SEED", "1"}});
        ASSERT_TRUE(seeded.ran) << seeded.errors.toStdString();
        EXPECT_TRUE(seeded.qmlWarnings.isEmpty()) << seeded.qmlWarnings.join('\n').toStdString();
        const QRectF chart = seeded.box("sun.chart");
        ASSERT_FALSE(chart.isNull());
        // The disc sits at 306, 83 in a drawing of 400 by 240, scaled to the chart's box in the
        // picture. For a chart at the origin measuring 360 by 216 this reads pixel 275, 74. The
        // box is checked first, since a null one would sample the picture's corner.
        const QPoint disc(int(chart.x() + 306 * chart.width() / 400), int(chart.y() + 83 * chart.height() / 240));
        EXPECT_EQ(seeded.image.pixelColor(disc), QSPalette::light().accent);
        EXPECT_TRUE(seeded.showsText("19:54"));

        const PageScreenshot dialog = PageScreenshot::run(
            "celestial_details_" + code, base + QList<std::pair<QString, QString>>{{"QS_SEED", "1"}, {"QS_DIALOG", "sunDetails"}});
        ASSERT_TRUE(dialog.ran) << dialog.errors.toStdString();
        EXPECT_TRUE(dialog.qmlWarnings.isEmpty()) << dialog.qmlWarnings.join('\n').toStdString();
        EXPECT_TRUE(dialog.has("sun.dialog"));
        // The dialog must dim the page behind it. The same pixel near the left edge is compared in
        // both pictures, so no scrim colour is fixed here: a lightness of 240 without the dialog
        // has to fall below 144 with it.
        EXPECT_LT(dialog.image.pixelColor(4, 848).lightness(), seeded.image.pixelColor(4, 848).lightness() * 0.6);

        const PageScreenshot noFix = PageScreenshot::run("celestial_nofix_" + code, base);
        ASSERT_TRUE(noFix.ran) << noFix.errors.toStdString();
        EXPECT_TRUE(noFix.qmlWarnings.isEmpty()) << noFix.qmlWarnings.join('\n').toStdString();
        EXPECT_TRUE(noFix.showsText(::tr(lang, K::fieldNoFixBadge)));
        EXPECT_FALSE(noFix.has("sun.chart"));

        // The replayed walk supplies the position, so the live state is reached through the app's
        // own location path. The path is joined from adjacent literals, which needs
        // FELLMARK_SOURCE_DIR to be a string literal.
        const PageScreenshot live = PageScreenshot::run(
            "celestial_live_" + code,
            base + QList<std::pair<QString, QString>>{{"FELLMARK_POSITION", "replay:" FELLMARK_SOURCE_DIR "/tests/services/providers/walk.nmea"}});
        ASSERT_TRUE(live.ran) << live.errors.toStdString();
        EXPECT_TRUE(live.qmlWarnings.isEmpty()) << live.qmlWarnings.join('\n').toStdString();
        EXPECT_TRUE(live.has("field.sun.live"));
        EXPECT_TRUE(live.showsText(::tr(lang, K::astronomyLiveNotice)));
    }
}
