// The trip detail and share pages in the real window: the share page's pills and switches change
// the preview, which lies on its shadow, the save opens our sheet and closing it (Escape or its
// button) clears the file; the detail page's preview card, export block, route card, tiles and
// running buttons as laid out. No QML warning anywhere.
#include "PixelDistance.h"
#include "QmlWindow.h"
#include "StateFixture.h"

#include "app/AppShell.h"
#include "design/QSPalette.h"

#include <QQuickItem>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>
#include <tuple>
#include <utility>

namespace {

// Runs the whole app shell on a fixture's document and works its QML window by object names. The
// document is filled before TripPage is built, since the constructor sets the fixture up; later
// changes go through the shell's state. open() writes the route and waits for the page, after
// which a test clicks, measures items in scene coordinates or samples pixels of the drawn window.
// Two tests need no shell and load single components into a QmlWindow. Each test ends its windows
// with a check that QML printed no warning.
struct TripPage {
    explicit TripPage(StateFixture& f) : shell(f.setup()), w(shell.engine(), [this] { return shell.load(); }) {}

    // Replaces the selected tab's whole path with this one route and returns the item called name,
    // or null if it does not turn up within 3 seconds. The expectations inside do not stop a test,
    // so callers wrap the call in ASSERT_TRUE before using what it opened.
    QQuickItem* open(const Route& route, const QString& name)
    {
        shell.state().shell().setCurrentPath({route});
        QQuickItem* found = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] { return (found = w.find(name, true)) != nullptr; }, 3000)) << name.toStdString();
        // The push's transition ends before anything is tapped.
        const QString stack = "stack." + MainTabs::id(shell.state().shell().selectedTab());
        EXPECT_TRUE(QTest::qWaitFor([&] { QQuickItem* s = w.find(stack); return s && !s->property("busy").toBool(); }, 3000));
        return found;
    }

    // Has to stay ahead of w: members are built in this order and destroyed in reverse, so the
    // window is made from a living engine and goes before it.
    AppShell shell;
    QmlWindow w;
};

}  // namespace

TEST(TripSharePage, PillsAndSwitchesChangeThePreviewAndSaveOpensTheSheet)
{
    // The save button writes a picture file; test mode keeps it out of the user's own folders.
    QStandardPaths::setTestModeEnabled(true);
    StateFixture f;
    f.document.trips = {tripWithPoints("t1", "Ridge walk", 3)};
    TripPage p(f);
    ASSERT_TRUE(p.open(Route::tripShare("t1"), "field.share.preview"));
    QQuickItem* dusk = p.w.find("field.share.style.dusk", true);
    QQuickItem* dawn = p.w.find("field.share.style.dawn", true);
    ASSERT_TRUE(dusk && dawn);
    EXPECT_TRUE(dusk->property("selected").toBool());
    EXPECT_FALSE(dawn->property("selected").toBool());

    QQuickItem* preview = p.w.find("field.share.preview", true);
    const double fullHeight = preview->height();
    EXPECT_DOUBLE_EQ(fullHeight, 345);
    // The preview lies on its shadow: black at 0.18 for dusk, reaching below the card (8 down,
    // 14 of blur); the page's paper beside it.
    {
        // 5 below the card is well within the shadow's reach. The paper is sampled at the same
        // height, 2 from the window's left edge, so the two points differ only in their distance
        // from the card.
        const QPointF below = preview->mapToScene(QPointF(preview->width() / 2, preview->height() + 5));
        const QColor shade = p.w.pixel(below);
        const QColor paper = p.w.pixel(QPointF(2, below.y()));
        EXPECT_GE(paper.lightness() - shade.lightness(), 10) << shade.name().toStdString() << " on " << paper.name().toStdString();
        EXPECT_DOUBLE_EQ(preview->property("shadowOpacity").toDouble(), 0.18);
    }
    // Hiding the stats takes 55 off the card (345 to 290) and hiding the brand another 28 (290 to
    // 262). Each height is read only once the window is still.
    p.w.click("field.share.hideStats");
    ASSERT_TRUE(p.w.waitUntilStill());
    EXPECT_DOUBLE_EQ(preview->height(), 290);
    p.w.click("field.share.hideBrand");
    ASSERT_TRUE(p.w.waitUntilStill());
    EXPECT_DOUBLE_EQ(preview->height(), 262);

    p.w.click("field.share.style.dusk");  // re-tapping the selected pill changes nothing
    EXPECT_TRUE(dusk->property("selected").toBool());
    p.w.click("field.share.style.dawn");
    ASSERT_TRUE(p.w.waitUntilStill());
    EXPECT_TRUE(dawn->property("selected").toBool());
    EXPECT_DOUBLE_EQ(preview->property("shadowOpacity").toDouble(), 0.06);
    // A point inside the card, 8 below its top edge, now in dawn's colour. The three channel
    // differences are summed and may reach 6: F5 F0 E7 against F7 F1 E8 gives 2 + 1 + 1 = 4 and
    // passes.
    const QPointF corner = preview->mapToScene(QPointF(175, 8));
    const QColor probe = p.w.pixel(corner);
    EXPECT_LE(std::abs(probe.red() - 0xF7) + std::abs(probe.green() - 0xF1) + std::abs(probe.blue() - 0xE8), 6)
        << probe.name().toStdString();

    // Escape closes the open sheet and keeps the page; the sheet's own button closes it too.
    p.w.click("field.share.save");
    ASSERT_TRUE(p.w.waitFor("field.share.sheet"));
    p.w.key(Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return p.w.find("field.share.sheet", true) == nullptr; }, 1000));
    // open() left exactly one route, so a size of 1 means that Escape was used up by the sheet and
    // did not go back a page as well.
    EXPECT_EQ(p.shell.state().shell().currentPath().size(), 1);
    p.w.click("field.share.save");
    ASSERT_TRUE(p.w.waitFor("field.share.sheet"));
    p.w.click("field.share.sheet.close");
    EXPECT_TRUE(QTest::qWaitFor([&] { return p.w.find("field.share.sheet", true) == nullptr; }, 1000));
    p.w.expectNoWarnings();
}

TEST(TripSharePage, EachStyleSwatchStandsOutFromItsPillInEveryTheme)
{
    // The swatches keep the cards' own colours; the dark dusk swatch on the dark theme's pill was
    // all but invisible. Some part of each swatch (its ring) reads at 3:1 against the pill.
    for (const char* theme : {"light", "dark", "red"}) {
        for (const char* selected : {"false", "true"}) {
            // A new window for each of the six pairs of theme and selection, so a warning is
            // reported under the pair that caused it.
            QmlWindow h;
            QQuickItem* root = h.load(QStringLiteral(R"(
Row {
    width: 300
    FieldShareStyleOption { objectName: "dusk"; width: 150; pal: QSAppearance.%1; swatch: "#2B211B"; text: "Dusk"; selected: %2 }
    FieldShareStyleOption { objectName: "dawn"; width: 150; pal: QSAppearance.%1; swatch: "#D9B18C"; text: "Dawn"; selected: %2 }
})")
                                          .arg(QLatin1String(theme), QLatin1String(selected))
                                          .toUtf8());
            ASSERT_NE(root, nullptr);
            h.show();
            const QImage image = h.grab();
            for (const char* name : {"dusk", "dawn"}) {
                SCOPED_TRACE(std::string(theme) + " " + name + (selected[0] == 't' ? " selected" : ""));
                QQuickItem* option = h.find(name);
                QQuickItem* swatch = nullptr;
                // The swatch has no object name. It is taken to be the rectangle among the
                // children of the content item's first child; if there are several, the last one
                // wins, so another rectangle added after it would be measured instead.
                for (QQuickItem* item : option->property("contentItem").value<QQuickItem*>()->childItems().first()->childItems())
                    if (item->inherits("QQuickRectangle"))
                        swatch = item;
                ASSERT_NE(swatch, nullptr);
                // The pill's own colour, read 6 in from its left edge at half height. That spot
                // has to stay free of swatch and text, or the ratios below compare with the wrong
                // colour.
                const QColor pill = image.pixelColor(option->mapToScene(QPointF(6, option->height() / 2)).toPoint());
                // Rounded outwards to whole pixels, so pixels of the pill may fall inside the box.
                // They do no harm: their ratio to the pill is 1 and cannot raise the maximum.
                // QRect's bottom and right are the last pixels inside it, hence the <= in both
                // loops.
                const QRect box = swatch->mapRectToScene(swatch->boundingRect()).toAlignedRect();
                double most = 0;
                for (int y = box.top(); y <= box.bottom(); ++y)
                    for (int x = box.left(); x <= box.right(); ++x)
                        most = std::max(most, contrastRatio(image.pixelColor(x, y), pill));
                EXPECT_GE(most, 3.0) << "pill " << qPrintable(pill.name());
            }
            h.expectNoWarnings();
        }
    }
}

TEST(TripDetailPage, PreviewCardAndExportBlock)
{
    QStandardPaths::setTestModeEnabled(true);
    StateFixture f;
    f.document.trips = {tripWithPoints("t1", "Ridge walk", 3)};
    f.document.trips[0].source = "imported";
    TripPage p(f);
    ASSERT_TRUE(p.open(Route::tripDetail("t1"), "field.detail.export"));
    // A stored trip, imported or not, is no preview: neither note shows and the export button is
    // at full strength.
    EXPECT_EQ(p.w.find("field.preview.note", true), nullptr);
    EXPECT_EQ(p.w.find("field.detail.exportNote", true), nullptr);
    QQuickItem* exportButton = p.w.find("field.detail.export", true);
    EXPECT_TRUE(exportButton->isEnabled());
    EXPECT_DOUBLE_EQ(exportButton->opacity(), 1.0);

    // The preview starts while the window is already running, and its id is known only from then
    // on, so its page is opened in a second step.
    p.shell.state().document().startSamplePreview();
    const QString preview = p.shell.state().document().previewTrip()->id;
    ASSERT_TRUE(p.open(Route::tripDetail(preview), "field.preview.keep"));
    EXPECT_TRUE(p.w.find("field.preview.note", true));
    QQuickItem* disabled = p.w.find("field.detail.export", true);
    ASSERT_TRUE(disabled);
    // For a preview the button stays in place but is disabled and faded to 0.55, and a note
    // appears with it.
    EXPECT_FALSE(disabled->isEnabled());
    EXPECT_DOUBLE_EQ(disabled->opacity(), 0.55);
    EXPECT_TRUE(p.w.find("field.detail.exportNote", true));
    p.w.expectNoWarnings();
}

TEST(TripDetailPage, RouteCardTilesAndRunningButtonsAsLaidOut)
{
    StateFixture f;
    f.document.prefs.language = Lang::zh;
    // t1 has the points for the route card and the tiles. The other two are both active and differ
    // in source, which decides their buttons: toggle and finish for the recorded one, addPoint and
    // finishWalk for the imported one.
    f.document.trips = {tripWithPoints("t1", "Ridge walk", 3),
                        tripOf("rec", "recorded", QSTripStatus::active), tripOf("walk", "imported", QSTripStatus::active)};
    f.document.activeTripId = QStringLiteral("rec");
    TripPage p(f);
    ASSERT_TRUE(p.open(Route::tripDetail("t1"), "field.detail.route"));
    // A missing item gives an empty rectangle, so a check such as the height of 210 fails with a
    // message instead of crashing on a null pointer.
    const auto rect = [&](const char* name) {
        QQuickItem* item = p.w.find(name, true);
        return item ? item->mapRectToScene(item->boundingRect()) : QRectF();
    };
    // The drawing is 210 high, 16 in from every edge of its card (which starts 12 below the cover).
    const QRectF cover = rect("field.detail.cover");
    const QRectF route = rect("field.detail.route");
    EXPECT_DOUBLE_EQ(route.top(), cover.bottom() + 12 + 16);
    EXPECT_DOUBLE_EQ(route.height(), 210);
    EXPECT_DOUBLE_EQ(route.left(), cover.left() + 16);
    EXPECT_DOUBLE_EQ(route.width(), cover.width() - 32);
    // Each row's two tiles share a centre line.
    for (const auto& [left, right] : {std::pair{"field.detail.distance", "field.detail.ascent"},
                                      std::pair{"field.detail.duration", "field.detail.points"}}) {
        SCOPED_TRACE(left);
        EXPECT_DOUBLE_EQ(rect(left).center().y(), rect(right).center().y());
    }

    // The running trip's two buttons share the row equally, whatever their labels.
    for (const auto& [trip, first, second] : {std::tuple{"rec", "field.detail.toggle", "field.detail.finish"},
                                              std::tuple{"walk", "field.detail.addPoint", "field.detail.finishWalk"}}) {
        SCOPED_TRACE(trip);
        // The trip is made the active one before its page opens, because these buttons belong to a
        // running trip.
        p.shell.state().document().setActiveTripId(QString::fromLatin1(trip));
        ASSERT_TRUE(p.open(Route::tripDetail(trip), first));
        const QRectF a = rect(first), b = rect(second);
        const QRectF row = rect("field.detail.cover");
        // Whole-pixel widths cannot always be equal: a row 361 wide leaves 353 after the gap of 8,
        // which splits into 176 and 177. Together with the gap they must still fill the row
        // exactly.
        EXPECT_NEAR(a.width(), b.width(), 1);  // whole pixels
        EXPECT_DOUBLE_EQ(a.width() + 8 + b.width(), row.width());
    }
    p.w.expectNoWarnings();
}

// The tiles of one row are equally high and their values on one baseline in both languages,
// though a duration in Chinese is set partly in the Chinese font.
TEST(TripDetailPage, TilesOfOneRowAreEquallyHighInBothLanguages)
{
    for (const Lang language : {Lang::en, Lang::zh}) {
        SCOPED_TRACE(language == Lang::en ? "English" : "Chinese");
        StateFixture f;
        f.document.prefs.language = language;
        QSTrip trip = tripWithPoints("t1", "Ridge walk", 3);
        for (int i = 0; i < 3; ++i) {
            // The points rise 1800, 1850, 1900 at 08:00, 08:02 and 08:04, so ascent and duration
            // both have a value to show. The time pattern holds one digit after its zero, which is
            // enough up to 2 * i = 8.
            trip.segments[0][i].ele = 1800 + 50 * i;
            trip.segments[0][i].time = QStringLiteral("2026-06-30T08:0%1:00Z").arg(2 * i);
        }
        f.document.trips = {trip};
        TripPage p(f);
        ASSERT_TRUE(p.open(Route::tripDetail("t1"), "field.detail.route"));
        for (const auto& [left, right] : {std::pair{"field.detail.distance", "field.detail.ascent"},
                                          std::pair{"field.detail.duration", "field.detail.points"}}) {
            SCOPED_TRACE(left);
            QQuickItem* a = p.w.find(left, true);
            QQuickItem* b = p.w.find(right, true);
            ASSERT_TRUE(a && b);
            EXPECT_EQ(a->height(), b->height());
            QQuickItem* va = findIn(a, "value", true);
            QQuickItem* vb = findIn(b, "value", true);
            ASSERT_TRUE(va && vb);
            // baselineOffset counts from the top of each text item. Mapped to the scene, the two
            // baselines can be compared even if the items start at different heights.
            EXPECT_DOUBLE_EQ(va->mapToScene(QPointF(0, va->baselineOffset())).y(),
                             vb->mapToScene(QPointF(0, vb->baselineOffset())).y());
        }
        QQuickItem* duration = findIn(p.w.find("field.detail.duration", true), "value", true);
        // Makes sure that the duration really contains a Chinese character; without one the
        // baseline check would not have met the mixed fonts at all.
        if (language == Lang::zh) {
            EXPECT_TRUE(duration->property("text").toString().contains(QString::fromUtf8("分")))
                << duration->property("text").toString().toStdString();
        }
        p.w.expectNoWarnings();
    }
}

TEST(TripDetailPage, AStatTilesLabelWrapsItsValueStaysOnOneLine)
{
    QmlWindow w;
    // Both tiles are 150 wide and differ only in their texts. A Row leaves its children their own
    // heights, so the short tile serves as the measure for the long one.
    w.load(R"(Row {
        spacing: 10
        FieldStatTile { objectName: "short"; width: 150; pal: QSAppearance.light; label: "Time"; value: "1 h 5 min" }
        FieldStatTile { objectName: "long"; width: 150; pal: QSAppearance.light; label: "A label much longer than the tile is wide"; value: "12,345,678 km" }
    })");
    QQuickItem* shortTile = w.find("short");
    QQuickItem* longTile = w.find("long");
    ASSERT_TRUE(shortTile && longTile);
    QQuickItem* label = findIn(longTile, "label", true);
    QQuickItem* value = findIn(longTile, "value", true);
    ASSERT_TRUE(label && value);
    // Wrapped and complete: at least two lines with nothing cut off. The value keeps to one line,
    // so the extra height checked below comes from the label.
    EXPECT_GE(label->property("lineCount").toInt(), 2);
    EXPECT_FALSE(label->property("truncated").toBool());
    EXPECT_EQ(value->property("lineCount").toInt(), 1);
    EXPECT_GT(longTile->height(), shortTile->height());
    w.expectNoWarnings();
}
