#include "design/QSShadow.h"

#include "design/QSShape.h"

#include <QCache>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace {

// floor(sum / window) by a multiply and a shift, exact for every sum a box pass makes (at most
// 255 * window) while 255 * window * window < 2^Shift: in 32 bits (which the compiler can run on
// several columns at once) for windows up to 256 pixels, in 64 bits beyond (far beyond any image
// that can be allocated).
template <typename Int, int Shift> class WindowMean {
public:
    explicit WindowMean(int window) : m_factor(Int((std::uint64_t(1) << Shift) / std::uint64_t(window) + 1)) {}
    uchar operator()(std::uint32_t sum) const { return uchar((Int(sum) * m_factor) >> Shift); }

private:
    Int m_factor;
};
using NarrowMean = WindowMean<std::uint32_t, 24>;
using WideMean = WindowMean<std::uint64_t, 48>;
constexpr int kNarrowWindow = 256;

// One box pass along a line of `count` values into `out`: each value becomes the mean of the
// `2 * radius + 1` around it (rounded down), values beyond the ends counting as 0. `in` holds the
// line with `radius` zeros before and after it, so no read needs a bounds check.
template <typename Mean> void boxPassAlong(const uchar* in, uchar* out, int count, int radius, const Mean& mean)
{
    std::uint32_t sum = 0;
    for (int i = 0; i < 2 * radius; ++i)
        sum += in[i];
    for (int x = 0; x < count; ++x) {
        sum += in[x + 2 * radius];
        out[x] = mean(sum);
        sum -= in[x];
    }
}

// The same pass down every column at once, from `src` into `dst` (rows `stride` bytes apart):
// one running sum per column, moved a whole row at a time, so the reads go along the rows. Rows
// beyond the ends are read from `zeros`.
template <typename Mean>
void boxPassDown(const uchar* src, uchar* dst, int width, int height, qsizetype stride, int radius, const Mean& mean,
                 std::vector<std::uint32_t>& sums, const uchar* zeros)
{
    sums.assign(std::size_t(width), 0);
    std::uint32_t* sum = sums.data();
    auto row = [&](int y) { return y >= 0 && y < height ? src + y * stride : zeros; };
    for (int y = 0; y < std::min(radius, height); ++y) {
        const uchar* in = row(y);
        for (int x = 0; x < width; ++x)
            sum[x] += in[x];
    }
    for (int y = 0; y < height; ++y) {
        const uchar* entering = row(y + radius);
        const uchar* leaving = row(y - radius);
        uchar* out = dst + y * stride;
        for (int x = 0; x < width; ++x) {
            const std::uint32_t s = sum[x] + entering[x];
            out[x] = mean(s);
            sum[x] = s - leaving[x];
        }
    }
}

// Each of the three box passes' radius in pixels, from sigma (0 for no blur).
int boxRadius(double sigma)
{
    if (sigma <= 0)
        return 0;
    return std::max(1, int(std::lround((std::sqrt(4 * sigma * sigma + 1) - 1) / 2)));
}

template <typename Mean> void boxBlur(QImage& alpha, int r)
{
    const Mean mean(2 * r + 1);
    const int w = alpha.width(), h = alpha.height();
    std::vector<uchar> line(std::size_t(w + 2 * r), 0);
    for (int y = 0; y < h; ++y) {
        uchar* row = alpha.scanLine(y);
        for (int pass = 0; pass < 3; ++pass) {
            std::copy(row, row + w, line.begin() + r);
            boxPassAlong(line.data(), row, w, r, mean);
        }
    }
    const qsizetype stride = alpha.bytesPerLine();
    std::vector<uchar> other(std::size_t(stride * h));
    const std::vector<uchar> zeros(std::size_t(w), 0);
    std::vector<std::uint32_t> sums;
    uchar* bits = alpha.bits();
    boxPassDown(bits, other.data(), w, h, stride, r, mean, sums, zeros.data());
    boxPassDown(other.data(), bits, w, h, stride, r, mean, sums, zeros.data());
    boxPassDown(bits, other.data(), w, h, stride, r, mean, sums, zeros.data());
    std::copy(other.begin(), other.end(), bits);
}

// Three box passes along each axis approximate a Gaussian; rows first, then columns.
// The shadow has one colour, so only its coverage (an alpha image) is blurred.
void gaussianBlur(QImage& alpha, double sigma)
{
    const int r = boxRadius(sigma);
    if (r == 0)
        return;
    if (2 * r + 1 <= kNarrowWindow)
        boxBlur<NarrowMean>(alpha, r);
    else
        boxBlur<WideMean>(alpha, r);
}

}  // namespace

double shadowBleed(const QSShadowStyle& style)
{
    return std::ceil(1.5 * std::max(0.0, style.blur) + std::max(std::abs(style.offsetX), std::abs(style.offsetY)));
}

namespace {

// The finished shadow images, by everything that shapes them: pages draw many shadows of a few
// sizes (every card, every segment), and a page opened again draws the same ones. Painted items
// paint on their window's render thread, hence the lock.
struct ShadowKey {
    QSize pixels;
    QSizeF shape;
    double radius;
    bool capsule;
    QRgb color;
    double blur;
    double dpr;
    friend bool operator==(const ShadowKey&, const ShadowKey&) = default;
};
size_t qHash(const ShadowKey& k, size_t seed = 0)
{
    return qHashMulti(seed, k.pixels.width(), k.pixels.height(), k.shape.width(), k.shape.height(), k.radius,
                      k.capsule, k.color, k.blur, k.dpr);
}
struct ShadowPicture {
    QImage image;
    QSShadowSlices columns;
    QSShadowSlices rows;
};
QMutex shadowCacheMutex;
QCache<ShadowKey, ShadowPicture> shadowCache(qsizetype{32} * 1024 * 1024);  // cost: bytes

// How many alike columns (rows) a shortened image keeps: the slice lines are placed two pixels
// inside them, so that smooth sampling across a line only meets pixels alike.
constexpr int kKeptAlike = 8;

// The straight middle of a rounded rectangle's outline along one axis: between its last point
// before the centre and its first point after it (a corner's curve stays within its points).
// Empty when a point sits on the centre (a capsule's round ends meet there).
std::pair<double, double> straightMiddle(const QPainterPath& outline, bool alongX, double centre)
{
    double from = -std::numeric_limits<double>::infinity();
    double to = std::numeric_limits<double>::infinity();
    for (int i = 0; i < outline.elementCount(); ++i) {
        const QPainterPath::Element e = outline.elementAt(i);
        const double v = alongX ? e.x : e.y;
        if (v < centre)
            from = std::max(from, v);
        else if (v > centre)
            to = std::min(to, v);
        else
            return {0, 0};
    }
    return {from, to};
}

// What one axis can lose: the pixels wholly inside the straight middle (less one at each end, for
// the rasterizer's rounding) are all alike in the silhouette, and so, after the blur, are those
// farther than its reach from either end; all of those but kKeptAlike go.
QSShadowSlices shortening(std::pair<double, double> straight, int reach)
{
    const int first = int(std::ceil(straight.first)) + 1;
    const int end = int(std::floor(straight.second)) - 1;
    const int alike = end - first - 2 * reach;
    if (alike <= kKeptAlike)
        return {};
    return {first + reach, kKeptAlike, alike - kKeptAlike};
}

ShadowPicture renderShadow(const QSize& pixels, const QSizeF& shape, double spread, const QSShadowStyle& style,
                           double sigma, double dpr)
{
    // The silhouette in device pixels, so that shortening moves its far ends by whole pixels and
    // leaves their sub-pixel position (and so their coverage) exactly as it was.
    const QRectF shapeRect(QPointF(spread, spread), shape);
    QSShapeStyle silhouette;
    silhouette.radius = style.radius;
    silhouette.capsule = style.capsule;
    QPainterPath outline = QTransform::fromScale(dpr, dpr).map(
        continuousRoundedRect(shapeRect, effectiveRadius(shapeRect, silhouette)));
    const QPointF centre = shapeRect.center() * dpr;
    const int reach = 3 * boxRadius(sigma * dpr);
    ShadowPicture picture;
    picture.columns = shortening(straightMiddle(outline, true, centre.x()), reach);
    picture.rows = shortening(straightMiddle(outline, false, centre.y()), reach);
    for (int i = 0; i < outline.elementCount(); ++i) {
        const QPainterPath::Element e = outline.elementAt(i);
        outline.setElementPositionAt(i, e.x > centre.x() ? e.x - picture.columns.removed : e.x,
                                     e.y > centre.y() ? e.y - picture.rows.removed : e.y);
    }
    const QSize size = pixels - QSize(picture.columns.removed, picture.rows.removed);

    QImage coverage(size, QImage::Format_Alpha8);
    if (coverage.isNull())
        return {};
    coverage.fill(0);
    {
        QPainter p(&coverage);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(outline, Qt::black);
    }
    gaussianBlur(coverage, sigma * dpr);
    // The colour, kept where the blurred coverage is.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    image.fill(style.color);
    {
        QPainter p(&image);
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        p.drawImage(0, 0, coverage);
    }
    image.setDevicePixelRatio(dpr);
    picture.image = image;
    return picture;
}

}  // namespace

QSShadowImage shadowImage(const QRectF& shapeRect, const QSShadowStyle& style, double devicePixelRatio)
{
    if (shapeRect.isEmpty() || style.color.alpha() == 0)
        return {};
    const double sigma = std::max(0.0, style.blur) / 2;
    const double spread = std::ceil(3 * sigma);
    const QRectF area = shapeRect.adjusted(-spread, -spread, spread, spread);
    const double dpr = std::max(1.0, devicePixelRatio);
    const QSize pixels(int(std::ceil(area.width() * dpr)), int(std::ceil(area.height() * dpr)));
    const ShadowKey key{pixels, shapeRect.size(), style.radius, style.capsule, style.color.rgba(), style.blur, dpr};
    const QPointF topLeft = area.topLeft() + QPointF(style.offsetX, style.offsetY);
    {
        QMutexLocker lock(&shadowCacheMutex);
        if (const ShadowPicture* cached = shadowCache.object(key))
            return {cached->image, topLeft, cached->columns, cached->rows};
    }
    const ShadowPicture picture = renderShadow(pixels, shapeRect.size(), spread, style, sigma, dpr);
    if (picture.image.isNull())
        return {};
    QMutexLocker lock(&shadowCacheMutex);
    shadowCache.insert(key, new ShadowPicture(picture), qsizetype(picture.image.sizeInBytes()));
    return {picture.image, topLeft, picture.columns, picture.rows};
}

QSize QSShadowImage::pixels() const
{
    return image.isNull() ? QSize() : image.size() + QSize(columns.removed, rows.removed);
}

QImage QSShadowImage::fullImage() const
{
    if (image.isNull() || (columns.removed == 0 && rows.removed == 0))
        return image;
    QImage full(pixels(), image.format());
    if (full.isNull())
        return {};
    // A removed row is a copy of the last alike row kept; columns likewise.
    const int head = columns.flat + columns.flatLength;
    const int rowHead = rows.flat + rows.flatLength;
    for (int y = 0; y < full.height(); ++y) {
        const int from = y < rowHead ? y : std::max(y - rows.removed, rowHead - 1);
        const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(from));
        auto* out = reinterpret_cast<QRgb*>(full.scanLine(y));
        out = std::copy(in, in + head, out);
        if (columns.removed > 0)
            out = std::fill_n(out, columns.removed, in[head - 1]);
        std::copy(in + head, in + image.width(), out);
    }
    full.setDevicePixelRatio(image.devicePixelRatio());
    return full;
}

namespace {

// One axis of a nine-slice: a piece from `to0` to `to1` (logical) drawn from image pixels
// `from0` to `from1`; `alike` when those pixels are all alike along the axis.
struct SlicePiece {
    double to0, to1, from0, from1;
    bool alike;
};
struct SliceAxis {
    SlicePiece pieces[3];
    int count = 0;
    bool whole = false;  // the image's pixels land exactly on whole device pixels along this axis
};

// Where the pieces along one axis go, for a shadow whose first pixel is at `origin` (logical),
// `dpr` pixels per logical unit, drawn where device = scale * logical + shift. The two slice lines
// fall on whole device pixels inside the alike pixels, so neither the rasterizer's edge coverage
// nor smooth sampling can tell the pieces from one whole image. False where no whole device pixel
// falls there (a shadow scaled far down).
bool sliceAxis(SliceAxis& axis, double origin, double dpr, int count, const QSShadowSlices& slices, double scale,
               double shift)
{
    auto device = [&](double pixel) { return scale * (origin + pixel / dpr) + shift; };
    auto logical = [&](double d) { return (d - shift) / scale; };
    const double start = device(0);
    axis.whole = std::abs(scale / dpr - 1) < 1e-9 && std::abs(start - std::round(start)) < 1e-9;
    const double end = origin + count / dpr;
    if (slices.removed == 0) {
        axis.pieces[0] = {origin, end, 0, double(count), false};
        axis.count = 1;
        return true;
    }
    const int k = slices.removed;
    const double inner0 = slices.flat + 2, inner1 = slices.flat + slices.flatLength - 2;
    const double line0 = std::ceil(device(inner0) - 1e-9);
    const double line1 = std::floor(device(inner1 + k) + 1e-9);
    if (line0 > device(inner1) + 1e-9 || line1 < device(inner0 + k) - 1e-9)
        return false;
    const double cut0 = logical(line0), cut1 = logical(line1);
    axis.count = 0;
    axis.pieces[axis.count++] = {origin, cut0, 0, (cut0 - origin) * dpr, false};
    if (line1 > line0)
        axis.pieces[axis.count++] = {cut0, cut1, inner0, inner1, true};
    axis.pieces[axis.count++] = {cut1, end, (cut1 - origin) * dpr - k, double(count - k), false};
    return true;
}

}  // namespace

namespace {

/// `rect` less `hole`: up to four rectangles (above, below, left and right of it).
int subtract(const QRectF& rect, const QRectF& hole, QRectF out[4])
{
    const QRectF cut = rect & hole;
    if (cut.isEmpty()) {
        out[0] = rect;
        return 1;
    }
    int n = 0;
    const auto add = [&](const QRectF& r) {
        if (!r.isEmpty())
            out[n++] = r;
    };
    add(QRectF(QPointF(rect.left(), rect.top()), QPointF(rect.right(), cut.top())));
    add(QRectF(QPointF(rect.left(), cut.bottom()), QPointF(rect.right(), rect.bottom())));
    add(QRectF(QPointF(rect.left(), cut.top()), QPointF(cut.left(), cut.bottom())));
    add(QRectF(QPointF(cut.right(), cut.top()), QPointF(rect.right(), cut.bottom())));
    return n;
}

}  // namespace

void QSShadowImage::paint(QPainter& painter, std::span<const QRectF> covered) const
{
    if (image.isNull())
        return;
    if (columns.removed == 0 && rows.removed == 0) {
        painter.drawImage(topLeft, image);
        return;
    }
    const QTransform device = painter.deviceTransform();
    const double dpr = image.devicePixelRatio();
    const QSize whole = pixels();
    QPointF origin = topLeft;
    // An image drawn unscaled is placed at whole device pixels; the pieces start from there too.
    if (device.type() <= QTransform::TxTranslate && dpr == 1)
        origin = QPointF(qRound(origin.x() + device.dx()) - device.dx(), qRound(origin.y() + device.dy()) - device.dy());
    SliceAxis x, y;
    if (device.type() > QTransform::TxScale || device.m11() <= 0 || device.m22() <= 0
        || !sliceAxis(x, origin.x(), dpr, whole.width(), columns, device.m11(), device.dx())
        || !sliceAxis(y, origin.y(), dpr, whole.height(), rows, device.m22(), device.dy())) {
        // Rotated, mirrored or scaled far down: the whole image, made for this once.
        painter.drawImage(topLeft, fullImage());
        return;
    }
    // The covered parts, shrunk to whole device pixels. They are left out only where every piece
    // lands on whole device pixels, unfiltered: a piece cut there along a line of whole device
    // pixels draws each remaining pixel from the same image pixel (or among alike ones) as before.
    QRectF holes[2];
    int holeCount = 0;
    if (x.whole && y.whole) {
        const auto toDevice = [&](QPointF p) { return QPointF(device.m11() * p.x() + device.dx(), device.m22() * p.y() + device.dy()); };
        const auto toLogical = [&](QPointF d) { return QPointF((d.x() - device.dx()) / device.m11(), (d.y() - device.dy()) / device.m22()); };
        for (const QRectF& c : covered) {
            if (holeCount == 2)
                break;
            const QPointF a = toDevice(c.topLeft()), b = toDevice(c.bottomRight());
            const QPointF a1(std::ceil(a.x() - 1e-9), std::ceil(a.y() - 1e-9));
            const QPointF b1(std::floor(b.x() + 1e-9), std::floor(b.y() + 1e-9));
            if (b1.x() > a1.x() && b1.y() > a1.y())
                holes[holeCount++] = QRectF(toLogical(a1), toLogical(b1));
        }
    }
    const bool smooth = painter.testRenderHint(QPainter::SmoothPixmapTransform);
    for (int j = 0; j < y.count; ++j) {
        const SlicePiece& row = y.pieces[j];
        for (int i = 0; i < x.count; ++i) {
            const SlicePiece& column = x.pieces[i];
            const QRectF target(QPointF(column.to0, row.to0), QPointF(column.to1, row.to1));
            const QRectF source(QPointF(column.from0, row.from0), QPointF(column.from1, row.from1));
            // Where every sample lands on a pixel's centre or among alike pixels, smooth
            // sampling gives what the nearest pixel does, and the unfiltered path is faster.
            const bool exact = (column.alike || x.whole) && (row.alike || y.whole);
            painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth && !exact);
            if (holeCount == 0) {
                painter.drawImage(target, image, source);
                continue;
            }
            // The piece less the holes, each part from its share of the source.
            QRectF parts[16], next[16];
            int count = 1;
            parts[0] = target;
            for (int h = 0; h < holeCount; ++h) {
                int made = 0;
                for (int p = 0; p < count; ++p)
                    made += subtract(parts[p], holes[h], next + made);
                std::copy(next, next + made, parts);
                count = made;
            }
            const double sx = source.width() / target.width(), sy = source.height() / target.height();
            for (int p = 0; p < count; ++p) {
                const QRectF& part = parts[p];
                const QRectF from(QPointF(source.left() + (part.left() - target.left()) * sx,
                                          source.top() + (part.top() - target.top()) * sy),
                                  QPointF(source.left() + (part.right() - target.left()) * sx,
                                          source.top() + (part.bottom() - target.top()) * sy));
                painter.drawImage(part, image, from);
            }
        }
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
}

std::array<QRectF, 2> coveredByShape(const QRectF& shapeRect, const QSShadowStyle& style)
{
    // The shape's own edge pixels are only partly covered, and a shadow placed at whole pixels by
    // its bleed may sit a pixel off the shape: 2 pixels in from the straight edges.
    QSShapeStyle outline;
    outline.radius = style.radius;
    outline.capsule = style.capsule;
    const double corner = cornerExtent(shapeRect, effectiveRadius(shapeRect, outline));
    const double m = 2;
    const auto band = [](const QRectF& r) { return r.isValid() ? r : QRectF(); };
    return {band(shapeRect.adjusted(m, corner + m, -m, -corner - m)), band(shapeRect.adjusted(corner + m, m, -corner - m, -m))};
}

void paintShadow(QPainter& painter, const QRectF& shapeRect, const QSShadowStyle& style,
                 double devicePixelRatio)
{
    shadowImage(shapeRect, style, devicePixelRatio).paint(painter);
}

QSShadow::QSShadow(QQuickItem* parent) : QSDirectPaintedItem(parent)
{
    setAntialiasing(true);
}

QSDirectPaintedItem::Painting QSShadow::painting() const
{
    // The blurred image is looked up (or made) once here, not at every frame that shows it, and
    // the function holds its own reference, so an image the cache lets go stays while it is shown.
    const double b = bleed();
    const QSShadowImage shadow = shadowImage(QRectF(b, b, width() - 2 * b, height() - 2 * b), m_style,
                                             window() ? window()->effectiveDevicePixelRatio() : 1.0);
    if (shadow.image.isNull())
        return {};  // a clear colour or an empty shape: nothing to draw (and no image to upload)
    // Only where the window is drawn directly (other scene graphs share the image as a texture),
    // and only at full opacity, where the shape hides what is under it.
    if (m_underOpaqueShape && drawsDirectly(window())) {
        const std::array<QRectF, 2> covered = coveredByShape(QRectF(b, b, width() - 2 * b, height() - 2 * b), m_style);
        return [shadow, covered](QPainter& p) {
            if (p.opacity() >= 1)
                shadow.paint(p, covered);
            else
                shadow.paint(p);
        };
    }
    return [shadow](QPainter& p) { shadow.paint(p); };
}
