/*
 * Sends a window random but seeded user input and keeps the latest inputs, so that a crash or a
 * hang can be traced to what was sent. Each step either follows a door to a place not reached yet
 * or draws a kind of input by weight, then picks a target among the items a press would really
 * reach. An input is first written to the ring, then told to the observer, and only then sent, so
 * the ring's last line names the input in flight. The signal handler and a watchdog thread print
 * that ring to standard error. Every random choice comes from one generator, so the order of the
 * draws is part of what a seed means.
 */
#include "MonkeyInput.h"

#include "WindowProbes.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeySequence>
#include <QPointingDevice>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <unistd.h>

// ---- InputRing -----------------------------------------------------------------------------------

namespace {

// Returns the stored length including the newline; there is no terminating zero, so readers must
// use that length. At most 239 bytes of text fit. For 300 bytes of three-byte characters the cut
// starts at 239, steps back over two continuation bytes to 237, and 238 is returned.
int copyLine(std::array<char, 240>& to, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    int n = int(std::min<qsizetype>(bytes.size(), qsizetype(to.size()) - 1));
    // Never cut a UTF-8 sequence in two.
    while (n > 0 && n < bytes.size() && (static_cast<unsigned char>(bytes[n]) & 0xC0) == 0x80)
        --n;
    std::memcpy(to.data(), bytes.constData(), size_t(n));
    to[size_t(n)] = '\n';
    return n + 1;
}

// One write may take just a part of the bytes, hence the loop. An error ends the output quietly,
// since a crash handler has nobody to report it to.
void writeAll(int fd, const char* bytes, size_t length) noexcept
{
    while (length > 0) {
        const ssize_t n = ::write(fd, bytes, length);
        if (n <= 0)
            return;
        bytes += n;
        length -= size_t(n);
    }
}

void writeText(int fd, const char* text) noexcept { writeAll(fd, text, std::strlen(text)); }

// A signal handler gets no argument of our own, so the ring to print has to be reachable through a
// global.
InputRing* reportedRing = nullptr;
// Indexed by signal number; installCrashReport fills the entries for the fatal signals and the
// handler puts them back.
struct sigaction previousActions[NSIG];
constexpr int fatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

void onFatalSignal(int signal, siginfo_t* info, void*)
{
    // Limits the handler to one dump when several threads crash or a second fatal signal follows
    // the first.
    static std::atomic<bool> reported{false};
    if (reportedRing && !reported.exchange(true)) {
        // The number is written by hand into the blanks at index 18 and 19, because printf-style
        // formatting is not async-signal-safe. Signal 11 gives "11"; signal 6 gives "6" and leaves
        // a blank.
        char why[] = "crashed on signal   ";
        const int tens = signal / 10, ones = signal % 10;
        why[18] = char(tens ? '0' + tens : '0' + ones);
        why[19] = char(tens ? '0' + ones : ' ');
        reportedRing->dump(STDERR_FILENO, why);
    }
    // The old action must be back before the signal comes again, or it would land in this handler
    // once more. A signal raised here stays blocked until the handler returns and is delivered
    // then.
    sigaction(signal, &previousActions[signal], nullptr);
    // A fault the processor raised happens again when the handler returns, now into the previous
    // handler (a sanitizer's, with its report); a signal that was sent is sent again.
    if (!info || info->si_code <= 0)
        raise(signal);
}

}  // namespace

// The header sits apart from the lines, so neither wrapping nor clear() removes it from a report.
void InputRing::setHeader(const QString& header) { m_headerLength = copyLine(m_header, header); }

void InputRing::push(const QString& line)
{
    // m_count is the number of lines pushed since the last clear, not a slot; the remainder picks
    // the slot, so a full ring overwrites its oldest line. Reading the count and storing it later
    // are two steps, so pushes must come from one thread at a time, or two would take the same
    // slot.
    const std::uint64_t n = m_count.load(std::memory_order_relaxed);
    const size_t slot = size_t(n % size);
    m_lengths[slot] = copyLine(m_lines[slot], line);
    // The count is raised last, with release order: a reader that loads it with acquire then sees
    // the line and length written for that count.
    m_count.store(n + 1, std::memory_order_release);
}

// The slots keep their old bytes, but with a count of 0 no reader gets to them. The watchdog sees
// a changed count here too and starts its time afresh.
void InputRing::clear() { m_count.store(0, std::memory_order_release); }

std::string InputRing::text() const
{
    std::string out(m_header.data(), size_t(m_headerLength));
    const std::uint64_t n = pushed();
    out += "the last " + std::to_string(std::min<std::uint64_t>(n, size)) + " inputs, oldest first:\n";
    // Starts at the oldest line still held. With a size of 4 and 6 lines pushed, i runs from 2 to
    // 5 and reads slots 2, 3, 0 and 1.
    for (std::uint64_t i = n > size ? n - size : 0; i < n; ++i)
        out.append(m_lines[size_t(i % size)].data(), size_t(m_lengths[size_t(i % size)]));
    return out;
}

// Runs inside the signal handler, so it allocates nothing and goes through write() alone. That is
// why it repeats the loop of text() instead of calling it, and why no stream, QString or
// std::string may be added here.
void InputRing::dump(int fd, const char* why) const noexcept
{
    writeText(fd, "\nsoak: ");
    writeText(fd, why);
    writeText(fd, "\n");
    writeAll(fd, m_header.data(), size_t(m_headerLength));
    writeText(fd, "the last inputs, oldest first (the last one was being sent):\n");
    const std::uint64_t n = m_count.load(std::memory_order_acquire);
    for (std::uint64_t i = n > size ? n - size : 0; i < n; ++i)
        writeAll(fd, m_lines[size_t(i % size)].data(), size_t(m_lengths[size_t(i % size)]));
}

// The handler and the detached thread keep the pointer, so the ring has to live until the process
// ends.
void InputRing::installCrashReport(InputRing* ring, int stallSeconds)
{
    reportedRing = ring;
    struct sigaction action {};
    action.sa_sigaction = onFatalSignal;
    // SA_SIGINFO makes the system pass the siginfo_t whose si_code tells the handler a processor
    // fault from a signal that was sent.
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    for (const int signal : fatalSignals)
        sigaction(signal, &action, &previousActions[signal]);

    static std::atomic<bool> watching{false};
    // One watchdog per process: a later call leaves the running thread with the ring and the limit
    // of the first call.
    if (watching.exchange(true))
        return;
    // A thread of its own is needed because a hanging window blocks the thread that sends the
    // input. It looks once a second, so with a limit of 60 seconds it acts roughly a second after
    // the limit at the latest. Any pause in pushing counts, so the limit must exceed the longest
    // wait between two inputs.
    std::thread([ring, stallSeconds] {
        std::uint64_t last = ring->pushed();
        auto since = std::chrono::steady_clock::now();
        for (;;) {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            const std::uint64_t now = ring->pushed();
            if (now != last) {
                last = now;
                since = std::chrono::steady_clock::now();
            } else if (std::chrono::steady_clock::now() - since > std::chrono::seconds(stallSeconds)) {
                // The ring is printed before the abort, with a reason that tells a hang from a
                // crash; abort() then raises SIGABRT, which onFatalSignal handles as well.
                ring->dump(STDERR_FILENO, "no input could be sent for a long time (the window hangs)");
                std::abort();
            }
        }
    }).detach();
}

// ---- MonkeyInput ---------------------------------------------------------------------------------

namespace {

// Created on first use and then shared, so that the press, moves and release of one gesture come
// from the same device.
QPointingDevice* touchScreen()
{
    static QPointingDevice* const device = QTest::createTouchDevice();
    return device;
}

/// Whether a user could aim at `item`: it takes presses, or it is a control.
bool aimable(const QQuickItem* item) { return takesPress(item) || inheritsClass(item, "QQuickControl"); }

void collectTargets(QQuickItem* item, QQuickWindow* window, QList<std::pair<QQuickItem*, QPointF>>& out)
{
    // Returning here drops the whole subtree, as children of a hidden, disabled or fully
    // transparent item cannot be used either.
    if (!item->isVisible() || !item->isEnabled() || item->opacity() <= 0 || pooledDelegate(item))
        return;
    if (item != window->contentItem() && aimable(item)) {
        if (const std::optional<QPointF> centre = visibleCentre(item)) {
            // Only where a press would reach it: an item under a dialog's scrim is not a target.
            QQuickItem* top = topmostPressTarget(window, *centre);
            // The press may land on a child, such as a mouse area inside a control, so a
            // descendant on top counts as reaching the item. Anything else on top means the item
            // is covered.
            if (top && (top == item || item->isAncestorOf(top)))
                out.append({item, *centre});
        }
    }
    // Children are visited even when the item itself was taken, so a control and a pressable part
    // inside it can both be listed.
    for (QQuickItem* child : item->childItems())
        collectTargets(child, window, out);
}

// Shortens the names that QML generates: "QQuickButton_QMLTYPE_7" becomes "Button". The test for a
// cut above 0 keeps a name that would otherwise become empty.
QString shortClass(const QObject* object)
{
    QString name = QString::fromLatin1(object->metaObject()->className());
    name.remove(QStringLiteral("QQuick"));
    if (const qsizetype cut = name.indexOf(QStringLiteral("_QML")); cut > 0)
        name.truncate(cut);
    return name;
}

/// What a user types: names in both scripts, numbers as a reference elevation takes them (and
/// does not), markup and placeholders that must show as plain text, emoji, a name over the cut.
const char* const typedTexts[] = {
    "Ridge",
    "Hut 2",
    "Lake loop",
    "  spaced  ",
    "1842",
    "-12",
    "9001",
    "12,5",
    "3.5e3",
    "nan",
    "-0",
    "<b>bold</b>",
    "{name} %1 &amp;",
    "a\"b'c\\d",
    "\xE5\xB1\xB1\xE9\xA1\xB6",                            // 山顶
    "\xE5\x8C\x97\xE5\xB3\xB0\xE5\xB0\x8F\xE5\xB1\x8B 3",  // 北峰小屋 3
    "\xF0\x9F\x8F\x94\xEF\xB8\x8F summit",
    "\xE2\x80\xAE"
    "reversed",  // 🏔️, RLO
    "A name that is far longer than forty characters, to be cut",
};

/// What the guided share types into a rename field: what trimming and the cut must change.
const char* const renameTexts[] = {
    "  spaced  ",
    " Hut 2 ",
    "Lake loop  ",
    "\xE3\x80\x80\xE5\xB1\xB1\xE9\xA1\xB6\xE3\x80\x80",  // 山顶 between ideographic spaces
    "\t tabbed",
    "A name that is far longer than forty characters, to be cut  ",
    "  \xF0\x9F\x8F\x94\xEF\xB8\x8F summit ",
};

// The search starts at the item itself, so an item with that name counts as within it.
bool within(const QQuickItem* item, const char* name)
{
    for (; item; item = item->parentItem())
        if (item->objectName() == QLatin1String(name))
            return true;
    return false;
}

}  // namespace

MonkeyInput::MonkeyInput(QQuickWindow* window, std::uint64_t seed, InputRing& ring)
    : m_window(window), m_ring(ring), m_random(seed)
{
}

// Both ends are included, so callers indexing a list pass its size less one, and low must not
// exceed high. Each draw advances m_random: adding, dropping or reordering one changes the inputs
// that follow for the same seed.
int MonkeyInput::uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }

bool MonkeyInput::chance(double p) { return std::uniform_real_distribution<double>(0, 1)(m_random) < p; }

// Rounding can step out of the window, so the result is clamped to its last pixel: in a window 400
// wide, 399.6 rounds to 400 and comes back as 399.
QPoint MonkeyInput::inside(QPointF point) const
{
    return QPoint(std::clamp(qRound(point.x()), 0, m_window->width() - 1), std::clamp(qRound(point.y()), 0, m_window->height() - 1));
}

QPointF MonkeyInput::randomPoint()
{
    // Stays one pixel clear of every edge, which needs a window at least 3 pixels wide and high.
    return QPointF(uniform(1, m_window->width() - 2), uniform(1, m_window->height() - 2));
}

MonkeyInput::Target MonkeyInput::pickTarget()
{
    QList<std::pair<QQuickItem*, QPointF>> targets;
    collectTargets(m_window->contentItem(), m_window, targets);
    // Even with targets at hand, 8 in 100 picks go to a random point, to hit gaps and backgrounds
    // too. The item is then whatever would take a press there, and may be null.
    if (targets.isEmpty() || chance(0.08)) {
        const QPointF at = randomPoint();
        return {topmostPressTarget(m_window, at), at};
    }
    // Curiosity: what was never aimed at yet is four times as likely, so that a short run gets
    // past the first screen's controls into the pages, dialogs and sheets behind them.
    QList<int> weights;
    int total = 0;
    for (const auto& [item, at] : targets) {
        // Aims are remembered by description, not by pointer, so a control that is destroyed and
        // built again still counts as known. Items described alike share one entry, and a changed
        // text makes an item new again.
        weights << (m_aimed.contains(describe(item)) ? 1 : 4);
        total += weights.constLast();
    }
    int roll = uniform(0, total - 1);
    qsizetype chosen = 0;
    // Walks the weights until the roll falls inside one. With weights 1, 4, 1 the roll is 0 to 5;
    // a roll of 3 passes the first, leaving 2, and stops at the second.
    while (roll >= weights[chosen])
        roll -= weights[chosen++];
    const auto& [item, at] = targets[chosen];
    m_aimed.insert(describe(item));
    // The centre of a sliver at the window's edge rounds onto the edge's pixel row.
    return {item, QPointF(inside(at))};
}

// Gives the class, the item's own name or else that of its nearest named ancestor, and up to 24
// characters of its text. An unnamed button on a page named "p" reads: Button in "p" 'OK'.
QString MonkeyInput::describe(QQuickItem* item) const
{
    if (!item)
        return QStringLiteral("nothing");
    QString out = shortClass(item);
    for (const QQuickItem* named = item; named; named = named->parentItem())
        if (!named->objectName().isEmpty()) {
            out += (named == item ? QStringLiteral(" \"%1\"") : QStringLiteral(" in \"%1\"")).arg(named->objectName());
            break;
        }
    const QString text = item->property("text").toString().simplified();
    if (!text.isEmpty())
        out += QStringLiteral(" '%1'").arg(text.left(24));
    return out;
}

// Callers build the line before sending, because the input may destroy the item it names.
QString MonkeyInput::line(const QString& what, QPointF at, QQuickItem* item) const
{
    return QStringLiteral("#%1 %2 at (%3,%4) on %5")
        .arg(m_count)
        .arg(what)
        .arg(qRound(at.x()))
        .arg(qRound(at.y()))
        .arg(describe(item));
}

// m_sent runs once the whole input has gone out, after the release and any waits, whichever kind
// it was.
QString MonkeyInput::step()
{
    const QString out = sendNext();
    if (m_sent)
        m_sent();
    return out;
}

QString MonkeyInput::sendNext()
{
    ++m_count;
    QQuickItem* focus = m_window->activeFocusItem();
    const bool typing = focus && (inheritsClass(focus, "QQuickTextInput") || inheritsClass(focus, "QQuickTextEdit"));
    // While there are doors, half of the steps are guided; the other half stay random, so known
    // ways do not crowd out chance finds.
    if (!m_doors.isEmpty() && chance(0.5)) {
        // A rename is judged only once text was typed into it: type before aiming at its action.
        if (typing && focus != m_typedInto && within(focus, "field.dialog.rename"))
            return type(true);
        if (const auto door = pickDoor()) {
            if (door->second == Door::Way::escape) {
                // This door is opened by the key alone, so the item is named in the log but the
                // aim carries no target.
                m_ring.push(QStringLiteral("#%1 key Escape (guided: through %2)").arg(m_count).arg(describe(door->first.item)));
                tell(Aim::Kind::key, Target{}, Qt::Key_Escape);
                QTest::keyClick(m_window, Qt::Key_Escape);
                return QStringLiteral("#%1 key Escape (guided)").arg(m_count);
            }
            return door->second == Door::Way::longPress ? longPress(door->first) : tap(Qt::LeftButton, door->first);
        }
        // No door shows: look further down the page, on another tab, or go back toward the tabs.
        const int way = uniform(0, 2);
        if (way == 0)
            return wheel(true);
        if (way == 1) {
            QList<std::pair<QQuickItem*, QPointF>> targets;
            collectTargets(m_window->contentItem(), m_window, targets);
            targets.removeIf([](const auto& t) { return !t.first->objectName().startsWith(QLatin1String("field.tab.")); });
            // When no tab can be reached, as under a dialog, this falls through to Escape, which
            // then takes two thirds of the doorless steps instead of one.
            if (!targets.isEmpty()) {
                const auto& [item, at] = targets[uniform(0, int(targets.size()) - 1)];
                return tap(Qt::LeftButton, Target{item, QPointF(inside(at))});
            }
        }
        m_ring.push(QStringLiteral("#%1 key Escape (guided: back toward the doors)").arg(m_count));
        tell(Aim::Kind::key, Target{}, Qt::Key_Escape);
        QTest::keyClick(m_window, Qt::Key_Escape);
        return QStringLiteral("#%1 key Escape (guided)").arg(m_count);
    }
    // Percentages of each kind; with a text field focused, typing takes a third.
    const int roll = uniform(0, 99);
    // The same roll is used further down, so with a text field focused typing takes 0 to 32 and
    // leaves plain taps just 33 to 35.
    if (typing && roll < 33)
        return type();
    // The limits add up: taps 36 in 100, touch taps 6, double clicks 3, right clicks 2, long
    // presses 5, drags 8, touch drags 4, edge swipes 5, wheel 6, resizes 2, and keys the remaining
    // 23. Widening one kind shifts the limits after it.
    if (roll < 36)
        return tap(Qt::LeftButton);
    if (roll < 42)
        return touchTap();
    if (roll < 45)
        return doubleClick();
    if (roll < 47)
        return tap(Qt::RightButton);
    if (roll < 52)
        return longPress();
    if (roll < 60)
        return drag();
    if (roll < 64)
        return touchDrag();
    if (roll < 69)
        return edgeSwipe();
    if (roll < 75)
        return wheel();
    if (roll < 77)
        return resize();
    return key();
}

std::optional<std::pair<MonkeyInput::Target, Door::Way>> MonkeyInput::pickDoor()
{
    QList<std::pair<QQuickItem*, QPointF>> targets;
    collectTargets(m_window->contentItem(), m_window, targets);
    QList<std::pair<Target, Door::Way>> open;
    for (const auto& [item, at] : targets) {
        const QString name = item->objectName();
        const QString text = item->property("text").toString();
        for (const Door& door : m_doors) {
            // A door by text lists its accepted texts with '|' between them, so "Done|OK" matches
            // an item whose whole text is OK. Otherwise the object name must be equal, or begin
            // with the door's name for a prefix door. Items with an empty text or name match
            // nothing.
            const bool matches = door.byText ? !text.isEmpty() && door.name.split('|').contains(text)
                                             : !name.isEmpty() && (door.prefix ? name.startsWith(door.name) : name == door.name);
            if (!matches || m_reached(door.leadsTo))
                continue;
            if (!door.within.isEmpty()) {
                bool inside = false;
                // Starts at the parent, so an item that itself bears the enclosing name does not
                // count as inside it.
                for (const QQuickItem* a = item->parentItem(); a && !inside; a = a->parentItem())
                    inside = a->objectName() == door.within;
                if (!inside)
                    continue;
            }
            // Every unreached place behind a door is a ticket: a door to many places is aimed at
            // more often, and one opened both ways (a tap, a long press) gets both.
            open.append({Target{item, QPointF(inside(at))}, door.way});
        }
    }
    if (open.isEmpty())
        return std::nullopt;
    return open[uniform(0, int(open.size()) - 1)];
}

// Called before the events go out, while the target still exists; an observer that keeps the item
// pointer must expect the input to destroy it.
void MonkeyInput::tell(Aim::Kind kind, const Target& t, Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text)
{
    if (m_observer)
        m_observer(Aim{kind, t.item, t.at, key, modifiers, text});
}

// For a key the caller chooses. It does not pass through step(), so it counts the input and calls
// m_sent itself, and it draws nothing, which leaves the seed's sequence as it was.
void MonkeyInput::press(Qt::Key key, const QString& why)
{
    ++m_count;
    m_ring.push(QStringLiteral("#%1 key %2 (%3)").arg(m_count).arg(QKeySequence(key).toString(), why));
    tell(Aim::Kind::key, Target{}, key);
    QTest::keyClick(m_window, key);
    if (m_sent)
        m_sent();
}

// Six in ten pauses are 15 to 80 ms, three are 100 to 350 and one is 500 to 1200, about 180 ms on
// average. The short ones land inside running animations, the long ones let them finish.
int MonkeyInput::pauseMs()
{
    const int roll = uniform(0, 9);
    if (roll < 6)
        return uniform(15, 80);
    if (roll < 9)
        return uniform(100, 350);
    return uniform(500, 1200);
}

QString MonkeyInput::tap(Qt::MouseButton button, std::optional<Target> aimed)
{
    const Target t = aimed ? *aimed : pickTarget();
    const QString out = line(button == Qt::LeftButton ? QString::fromLatin1(aimed ? "guided tap" : "tap") : QStringLiteral("right click"),
                             t.at, t.item);
    m_ring.push(out);
    tell(button == Qt::LeftButton ? Aim::Kind::tap : Aim::Kind::rightClick, t);
    const QPoint at = t.at.toPoint();
    QTest::mousePress(m_window, button, {}, at);
    // The last argument is a delay in milliseconds before the release, so the button is held for a
    // moment as by a hand.
    QTest::mouseRelease(m_window, button, {}, at, uniform(20, 120));
    return out;
}

QString MonkeyInput::longPress(std::optional<Target> aimed)
{
    const Target t = aimed ? *aimed : pickTarget();
    // Longer than Qt's default press-and-hold interval of 800 ms; a shorter hold would count as a
    // tap.
    const int holdMs = uniform(850, 1300);
    const QString out = line(QStringLiteral("%1long press %2 ms").arg(aimed ? "guided " : "").arg(holdMs), t.at, t.item);
    m_ring.push(out);
    tell(Aim::Kind::longPress, t);
    QTest::mousePress(m_window, Qt::LeftButton, {}, t.at.toPoint());
    // qWait keeps the event loop running, without which the timer behind the long press could not
    // fire.
    QTest::qWait(holdMs);
    QTest::mouseRelease(m_window, Qt::LeftButton, {}, t.at.toPoint());
    return out;
}

QString MonkeyInput::drag()
{
    // A start at a random point carries no item and is logged as on nothing.
    const Target t = chance(0.7) ? pickTarget() : Target{nullptr, randomPoint()};
    // Mostly up and down (lists, sheets), sometimes across (switches, sliders) or any way.
    QPointF by;
    const int way = uniform(0, 9);
    if (way < 6)
        by = QPointF(uniform(-12, 12), uniform(-450, 450));
    else if (way < 8)
        by = QPointF(uniform(-250, 250), uniform(-12, 12));
    else
        by = QPointF(uniform(-300, 300), uniform(-300, 300));
    const int steps = uniform(3, 14);
    const int msPerStep = uniform(4, 30);
    const QString out = line(QStringLiteral("drag by (%1,%2) in %3 steps of %4 ms")
                                 .arg(qRound(by.x()))
                                 .arg(qRound(by.y()))
                                 .arg(steps)
                                 .arg(msPerStep),
                             t.at, t.item);
    m_ring.push(out);
    tell(Aim::Kind::drag, t);
    QTest::mousePress(m_window, Qt::LeftButton, {}, t.at.toPoint());
    // Each position is worked out from the start, so rounding does not add up: 300 up in 3 steps
    // gives 100, 200 and 300. A drag that leaves the window is held at its edge.
    for (int i = 1; i <= steps; ++i)
        QTest::mouseMove(m_window, inside(t.at + by * i / steps), msPerStep);
    QTest::mouseRelease(m_window, Qt::LeftButton, {}, inside(t.at + by), msPerStep);
    return out;
}

QString MonkeyInput::touchTap()
{
    const Target t = pickTarget();
    const QString out = line(QStringLiteral("touch tap"), t.at, t.item);
    m_ring.push(out);
    tell(Aim::Kind::touchTap, t);
    const QPoint at = t.at.toPoint();
    // The temporary sequence sends its event when it is destroyed at the end of the statement. Id
    // 0 in press and release makes them the same finger.
    QTest::touchEvent(m_window, touchScreen()).press(0, at, m_window);
    QTest::qWait(uniform(20, 120));
    QTest::touchEvent(m_window, touchScreen()).release(0, at, m_window);
    return out;
}

QString MonkeyInput::doubleClick()
{
    const Target t = pickTarget();
    const QString out = line(QStringLiteral("double click"), t.at, t.item);
    m_ring.push(out);
    tell(Aim::Kind::doubleClick, t);
    QTest::mouseDClick(m_window, Qt::LeftButton, {}, t.at.toPoint());
    return out;
}

QString MonkeyInput::touchDrag()
{
    const Target t = chance(0.7) ? pickTarget() : Target{nullptr, randomPoint()};
    // A finger mostly flicks up and down, sometimes across.
    const QPointF by = chance(0.75) ? QPointF(uniform(-15, 15), uniform(-500, 500)) : QPointF(uniform(-300, 300), uniform(-15, 15));
    const int steps = uniform(3, 12);
    const int msPerStep = uniform(4, 25);
    const QString out = line(QStringLiteral("touch drag by (%1,%2) in %3 steps of %4 ms")
                                 .arg(qRound(by.x()))
                                 .arg(qRound(by.y()))
                                 .arg(steps)
                                 .arg(msPerStep),
                             t.at, t.item);
    m_ring.push(out);
    tell(Aim::Kind::touchDrag, t);
    QTest::touchEvent(m_window, touchScreen()).press(0, t.at.toPoint(), m_window);
    for (int i = 1; i <= steps; ++i) {
        // Touch sequences take no delay argument as the mouse calls do, so the time between moves
        // is waited out here.
        QTest::qWait(msPerStep);
        QTest::touchEvent(m_window, touchScreen()).move(0, inside(t.at + by * i / steps), m_window);
    }
    QTest::qWait(msPerStep);
    QTest::touchEvent(m_window, touchScreen()).release(0, inside(t.at + by), m_window);
    return out;
}

QString MonkeyInput::resize()
{
    // Taken at the first resize, while the window still has the size it started with.
    if (m_firstSize.isEmpty())
        m_firstSize = m_window->size();
    // Now and then back to the size the app chose; else from a narrow phone to a desktop window.
    const QSize wanted = chance(0.3) ? m_firstSize : QSize(uniform(300, 1000), uniform(480, 1500));
    const QString out = QStringLiteral("#%1 resize from %2x%3 to %4x%5")
                            .arg(m_count)
                            .arg(m_window->width())
                            .arg(m_window->height())
                            .arg(wanted.width())
                            .arg(wanted.height());
    m_ring.push(out);
    tell(Aim::Kind::resize, Target{});
    m_window->resize(wanted);
    // The X server answers in its own time; the next input aims at the new layout (or, should
    // the server refuse the size, at whatever it gave).
    (void)QTest::qWaitFor([&] { return m_window->size() == wanted && m_window->contentItem()->size() == QSizeF(wanted); }, 2000);
    return out;
}

QString MonkeyInput::edgeSwipe()
{
    // Starts within 10 pixels of the left edge and 60 clear of top and bottom, so the window must
    // be at least 120 high.
    const QPointF from(uniform(1, 10), uniform(60, m_window->height() - 60));
    const int length = uniform(60, 320);
    const int steps = uniform(6, 24);
    const int msPerStep = uniform(5, 20);
    const QString out = line(QStringLiteral("edge swipe %1 px in %2 steps of %3 ms").arg(length).arg(steps).arg(msPerStep),
                             from, topmostPressTarget(m_window, from));
    m_ring.push(out);
    tell(Aim::Kind::edgeSwipe, Target{nullptr, from});
    QTest::mousePress(m_window, Qt::LeftButton, {}, from.toPoint());
    // The swipe goes right with a wobble of up to 3 pixels. The division is in whole numbers: 100
    // pixels in 6 steps gives 16, 33, 50, 66, 83 and 100, so the last step still reaches the full
    // length.
    for (int i = 1; i <= steps; ++i)
        QTest::mouseMove(m_window, inside(from + QPointF(length * i / steps, uniform(-3, 3))), msPerStep);
    QTest::mouseRelease(m_window, Qt::LeftButton, {}, inside(from + QPointF(length, 0)), msPerStep);
    return out;
}

QString MonkeyInput::wheel(bool down)
{
    // The guided form turns over the middle of the window, where the page is most likely to lie,
    // and takes no draw for its place.
    const Target t = down          ? Target{nullptr, QPointF(m_window->width() / 2.0, m_window->height() / 2.0)}
                     : chance(0.8) ? pickTarget()
                                   : Target{nullptr, randomPoint()};
    const int notches = down ? -3 : uniform(1, 4) * (chance(0.5) ? 1 : -1);
    const int turns = down ? 3 : uniform(1, 5);
    const QString out = line(QStringLiteral("%1wheel %2 notches x%3").arg(down ? "guided " : "").arg(notches).arg(turns), t.at, t.item);
    m_ring.push(out);
    tell(Aim::Kind::wheel, t);
    for (int i = 0; i < turns; ++i) {
        // Qt counts 120 units to a notch, and a negative value scrolls toward the content below:
        // the guided form sends -360 three times.
        QWheelEvent event(t.at, m_window->mapToGlobal(t.at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(m_window, &event);
        QTest::qWait(uniform(5, 40));
    }
    return out;
}

QString MonkeyInput::key()
{
    struct Key {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* name;
        int weight;
    };
    static const Key keys[] = {
        {Qt::Key_Tab, {}, "Tab", 6},
        {Qt::Key_Backtab, Qt::ShiftModifier, "Shift+Tab", 2},
        {Qt::Key_Space, {}, "Space", 5},
        {Qt::Key_Return, {}, "Return", 4},
        {Qt::Key_Enter, Qt::KeypadModifier, "keypad Enter", 1},
        {Qt::Key_Escape, {}, "Escape", 4},
        {Qt::Key_Menu, {}, "Menu", 1},
        {Qt::Key_Up, {}, "Up", 1},
        {Qt::Key_Down, {}, "Down", 1},
        {Qt::Key_Left, {}, "Left", 1},
        {Qt::Key_Right, {}, "Right", 1},
        {Qt::Key_Left, Qt::AltModifier, "Alt+Left", 2},
        {Qt::Key_Home, {}, "Home", 1},
        {Qt::Key_End, {}, "End", 1},
        {Qt::Key_PageUp, {}, "Page Up", 1},
        {Qt::Key_PageDown, {}, "Page Down", 1},
    };
    int total = 0;
    for (const Key& k : keys)
        total += k.weight;
    // The weights add up to 33, so Tab comes in 6 of 33 keys. A roll of 7 passes Tab, leaving 1,
    // and stops at Shift+Tab.
    int roll = uniform(0, total - 1);
    const Key* chosen = keys;
    for (const Key& k : keys) {
        if (roll < k.weight) {
            chosen = &k;
            break;
        }
        roll -= k.weight;
    }
    // The focus is described before the key is sent, since keys such as Tab move it.
    const QString out = QStringLiteral("#%1 key %2 to %3").arg(m_count).arg(QLatin1String(chosen->name)).arg(describe(m_window->activeFocusItem()));
    m_ring.push(out);
    tell(Aim::Kind::key, Target{}, chosen->key, chosen->modifiers);
    QTest::keyClick(m_window, chosen->key, chosen->modifiers);
    return out;
}

// Expects a focused text field, which sendNext checks before both of its calls. For a rename the
// edit is fixed at 9, so the branch with Backspace is not taken.
QString MonkeyInput::type(bool rename)
{
    QQuickItem* field = m_window->activeFocusItem();
    const int edit = rename ? 9 : uniform(0, 9);
    if (edit < 2) {
        const int n = uniform(1, 12);
        const QString out = QStringLiteral("#%1 Backspace x%2 in %3").arg(m_count).arg(n).arg(describe(field));
        m_ring.push(out);
        tell(Aim::Kind::type, Target{field, {}});
        for (int i = 0; i < n; ++i)
            QTest::keyClick(m_window, Qt::Key_Backspace);
        return out;
    }
    const QString text = rename ? QString::fromUtf8(renameTexts[uniform(0, int(std::size(renameTexts)) - 1)])
                                : QString::fromUtf8(typedTexts[uniform(0, int(std::size(typedTexts)) - 1)]);
    const bool ascii = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
    // Chinese comes from an input method, which commits whole words; the rest key by key.
    const bool committed = !ascii && chance(0.5);
    // A rename does not end with Return, so that the dialog stays open for a later step to aim at
    // its action.
    const bool thenReturn = !rename && chance(0.3);
    const bool overAll = rename && chance(0.5);
    const QString out = QStringLiteral("#%1 %2%3 \"%4\"%5 into %6")
                            .arg(m_count)
                            .arg(rename ? QStringLiteral("guided ") : QString(),
                                 committed ? QStringLiteral("commit") : QStringLiteral("type"), text,
                                 (overAll ? QStringLiteral(" over all") : QString())
                                     + (thenReturn ? QStringLiteral(" and Return") : QString()),
                                 describe(field));
    m_ring.push(out);
    tell(Aim::Kind::type, Target{field, {}}, Qt::Key_unknown, {}, text);
    // Lets sendNext go on to a door instead of typing into the same rename field again. The
    // Backspace branch returns earlier and so does not count as typed.
    m_typedInto = field;
    // Half of the renames replace the old name; the others insert the text at the cursor.
    if (overAll)
        QTest::keyClick(m_window, Qt::Key_A, Qt::ControlModifier);
    if (committed) {
        QInputMethodEvent event;
        event.setCommitString(text);
        // A commit goes to the focus object, as one from a real input method does, not to the
        // window as keys do.
        if (QObject* target = QGuiApplication::focusObject())
            QCoreApplication::sendEvent(target, &event);
    } else if (ascii) {
        for (const QChar c : text)
            QTest::keyClick(m_window, c.toLatin1());
    } else {
        for (qsizetype i = 0; i < text.size(); ++i) {
            // A character outside the basic plane, such as an emoji, is two QChars and has to go
            // out as one unit, or the field would get half a character. Such a pair has no key
            // code of its own; single units use their upper-case form, as Qt's letter keys do.
            const qsizetype n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
            const QString unit = text.mid(i, n);
            const int code = n == 1 ? int(unit.at(0).toUpper().unicode()) : int(Qt::Key_unknown);
            QTest::sendKeyEvent(QTest::Click, m_window, Qt::Key(code), unit, Qt::NoModifier);
            // Skips the second half of a pair; for a single unit it adds nothing.
            i += n - 1;
        }
    }
    if (thenReturn)
        QTest::keyClick(m_window, Qt::Key_Return);
    return out;
}
