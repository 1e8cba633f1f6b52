/*
 * Draws a textured rectangle through a material and shader of its own. show() stores what to draw
 * in the material and the four vertices and marks only what changed; the renderer then compares
 * and batches the materials, and the shader object fills the uniforms and binds the texture. The
 * node owns geometry, material and a share of the texture, while the material holds just a plain
 * pointer to it.
 */
#include "design/QSPixelTextureNode.h"

#include <QSGMaterial>
#include <QSGMaterialShader>
#include <cstring>
#include <utility>

class QSPixelTextureMaterial final : public QSGMaterial {
public:
    QSGMaterialType* type() const override
    {
        // The static's address identifies the material type; the renderer compares only materials
        // of one type, which makes the cast in compare() valid.
        static QSGMaterialType kind;
        return &kind;
    }
    QSGMaterialShader* createShader(QSGRendererInterface::RenderMode) const override;
    int compare(const QSGMaterial* other) const override
    {
        const auto* o = static_cast<const QSPixelTextureMaterial*>(other);
        // Pieces of one atlas share a key, so they compare equal when their filtering matches too
        // and can be batched.
        if (const qint64 a = texture->comparisonKey(), b = o->texture->comparisonKey(); a != b)
            return a < b ? -1 : 1;
        return int(filtering) - int(o->filtering);
    }
    void setOpaque(bool opaque)
    {
        // Moved items are merged into one batch with their translation in the vertices; a scaled
        // or rotated one keeps its whole matrix, which the shader then leaves unrounded (the
        // software renderer draws those unsnapped too).
        setFlag(RequiresFullMatrixExceptTranslate);
        // show() reads this flag back to learn whether the last piece was opaque.
        setFlag(Blending, !opaque);
    }

    QSGTexture* texture = nullptr;
    QSGTexture::Filtering filtering = QSGTexture::Linear;
};

namespace {

class PixelTextureShader final : public QSGMaterialShader {
public:
    PixelTextureShader()
    {
        setShaderFileName(VertexStage, QStringLiteral(":/Fellmark/Design/shaders/snapped.vert.qsb"));
        setShaderFileName(FragmentStage, QStringLiteral(":/Fellmark/Design/shaders/snapped.frag.qsb"));
    }

    bool updateUniformData(RenderState& state, QSGMaterial*, QSGMaterial*) override
    {
        QByteArray* buf = state.uniformData();
        // Two 64-byte matrices, then floats at 128 (pixel ratio), 132 (opacity) and 136 (snap),
        // ending at 140. The shaders' uniform block must keep these offsets.
        Q_ASSERT(buf->size() >= 140);
        bool changed = false;
        if (state.isMatrixDirty()) {
            const QMatrix4x4 modelView = state.modelViewMatrix();
            std::memcpy(buf->data(), modelView.constData(), 64);
            std::memcpy(buf->data() + 64, state.projectionMatrix().constData(), 64);
            const float dpr = float(state.devicePixelRatio());
            std::memcpy(buf->data() + 128, &dpr, 4);
            // Only a translation is rounded (see the material).
            const bool moved = modelView(0, 0) == 1 && modelView(1, 1) == 1 && modelView(0, 1) == 0
                               && modelView(1, 0) == 0;
            const float snap = moved ? 1.0f : 0.0f;
            std::memcpy(buf->data() + 136, &snap, 4);
            changed = true;
        }
        if (state.isOpacityDirty()) {
            const float opacity = state.opacity();
            std::memcpy(buf->data() + 132, &opacity, 4);
            changed = true;
        }
        return changed;
    }

    void updateSampledImage(RenderState& state, int binding, QSGTexture** texture, QSGMaterial* newMaterial,
                            QSGMaterial*) override
    {
        if (binding != 1)
            return;
        auto* m = static_cast<QSPixelTextureMaterial*>(newMaterial);
        // Filtering is a state of the texture, which nodes with different filtering may share, so
        // it is set again at each binding.
        m->texture->setFiltering(m->filtering);
        // Queues any pending upload of the image, which must happen before the texture is sampled.
        m->texture->commitTextureOperations(state.rhi(), state.resourceUpdateBatch());
        *texture = m->texture;
    }
};

}  // namespace

QSGMaterialShader* QSPixelTextureMaterial::createShader(QSGRendererInterface::RenderMode) const
{
    return new PixelTextureShader;
}

QSPixelTextureNode::QSPixelTextureNode()
    : m_geometry(QSGGeometry::defaultAttributes_TexturedPoint2D(), 4),
      m_material(std::make_unique<QSPixelTextureMaterial>())
{
    // Neither ownership flag is set, so the base class leaves deleting both to the members.
    setGeometry(&m_geometry);
    setMaterial(m_material.get());
}

QSPixelTextureNode::~QSPixelTextureNode()
{
    // The base destructor would detach the node too, but only after the material and texture
    // members are gone.
    if (QSGNode* up = parent())
        up->removeChildNode(this);
}

void QSPixelTextureNode::show(std::shared_ptr<QSGTexture> texture, const QRectF& rect, const QRectF& source,
                              QSGTexture::Filtering filtering, bool opaque)
{
    // Re-pointed first, the old texture let go of after: the material never refers to a freed
    // texture, even for the moment of markDirty(), where the renderer compares materials.
    const bool newTexture = texture.get() != m_material->texture;
    DirtyState dirty;
    // Blending is on when the last piece was not opaque, so `opaque` equal to the flag means that
    // it changed.
    if (newTexture || filtering != m_material->filtering || opaque == bool(m_material->flags() & QSGMaterial::Blending)) {
        m_material->texture = texture.get();
        m_material->filtering = filtering;
        m_material->setOpaque(opaque);
        dirty |= DirtyMaterial;
    }
    std::shared_ptr<QSGTexture> before = std::exchange(m_texture, std::move(texture));
    // A new texture needs new coordinates even for the same rectangles, as they depend on its size
    // and its place in an atlas. The texture must not be null here.
    if (newTexture || rect != m_rect || source != m_source) {
        m_rect = rect;
        m_source = source;
        QSGGeometry::updateTexturedRectGeometry(&m_geometry, rect, m_texture->convertToNormalizedSourceRect(source));
        dirty |= DirtyGeometry;
    }
    if (dirty)
        markDirty(dirty);
}
