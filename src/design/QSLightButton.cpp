/*
 * Turns mouse, touch and Space input into one pressed state and a clicked signal. Mouse and touch
 * handlers share press, release and cancel, while the key handlers set the state directly; both
 * routes end in trigger. Lost grabs, and lost focus when no finger is down, go through cancel,
 * which drops the press without a click. The focus handlers also record why focus moved, and the
 * visible focus is worked out from that.
 */
#include "design/QSLightButton.h"

#include <QAccessible>
#include <QCursor>
#include <QGuiApplication>
#include <QQmlProperty>
#include <QStyleHints>
#include <QtQml/qqml.h>

namespace {

bool isKeyFocusReason(Qt::FocusReason reason)
{
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
}

// Where a press gives the focus: on the press, or on the release where the platform says so.
bool focusOnRelease() { return QGuiApplication::styleHints()->setFocusOnTouchRelease(); }

}  // namespace

QSLightButton::QSLightButton(QQuickItem* parent) : QQuickItem(parent)
{
    setActiveFocusOnTab(true);
    setAcceptedMouseButtons(Qt::LeftButton);
    setAcceptTouchEvents(true);
    // Hover is taken where the platform shows hover effects, as a Templates control takes it.
    setAcceptHoverEvents(QGuiApplication::styleHints()->useHoverEffects());
#if QT_CONFIG(cursor)
    setCursor(Qt::ArrowCursor);
#endif
}

void QSLightButton::setText(const QString& text)
{
    if (m_text == text)
        return;
    m_text = text;
    emit textChanged();
}

void QSLightButton::setPressed(bool pressed)
{
    if (m_pressed == pressed)
        return;
    m_pressed = pressed;
    // Told before the signal, so handlers of pressedChanged run with the accessible state already
    // up to date.
    setAccessible("pressed", pressed);
    emit pressedChanged();
}

void QSLightButton::componentComplete()
{
    QQuickItem::componentComplete();
    setAccessible("role", QAccessible::Button, true);
}

// The attached Accessible object carries what a screen reader is told; it is looked up through
// the document's own imports, as QML itself resolves `Accessible.role`.
void QSLightButton::setAccessible(const char* property, const QVariant& value, bool onlyUnset)
{
    QQmlContext* context = qmlContext(this);
    // State changes are skipped while no assistive technology is active, but the role is written
    // regardless, so it is there if one starts later.
    if (!context || (!onlyUnset && !QAccessible::isActive()))
        return;
    QQmlProperty attached(this, QStringLiteral("Accessible.") + QLatin1String(property), context);
    // A role the document has set itself is kept.
    if (onlyUnset && attached.read().toInt() != QAccessible::NoRole)
        return;
    attached.write(value);
}

void QSLightButton::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickItem::itemChange(change, value);
    // Visible focus depends on both active focus and the stored reason, which are updated in
    // separate callbacks, so each of them recomputes it.
    if (change == ItemActiveFocusHasChanged)
        updateVisualFocus();
}

void QSLightButton::updateVisualFocus()
{
    const bool shown = hasActiveFocus() && isKeyFocusReason(m_focusReason);
    if (m_visualFocus == shown)
        return;
    m_visualFocus = shown;
    emit visualFocusChanged();
}

void QSLightButton::focusInEvent(QFocusEvent* event)
{
    QQuickItem::focusInEvent(event);
    m_focusReason = event->reason();
    updateVisualFocus();
}

void QSLightButton::focusOutEvent(QFocusEvent* event)
{
    QQuickItem::focusOutEvent(event);
    m_focusReason = event->reason();
    updateVisualFocus();
    // A finger still down keeps its press when another control takes the focus.
    if (m_touchId == -1)
        cancel();
}

void QSLightButton::keyPressEvent(QKeyEvent* event)
{
    QQuickItem::keyPressEvent(event);
    if (event->key() == Qt::Key_Space) {
        setPressed(true);
        event->accept();
    }
}

void QSLightButton::keyReleaseEvent(QKeyEvent* event)
{
    QQuickItem::keyReleaseEvent(event);
    // Losing the focus while Space is held clears the press, so a later release does not click.
    if (m_pressed && event->key() == Qt::Key_Space) {
        setPressed(false);
        trigger();
        event->accept();
    }
}

void QSLightButton::press()
{
    if (!focusOnRelease())
        forceActiveFocus(Qt::MouseFocusReason);
    setPressed(true);
}

void QSLightButton::release()
{
    if (focusOnRelease())
        forceActiveFocus(Qt::MouseFocusReason);
    m_touchId = -1;
    // Read before the reset, which would otherwise lose it. The button is already up when clicked
    // is emitted, and a cancel that follows finds nothing left to change.
    const bool wasPressed = m_pressed;
    setPressed(false);
    if (wasPressed)
        trigger();
}

void QSLightButton::cancel()
{
    // Without the id, further moves of the same finger are ignored until a point newly comes down.
    m_touchId = -1;
    setPressed(false);
}

void QSLightButton::trigger()
{
    if (isEnabled())
        emit clicked();
}

void QSLightButton::mousePressEvent(QMouseEvent* event)
{
    press();
    event->accept();
}

void QSLightButton::mouseMoveEvent(QMouseEvent* event)
{
    // Leaving the button lifts it and coming back presses it again; the release clicks according
    // to the last state.
    setPressed(contains(event->position()));
    event->accept();
}

void QSLightButton::mouseReleaseEvent(QMouseEvent* event)
{
    release();
    event->accept();
}

void QSLightButton::mouseUngrabEvent() { cancel(); }

void QSLightButton::touchEvent(QTouchEvent* event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        for (const QEventPoint& point : event->points()) {
            // One point presses it: the first that comes down on it, until it is lifted.
            if (point.id() != m_touchId) {
                // While point 5 holds the button, point 7 is skipped even if it lands on it; once
                // 5 is lifted, 7 still has to come down anew.
                if (m_touchId != -1 || point.state() != QEventPoint::Pressed)
                    continue;
                m_touchId = point.id();
            }
            switch (point.state()) {
            case QEventPoint::Pressed:
                press();
                break;
            case QEventPoint::Updated:
                setPressed(contains(point.position()));
                break;
            case QEventPoint::Released:
                release();
                break;
            default:
                break;
            }
        }
        break;
    case QEvent::TouchCancel:
        cancel();
        break;
    default:
        QQuickItem::touchEvent(event);
        break;
    }
}

void QSLightButton::touchUngrabEvent() { cancel(); }
