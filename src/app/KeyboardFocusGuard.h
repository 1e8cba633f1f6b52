#pragma once
// Space presses a focused button only when the user can see that it has the focus. A button
// takes the keyboard focus when it is clicked or when code gives it, and shows it only when the
// keyboard brought it there (Tab, Backtab, a shortcut: Qt's `visualFocus`); Space would otherwise
// act on a control the user cannot tell is focused (a place row tapped a minute ago set the target
// again). Installed on the app's window, it drops Space, and Select, aimed at a button without
// visual focus; every other key and every other item (a text field types its spaces) is left alone.
// Thread rule: GUI thread.

#include <QObject>

class QQuickWindow;

class KeyboardFocusGuard : public QObject {
public:
    explicit KeyboardFocusGuard(QQuickWindow* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QQuickWindow* m_window;
};
