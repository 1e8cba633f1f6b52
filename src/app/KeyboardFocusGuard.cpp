#include "app/KeyboardFocusGuard.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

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

bool isTextEditor(const QQuickItem* item)
{
    return item && (item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit"));
}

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

/// A page that scrolls its content up and down under the user's finger. Lists are left out: they
/// place their rows themselves (a picker follows its current row; the places and trips lists
/// follow the page around them).
bool isPageScroll(const QQuickItem* item)
{
    return item->inherits("QQuickFlickable") && !item->inherits("QQuickItemView")
           && item->property("interactive").toBool() && item->property("contentWidth").toReal() <= item->width() + 0.5;
}

/// The nearest scrolling page around `item`, or null.
QQuickItem* pageScrollOf(const QQuickItem* item)
{
    for (QQuickItem* p = item ? item->parentItem() : nullptr; p; p = p->parentItem())
        if (isPageScroll(p))
            return p;
    return nullptr;
}

/// The last scrolling page of the shown tree (a pushed page comes after the pages under it).
void lastPageScroll(QQuickItem* item, QQuickItem*& found)
{
    if (!item->isVisible())
        return;
    if (isPageScroll(item))
        found = item;
    for (QQuickItem* child : item->childItems())
        lastPageScroll(child, found);
}

/// Lays out the shown lists now, so that the rows a scroll just brought near exist as stops.
void layOutLists(QQuickItem* item)
{
    if (!item->isVisible())
        return;
    if (item->inherits("QQuickItemView"))
        QMetaObject::invokeMethod(item, "forceLayout");
    for (QQuickItem* child : item->childItems())
        layOutLists(child);
}

// The page's top margin is the room its pinned bar covers: what lies there is not in view.
qreal coveredTop(const QQuickItem* page) { return page->property("topMargin").toReal(); }

void setContentY(QQuickItem* page, qreal y)
{
    const qreal origin = page->property("originY").toReal();
    const qreal lowest = origin - coveredTop(page);
    const qreal highest = std::max(lowest, origin + page->property("contentHeight").toReal()
                                               + page->property("bottomMargin").toReal() - page->height());
    page->setProperty("contentY", std::clamp(y, lowest, highest));
}

/// Where a stop is seen: in a scrolling page, at its place in the page's content, the whole
/// page sorting at the top of its visible part; elsewhere at its place in the window.
struct Place {
    QQuickItem* item;
    const QQuickItem* page;
    qreal band;  // where the stop, or its page, starts in the window
    qreal y;     // its top in the page's content, or in the window
    qreal height;
    qreal x;
};

Place placeOf(QQuickItem* item)
{
    const QRectF inWindow = item->mapRectToScene(item->boundingRect());
    QQuickItem* page = pageScrollOf(item);
    if (!page)
        return {item, nullptr, inWindow.top(), inWindow.top(), inWindow.height(), inWindow.left()};
    const QRectF inContent = item->mapRectToItem(page->property("contentItem").value<QQuickItem*>(), item->boundingRect());
    const qreal band = page->mapToScene(QPointF(0, coveredTop(page))).y();
    return {item, page, band, inContent.top(), inContent.height(), inWindow.left()};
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

namespace {

/// The stops of `scope` with where each is seen, in the order Tab visits them.
QList<Place> orderedPlaces(QQuickWindow* window, QQuickItem* scope)
{
    layOutLists(scope);
    QList<Place> places;
    QQuickItem* start = window->contentItem();
    QQuickItem* next = start;
    // The chain runs through the whole window and wraps round; a bound keeps a broken chain finite.
    for (int i = 0; i < 4000; ++i) {
        next = next->nextItemInFocusChain(true);
        if (!next || next == start || std::any_of(places.cbegin(), places.cend(), [&](const Place& p) { return p.item == next; }))
            break;
        if (next != scope && isInside(next, scope) && next->isVisible() && next->isEnabled() && !isInPopup(next))
            places << placeOf(next);
    }
    std::stable_sort(places.begin(), places.end(), [](const Place& a, const Place& b) {
        return std::tie(a.band, a.y, a.x) < std::tie(b.band, b.y, b.x);
    });
    // One line: the stops whose middles lie beside the first one's, left to right.
    for (qsizetype i = 0; i < places.size();) {
        const Place& first = places[i];
        qsizetype end = i + 1;
        while (end < places.size() && places[end].page == first.page) {
            const qreal middle = places[end].y + places[end].height / 2;
            if (middle < first.y || middle > first.y + first.height)
                break;
            ++end;
        }
        std::stable_sort(places.begin() + i, places.begin() + end, [](const Place& a, const Place& b) { return a.x < b.x; });
        i = end;
    }
    return places;
}

/// A list that makes only the rows it shows, inside a scrolling page: it lies in an item as tall
/// as all its rows and follows the page's visible part inside it.
bool isLazyList(const QQuickItem* item) { return item->inherits("QQuickItemView") && item->isVisible(); }

void lazyListsIn(QQuickItem* item, QList<QQuickItem*>& found)
{
    if (!item->isVisible())
        return;
    if (isLazyList(item)) {
        found << item;
        return;
    }
    for (QQuickItem* child : item->childItems())
        lazyListsIn(child, found);
}

/// The row of `list` that holds `item`, or null.
QQuickItem* rowOf(const QQuickItem* item, const QQuickItem* list)
{
    const auto* rows = list->property("contentItem").value<QQuickItem*>();
    for (QQuickItem* p = const_cast<QQuickItem*>(item); p; p = p->parentItem())
        if (p->parentItem() == rows)
            return p;
    return nullptr;
}

int rowIndex(const QQuickItem* row)
{
    const QVariant index = row->property("index");
    return index.isValid() ? index.toInt() : -1;
}

/// Where a stop lies in its page, told so that it can be compared with stops made after it was
/// gone: a list's rows move in the page as the rows around them are made (their heights were
/// estimated), so a stop in a row is placed by the row's index and its place inside the row.
struct Key {
    const QQuickItem* list = nullptr;
    int row = -1;
    QRectF inRow;
    QRectF inPage;
};

Key keyOf(QQuickItem* item, const QQuickItem* page)
{
    Key key;
    key.inPage = item->mapRectToItem(page->property("contentItem").value<QQuickItem*>(), item->boundingRect());
    for (QQuickItem* p = item->parentItem(); p && p != page; p = p->parentItem()) {
        if (!isLazyList(p))
            continue;
        if (QQuickItem* row = rowOf(item, p); row && rowIndex(row) >= 0) {
            key.list = p;
            key.row = rowIndex(row);
            key.inRow = item->mapRectToItem(row, item->boundingRect());
        }
        break;
    }
    return key;
}

/// Whether `a` comes before `b` in the page's screen order (a line left to right, then down).
bool before(const Key& a, const Key& b)
{
    const bool sameList = a.list && a.list == b.list;
    if (sameList && a.row != b.row)
        return a.row < b.row;
    const QRectF& ra = sameList ? a.inRow : a.inPage;
    const QRectF& rb = sameList ? b.inRow : b.inPage;
    const auto beside = [](const QRectF& line, const QRectF& other) {
        return other.center().y() >= line.top() && other.center().y() <= line.bottom();
    };
    if (beside(ra, rb) || beside(rb, ra))
        return ra.left() < rb.left() - 0.5;
    return ra.top() < rb.top();
}

/// The part of the page's content that `list` stands for: the item it lies in.
QRectF extentOf(const QQuickItem* list, const QQuickItem* page)
{
    const QQuickItem* holder = list->parentItem();
    return holder->mapRectToItem(page->property("contentItem").value<QQuickItem*>(), holder->boundingRect());
}

qreal lowestY(const QQuickItem* page) { return page->property("originY").toReal() - coveredTop(page); }

qreal highestY(const QQuickItem* page)
{
    return std::max(lowestY(page), page->property("originY").toReal() + page->property("contentHeight").toReal()
                                       + page->property("bottomMargin").toReal() - page->height());
}

/// The rows of each list of a page that were made at some moment of a sweep.
struct Seen {
    QList<QQuickItem*> lists;
    QList<std::vector<bool>> rows;

    void note(QQuickItem* page)
    {
        QList<QQuickItem*> found;
        lazyListsIn(page, found);
        for (QQuickItem* list : std::as_const(found)) {
            qsizetype at = lists.indexOf(list);
            const int count = list->property("count").toInt();
            if (at < 0) {
                lists << list;
                rows.append(std::vector<bool>(std::size_t(std::max(0, count)), false));
                at = lists.size() - 1;
            }
            std::vector<bool>& made = rows[at];
            if (made.size() != std::size_t(std::max(0, count)))
                made.assign(std::size_t(std::max(0, count)), false);
            for (QQuickItem* row : list->property("contentItem").value<QQuickItem*>()->childItems()) {
                const int index = rowIndex(row);
                if (row->isVisible() && index >= 0 && std::size_t(index) < made.size())
                    made[std::size_t(index)] = true;
            }
        }
    }

    /// Whether every row of every list that lies between `from` (null: the page's start, or its
    /// end going back) and `to` was made: no stop can hide between them.
    bool covers(const Key* from, const Key& to, bool forward, const QQuickItem* page) const
    {
        for (qsizetype i = 0; i < lists.size(); ++i) {
            const QQuickItem* list = lists[i];
            const std::vector<bool>& made = rows[i];
            const int last = int(made.size()) - 1;
            if (last < 0)
                continue;
            const QRectF extent = extentOf(list, page);
            // Where a key lies against the list: its row, or before (-1) or after (last + 1) it.
            const auto rowAt = [&](const Key& k) {
                if (k.list == list)
                    return k.row;
                return k.inPage.center().y() < extent.center().y() ? -1 : last + 1;
            };
            const int a = from ? rowAt(*from) : (forward ? -1 : last + 1);
            const int b = rowAt(to);
            const int lo = std::max(0, std::min(a, b));
            const int hi = std::min(last, std::max(a, b));
            for (int r = lo; r <= hi; ++r)
                if (!made[std::size_t(r)])
                    return false;
        }
        return true;
    }
};

}  // namespace

QList<QQuickItem*> KeyboardFocusGuard::tabStops(QQuickWindow* window, QQuickItem* scope)
{
    QList<QQuickItem*> stops;
    for (const Place& p : orderedPlaces(window, scope))
        stops << p.item;
    return stops;
}

QQuickItem* KeyboardFocusGuard::sweep(QQuickItem* scope, QQuickItem* page, QQuickItem* from, bool forward)
{
    const qreal startY = page->property("contentY").toReal();
    std::optional<Key> anchor;
    if (from)
        anchor = keyOf(from, page);
    else
        setContentY(page, forward ? -1e9 : 1e9);
    Seen seen;
    // A step leaves a row's worth of the last view in the next, so that no row is passed unmade.
    const qreal step = std::max<qreal>(48, page->height() - coveredTop(page) - 48);
    for (int i = 0; i < 1000; ++i) {
        layOutLists(page);
        seen.note(page);
        QQuickItem* best = nullptr;
        Key bestKey;
        for (const Place& p : orderedPlaces(m_window, scope)) {
            if (p.page != page)
                continue;
            // Compared by where it lies, not by item: the list may have given `from` to a row
            // further on since.
            const Key k = keyOf(p.item, page);
            if (anchor && (forward ? !before(*anchor, k) : !before(k, *anchor)))
                continue;
            if (!best || (forward ? before(k, bestKey) : before(bestKey, k))) {
                best = p.item;
                bestKey = k;
            }
        }
        const qreal y = page->property("contentY").toReal();
        const bool atEnd = forward ? y >= highestY(page) - 0.5 : y <= lowestY(page) + 0.5;
        if (best && (atEnd || seen.covers(anchor ? &*anchor : nullptr, bestKey, forward, page)))
            return best;
        if (atEnd)
            break;
        setContentY(page, y + (forward ? step : -step));
    }
    setContentY(page, startY);
    layOutLists(page);
    return nullptr;
}

bool KeyboardFocusGuard::scrollIntoView(QQuickItem* item)
{
    bool scrolled = false;
    constexpr qreal room = 8;  // the ring lies 3 outside the control; a little paper beyond it
    // A list in the page lays out the rows a scroll brought in, which may move the rows after
    // them (their heights were estimated): the page follows until the item stays in view.
    for (int pass = 0; pass < 4; ++pass) {
        bool moved = false;
        for (QQuickItem* page = pageScrollOf(item); page; page = pageScrollOf(page)) {
            layOutLists(page);
            const QRectF r = item->mapRectToItem(page, item->boundingRect().adjusted(-room, -room, room, room));
            const qreal top = coveredTop(page);
            const qreal bottom = page->height();
            qreal by = 0;
            if (r.top() < top || r.height() > bottom - top)
                by = r.top() - top;
            else if (r.bottom() > bottom)
                by = r.bottom() - bottom;
            const qreal before = page->property("contentY").toReal();
            if (std::abs(by) >= 0.5)
                setContentY(page, before + by);
            moved = moved || page->property("contentY").toReal() != before;
        }
        if (!moved)
            return scrolled;
        scrolled = true;
    }
    return scrolled;
}

void KeyboardFocusGuard::keepInView(QQuickItem* item, int rounds)
{
    scrollIntoView(item);
    // The places list places itself once more after the turn of the event loop in which its
    // rows moved: the ring is looked at again then, while it keeps the focus. The call is the
    // item's: it is dropped with the item (a row scrolled away, a page closed).
    QPointer<KeyboardFocusGuard> guard(this);
    QMetaObject::invokeMethod(
        item, [guard, item, rounds] {
            if (guard && item->hasActiveFocus() && scrollIntoView(item) && rounds > 1)
                guard->keepInView(item, rounds - 1);
        },
        Qt::QueuedConnection);
}

QQuickItem* KeyboardFocusGuard::holdingOverlay() const
{
    QQuickItem* found = nullptr;
    lastHolder(m_window->contentItem(), found);
    return found;
}

void KeyboardFocusGuard::tabWithin(QQuickItem* scope, bool forward)
{
    const QList<Place> places = orderedPlaces(m_window, scope);
    if (places.isEmpty())
        return;
    // The stops in order, a page that holds a list taking one place for all of its stops: its
    // rows are made only as they come into view, so its stops are found by moving through it.
    struct Entry {
        QQuickItem* stop = nullptr;
        QQuickItem* page = nullptr;
    };
    QList<Entry> entries;
    for (const Place& p : places) {
        QQuickItem* page = const_cast<QQuickItem*>(p.page);
        QList<QQuickItem*> lists;
        if (page)
            lazyListsIn(page, lists);
        if (lists.isEmpty())
            entries.append({p.item, nullptr});
        else if (entries.isEmpty() || entries.last().page != page)
            entries.append({nullptr, page});
    }
    QQuickItem* focused = m_window->activeFocusItem();
    QQuickItem* current = nullptr;  // the stop that has the focus (around the editor of a field)
    for (const Place& p : places)
        if (isInside(focused, p.item) && (!current || isInside(p.item, current)))
            current = p.item;
    qsizetype at = -1;
    for (qsizetype i = 0; i < entries.size() && at < 0 && current; ++i)
        if (entries[i].stop == current || (entries[i].page && pageScrollOf(current) == entries[i].page))
            at = i;
    QQuickItem* target = nullptr;
    if (at >= 0 && entries[at].page)
        target = sweep(scope, entries[at].page, current, forward);
    const qsizetype n = entries.size();
    for (qsizetype k = 1; !target && k <= n; ++k) {
        const qsizetype i = at < 0 ? (forward ? k - 1 : n - k) : (at + (forward ? k : n * 2 - k)) % n;
        target = entries[i].stop ? entries[i].stop : sweep(scope, entries[i].page, nullptr, forward);
    }
    if (!target)
        return;
    target->forceActiveFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    keepInView(target, 3);
}

void KeyboardFocusGuard::pullIntoOverlay(QQuickItem* overlay)
{
    QQuickItem* focused = m_window->activeFocusItem();
    if (!isInside(focused, overlay) && !isInPopup(focused))
        overlay->forceActiveFocus(Qt::OtherFocusReason);
}

bool KeyboardFocusGuard::scrollKey(const QKeyEvent* event)
{
    const int key = event->key();
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool shiftSpace = key == Qt::Key_Space && modifiers == Qt::ShiftModifier;
    if (modifiers != Qt::NoModifier && !shiftSpace)
        return false;
    if (key != Qt::Key_Up && key != Qt::Key_Down && key != Qt::Key_PageUp && key != Qt::Key_PageDown
        && key != Qt::Key_Home && key != Qt::Key_End && key != Qt::Key_Space)
        return false;
    QQuickItem* focused = m_window->activeFocusItem();
    if (isTextEditor(focused))
        return false;
    // The focused item and those around it answer first (a button takes its Space).
    QKeyEvent copy(event->type(), key, event->modifiers(), event->nativeScanCode(), event->nativeVirtualKey(),
                   event->nativeModifiers(), event->text(), event->isAutoRepeat(), event->count());
    copy.setAccepted(false);
    m_delivering = true;
    QCoreApplication::sendEvent(m_window, &copy);
    m_delivering = false;
    if (copy.isAccepted())
        return true;
    QQuickItem* page = pageScrollOf(focused);
    if (!page)
        lastPageScroll(m_window->contentItem(), page);
    if (!page)
        return true;
    const qreal step = 48;  // about one row
    const qreal screen = std::max(step, page->height() - coveredTop(page) - step);
    const qreal y = page->property("contentY").toReal();
    if (key == Qt::Key_Up)
        setContentY(page, y - step);
    else if (key == Qt::Key_Down)
        setContentY(page, y + step);
    else if (key == Qt::Key_PageUp || shiftSpace)
        setContentY(page, y - screen);
    else if (key == Qt::Key_PageDown || key == Qt::Key_Space)
        setContentY(page, y + screen);
    else if (key == Qt::Key_Home)
        setContentY(page, -1e9);
    else
        setContentY(page, 1e9);
    return true;
}

void KeyboardFocusGuard::followFocus()
{
    QQuickItem* focused = m_window->activeFocusItem();
    QQuickItem* overlay = holdingOverlay();
    if (overlay && overlay != m_overlay) {
        // Opened: remember what had the focus behind it (the focus may already have moved in).
        QQuickItem* behind = isInside(focused, overlay) ? m_lastFocus.data() : focused;
        bool showed = behind == m_lastFocus ? m_lastShowed : showsFocus(behind);
        if (!behind || isInPopup(behind)) {
            // Opened from a menu (a row's Rename): the focus goes back to what opened the menu.
            behind = m_outside;
            showed = m_outsideShowed;
        }
        if (!isInside(behind, overlay)) {
            m_returnTo = behind;
            m_returnShows = showed;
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
    // A ring given back (an overlay closed) is brought into view as one Tab brought there is.
    if (focused != m_lastFocus && showsFocus(focused) && !isInPopup(focused))
        keepInView(focused, 3);
    if (focused && !isInPopup(focused)) {
        m_outside = focused;
        m_outsideShowed = showsFocus(focused);
    }
    m_lastFocus = focused;
    m_lastShowed = showsFocus(focused);
}

bool KeyboardFocusGuard::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched != m_window || m_delivering)
        return false;
    // An overlay that stays in the window as it closes (a sheet, the import review) keeps the
    // focus it had: no focus change tells that it closed, the key or press that closed it does.
    if (type == QEvent::KeyPress || type == QEvent::MouseButtonRelease || type == QEvent::TouchEnd)
        QMetaObject::invokeMethod(this, &KeyboardFocusGuard::followFocus, Qt::QueuedConnection);
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
        return false;
    const auto* keyEvent = static_cast<QKeyEvent*>(event);
    QQuickItem* overlay = holdingOverlay();
    const bool inPopup = isInPopup(m_window->activeFocusItem());
    if (overlay && !inPopup && type != QEvent::KeyRelease)
        pullIntoOverlay(overlay);
    if (type == QEvent::ShortcutOverride)
        return false;
    QQuickItem* focused = m_window->activeFocusItem();
    const int key = keyEvent->key();
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        if (inPopup)
            return false;
        if (type == QEvent::KeyPress)
            tabWithin(overlay ? overlay : m_window->contentItem(),
                      key == Qt::Key_Tab && !(keyEvent->modifiers() & Qt::ShiftModifier));
        return true;
    }
    // A Templates button, or the onboarding's light one (QSLightButton), which answers keys alike.
    const bool button = focused && (focused->inherits("QQuickAbstractButton") || focused->inherits("QSLightButton"));
    const bool plain = (keyEvent->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    // In a popup too (a picker's buttons and path, a menu's entries); a file picker's row answers
    // Return and Enter itself: its folder opens, its file is chosen.
    const bool answersReturn = focused && focused->inherits("QQuickFileDialogDelegate");
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && plain && button && showsFocus(focused) && !answersReturn) {
        if (!keyEvent->isAutoRepeat()) {
            QKeyEvent space(type, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
            QCoreApplication::sendEvent(focused, &space);
        }
        return true;
    }
    if ((key == Qt::Key_Space || key == Qt::Key_Select) && button && !showsFocus(focused)) {
        // Nothing the user can see has the focus: Space scrolls the page, as it does with none.
        if (key == Qt::Key_Space && type == QEvent::KeyPress && !overlay && !inPopup) {
            const bool up = keyEvent->modifiers() & Qt::ShiftModifier;
            const QKeyEvent page(type, up ? Qt::Key_PageUp : Qt::Key_PageDown, Qt::NoModifier);
            scrollKey(&page);
        }
        return true;
    }
    if (type == QEvent::KeyPress && !overlay && !inPopup)
        return scrollKey(keyEvent);
    return false;
}
