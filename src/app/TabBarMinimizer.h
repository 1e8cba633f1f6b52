#pragma once
// Whether the tab bar shows minimised: it minimises while the user scrolls a tab's content down
// and comes back when they scroll up or the content reaches its top again. A change of direction
// counts only after `travel` pixels, so the small jitter of a finger at rest changes nothing, and
// only the user's own scrolling counts (a drag or the flick after it): content that moves because
// its view was resized or set by the program leaves the bar as it is.
//
// In QML the singleton TabBarMinimizer: a tab root's flickable reports every move with
// follow(contentY + topMargin, moving), the tab bar reads `minimised`, and a change of tab or page
// calls reset(). Positions are logical pixels from the content's top, growing downwards.
// Thread rule: GUI thread.

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <optional>

class TabBarMinimizer : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool minimised READ minimised NOTIFY minimisedChanged)

public:
    /// Pixels of scrolling in one direction that turn the bar.
    static constexpr double travel = 12;

    explicit TabBarMinimizer(QObject* parent = nullptr) : QObject(parent) {}

    bool minimised() const { return m_minimised; }

    /// The content is now `position` pixels scrolled from its top; `byUser` while the user drags
    /// or flicks it.
    Q_INVOKABLE void follow(double position, bool byUser);
    /// Shows the bar in full and forgets the last position (another tab or page shows).
    Q_INVOKABLE void reset();

signals:
    void minimisedChanged();

private:
    void setMinimised(bool minimised);

    bool m_minimised = false;
    std::optional<double> m_last;  // the last position reported
    double m_turn = 0;             // where the scrolling last changed direction
    bool m_down = false;           // the direction since then
};
