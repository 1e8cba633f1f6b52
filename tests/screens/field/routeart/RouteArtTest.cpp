// The route drawing: its fit into a canvas (worked examples), the thinning, the painter's pixels
// and the painted item's render cache.
#include "screens/field/FieldRouteArt.h"

#include "design/QSShape.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>

namespace {

QSTripPoint pt(double lat, double lon) { return QSTripPoint{lat, lon, std::nullopt, std::nullopt}; }

// Pure, distinct, opaque colours so that every probe names the role it hits.
QSPalette probePalette()
{
    QSPalette p = QSPalette::light();
    p.accent = QColor(255, 0, 0);
    p.surface = QColor(0, 255, 0);
    p.signal = QColor(0, 0, 255);
    p.muted = QColor(128, 128, 128);
    return p;
}

QImage render(const QList<QSSegment>& segments, QSizeF size, double dpr = 1,
              FieldRouteArtStyle style = {probePalette(), Lang::en, std::nullopt, true, true})
{
    QImage image(int(std::ceil(size.width() * dpr)), int(std::ceil(size.height() * dpr)),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    QPainter p(&image);
    paintRouteArt(p, QRectF(QPointF(0, 0), size), segments, style);
    return image;
}

// The colour at a point given in canvas points.
QColor at(const QImage& image, double x, double y)
{
    const double dpr = image.devicePixelRatio();
    return image.pixelColor(int(x * dpr), int(y * dpr));
}

// The pixel at (x, y) shows `colour`: mostly covered, and of that colour (edge pixels are partly
// covered, so only the coverage may vary).
::testing::AssertionResult hits(const QImage& image, double x, double y, const QColor& colour)
{
    const QColor c = at(image, x, y);
    const bool same = c.alpha() >= 96 && std::abs(c.red() - colour.red()) <= 40
                      && std::abs(c.green() - colour.green()) <= 40
                      && std::abs(c.blue() - colour.blue()) <= 40;
    if (same)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "at (" << x << ", " << y << "): " << c.name(QColor::HexArgb).toStdString()
                                         << ", expected " << colour.name().toStdString();
}

struct FitCase {
    const char* name;
    QList<QSSegment> segments;
    QSizeF canvas;
    double scale;
    QPointF start;  // NaN: no start point
    QPointF end;
    double left, bottom;
};

constexpr double none = NAN;

TEST(FieldRouteGeometry, FitsTheWorkedExamples)
{
    const FitCase cases[] = {
        // 0.01 degrees north-south: the longitude span becomes 0.00001.
        {"north-south", {{pt(46.0, 9.0), pt(46.01, 9.0)}}, {48, 48}, 3600, {23.982, 42}, {23.982, 6}, 23.982, 42},
        // 0.02 by 0.01 degrees: 36 wide, 18 tall, centred.
        {"two by one", {{pt(46.0, 9.0), pt(46.01, 9.02)}}, {48, 48}, 1800, {6, 33}, {42, 15}, 6, 33},
        // Level east-west: a fraction of a point below the centre, across the room.
        {"east-west", {{pt(46.0, 9.0), pt(46.0, 9.01)}}, {48, 48}, 3600, {6, 24.018}, {42, 24.018}, 6, 24.018},
        // Coinciding points: the lower-left corner of the centred 36-point square.
        {"coinciding", {{pt(46.5, 9.8), pt(46.5, 9.8), pt(46.5, 9.8)}}, {48, 48}, 3.6e6, {6, 42}, {6, 42}, 6, 42},
        // A canvas of 12 or less has a room of 1 on that axis; the route stays centred.
        {"narrow", {{pt(46.0, 9.0), pt(46.0, 9.01)}}, {12, 48}, 100, {5.5, 24.0005}, {6.5, 24.0005}, 5.5, 24.0005},
        {"narrower", {{pt(46.0, 9.0), pt(46.01, 9.0)}}, {10, 48}, 3600, {4.982, 42}, {4.982, 6}, 4.982, 42},
        // Segment 0 empty: no start; the end is the last point of the last non-empty segment.
        {"empty first segment", {{}, {pt(46.0, 9.0), pt(46.01, 9.02)}, {}}, {48, 48}, 1800, {none, none}, {42, 15}, 6, 33},
        // Two segments: the start on the first, the end on the last of the second.
        {"two segments", {{pt(46.0, 9.0), pt(46.005, 9.01)}, {pt(46.0, 9.015), pt(46.01, 9.02)}}, {48, 48}, 1800, {6, 33}, {42, 15}, 6, 33},
        // Points that are not numbers are not part of the route.
        {"non-finite skipped", {{pt(NAN, 9.0), pt(46.0, 9.0), pt(46.01, INFINITY), pt(46.01, 9.0)}}, {48, 48}, 3600, {23.982, 42}, {23.982, 6}, 23.982, 42},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.name);
        const FieldRouteGeometry g = FieldRouteGeometry::fit(c.segments, c.canvas);
        ASSERT_TRUE(g.hasFit());
        EXPECT_NEAR(g.scale, c.scale, c.scale * 1e-9);
        EXPECT_NEAR(g.left, c.left, 1e-6);
        EXPECT_NEAR(g.bottom, c.bottom, 1e-6);
        if (std::isnan(c.start.x())) {
            EXPECT_FALSE(g.start);
        } else {
            ASSERT_TRUE(g.start);
            EXPECT_NEAR(g.start->x(), c.start.x(), 1e-6);
            EXPECT_NEAR(g.start->y(), c.start.y(), 1e-6);
        }
        ASSERT_TRUE(g.end);
        EXPECT_NEAR(g.end->x(), c.end.x(), 1e-6);
        EXPECT_NEAR(g.end->y(), c.end.y(), 1e-6);
    }
}

TEST(FieldRouteGeometry, FewerThanTwoPointsHaveNoFitButANoteAndTheCentredMarker)
{
    struct {
        QList<QSSegment> segments;
        qsizetype count;
        std::optional<K> note;
    } const cases[] = {
        {{}, 0, K::fieldRouteEmpty},
        {{{}, {}}, 0, K::fieldRouteEmpty},
        {{{pt(NAN, NAN)}}, 0, K::fieldRouteEmpty},
        {{{}, {pt(-33.9, 151.2)}}, 1, K::fieldRouteSingle},
        {{{pt(1, 2)}, {pt(1, 3)}}, 2, std::nullopt},
    };
    for (const auto& c : cases) {
        const FieldRouteGeometry g = FieldRouteGeometry::fit(c.segments, {48, 48});
        EXPECT_EQ(g.pointCount, c.count);
        EXPECT_EQ(g.hasFit(), c.count >= 2);
        EXPECT_EQ(fieldRouteNoteKey(g.pointCount), c.note);
    }
    EXPECT_EQ(FieldRouteMarkers::singleDisc({48, 48}), QRectF(17, 17, 14, 14));
    EXPECT_EQ(FieldRouteMarkers::singleRing({48, 48}), QRectF(15.5, 15.5, 17, 17));
    EXPECT_EQ(FieldRouteMarkers::singleInner({48, 48}), QRectF(21.5, 21.5, 5, 5));
    EXPECT_EQ(FieldRouteMarkers::startDot({10, 20}), QRectF(6.5, 16.5, 7, 7));
    EXPECT_EQ(FieldRouteMarkers::startRing({10, 20}), QRectF(5, 15, 10, 10));
    EXPECT_EQ(FieldRouteMarkers::endDot({10, 20}), QRectF(7, 17, 6, 6));
    EXPECT_EQ(FieldRouteMarkers::endFlag({10, 20}, {48, 48}), QPolygonF({{10, 20}, {10, 10}, {18, 13}, {10, 16}}));
}

TEST(FieldRouteThinning, DropsOnlyPointsCloserThanTheStepAndKeepsEverySegmentsEnds)
{
    // Points 0.3 canvas points apart along a line, then a second segment of three coinciding points.
    QSSegment line;
    for (int i = 0; i <= 40; ++i)
        line.append(pt(46.0, 9.0 + i * 0.0003));
    const QList<QSSegment> segments{line, {}, {pt(46.001, 9.0), pt(46.001, 9.0), pt(46.001, 9.0)}};
    const FieldRouteGeometry g = FieldRouteGeometry::fit(segments, {200, 200});
    const QList<QPolygonF> all = fieldRoutePolylines(segments, g, 0);
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all[0].size(), 41);
    EXPECT_EQ(all[1].size(), 3);

    const double step = 4 * g.scale * 0.0003 - 1e-9;  // every fourth point is far enough
    const QList<QPolygonF> thin = fieldRoutePolylines(segments, g, step);
    ASSERT_EQ(thin.size(), 2);
    EXPECT_EQ(thin[0].size(), 11);
    EXPECT_EQ(thin[0].first(), all[0].first());
    EXPECT_EQ(thin[0].last(), all[0].last());
    for (qsizetype i = 1; i < thin[0].size(); ++i)
        EXPECT_GE(QLineF(thin[0][i - 1], thin[0][i]).length(), step);
    // A segment of coinciding points keeps its first and last: a zero-length line.
    ASSERT_EQ(thin[1].size(), 2);
    EXPECT_EQ(thin[1][0], thin[1][1]);
}

TEST(FieldRouteArtPainter, ProbesTheLineTheMarkersAndTheColours)
{
    // West-bound level line across a 100-point canvas: the start in the east, the end flag west.
    const QList<QSSegment> westward{{pt(46.0, 9.01), pt(46.0, 9.0)}};
    for (const double dpr : {1.0, 3.0}) {
        SCOPED_TRACE(dpr);
        const QImage image = render(westward, {100, 100}, dpr);
        EXPECT_TRUE(hits(image, 50, 50, QColor(255, 0, 0)));    // route in the accent
        EXPECT_EQ(at(image, 50, 46).alpha(), 0);                // 2.4 wide: nothing 4 points off
        EXPECT_TRUE(hits(image, 94, 50, QColor(255, 0, 0)));    // start dot
        EXPECT_TRUE(hits(image, 94, 54.4, QColor(0, 255, 0)));  // its ring in surface
        EXPECT_TRUE(hits(image, 6, 42, QColor(0, 0, 255)));     // flag mast in signal
        EXPECT_TRUE(hits(image, 10, 41.6, QColor(0, 0, 255)));  // towards the tip
        EXPECT_TRUE(hits(image, 6, 50, QColor(0, 0, 255)));     // end dot
        EXPECT_EQ(at(image, 3, 3).alpha(), 0);
    }

    // A route colour takes the line only: the start dot stays accent, the flag signal.
    FieldRouteArtStyle tinted{probePalette(), Lang::en, QColor(255, 255, 0), true, true};
    const QImage yellow = render(westward, {100, 100}, 1, tinted);
    EXPECT_TRUE(hits(yellow, 50, 50, QColor(255, 255, 0)));
    EXPECT_TRUE(hits(yellow, 94, 50, QColor(255, 0, 0)));
    EXPECT_TRUE(hits(yellow, 6, 42, QColor(0, 0, 255)));

    // Without endpoints only the line is drawn.
    FieldRouteArtStyle bare{probePalette(), Lang::en, std::nullopt, false, true};
    const QImage plain = render(westward, {100, 100}, 1, bare);
    EXPECT_TRUE(hits(plain, 50, 50, QColor(255, 0, 0)));
    EXPECT_EQ(at(plain, 6, 42).alpha(), 0);
    EXPECT_EQ(at(plain, 94, 54.4).alpha(), 0);

    // Coinciding points: a zero-length stroke still shows its round cap at (6, 42).
    const QImage dot = render({{pt(46.5, 9.8), pt(46.5, 9.8)}}, {48, 48}, 3, bare);
    EXPECT_TRUE(hits(dot, 6, 42, QColor(255, 0, 0)));
}

// A walk that ends at the top (or right) edge of the room: the 6-point margin is smaller than the
// flag, which then hangs down (or flies left) so that none of it is cut at the drawing's edge.
TEST(FieldRouteArtPainter, TheEndFlagStaysInsideItsDrawing)
{
    struct {
        const char* walk;
        QList<QSSegment> segments;
        QPointF end, mast, tip;  // canvas points: the end, a point of the mast, one near the tip
    } const cases[] = {
        {"ends mid-left", {{pt(46.0, 9.01), pt(46.0, 9.0)}}, {6, 50}, {6, 42}, {10, 41.6}},
        {"ends at the top", {{pt(46.0, 9.0), pt(46.01, 9.0)}}, {49.956, 6}, {49.956, 14}, {53.956, 14.5}},
        {"ends at the top right", {{pt(46.0, 9.0), pt(46.01, 9.01)}}, {94, 6}, {94, 14}, {90, 14.5}},
    };
    const QRect frame(20, 20, 100, 100);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.walk);
        QImage image(frame.width() + 40, frame.height() + 40, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            paintRouteArt(p, QRectF(frame), c.segments, {probePalette(), Lang::en, std::nullopt, true, true});
        }
        int outside = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                outside += !frame.contains(x, y) && qAlpha(image.pixel(x, y)) > 0;
        EXPECT_EQ(outside, 0);
        const QPointF origin = frame.topLeft();
        EXPECT_TRUE(hits(image, (origin + c.end).x(), (origin + c.end).y(), QColor(0, 0, 255)));  // end dot
        EXPECT_TRUE(hits(image, (origin + c.mast).x(), (origin + c.mast).y(), QColor(0, 0, 255)));
        EXPECT_TRUE(hits(image, (origin + c.tip).x(), (origin + c.tip).y(), QColor(0, 0, 255)));
    }
}

TEST(FieldRouteArtPainter, OnePointDrawsTheCentredMarkerAndTheNoteBelowTheTop)
{
    FieldRouteArtStyle tinted{probePalette(), Lang::en, QColor(255, 255, 0), true, false};
    const QImage one = render({{pt(-80, 170)}}, {48, 48}, 3, tinted);
    EXPECT_TRUE(hits(one, 24, 24, QColor(0, 255, 0)));      // inner dot in surface
    EXPECT_TRUE(hits(one, 24, 29.5, QColor(255, 255, 0)));  // the disc takes the route colour
    EXPECT_TRUE(hits(one, 24, 31.7, QColor(0, 255, 0)));    // ring
    EXPECT_EQ(at(one, 24, 34).alpha(), 0);

    auto inkInRows = [](const QImage& image, int from, int to) {
        int ink = 0;
        for (int y = from; y < to; ++y)
            for (int x = 0; x < image.width(); ++x)
                ink += image.pixelColor(x, y).alpha() > 0;
        return ink;
    };
    // The note starts 12 points from the top; nothing above it.
    FieldRouteArtStyle hidden{probePalette(), Lang::en, std::nullopt, false, true};
    const QImage single = render({{pt(1, 1)}}, {120, 60}, 1, hidden);
    EXPECT_EQ(inkInRows(single, 0, 12), 0);
    EXPECT_GT(inkInRows(single, 12, 30), 0);
    const QImage empty = render({}, {120, 60}, 1, hidden);
    EXPECT_GT(inkInRows(empty, 12, 30), 0);
    FieldRouteArtStyle silent{probePalette(), Lang::en, std::nullopt, true, false};
    EXPECT_EQ(inkInRows(render({{}, {}}, {120, 60}, 1, silent), 0, 60), 0);

    // Degenerate canvases draw nothing and do not fail.
    QImage none(1, 1, QImage::Format_ARGB32_Premultiplied);
    none.fill(Qt::transparent);
    QPainter p(&none);
    paintRouteArt(p, QRectF(0, 0, 0, 0), {{pt(1, 1), pt(2, 2)}}, silent);
    p.end();
    EXPECT_EQ(none.pixelColor(0, 0).alpha(), 0);
}

// A 10,000-point walk with about 2 m of GPS noise, as a recording leaves it.
QSSegment noisyWalk(int count)
{
    QRandomGenerator random(7);
    QSSegment walk;
    walk.reserve(count);
    for (int i = 0; i < count; ++i) {
        const double t = i * 0.0012;
        const double noise = 0.00002;  // about 2 m
        walk.append(pt(46.496 + 0.01 * std::sin(t) + noise * (random.generateDouble() - 0.5),
                       9.839 + 0.015 * std::sin(1.7 * t) + noise * (random.generateDouble() - 0.5)));
    }
    return walk;
}

TEST(FieldRouteArtPainter, ThinnedPiecesDrawTheSamePixelsAsOneUnthinnedStroke)
{
    const QList<QSSegment> walk{noisyWalk(10'000)};
    const QSizeF size(301, 108);
    const double dpr = 3;
    FieldRouteArtStyle style{probePalette(), Lang::en, std::nullopt, false, false};
    const QImage fast = render(walk, size, dpr, style);

    QImage reference(fast.size(), QImage::Format_ARGB32_Premultiplied);
    reference.setDevicePixelRatio(dpr);
    reference.fill(Qt::transparent);
    {
        QPainter p(&reference);
        p.setRenderHint(QPainter::Antialiasing);
        const FieldRouteGeometry g = FieldRouteGeometry::fit(walk, size);
        QPainterPath path;
        for (const QPolygonF& line : fieldRoutePolylines(walk, g, 0))
            path.addPolygon(line);
        QPen pen(QColor(255, 0, 0), 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.strokePath(path, pen);
    }
    // Thinning moves the outline by less than a device pixel and the pieces overlap at their
    // ends, so edge pixels differ by a shade; no pixel is inked on one side and blank on the other.
    int opposite = 0, shaded = 0, inked = 0;
    for (int y = 0; y < fast.height(); ++y) {
        for (int x = 0; x < fast.width(); ++x) {
            const int a = fast.pixelColor(x, y).alpha(), b = reference.pixelColor(x, y).alpha();
            inked += b > 0;
            shaded += std::abs(a - b) > 96;
            opposite += (a > 160 && b < 8) || (b > 160 && a < 8);
        }
    }
    EXPECT_GT(inked, 10'000);
    EXPECT_LT(opposite, inked / 1000) << opposite << " of " << inked << ", shaded " << shaded;
    // The probes: a point on the route and one far from it.
    const FieldRouteGeometry g = FieldRouteGeometry::fit(walk, size);
    const QPointF onRoute = g.project(walk[0][5000].lat, walk[0][5000].lon);
    EXPECT_EQ(at(fast, onRoute.x(), onRoute.y()), at(reference, onRoute.x(), onRoute.y()));
    EXPECT_EQ(at(fast, 1, 1), at(reference, 1, 1));
}

// The painted item, drawn straight into an image (no window: device pixel ratio 1).
int paintItem(FieldRouteArt& item, QImage* out = nullptr)
{
    const int before = item.renderCount();
    QImage image(int(item.width()), int(item.height()), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    item.paint(&p);
    p.end();
    if (out)
        *out = image;
    return item.renderCount() - before;
}

TEST(FieldRouteArtItem, DrawsOncePerContentSizeAndColoursAndSharesPictures)
{
    FieldRoutePaintedItem::clearPictureCache();
    QList<QSSegment> segments{{pt(46.0, 9.0), pt(46.01, 9.0), pt(46.01, 9.01)}};
    FieldRouteArt a, b;
    for (FieldRouteArt* item : {&a, &b}) {
        item->setSize({48, 48});
        item->setPal(probePalette());
        item->setLanguage("en");
        item->setRoute(FieldRouteData{segments});
    }
    QImage picture;
    EXPECT_EQ(paintItem(a, &picture), 1);
    EXPECT_TRUE(hits(picture, 6, 24, QColor(255, 0, 0)));  // the route's south-north leg
    EXPECT_EQ(paintItem(a), 0);                            // a repaint (scrolling, a second frame) draws nothing anew
    EXPECT_EQ(paintItem(b), 0);                            // another row showing the same trip shares the picture

    // A capped recording: the oldest point dropped and a new one appended, same count.
    segments[0].removeFirst();
    segments[0].append(pt(46.0, 9.01));
    a.setRoute(FieldRouteData{segments});
    EXPECT_EQ(paintItem(a), 1);

    QSPalette other = probePalette();
    other.accent = QColor(0, 0, 0);
    a.setPal(other);
    EXPECT_EQ(paintItem(a), 1);
    a.setSize({60, 48});
    EXPECT_EQ(paintItem(a), 1);
    a.setShowsEndpoints(false);
    EXPECT_EQ(paintItem(a), 1);
    a.setRouteColor(QColor(1, 2, 3));
    EXPECT_EQ(paintItem(a, &picture), 1);
    EXPECT_TRUE(hits(picture, 30, 6, QColor(1, 2, 3)));

    // A clip to rounded corners (the row's thumbnail) is a picture of its own.
    a.setShowsEndpoints(true);
    a.setRouteColor(QColor());
    a.setRoute(FieldRouteData{{{pt(46.0, 9.0), pt(46.01, 9.01)}}});
    a.setSize({48, 48});
    EXPECT_EQ(paintItem(a, &picture), 1);
    EXPECT_GT(picture.pixelColor(2, 46).alpha(), 0);  // the start ring reaches into the corner
    a.setClipRadius(10);
    EXPECT_EQ(paintItem(a, &picture), 1);
    EXPECT_EQ(picture.pixelColor(2, 46).alpha(), 0);  // cut by the rounded corner
    EXPECT_GT(picture.pixelColor(24, 24).alpha(), 0);

    // A background is the rounded tile a row drew under the item, in the same picture: its pixels
    // are those of the clipped route drawn over that tile, and the corners stay clear.
    const QImage route = picture;
    const QColor tileColour(10, 120, 200);
    a.setBackground(tileColour);
    EXPECT_EQ(paintItem(a, &picture), 1);
    QImage layered(route.size(), QImage::Format_ARGB32_Premultiplied);
    layered.fill(Qt::transparent);
    {
        QPainter p(&layered);
        QSShapeStyle tile;
        tile.radius = 10;
        tile.fill = tileColour;
        paintShape(p, QRectF(0, 0, 48, 48), tile);
        p.drawImage(0, 0, route);
    }
    int worst = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) {
            const QRgb m = picture.pixel(x, y), l = layered.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(m) - qRed(l)), std::abs(qGreen(m) - qGreen(l)),
                              std::abs(qBlue(m) - qBlue(l)), std::abs(qAlpha(m) - qAlpha(l))});
        }
    EXPECT_LE(worst, 1);
    EXPECT_EQ(picture.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(picture.pixelColor(24, 44), tileColour);
    a.setBackground(QColor());

    segments = {{pt(46.0, 9.0), pt(46.01, 9.01), pt(46.01, 9.0)}};
    a.setRoute(FieldRouteData{segments});
    paintItem(a);

    // Setting an equal route, even from other storage, keeps the picture.
    QList<QSSegment> copy{QSSegment(segments[0].begin(), segments[0].end())};
    a.setRoute(FieldRouteData{copy});
    EXPECT_EQ(paintItem(a), 0);
    EXPECT_EQ(a.route().pointCount(), 3);
}

}  // namespace
