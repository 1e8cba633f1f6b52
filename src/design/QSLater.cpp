/*
 * Collects requests in a pending list and runs them in one batch from the event loop. Both public
 * entry points go through add, which posts the queued runPending call when the list goes from
 * empty to filled. An empty method name marks a widening, so a widening and method calls on one
 * object stay separate entries.
 */
#include "design/QSLater.h"

#include <QQmlContext>
#include <QQmlProperty>
#include <algorithm>
#include <utility>

void QSLater::widen(QQuickItem* text) { add(text, {}); }

void QSLater::call(QObject* object, const QString& method) { add(object, method.toUtf8()); }

void QSLater::add(QObject* object, QByteArray method)
{
    if (!object)
        return;
    const bool asked = std::any_of(m_pending.cbegin(), m_pending.cend(), [&](const Pending& p) {
        return p.object == object && p.method == method;
    });
    if (asked)
        return;
    // Must be tested before the append: a list already filled has its call on the way.
    if (m_pending.isEmpty())
        QMetaObject::invokeMethod(this, &QSLater::runPending, Qt::QueuedConnection);
    m_pending.append({object, std::move(method)});
}

void QSLater::runPending()
{
    // Emptying the member first lets work added during the loop post its own call, and leaves the
    // list being walked unchanged.
    const QList<Pending> pending = std::exchange(m_pending, {});
    for (const Pending& p : pending) {
        // Deleted, or released with its row or page and waiting to be deleted.
        if (!p.object || !inValidContext(p.object))
            continue;
        if (p.method.isEmpty()) {
            if (auto* text = qobject_cast<QQuickItem*>(p.object.data()))
                applyWidening(*text);
        } else {
            QMetaObject::invokeMethod(p.object, p.method.constData());
        }
    }
}

bool QSLater::inValidContext(const QObject* object)
{
    const QQmlContext* context = qmlContext(object);
    return context && context->isValid();
}

QSLater::Paddings QSLater::widening(double extraWidth, QQuickItem::TransformOrigin origin)
{
    // An extraWidth of 6 gives a right padding of -6 for Left and -3 on both sides for Center;
    // origins not listed get zero.
    switch (origin) {
    case QQuickItem::Left:
        return {0, -extraWidth};
    case QQuickItem::Right:
        return {-extraWidth, 0};
    case QQuickItem::Center:
        return {-extraWidth / 2, -extraWidth / 2};
    default:
        return {};
    }
}

void QSLater::applyWidening(QQuickItem& text)
{
    const Paddings paddings = widening(text.property("extraWidth").toDouble(), text.transformOrigin());
    // Written as QML writes them, so that they are the item's own values.
    QQmlProperty::write(&text, QStringLiteral("leftPadding"), paddings.left);
    QQmlProperty::write(&text, QStringLiteral("rightPadding"), paddings.right);
}
