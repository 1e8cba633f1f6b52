// The share card: its fixed sizes, the colours at known pixels of the 3x file, and texts that
// cannot break it (markup, very long names, empty and huge trips).
#include "screens/pages/FieldShareArtwork.h"

#include "design/QSType.h"
#include "model/StarterContent.h"
#include "screens/field/FieldRouteArt.h"

#include <QPainter>
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>

namespace {

QSTripPoint pt(double lat, double lon, std::optional<double> ele = std::nullopt,
               std::optional<QString> time = std::nullopt)
{
    return QSTripPoint{lat, lon, ele, time};
}

QSTrip walk(const QString& source = QStringLiteral("recorded"))
{
    QSTrip trip;
    trip.id = QStringLiteral("t1");
    trip.name = QStringLiteral("Ridge walk");
    trip.status = QSTripStatus::finished;
    trip.source = source;
    trip.startedAt = QStringLiteral("2024-03-05T08:00:00Z");
    // From the north-west corner of its box, so that the start marker lies under the panel's
    // lightest shade.
    trip.segments = {{pt(46.45, 9.80, 1800, QStringLiteral("2024-03-05T08:00:00Z")),
                      pt(46.42, 9.83, 1900, QStringLiteral("2024-03-05T09:00:00Z")),
                      pt(46.40, 9.85, 2000, QStringLiteral("2024-03-05T10:00:00Z"))}};
    return trip;
}

FieldShareArtwork card(QSTrip trip = walk(), FieldShareStyle style = FieldShareStyle::dusk)
{
    FieldShareArtwork c;
    c.title = trip.name;
    c.trip = std::move(trip);
    c.style = style;
    c.lang = Lang::en;
    return c;
}

// Whether two colours agree within 2 per channel (alpha included).
::testing::AssertionResult near(QColor actual, QColor expected)
{
    const int d = std::max({std::abs(actual.red() - expected.red()), std::abs(actual.green() - expected.green()),
                            std::abs(actual.blue() - expected.blue()),
                            std::abs(actual.alpha() - expected.alpha())});
    if (d <= 2)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual.name(QColor::HexArgb).toStdString() << " is not "
                                         << expected.name(QColor::HexArgb).toStdString();
}

QColor pixel(const QImage& image, int x, int y) { return image.pixelColor(x, y); }

// The start marker's centre in file pixels.
QPoint startPixel(const FieldShareArtwork& c)
{
    const auto layout = FieldShareArtworkLayout::of(c.showsBrand, c.showsMetrics);
    const auto g = FieldRouteGeometry::fit(c.trip.segments, layout.routeFrame.size());
    const QPointF p = (*g.start + layout.routeFrame.topLeft()) * 3;
    return {int(std::floor(p.x())), int(std::floor(p.y()))};
}

}  // namespace

TEST(ShareArtwork, SizeDependsOnlyOnTheSwitches)
{
    struct Case {
        bool brand, metrics;
        QSize pixels;
    };
    const Case cases[] = {
        {true, true, {1050, 1035}}, {false, true, {1050, 951}}, {true, false, {1050, 870}}, {false, false, {1050, 786}}};
    for (const Case& c : cases) {
        for (const Lang lang : {Lang::en, Lang::zh}) {
            FieldShareArtwork a = card();
            a.showsBrand = c.brand;
            a.showsMetrics = c.metrics;
            a.lang = lang;
            a.title = QStringLiteral("标题 Title ") + QString(300, u'W');
            const QImage image = renderShareArtwork(a);
            EXPECT_EQ(image.size(), c.pixels) << c.brand << c.metrics;
            EXPECT_EQ(pixel(image, 0, 0).alpha(), 0);
        }
    }
    // Both flags off: exactly the panel inside the card's padding.
    const auto bare = FieldShareArtworkLayout::of(false, false);
    EXPECT_EQ(bare.panel, QRectF(16, 16, 318, 230));
    EXPECT_EQ(bare.size, QSizeF(350, 262));
}

TEST(ShareArtwork, BackgroundAndPanelColoursOfEachStyle)
{
    struct Case {
        FieldShareStyle style;
        const char* background;
        const char* panel;
    };
    const Case cases[] = {{FieldShareStyle::dusk, "#211A16", "#3C2D25"}, {FieldShareStyle::dawn, "#F7F1E8", "#E8D5BE"}};
    for (const Case& c : cases) {
        const QImage image = renderShareArtwork(card(walk(), c.style));
        EXPECT_TRUE(near(pixel(image, 525, 24), QColor(c.background)));
        EXPECT_TRUE(near(pixel(image, 525, 150), QColor(c.panel)));
    }
    // A sample trip's panel is the ridge picture, in both styles.
    for (const FieldShareStyle style : {FieldShareStyle::dusk, FieldShareStyle::dawn}) {
        QSTrip sample = walk(QStringLiteral("sample"));
        sample.segments = {sampleTrackPoints()};
        const QImage image = renderShareArtwork(card(sample, style));
        EXPECT_FALSE(near(pixel(image, 525, 150), fieldShareColors(style).panel));
        EXPECT_TRUE(near(pixel(image, 525, 24), fieldShareColors(style).background));
    }
}

TEST(ShareArtwork, HidingEndpointsRemovesTheStartMarker)
{
    for (const FieldShareStyle style : {FieldShareStyle::dusk, FieldShareStyle::dawn}) {
        FieldShareArtwork c = card(walk(), style);
        const QPoint start = startPixel(c);
        // The marker under the panel's shade, which at that height is the panel colour at
        // 0.4 x the fraction of the panel's height.
        const QColor accent = (style == FieldShareStyle::dusk ? QSPalette::dark() : QSPalette::light()).accent;
        const QColor panel = fieldShareColors(style).panel;
        const auto layout = FieldShareArtworkLayout::of(true, true);
        const double a = 0.4 * ((start.y() + 0.5) / 3 - layout.panel.top()) / layout.panel.height();
        ASSERT_LT(a, 0.2);
        const QColor marker = QColor::fromRgbF(accent.redF() * (1 - a) + panel.redF() * a,
                                               accent.greenF() * (1 - a) + panel.greenF() * a,
                                               accent.blueF() * (1 - a) + panel.blueF() * a);
        EXPECT_TRUE(near(pixel(renderShareArtwork(c), start.x(), start.y()), marker));
        c.hideEndpoints = true;
        EXPECT_FALSE(near(pixel(renderShareArtwork(c), start.x(), start.y()), marker));
    }
}

TEST(ShareArtwork, SwitchesRemoveTheirParts)
{
    const FieldShareArtwork full = card();
    const QImage withAll = renderShareArtwork(full);
    // The header's row: wordmark ink at its left, none once hidden (the panel moves up instead).
    auto inkIn = [](const QImage& image, QRect r, QColor background) {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += !near(image.pixelColor(x, y), background);
        return n;
    };
    const QColor bg = fieldShareColors(FieldShareStyle::dusk).background;
    EXPECT_GT(inkIn(withAll, QRect(48, 48, 300, 48), bg), 50);
    FieldShareArtwork noMetrics = full;
    noMetrics.showsMetrics = false;
    // The metrics row lies under the panel: 16 + 28 + 230 + 14 pt.
    EXPECT_GT(inkIn(withAll, QRect(48, 864, 900, 100), bg), 50);
    // Without it the card ends 16 pt under the panel: background alone there.
    const QImage without = renderShareArtwork(noMetrics);
    ASSERT_EQ(without.height(), 870);
    EXPECT_EQ(inkIn(without, QRect(90, 825, 870, 30), bg), 0);
}

TEST(ShareArtwork, DateAndSourceLabel)
{
    const QTimeZone utc(0);
    QSTrip trip = walk();
    EXPECT_EQ(fieldShareDateText(trip, Lang::en, utc), "Mar 5");
    EXPECT_EQ(fieldShareDateText(trip, Lang::zh, utc), QString::fromUtf8("3月5日"));
    trip.endedAt = QStringLiteral("not a time");
    EXPECT_EQ(fieldShareDateText(trip, Lang::en, utc), QString::fromUtf8("—"));
    trip.startedAt.reset();
    trip.endedAt.reset();
    EXPECT_EQ(fieldShareDateText(trip, Lang::en, utc), QString::fromUtf8("—"));

    EXPECT_EQ(fieldShareSourceLabel(QStringLiteral("recorded"), Lang::en), "Recorded");
    EXPECT_EQ(fieldShareSourceLabel(QStringLiteral("imported"), Lang::en), "Imported GPX");
    for (const char* source : {"starter", "sample", "other", ""})
        EXPECT_FALSE(fieldShareSourceLabel(QString::fromLatin1(source), Lang::en)) << source;
}

TEST(ShareArtwork, OddTripsAndTitlesDrawWithinTheCard)
{
    QSTrip empty = walk();
    empty.segments = {};
    QSTrip one = walk();
    one.segments = {{pt(46.4, 9.8)}};
    QSTrip same = walk();
    same.segments = {{pt(46.4, 9.8), pt(46.4, 9.8), pt(46.4, 9.8)}};
    QSTrip notFinite = walk();
    notFinite.segments = {{pt(46.4, 9.8, std::nan("")), pt(46.5, 9.9, 1e308)}};
    for (const QSTrip& trip : {empty, one, same, notFinite}) {
        for (const QString& title : {QStringLiteral("<img src=\"http://x/y.png\"><b>x</b>"), QString(100000, u'\u5C71'),
                                     QString()}) {
            FieldShareArtwork a = card(trip);
            a.title = title;
            const QImage image = renderShareArtwork(a);
            EXPECT_EQ(image.size(), QSize(1050, 1035));
            EXPECT_EQ(pixel(image, 0, 0).alpha(), 0);
        }
    }
}

namespace {

// The pixels where two pictures of one size differ.
int differingPixels(const QImage& a, const QImage& b)
{
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

}  // namespace

// The first card of a process equals the next, and text drawn elsewhere in between (at a
// fractional position, in the card's fonts) changes neither.
TEST(ShareArtwork, TheSameCardDrawnTwiceIsTheSamePicture)
{
    for (const auto& [lang, title] : {std::pair{Lang::en, QStringLiteral("Ridge walk")},
                                      std::pair{Lang::zh, QStringLiteral("山脊徒步")}}) {
        FieldShareArtwork a = card();
        a.lang = lang;
        a.title = title;
        const QImage first = renderShareArtwork(a);
        const QImage second = renderShareArtwork(a);
        ASSERT_EQ(first.size(), second.size());
        EXPECT_EQ(differingPixels(first, second), 0) << title.toStdString();

        QImage elsewhere(400, 60, QImage::Format_ARGB32_Premultiplied);
        elsewhere.fill(Qt::transparent);
        QPainter p(&elsewhere);
        p.setFont(QSType::fixedSystemFont(23, QFont::Bold));
        p.drawText(QPointF(3.3, 40), title + QStringLiteral(" 12.5 km"));
        p.end();
        EXPECT_EQ(differingPixels(first, renderShareArtwork(a)), 0) << title.toStdString();
    }
}

TEST(ShareArtwork, TheTitleLeavesTheRoutesMarkersUncovered)
{
    // A walk that starts (or ends) in the south-west corner of its box puts that marker at the
    // panel's bottom-leading corner, where the title block stands.
    const QList<QSTripPoint> southWestFirst = {pt(46.40, 9.80), pt(46.43, 9.84), pt(46.45, 9.85)};
    QList<QSTripPoint> southWestLast = southWestFirst;
    std::reverse(southWestLast.begin(), southWestLast.end());
    const struct {
        const char* name;
        QList<QSTripPoint> points;
        QString title;
        Lang lang;
        qsizetype lines;
    } cases[] = {
        {"start under a one-line title", southWestFirst, QStringLiteral("Ridge walk"), Lang::en, 1},
        {"end under a one-line title", southWestLast, QStringLiteral("Ridge walk"), Lang::en, 1},
        {"start under two lines", southWestFirst, QStringLiteral("A long walk along the ridge to the hut"), Lang::en, 2},
        {"start under a Chinese title", southWestFirst, QStringLiteral("山脊步道"), Lang::zh, 1},
        {"end under two Chinese lines", southWestLast, QStringLiteral("从山脚沿着山脊一直走到山顶的小屋再回来"), Lang::zh, 2},
        {"a single point", {pt(46.40, 9.80)}, QStringLiteral("从山脚沿着山脊一直走到山顶的小屋再回来"), Lang::zh, 2},
    };
    for (const auto& c : cases) {
        for (const FieldShareStyle style : {FieldShareStyle::dusk, FieldShareStyle::dawn}) {
            for (const double scale : {1.0, 3.0}) {
                SCOPED_TRACE(std::string(c.name) + (style == FieldShareStyle::dusk ? " dusk " : " dawn ")
                             + std::to_string(scale));
                QSTrip trip = walk();
                trip.segments = {QSSegment(c.points.begin(), c.points.end())};
                FieldShareArtwork art = card(trip, style);
                art.title = c.title;
                art.lang = c.lang;
                const QRectF frame = fieldShareRouteFrame(art, scale);
                const QList<QRectF> texts = fieldShareTitleBoxes(art, scale);
                ASSERT_EQ(texts.size(), 1 + c.lines);  // the date, then the title's lines
                const FieldRouteGeometry g = FieldRouteGeometry::fit(art.trip.segments, frame.size());
                QList<QRectF> markers;
                if (g.start)
                    markers.append(FieldRouteMarkers::startRing(*g.start));
                if (g.end)
                    markers.append(FieldRouteMarkers::endFlag(*g.end, frame.size()).boundingRect());
                if (!g.hasFit())
                    markers.append(FieldRouteMarkers::singleRing(frame.size()));
                ASSERT_FALSE(markers.isEmpty());
                for (QRectF marker : markers) {
                    marker.translate(frame.topLeft());
                    for (const QRectF& text : texts)
                        EXPECT_FALSE(marker.intersects(text)) << marker.x() << "," << marker.y() << " under "
                                                              << text.x() << "," << text.y();
                }
                // The room above the block is still most of the panel's width.
                EXPECT_EQ(frame.width(), FieldShareArtworkLayout::of(true, true).routeFrame.width());
            }
        }
    }
}

TEST(ShareArtwork, ARouteClearOfTheTitleKeepsThePanelsInset)
{
    // The walk of the other tests starts in the north-west and ends in the south-east, away from
    // the texts: its frame is the panel inset by 16, as designed, even with the endpoints hidden.
    for (const Lang lang : {Lang::en, Lang::zh}) {
        FieldShareArtwork art = card();
        art.lang = lang;
        const QRectF inset = FieldShareArtworkLayout::of(true, true).routeFrame;
        EXPECT_EQ(fieldShareRouteFrame(art), inset);
        art.trip.segments = {{pt(46.40, 9.80), pt(46.45, 9.85)}};
        EXPECT_NE(fieldShareRouteFrame(art), inset);
        art.hideEndpoints = true;
        EXPECT_EQ(fieldShareRouteFrame(art), inset);
    }
}
