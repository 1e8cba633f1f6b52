#pragma once
// A row that wraps: children are laid out left to right at their ideal (implicit) sizes and
// continue on a further row when the next one would not fit, like words in a line of text. The
// environment tiles of the home screen use it, so they stay on one line on wide screens and wrap
// on narrow ones or at large text sizes.
//
// Row breaking: a running x starts at 0; a child of width w starts a new row when x > 0 and
// x + w > maxWidth (strictly: a child that ends exactly at the edge stays), then x += w + spacing.
// The first child of a row never breaks, so a child wider than the row sits alone and overflows.
// Sizing: the widest row (children plus the spacing between them) and the rows' heights plus
// lineSpacing between rows; the width is never reported wider than the proposal. Placement:
// rows are packed from the top-leading corner of the bounds, each child centred vertically on its
// row, at exactly the size it was measured at; nothing is stretched.
//
// Bad input: a proposed width that is negative or NaN counts as 0 (each child then has a row of
// its own); an infinite or missing one puts everything on one row. Child sizes that are negative
// or not finite count as 0; zero-size children still take their spacing.
//
// Lengths are logical pixels. Thread rule: the functions are pure; the item lives on the GUI thread.

#include <QList>
#include <QPointF>
#include <QQuickItem>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <span>

struct QSFlowEntry {
    qsizetype index = 0;  ///< the child's position among the measured children
    QSizeF size;
    friend bool operator==(const QSFlowEntry&, const QSFlowEntry&) = default;
};
using QSFlowLine = QList<QSFlowEntry>;

/// The rows for children of these ideal sizes; always at least one (empty without children).
QList<QSFlowLine> flowRows(std::span<const QSizeF> sizes, double maxWidth, double spacing);

/// The size the row wants for a proposed width (none: unspecified).
QSizeF flowSizeThatFits(std::span<const QSizeF> sizes, std::optional<double> proposedWidth, double spacing,
                        double lineSpacing);

/// The top-leading corner of every child, in child order, for the granted bounds.
QList<QPointF> flowPlacements(std::span<const QSizeF> sizes, const QRectF& bounds, double spacing,
                              double lineSpacing);

/// The layout as a Qt Quick item. Its visible children are measured at their implicit sizes; its
/// implicit size is what it wants for `proposedWidth` (Infinity, the default, leaves the width
/// unspecified), and children are placed within its actual width. The caller sets `proposedWidth`
/// to the room it offers and binds the item's size to the implicit size. Layout runs at once on
/// every change of a child's implicit size or visibility, of the spacings, proposal or width.
class QSFlowRow : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double spacing READ spacing WRITE setSpacing NOTIFY spacingChanged)
    Q_PROPERTY(double lineSpacing READ lineSpacing WRITE setLineSpacing NOTIFY lineSpacingChanged)
    Q_PROPERTY(double proposedWidth READ proposedWidth WRITE setProposedWidth NOTIFY proposedWidthChanged)
    /// How many rows the children take at the current width.
    Q_PROPERTY(int rowCount READ rowCount NOTIFY rowCountChanged)

public:
    explicit QSFlowRow(QQuickItem* parent = nullptr);

    double spacing() const { return m_spacing; }
    double lineSpacing() const { return m_lineSpacing; }
    double proposedWidth() const { return m_proposedWidth; }
    int rowCount() const { return m_rowCount; }
    void setSpacing(double v);
    void setLineSpacing(double v);
    void setProposedWidth(double v);

    /// Measures and places the children now.
    Q_INVOKABLE void relayout();

signals:
    void spacingChanged();
    void lineSpacingChanged();
    void proposedWidthChanged();
    void rowCountChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void componentComplete() override;

private:
    QList<QQuickItem*> laidOutChildren() const;

    double m_spacing = 0;
    double m_lineSpacing = 0;
    double m_proposedWidth = qInf();
    int m_rowCount = 1;
    bool m_inLayout = false;
};
