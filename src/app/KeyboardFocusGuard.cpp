#include "app/KeyboardFocusGuard.h"

#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>

namespace {

bool isInside(const QQuickItem* item, const QQuickItem* ancestor)
{
    return item && ancestor && (item == ancestor || ancestor->isAncestorOf(item));
}

/// Whether the item lies in the window's popup layer (a menu, a picker), which keeps its own focus.
bool isInPopup(const QQuickItem* item)
{
    for (; item; item = item->parentItem())
        if (item->inherits("QQuickOverlay") || item->inherits("QQuickPopupItem"))
            return true;
    return false;
}

bool showsFocus(const QQuickItem* item) { return item && item->property("visualFocus").toBool(); }

// An overlay holds the focus from the moment it opens, while it is still fading in from fully
// transparent (and so not yet visible); one inside a hidden item (a page of another tab) does not.
void lastHolder(QQuickItem* item, QQuickItem*& found)
{
    if (item->property("holdsFocus").toBool())
        found = item;
    if (!item->isVisible())
        return;
    for (QQuickItem* child : item->childItems())
        lastHolder(child, found);
}

}  // namespace

KeyboardFocusGuard::KeyboardFocusGuard(QQuickWindow* window) : QObject(window), m_window(window)
{
    window->installEventFilter(this);
    // Queued: the focus also moves while an overlay's items are being destroyed (the onboarding
    // as it finishes), when their properties must not be read.
    connect(window, &QQuickWindow::activeFocusItemChanged, this, &KeyboardFocusGuard::followFocus,
            Qt::QueuedConnection);
}

QQuickItem* KeyboardFocusGuard::holdingOverlay() const
{
    QQuickItem* found = nullptr;
    lastHolder(m_window->contentItem(), found);
    return found;
}

void KeyboardFocusGuard::tabWithin(QQuickItem* overlay, bool forward)
{
    QQuickItem* focused = m_window->activeFocusItem();
    QQuickItem* start = isInside(focused, overlay) ? focused : overlay;
    QQuickItem* next = start;
    // The chain runs through the whole window and wraps round; a bound keeps a broken chain finite.
    for (int i = 0; i < 2000; ++i) {
        next = next->nextItemInFocusChain(forward);
        if (!next || next == start)
            return;
        if (next != overlay && isInside(next, overlay) && next->isVisible() && next->isEnabled()) {
            next->forceActiveFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

void KeyboardFocusGuard::followFocus()
{
    QQuickItem* focused = m_window->activeFocusItem();
    QQuickItem* overlay = holdingOverlay();
    if (overlay && overlay != m_overlay) {
        // Opened: remember what had the focus behind it (the focus may already have moved in).
        QQuickItem* behind = isInside(focused, overlay) ? m_lastFocus.data() : focused;
        if (!isInside(behind, overlay)) {
            m_returnTo = behind;
            m_returnShows = behind == m_lastFocus ? m_lastShowed : showsFocus(behind);
        }
        m_overlay = overlay;
        m_holding = true;
    } else if (!overlay && m_holding) {
        // Closed: the focus goes back unless the user already put it somewhere.
        QQuickItem* closed = m_overlay;
        m_overlay = nullptr;
        m_holding = false;
        QQuickItem* back = m_returnTo;
        m_returnTo = nullptr;
        // Lost: it fell back to a scope around the overlay, stays in the closed overlay, or went
        // wherever Qt put it when the overlay left the window (a page's dialog that its loader
        // took out, to be destroyed).
        const bool lost = !focused || !closed || !closed->window() || isInside(closed, focused)
            || isInside(focused, closed);
        if (lost && back && back->isVisible() && back->isEnabled()) {
            back->forceActiveFocus(m_returnShows ? Qt::TabFocusReason : Qt::OtherFocusReason);
            return;  // the change this makes comes back here
        }
    }
    if (overlay && focused && !isInside(focused, overlay) && !isInPopup(focused)) {
        overlay->forceActiveFocus(Qt::OtherFocusReason);
        return;
    }
    m_lastFocus = focused;
    m_lastShowed = showsFocus(focused);
}

bool KeyboardFocusGuard::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched != m_window || (type != QEvent::KeyPress && type != QEvent::KeyRelease))
        return false;
    const auto* keyEvent = static_cast<QKeyEvent*>(event);
    const int key = keyEvent->key();
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        QQuickItem* overlay = holdingOverlay();
        if (!overlay || isInPopup(m_window->activeFocusItem()))
            return false;
        if (type == QEvent::KeyPress)
            tabWithin(overlay, key == Qt::Key_Tab && !(keyEvent->modifiers() & Qt::ShiftModifier));
        return true;
    }
    if (key != Qt::Key_Space && key != Qt::Key_Select)
        return false;
    QQuickItem* focused = m_window->activeFocusItem();
    return focused && focused->inherits("QQuickAbstractButton") && !showsFocus(focused);
}
