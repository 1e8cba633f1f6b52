#pragma once
// The soak's input generator ("monkey"): from a seed, one random real input at a time to a
// window, chosen from what the window shows at that moment. Every input goes through the window
// as a user's would (QTest's mouse and key events, a wheel event sent to the window, an input
// method's commit to the focused field), never by calling a control's method:
//   - taps, double clicks, right clicks and long presses at the visible centre of an item that
//     takes presses and is topmost there (visible, enabled, inside the window), now and then at a
//     random point; taps and drags by touch as well as by mouse;
//   - drags from such an item or anywhere, back swipes from the left edge, wheel turns;
//   - Tab, Shift+Tab, Space, Return, Enter, Escape, Alt+Left, the context-menu key, the arrows
//     and the page keys (Home, End, Page Up, Page Down);
//   - text typed into the focused field (letters, digits, Chinese, emoji, markup, long names);
//   - the window resized, as a desktop user drags its corner.
// A share of the aims is guided: among the visible controls, one of the doors (setDoors) whose
// place the run has not reached yet, so that a run of a minute gets everywhere.
// The same seed over the same screens gives the same inputs; timing (animations, toasts) can
// change the screens, so a replay is exact only as far as the screens are.
//
// InputRing keeps the last 50 inputs as text for a failure's report, and prints them, with the
// seed, from a crash signal handler (async-signal-safe: write(2) only, no allocation).
// Thread rule: GUI thread, except InputRing::dump(), which any thread or signal handler may call.

#include <QPoint>
#include <QList>
#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QSet>
#include <QSize>
#include <QString>
#include <QtGlobal>
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>

class QQuickWindow;

class InputRing {
public:
    static constexpr int size = 50;

    /// The first line of every report ("soak: seed 7 (...)"); replaces the previous one.
    void setHeader(const QString& header);
    /// Appends one input's line, dropping the oldest beyond `size`.
    void push(const QString& line);
    /// How many lines were pushed since the last clear().
    std::uint64_t pushed() const { return m_count.load(std::memory_order_relaxed); }
    void clear();
    /// The header and the kept lines, oldest first, as one text (for a test's failure message).
    std::string text() const;
    /// The same written to `fd` with write(2) only: safe in a signal handler. `why` is a plain
    /// C string without allocation ("crashed on signal 11").
    void dump(int fd, const char* why) const noexcept;

    /// Prints the installed ring with dump() when the process gets a fatal signal (SIGSEGV,
    /// SIGBUS, SIGFPE, SIGILL, SIGABRT: a sanitizer's report ends in SIGABRT with
    /// abort_on_error=1), then lets the signal take its previous course (the sanitizer's handler
    /// or the default). Also starts a watchdog that prints the ring and aborts when no input was
    /// sent for `stallSeconds` (a hung event loop). `ring` must outlive the process's inputs.
    static void installCrashReport(InputRing* ring, int stallSeconds);

private:
    static constexpr int lineBytes = 240;
    std::array<char, lineBytes> m_header{};
    std::array<std::array<char, lineBytes>, size> m_lines{};
    std::array<int, size> m_lengths{};
    int m_headerLength = 0;
    std::atomic<std::uint64_t> m_count{0};
};

/// What an input is about to do, told before its events are sent (MonkeyInput::setObserver).
struct Aim {
    enum class Kind {
        tap,
        touchTap,
        doubleClick,
        rightClick,
        longPress,
        drag,
        touchDrag,
        edgeSwipe,
        wheel,
        key,
        type,
        resize
    };
    Kind kind = Kind::tap;
    /// The item aimed at (null for a random point, a key or a resize) and the window point.
    QQuickItem* item = nullptr;
    QPointF at;
    Qt::Key key = Qt::Key_unknown;
    Qt::KeyboardModifiers modifiers;
    /// What is typed (`type`); empty for Backspace.
    QString text;
};

/// A control that leads to a place of the run (a tab, a page, an overlay, a checked outcome):
/// an objectName, or its start when `prefix`, or (`byText`) one of the texts it shows, separated
/// by '|'; with `within`, only inside a visible item of that name. Opened by a tap, by a long
/// press, or passed through by Escape while it shows (a dialog closed over its page).
struct Door {
    enum class Way {
        tap,
        longPress,
        escape
    };
    QString name;
    bool prefix = false;
    bool byText = false;
    QString within;
    Way way = Way::tap;
    QString leadsTo;
};

class MonkeyInput {
public:
    MonkeyInput(QQuickWindow* window, std::uint64_t seed, InputRing& ring);

    /// Chooses the next input from what the window shows now, writes its line to the ring, and
    /// sends it. Returns its line.
    QString step();
    /// One key press that the test itself chose, written to the ring with the reason.
    void press(Qt::Key key, const QString& why);
    /// A pause after an input, in ms: mostly short (inputs during animations), sometimes long.
    int pauseMs();
    int count() const { return m_count; }

    /// The window this monkey drives (a relaunch makes a new one).
    void setWindow(QQuickWindow* window) { m_window = window; }
    /// `before` is called with each input just before its events go out, `sent` right after the
    /// last of them, before anything else runs.
    void setObserver(std::function<void(const Aim&)> before, std::function<void()> sent)
    {
        m_observer = std::move(before);
        m_sent = std::move(sent);
    }
    /// The doors the guided share aims at while `reached` says their place was not reached.
    void setDoors(QList<Door> doors, std::function<bool(const QString&)> reached)
    {
        m_doors = std::move(doors);
        m_reached = std::move(reached);
    }

private:
    struct Target {
        QQuickItem* item = nullptr;
        QPointF at;
    };
    QString sendNext();
    Target pickTarget();
    /// A visible door to an unreached place, if any shows, and how it opens.
    std::optional<std::pair<Target, Door::Way>> pickDoor();
    void tell(Aim::Kind kind, const Target& t, Qt::Key key = Qt::Key_unknown, Qt::KeyboardModifiers modifiers = {},
              const QString& text = {});
    QPointF randomPoint();
    /// The nearest point inside the window (drags stop at its edge).
    QPoint inside(QPointF point) const;
    int uniform(int low, int high);  ///< inclusive
    bool chance(double p);
    QString describe(QQuickItem* item) const;
    QString line(const QString& what, QPointF at, QQuickItem* item) const;

    QString tap(Qt::MouseButton button, std::optional<Target> aimed = {});
    QString touchTap();
    QString doubleClick();
    QString longPress(std::optional<Target> aimed = {});
    QString drag();
    QString touchDrag();
    QString resize();
    QString edgeSwipe();
    /// A wheel turn; `down`: three notches down at the window's middle (the guided share).
    QString wheel(bool down = false);
    QString key();
    /// `rename`: the guided share's text for a rename field not typed into yet, with spaces at
    /// its ends or past the cut, over the whole name now and then.
    QString type(bool rename = false);

    QQuickWindow* m_window;
    InputRing& m_ring;
    std::mt19937_64 m_random;
    QSize m_firstSize;                 ///< the window's size before the first resize
    QSet<QString> m_aimed;             ///< the targets aimed at so far (describe())
    QPointer<QQuickItem> m_typedInto;  ///< the field text was last typed into
    int m_count = 0;
    std::function<void(const Aim&)> m_observer;
    std::function<void()> m_sent;
    QList<Door> m_doors;
    std::function<bool(const QString&)> m_reached;
};
