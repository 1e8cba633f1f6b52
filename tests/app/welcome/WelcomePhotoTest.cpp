#include "app/WelcomePhoto.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

constexpr double W = 353, H = 338.88;

QImage render(void (*paint)(QPainter&, int), int page)
{
    QImage image(int(W), int(H) + 1, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paint(painter, page);
    return image;
}

QImage overlay(int page)
{
    return render([](QPainter& p, int pg) { paintWelcomeOverlay(p, QRectF(0, 0, W, H), pg); }, page);
}

QPoint px(QPointF fraction, QPointF offset = {}) { return QPointF(fraction.x() * W + offset.x(), fraction.y() * H + offset.y()).toPoint(); }

bool isRed(QRgb c) { return qAlpha(c) > 200 && qRed(c) > 150 && qGreen(c) < 110 && qBlue(c) < 90; }
bool isWhite(QRgb c) { return qAlpha(c) > 240 && qRed(c) > 240 && qGreen(c) > 240 && qBlue(c) > 240; }

QPointF bezier(const WelcomeRoute& r, double t)
{
    const double u = 1 - t;
    return u * u * u * r.start + 3 * u * u * t * r.control1 + 3 * u * t * t * r.control2 + t * t * t * r.end;
}

}  // namespace

TEST(WelcomePhoto, EachPageDrawsItsMarkersAsWhiteDiscsWithARedRing)
{
    for (int page = 0; page < 3; ++page) {
        const QImage image = overlay(page);
        for (const WelcomeMarkerPlace& marker : welcomeOverlay(page).markers) {
            const double r = welcomeMarkerSide / 2 * marker.scale;
            SCOPED_TRACE(marker.symbol.toStdString());
            // Between the symbol (17 px, scaled) and the ring: the white disc.
            EXPECT_TRUE(isWhite(image.pixel(px(marker.centre, {0, r * 0.8}))));
            // The ring is centred on the disc's edge; pixel centres may fall either side of it.
            const auto ringAt = [&](double sign) {
                return isRed(image.pixel(px(marker.centre, {sign * (r - 0.7), 0})))
                       || isRed(image.pixel(px(marker.centre, {sign * (r + 0.3), 0})));
            };
            EXPECT_TRUE(ringAt(1));
            EXPECT_TRUE(ringAt(-1));
            EXPECT_FALSE(isRed(image.pixel(px(marker.centre, {r + 6, -r - 6}))));
        }
    }
    // The first page's single marker is absent from the route pages.
    EXPECT_EQ(qAlpha(overlay(1).pixel(px({0.53, 0.67}))), 0);
    EXPECT_EQ(qAlpha(overlay(2).pixel(px({0.53, 0.67}))), 0);
    // The smaller start marker of the last page: its ring lies inside where a full one would be.
    const QImage last = overlay(2);
    EXPECT_FALSE(isWhite(last.pixel(px({0.21, 0.73}, {0, welcomeMarkerSide / 2 * 0.9}))));
}

TEST(WelcomePhoto, SecondPageRouteIsDashedAndThirdIsSolid)
{
    for (int page : {1, 2}) {
        const WelcomeRoute route = *welcomeOverlay(page).route;
        const QImage image = overlay(page);
        int red = 0, clear = 0;
        // Between the markers only (each covers 21 px around its centre).
        for (double t = 0.2; t <= 0.8; t += 0.005) {
            const QRgb c = image.pixel(px(bezier(route, t)));
            red += isRed(c);
            clear += qAlpha(c) < 40;
        }
        SCOPED_TRACE(page);
        if (route.dashed) {
            EXPECT_GT(red, 20);
            EXPECT_GT(clear, 20);
        } else {
            EXPECT_EQ(clear, 0);
        }
    }
    EXPECT_FALSE(welcomeOverlay(0).route.has_value());
}

TEST(WelcomePhoto, PictureFillsTheRoundedFrameAndTheCornersStayClear)
{
    const QImage image = render([](QPainter& p, int pg) { paintWelcomePhoto(p, QRectF(0, 0, W, H), pg, Qt::black); }, 0);
    EXPECT_EQ(qAlpha(image.pixel(1, 1)), 0);  // cut by the radius-25 corner
    EXPECT_EQ(qAlpha(image.pixel(int(W) - 2, int(H) - 2)), 0);
    EXPECT_EQ(qAlpha(image.pixel(int(W / 2), 4)), 255);  // the ridge picture is there
    EXPECT_EQ(qAlpha(image.pixel(int(W / 4), int(H / 2))), 255);
    const QPoint onDisc = px({0.53, 0.67}, {0, welcomeMarkerSide / 2 * 0.8});
    EXPECT_TRUE(isWhite(image.pixel(onDisc)));

    // The picture part alone leaves the drawing to the item laid over it.
    const QImage picture = render([](QPainter& p, int pg) {
        paintWelcomePhoto(p, QRectF(0, 0, W, H), pg, Qt::black, 1, false);
    },
                                  0);
    EXPECT_EQ(qAlpha(picture.pixel(onDisc)), 255);
    EXPECT_FALSE(isWhite(picture.pixel(onDisc)));
}
