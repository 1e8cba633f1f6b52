#pragma once
// The keyboard focus of the app's window, where QML alone cannot keep it.
//
// Space presses a focused button only when the user can see that it has the focus. A button
// takes the keyboard focus when it is clicked or when code gives it, and shows it only when the
// keyboard brought it there (Tab, Backtab, a shortcut: Qt's `visualFocus`); Space would otherwise
// act on a control the user cannot tell is focused (a place row tapped a minute ago set the target
// again). Space and Select aimed at a button without visual focus never reach it; Return and
// Enter on a button whose focus shows act as Space does.
//
// Tab and Backtab follow the screen: the stops are the visible, enabled controls in Qt's focus
// chain, in the order they are seen (top to bottom, left to right within a line; a scrolling
// page's content in its own order, between what lies above the page and what lies below it, the
// tab bar last). Qt's own chain follows the item tree, which a list that reuses its rows reorders.
// A list in a page makes only the rows it shows: the stops of such a page are found by moving the
// page through it until the rows between the focus and the next stop have all been made, so
// every round meets every row, both ways.
// The control the keyboard moved the focus to is scrolled into view, with its ring, in every
// scrolling page around it. Up, Down, Page Up, Page Down, Home, End and Space that no item takes
// scroll the shown page (Space as Page Down, with Shift as Page Up).
//
// An open overlay holds the focus: an item whose `holdsFocus` property is true (the onboarding, a
// dialog, a sheet) keeps Tab and Backtab among its own controls, takes the focus back when it went
// behind it (also as a key arrives: Escape acts on it at once), and once it closes gives the focus
// back to the control that had it before it opened (with its ring if it showed one); one opened
// from a menu (a row's Rename) gives it back to the control that opened the menu. Of several
// open ones the last in the item tree (drawn on top) holds it. Popups (menus, pickers) are left to
// Qt: their focus lives in the window's overlay.
// Thread rule: GUI thread.

#include <QList>
#include <QObject>
#include <QPointer>

class QKeyEvent;
class QQuickItem;
class QQuickWindow;

class KeyboardFocusGuard : public QObject {
public:
    explicit KeyboardFocusGuard(QQuickWindow* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// The Tab stops of `scope` (the window's content item for the whole window), in the order
    /// Tab visits them.
    static QList<QQuickItem*> tabStops(QQuickWindow* window, QQuickItem* scope);
    /// Scrolls every scrolling page around `item` so that it lies inside the page's visible part,
    /// its focus ring included. Returns whether a page moved.
    static bool scrollIntoView(QQuickItem* item);
    /// The open overlay that holds the focus, or null.
    QQuickItem* holdingOverlay() const;
    /// The next (or previous) stop of `scope` in `page` after `from` (null: from the page's start,
    /// or its end going back), moving the page through the rows not made yet; null when there is
    /// none, the page left where it was.
    QQuickItem* sweep(QQuickItem* scope, QQuickItem* page, QQuickItem* from, bool forward);
    /// Moves the focus to the next (or previous) Tab stop of `scope`, after the focused item.
    void tabWithin(QQuickItem* scope, bool forward);
    /// Moves the focus into the holding overlay when it is elsewhere (behind it).
    void pullIntoOverlay(QQuickItem* overlay);
    /// Handles a key that may scroll the page: true when the event was consumed.
    bool scrollKey(const QKeyEvent* event);
    void followFocus();
    /// Scrolls `item` into view now and, for `rounds` turns of the event loop, again while the
    /// pages around it still move it.
    void keepInView(QQuickItem* item, int rounds);

    QQuickWindow* m_window;
    QPointer<QQuickItem> m_overlay;    // the overlay that held the focus last
    bool m_holding = false;            // whether one holds it (m_overlay is null once it was destroyed)
    QPointer<QQuickItem> m_lastFocus;  // the focus before the latest change
    bool m_lastShowed = false;         // whether m_lastFocus showed its focus
    QPointer<QQuickItem> m_returnTo;   // where the focus goes back to when m_overlay closes
    bool m_returnShows = false;
    QPointer<QQuickItem> m_outside;  // the latest focus outside the popups (a menu's opener)
    bool m_outsideShowed = false;
    bool m_delivering = false;  // a key is being delivered to the items by scrollKey()
};
