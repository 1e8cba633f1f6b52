#pragma once
// A button with no look of its own, answering input as Qt Quick Templates' AbstractButton does
// (Qt 6.4), for the onboarding. The onboarding is the first frame of a first launch: any
// document of that frame that imports QtQuick.Templates makes the engine load and register the
// whole Templates library before the frame (tens of millions of instructions), so its buttons
// are this item instead. The other screens keep their Templates controls.
//
// What it keeps of AbstractButton: a press by the left mouse button or one touch point takes
// the keyboard focus (not shown: `visualFocus` is true only when Tab, Backtab or a shortcut
// brought the focus) and holds the button `down` while the point stays inside; `clicked` comes
// on release only while still down, never after the point left, the grab was taken (a drag
// handler above took the gesture over) or the focus went elsewhere. Space pressed with the
// focus holds it down and clicks as it comes up. Tab and Backtab stop at it. A disabled button
// takes no input and never clicks. For assistive technology it is a Button, and its `pressed`
// state is told; the press action is the document's `accessiblePressAction` function, as for a
// Templates control. Its content is given as children (there is no padding, background or
// content item).
// Thread rule: main thread (QML).

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class QSLightButton : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(bool pressed READ isPressed WRITE setPressed NOTIFY pressedChanged)
    Q_PROPERTY(bool down READ isPressed NOTIFY pressedChanged)
    Q_PROPERTY(bool visualFocus READ hasVisualFocus NOTIFY visualFocusChanged)

public:
    explicit QSLightButton(QQuickItem* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    bool isPressed() const { return m_pressed; }
    void setPressed(bool pressed);
    bool hasVisualFocus() const { return m_visualFocus; }

signals:
    void textChanged();
    void pressedChanged();
    void visualFocusChanged();
    void clicked();

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseUngrabEvent() override;
    void touchEvent(QTouchEvent* event) override;
    void touchUngrabEvent() override;

private:
    void press();
    void release();
    void cancel();
    void trigger();
    void updateVisualFocus();
    void setAccessible(const char* property, const QVariant& value, bool onlyUnset = false);

    QString m_text;
    int m_touchId = -1;  // the one touch point that presses it, -1 for none
    Qt::FocusReason m_focusReason = Qt::OtherFocusReason;
    bool m_pressed = false;
    bool m_visualFocus = false;
};
