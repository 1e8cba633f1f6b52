#include "design/QSDirectPaintedItem.h"

#include "design/QSPixelTextureNode.h"

#include <QImage>
#include <QPainter>
#include <QQuickWindow>
#include <QHash>
#include <QMutex>
#include <QSGRenderNode>
#include <QSGRendererInterface>
#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace {

// An item's image was copied to the window at whole pixels when it was only moved, so its edges
// stayed sharp at a fractional position; drawn directly, the drawing is moved the same way.
// Scaled or rotated items are drawn as they are (their image was filtered).
QTransform snappedToPixels(const QTransform& transform, double dpr)
{
    if (transform.type() > QTransform::TxTranslate)
        return transform;
    return QTransform::fromTranslate(std::floor(transform.dx() * dpr + 0.5) / dpr,
                                     std::floor(transform.dy() * dpr + 0.5) / dpr);
}

// Holds what the item drew from when the scene graph last synchronised, and draws it into the
// window's painter. The software renderer saves the painter before render() and restores it after.
class DirectPaintNode final : public QSGRenderNode {
public:
    explicit DirectPaintNode(QQuickWindow* window) : m_window(window) {}

    void set(const QRectF& rect, QSDirectPaintedItem::Painting painting, bool antialiasing, bool smooth)
    {
        m_rect = rect;
        m_painting = std::move(painting);
        m_antialiasing = antialiasing;
        m_smooth = smooth;
        // A new rect or drawing: the renderer takes the new bounds and repaints them.
        markDirty(QSGNode::DirtyGeometry | QSGNode::DirtyMaterial);
    }

    RenderingFlags flags() const override { return BoundedRectRendering; }
    QRectF rect() const override { return m_rect; }

    void render(const RenderState* state) override
    {
        auto* painter = static_cast<QPainter*>(
            m_window->rendererInterface()->getResource(m_window, QSGRendererInterface::PainterResource));
        if (!painter || !m_painting)
            return;
        // The clip (what the renderer repaints now, within the item's clips) is in window
        // coordinates, so it is set before the item's transform replaces the identity.
        if (const QRegion* clip = state->clipRegion())
            painter->setClipRegion(*clip, Qt::IntersectClip);
        painter->setTransform(snappedToPixels(matrix()->toTransform(), painter->device()->devicePixelRatio()), false);
        painter->setOpacity(inheritedOpacity());
        painter->setRenderHint(QPainter::Antialiasing, m_antialiasing);
        painter->setRenderHint(QPainter::SmoothPixmapTransform, m_smooth);
        m_painting(*painter);
    }

private:
    QQuickWindow* m_window;
    QRectF m_rect;
    QSDirectPaintedItem::Painting m_painting;
    bool m_antialiasing = true;
    bool m_smooth = true;
};

// An image drawn as its opaque core, drawn without blending (and in front of which nothing behind
// is drawn), and the rest of the image around it as up to four pieces of the one texture, which
// batch with each other and with the atlas's other images. Pixels are the image's: the pieces meet
// the core on the image's device pixel edges, and each is put on whole device pixels alike.
class CoredImageNode final : public QSGNode {
public:
    // The pieces refer to the texture: they leave the tree, and go, before it does.
    ~CoredImageNode() override
    {
        for (QSPixelTextureNode* piece : m_pieces)
            delete piece;
    }

    void show(const std::shared_ptr<QSGTexture>& texture, const QImage& image,
              const QSDirectPaintedItem::OpaqueCore& core, QSGTexture::Filtering filtering)
    {
        const double dpr = image.devicePixelRatio();
        const QRect all(QPoint(0, 0), image.size());
        const QRect c = core.pixels;
        const QRect pieces[] = {
            c,                                                                       // the core
            QRect(0, 0, all.width(), c.top()),                                       // above
            QRect(0, c.bottom() + 1, all.width(), all.height() - c.bottom() - 1),    // below
            QRect(0, c.top(), c.left(), c.height()),                                 // left
            QRect(c.right() + 1, c.top(), all.width() - c.right() - 1, c.height()),  // right
        };
        const auto logical = [dpr](const QRect& r) {
            return QRectF(r.x() / dpr, r.y() / dpr, r.width() / dpr, r.height() / dpr);
        };
        // Each piece holds the texture until it is re-pointed or removed: the renderer compares a
        // dirty piece's material with the others' of its batch, which must not refer to a freed
        // texture.
        int used = 0;
        for (const QRect& piece : pieces) {
            if (piece.isEmpty())
                continue;
            if (used == int(m_pieces.size())) {
                m_pieces.push_back(new QSPixelTextureNode);
                appendChildNode(m_pieces.back());
            }
            m_pieces[used]->show(texture, logical(piece), piece, filtering, /*opaque=*/used == 0);
            ++used;
        }
        while (int(m_pieces.size()) > used) {
            delete m_pieces.back();
            m_pieces.pop_back();
        }
    }

private:
    std::vector<QSPixelTextureNode*> m_pieces;  // the core first
};

// Whether an opaque core saves enough blending to be worth a node tree instead of one node.
bool worthACore(const QSDirectPaintedItem::OpaqueCore& core)
{
    return core.pixels.width() >= 32 && core.pixels.height() >= 16 && core.pixels.width() * core.pixels.height() >= 4096;
}

// The shared textures by window and image (a QImage's cacheKey is the same for every copy of one
// image and never used again for another). Windows may render on threads of their own.
QMutex sharedTexturesMutex;
QHash<std::pair<const QQuickWindow*, qint64>, std::weak_ptr<QSGTexture>> sharedTextures;

std::shared_ptr<QSGTexture> sharedTexture(QQuickWindow* window, const QImage& image)
{
    QMutexLocker lock(&sharedTexturesMutex);
    const std::pair<const QQuickWindow*, qint64> key(window, image.cacheKey());
    if (std::shared_ptr<QSGTexture> texture = sharedTextures.value(key).lock())
        return texture;
    if (sharedTextures.size() >= 256)
        sharedTextures.removeIf([](const auto& entry) { return entry.value().expired(); });
    std::shared_ptr<QSGTexture> texture(window->createTextureFromImage(
        image, QQuickWindow::CreateTextureOptions(QQuickWindow::TextureHasAlphaChannel | QQuickWindow::TextureCanUseAtlas)));
    sharedTextures.insert(key, texture);
    return texture;
}

}  // namespace

QSDirectPaintedItem::QSDirectPaintedItem(QQuickItem* parent) : QQuickPaintedItem(parent) {}

QSDirectPaintedItem::OpaqueCore QSDirectPaintedItem::opaqueCore(const QImage& image)
{
    if (image.format() != QImage::Format_ARGB32_Premultiplied || image.width() < 3 || image.height() < 3)
        return {};
    const int w = image.width(), h = image.height();
    const int cx = w / 2, cy = h / 2;
    const auto row = [&image](int y) { return reinterpret_cast<const QRgb*>(image.constScanLine(y)); };
    const QRgb colour = row(cy)[cx];
    if (qAlpha(colour) != 255)
        return {};
    int left = cx, right = cx + 1;  // [left, right)
    while (left > 0 && row(cy)[left - 1] == colour)
        --left;
    while (right < w && row(cy)[right] == colour)
        ++right;
    const auto rowIsColour = [&](int y) {
        const QRgb* line = row(y);
        return std::all_of(line + left, line + right, [colour](QRgb p) { return p == colour; });
    };
    int top = cy, bottom = cy + 1;
    while (top > 0 && rowIsColour(top - 1))
        --top;
    while (bottom < h && rowIsColour(bottom))
        ++bottom;
    return {QRect(left, top, right - left, bottom - top), colour};
}

QSDirectPaintedItem::OpaqueCore QSDirectPaintedItem::sharedOpaqueCore(const QImage& image)
{
    // A shared image's copies keep its cacheKey, and a key is never used again for another image.
    static QMutex mutex;
    static QHash<qint64, OpaqueCore> cores;
    QMutexLocker lock(&mutex);
    if (const auto found = cores.constFind(image.cacheKey()); found != cores.cend())
        return *found;
    if (cores.size() >= 1024)
        cores.clear();
    return *cores.insert(image.cacheKey(), opaqueCore(image));
}

void QSDirectPaintedItem::paint(QPainter* painter)
{
    if (const Painting draw = painting())
        draw(*painter);
}

QImage QSDirectPaintedItem::blankImage(const QSizeF& size, double devicePixelRatio)
{
    QImage image(QSize(int(std::ceil(size.width() * devicePixelRatio)), int(std::ceil(size.height() * devicePixelRatio))),
                 QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    return image;
}

QSDirectPaintedItem::Painting QSDirectPaintedItem::drawnOnce(const QSizeF& size, double devicePixelRatio,
                                                             bool antialiasing, const Painting& draw)
{
    QImage image = blankImage(size, std::max(1.0, devicePixelRatio));
    if (image.isNull() || !draw)
        return {};
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, antialiasing);
        draw(painter);
    }
    return [image = std::move(image)](QPainter& painter) { painter.drawImage(QPointF(0, 0), image); };
}

QSDirectPaintedItem::Painting QSDirectPaintedItem::keptAsImage(const Painting& draw) const
{
    if (!drawsDirectly(window()))
        return draw;
    return drawnOnce(size(), window()->effectiveDevicePixelRatio(), antialiasing(), draw);
}

void QSDirectPaintedItem::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickPaintedItem::itemChange(change, value);
    if (change == ItemVisibleHasChanged && value.boolValue && !drawsDirectly(window()))
        update();
}

bool QSDirectPaintedItem::drawsDirectly(const QQuickWindow* window)
{
    const QSGRendererInterface* renderer = window ? window->rendererInterface() : nullptr;
    return renderer && renderer->graphicsApi() == QSGRendererInterface::Software;
}

bool QSDirectPaintedItem::fitsAtlas(const QSize& pixels)
{
    return !pixels.isEmpty() && pixels.width() <= atlasEdge && pixels.height() <= atlasEdge;
}

QImage QSDirectPaintedItem::paintedImage() const
{
    const double dpr = window() ? std::max(1.0, window()->effectiveDevicePixelRatio()) : 1.0;
    const QSize pixels(int(std::ceil(width() * dpr)), int(std::ceil(height() * dpr)));
    if (!fitsAtlas(pixels))
        return {};
    const Painting draw = painting();
    if (!draw)
        return {};
    QImage image = blankImage(size(), dpr);
    if (image.isNull())
        return {};
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, antialiasing());
    painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth());
    draw(painter);
    return image;
}

QSGNode* QSDirectPaintedItem::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data)
{
    // The scene graph of a process does not change, so a node is always of the kind this chooses.
    if (!drawsDirectly(window())) {
        // Other scene graphs: the drawing as an image in the window's shared texture atlas, so
        // that the cards, shadows and icons of a list draw in a few batches instead of one
        // texture (and one batch) each. Items too large for the atlas keep an image of their own.
        // Qt synchronises hidden items too (every item of a new page is), and an image drawn and
        // uploaded for a hidden one (a focus ring, an unlifted card's lift shadow) is only waste:
        // a page of cards paid for a megabyte of those at every opening.
        const bool sized = width() > 0 && height() > 0 && isVisible();
        const auto made = [&](Node kind) {
            if (m_node != kind) {
                delete oldNode;
                oldNode = nullptr;
            }
            m_node = kind;
        };
        const QSGTexture::Filtering filtering = smooth() ? QSGTexture::Linear : QSGTexture::Nearest;
        if (const QImage shared = sized ? sharedImage() : QImage(); fitsAtlas(shared.size())) {
            if (const OpaqueCore core = sharedOpaqueCore(shared); worthACore(core)) {
                made(Node::cored);
                auto* node = static_cast<CoredImageNode*>(oldNode);
                if (!node)
                    node = new CoredImageNode;
                node->show(sharedTexture(window(), shared), shared, core, filtering);
                return node;
            }
            made(Node::texture);
            auto* node = static_cast<QSPixelTextureNode*>(oldNode);
            if (!node)
                node = new QSPixelTextureNode;
            node->show(sharedTexture(window(), shared), QRectF(QPointF(0, 0), QSizeF(shared.size()) / shared.devicePixelRatio()),
                       QRectF(QPointF(0, 0), QSizeF(shared.size())), filtering);
            return node;
        }
        QImage image = sized ? paintedImage() : QImage();
        if (image.isNull() && sized && painting()) {
            made(Node::painted);
            return QQuickPaintedItem::updatePaintNode(oldNode, data);
        }
        if (image.isNull()) {
            delete oldNode;
            m_node = Node::none;
            return nullptr;
        }
        const auto options = QQuickWindow::CreateTextureOptions(QQuickWindow::TextureHasAlphaChannel
                                                                | QQuickWindow::TextureCanUseAtlas);
        if (const OpaqueCore core = opaqueCore(image); worthACore(core)) {
            made(Node::cored);
            auto* node = static_cast<CoredImageNode*>(oldNode);
            if (!node)
                node = new CoredImageNode;
            node->show(std::shared_ptr<QSGTexture>(window()->createTextureFromImage(image, options)), image, core,
                       filtering);
            return node;
        }
        made(Node::texture);
        auto* node = static_cast<QSPixelTextureNode*>(oldNode);
        if (!node)
            node = new QSPixelTextureNode;
        node->show(std::shared_ptr<QSGTexture>(window()->createTextureFromImage(image, options)),
                   QRectF(QPointF(0, 0), QSizeF(image.size()) / image.devicePixelRatio()),
                   QRectF(QPointF(0, 0), QSizeF(image.size())), filtering);
        return node;
    }
    Q_ASSERT(!oldNode || oldNode->type() == QSGNode::RenderNodeType);
    if (width() <= 0 || height() <= 0) {
        delete oldNode;
        return nullptr;
    }
    auto* node = static_cast<DirectPaintNode*>(oldNode);
    if (!node)
        node = new DirectPaintNode(window());
    node->set(QRectF(0, 0, width(), height()), painting(), antialiasing(), smooth());
    return node;
}
