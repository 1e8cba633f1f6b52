#pragma once
// A scene-graph node that draws a piece of a texture (an image of the atlas or one of its own) into
// a rectangle of item coordinates, with its corners on whole device pixels whenever the item is
// only moved, not scaled or rotated.
//
// Why: Qt's texture nodes draw at the item's exact position; an item at x 36.5 is then sampled
// half a pixel off, and linear filtering spreads every edge over two columns. The software
// renderer copies an item's image at whole pixels instead. This node rounds its corners in the
// vertex shader, so it holds also while a parent moves (a list scrolls) without the item being
// synchronised again. The rounding is the software path's: floor(v * dpr + 0.5) / dpr.
//
// The node keeps the texture alive for as long as it shows it (textures may be shared by nodes of
// other items). An opaque piece is drawn without blending (the renderer draws it front to back and
// skips what it covers).
// Thread rule: the render thread's, like every node.

#include <QRectF>
#include <QSGGeometry>
#include <QSGGeometryNode>
#include <QSGTexture>
#include <memory>

class QSPixelTextureMaterial;

class QSPixelTextureNode final : public QSGGeometryNode {
public:
    QSPixelTextureNode();
    /// Leaves its parent first: the renderer may look at the material of a node it is told has
    /// gone, which must not refer to a freed texture.
    ~QSPixelTextureNode() override;

    /// `source` in the texture's pixels (not normalised; atlas images are handled here).
    void show(std::shared_ptr<QSGTexture> texture, const QRectF& rect, const QRectF& source,
              QSGTexture::Filtering filtering, bool opaque = false);

private:
    QSGGeometry m_geometry;
    std::unique_ptr<QSPixelTextureMaterial> m_material;
    std::shared_ptr<QSGTexture> m_texture;
    QRectF m_rect, m_source;
};
