#pragma once
// A painted item that, under the software scene graph, draws straight into the window's painter at
// every frame it is needed, instead of into an image of its own that is then copied to the window.
//
// Why: a QQuickPaintedItem keeps one image per item. A page of cards and buttons then holds
// megabytes of images that are filled once and copied on every frame, and a fresh process pays for
// each new page of that memory (tens of microseconds per 4 KiB here). Drawing the few paths of a
// card straight into the window costs less than copying its image, and the software renderer
// still repaints only the dirty parts of the window: the node says it stays inside the item's
// rectangle, and the painter is clipped to what the renderer asks for.
// Other scene graphs (OpenGL, Vulkan, ...) have no painter, so there the item paints the same
// drawing into an image that goes into the window's shared texture atlas: the items of a list then
// share one texture and draw in a few batches (a texture per item breaks every batch). Those
// textures are drawn on whole device pixels (QSPixelTextureNode), where the software path puts
// the drawing too, so that a picture at x 36.5 is not filtered across two columns at each edge.
// An item too large for the atlas is an ordinary QQuickPaintedItem.
//
// A subclass gives `painting()`: its drawing as a function over copies of what it is drawn from,
// in item coordinates (0, 0, width, height). The function may run on the render thread after
// the item has changed again (a threaded render loop), so it must not read the item.
//
//   QSDirectPaintedItem::Painting QSShape::painting() const
//   {
//       return [rect = QRectF(0, 0, width(), height()), style = m_style](QPainter& p) { paintShape(p, rect, style); };
//   }
//
// Drawing must stay within the item's rectangle (an image would have cut it there; the window's
// painter is cut only to the whole pixels the rectangle touches).
// Thread rule: the item lives on the GUI thread; painting() is called while the scene graph
// synchronises (GUI thread blocked), the function it returns on the render thread.

#include <QImage>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>
#include <functional>

class QSDirectPaintedItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_ANONYMOUS

public:
    using Painting = std::function<void(QPainter&)>;

    explicit QSDirectPaintedItem(QQuickItem* parent = nullptr);

    /// The image path of other scene graphs: the same drawing into the item's image.
    void paint(QPainter* painter) final;

    /// Whether this window's scene graph lets items draw straight into its painter.
    static bool drawsDirectly(const QQuickWindow* window);

protected:
    /// The drawing as the item stands now (see the header).
    virtual Painting painting() const = 0;

    /// For a drawing kept as one image that items alike share (made once per content, size and
    /// pixel ratio, and then handed out as a copy of the same QImage): that image, at the window's
    /// pixel ratio, drawn at (0, 0). Other scene graphs then upload it once per window and every
    /// item showing it draws from that one texture, which keeps a list's rows from filling the
    /// texture atlas with copies. The default, a null image, draws painting() into an image of
    /// the item's own.
    virtual QImage sharedImage() const { return {}; }

    /// For a drawing dearer than a copy: `draw` is run once, now, into an image of `size` at
    /// `devicePixelRatio`, and the returned painting copies that image at each frame it is needed.
    static Painting drawnOnce(const QSizeF& size, double devicePixelRatio, bool antialiasing,
                              const Painting& draw);

    /// drawnOnce() where the window draws directly, the drawing itself elsewhere (where it is
    /// drawn into the item's texture once per change anyway): a drawing kept as an image whatever
    /// the renderer, the way a QQuickPaintedItem keeps it, at the item's size.
    Painting keptAsImage(const Painting& draw) const;

public:
    /// An image of `size` logical pixels at `devicePixelRatio` (pixels rounded up), transparent
    /// and ready to draw into in logical pixels; a null image when it would be empty.
    static QImage blankImage(const QSizeF& size, double devicePixelRatio);

    /// The part of an image that is one opaque colour: the run of the centre pixel's colour
    /// through the centre row, and the rows above and below that are that colour all along the
    /// run. Other scene graphs draw it as an opaque rectangle and only the rest of the image as
    /// blended texture (a card's face is most of its image, and blending it costs every frame).
    /// Empty when the centre pixel is not opaque. Device pixels of the image.
    struct OpaqueCore {
        QRect pixels;
        QRgb colour = 0;
    };
    static OpaqueCore opaqueCore(const QImage& image);

protected:
    QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data) override;
    /// A hidden item gets no image under other scene graphs (see updatePaintNode); shown again, it
    /// is drawn.
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    /// The drawing at the window's pixel ratio, or a null image when it is too large for the
    /// texture atlas (or there is nothing to draw).
    QImage paintedImage() const;
    /// Whether an image of that many device pixels goes into the texture atlas.
    static bool fitsAtlas(const QSize& pixels);
    /// Edge in device pixels above which an item keeps a texture of its own (the atlas takes
    /// images up to half its 1024-pixel edge; larger ones gain nothing from it).
    static constexpr int atlasEdge = 512;
    /// The opaque core of a shared image, found once per image.
    static OpaqueCore sharedOpaqueCore(const QImage& image);
    /// The kind of node made last: none, a node over a texture (of its own or shared with other
    /// items), such a texture drawn as an opaque core and blended edges, or the painted item's own.
    /// Textures are drawn on whole device pixels (QSPixelTextureNode), as the software path does.
    enum class Node {
        none,
        texture,
        cored,
        painted
    };
    Node m_node = Node::none;
};
