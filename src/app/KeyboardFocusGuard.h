#pragma once
// The keyboard focus of the app's window, where QML alone cannot keep it.
//
// Space presses a focused button only when the user can see that it has the focus. A button
// takes the keyboard focus when it is clicked or when code gives it, and shows it only when the
// keyboard brought it there (Tab, Backtab, a shortcut: Qt's `visualFocus`); Space would otherwise
// act on a control the user cannot tell is focused (a place row tapped a minute ago set the target
// again). It drops Space, and Select, aimed at a button without visual focus; every other key and
// every other item (a text field types its spaces) is left alone.
//
// An open overlay holds the focus: an item whose `holdsFocus` property is true (the onboarding, a
// dialog, a sheet) keeps Tab and Backtab among its own controls, takes the focus back when it went
// behind it, and once it closes gives the focus back to the control that had it before it opened
// (with its ring if it showed one). Of several open ones the last in the item tree (drawn on top)
// holds it. Popups (menus, pickers) are left to Qt: their focus lives in the window's overlay.
// Thread rule: GUI thread.

#include <QObject>
#include <QPointer>

class QQuickItem;
class QQuickWindow;

class KeyboardFocusGuard : public QObject {
public:
    explicit KeyboardFocusGuard(QQuickWindow* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// The open overlay that holds the focus, or null.
    QQuickItem* holdingOverlay() const;
    /// Moves the focus to the next (or previous) Tab stop inside `overlay`, after the focused item.
    void tabWithin(QQuickItem* overlay, bool forward);
    void followFocus();

    QQuickWindow* m_window;
    QPointer<QQuickItem> m_overlay;    // the overlay that held the focus last
    bool m_holding = false;            // whether one holds it (m_overlay is null once it was destroyed)
    QPointer<QQuickItem> m_lastFocus;  // the focus before the latest change
    bool m_lastShowed = false;         // whether m_lastFocus showed its focus
    QPointer<QQuickItem> m_returnTo;   // where the focus goes back to when m_overlay closes
    bool m_returnShows = false;
};
