// The light button against Qt's own AbstractButton: each sequence of presses, moves, releases,
// touches, keys and focus changes is given to both, side by side in one window, and after every
// step both must be in the same state (pressed, down, clicks, focus, visible focus); each
// sequence also says how many clicks it must come to, so that both cannot be wrong together.
#include "QmlWindow.h"

#include <QAccessible>
#include <QQuickItem>
#include <QTest>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// The two buttons share size, text, accessible name and click handler, so a difference between
// them comes from their types. The DragHandler stays off until a sequence sets `drags`; with a
// null target it takes the gesture without moving anything. "elsewhere" is there to receive the
// focus when a sequence takes it from a button.
const QByteArray pair = R"(
import QtQuick
import QtQuick.Templates as T
import Fellmark.Design
Item {
    id: root
    property bool drags: false
    width: 400; height: 200
    // What the onboarding lays over its buttons: a drag on the whole area takes the gesture over.
    DragHandler { enabled: root.drags; target: null; dragThreshold: 8 }
    T.AbstractButton {
        objectName: "qt"
        property int clicks: 0
        x: 20; y: 40; width: 120; height: 44
        text: "Go"
        Accessible.name: text
        onClicked: clicks++
    }
    QSLightButton {
        objectName: "light"
        property int clicks: 0
        x: 220; y: 40; width: 120; height: 44
        text: "Go"
        Accessible.name: text
        onClicked: clicks++
    }
    Item { objectName: "elsewhere"; activeFocusOnTab: true; width: 10; height: 10 }
}
)";

enum class Do {
    Press,
    Move,
    Release,
    RightPress,
    RightRelease,
    DoubleClick,
    TouchPress,
    TouchMove,
    TouchRelease,
    KeyPress,
    KeyRelease,
    KeyRepeat,  // one round of a held key: a release and a press, both auto-repeated
    TabFocus,
    FocusElsewhere,
    DragHandlerOn,
    Disable,
};

// A step with only an action happens at the button's centre. Key steps write {} for the point,
// which makes it (0, 0); run() still works out a position from it, but sends the key without one.
struct Step {
    Do action;
    QPointF at = {0.5, 0.5};  // in the button, as a fraction of its size; beyond 1 is outside
    int arg = 0;              // the touch point's id, or the key
};

// `clicks` is the total after the last step, and it is required of each button separately.
struct Sequence {
    const char* name;
    std::vector<Step> steps;
    int clicks;
};

// On a button 120 wide, 1.3 lies 36 pixels past the right edge. For the left button that is x =
// 176, in the gap before the other one at 220, so leaving one button never enters its neighbour.
const QPointF outside{1.3, 0.5};
constexpr int space = Qt::Key_Space;

// The drag sequences are measured against the handler's threshold of 8 pixels. A move from the
// centre to {0.5, 0.7} is 0.2 × 44 = 8.8 pixels down and goes beyond it, while {0.52, 0.55} is
// about 2 pixels each way and stays within it, so that press still ends in a click. A change to
// the button's size or to the threshold means working these points out again.
const Sequence sequences[] = {
    {"a click", {{Do::Press}, {Do::Release}}, 1},
    {"released after moving inside", {{Do::Press}, {Do::Move, {0.9, 0.9}}, {Do::Release, {0.9, 0.9}}}, 1},
    {"dragged off and released outside", {{Do::Press}, {Do::Move, outside}, {Do::Release, outside}}, 0},
    {"dragged off and back", {{Do::Press}, {Do::Move, outside}, {Do::Move}, {Do::Release}}, 1},
    {"the right button", {{Do::RightPress}, {Do::RightRelease}}, 0},
    {"a double click", {{Do::DoubleClick}}, 2},
    {"a tap", {{Do::TouchPress, {0.5, 0.5}, 1}, {Do::TouchRelease, {0.5, 0.5}, 1}}, 1},
    {"a touch slid off",
     {{Do::TouchPress, {0.5, 0.5}, 1}, {Do::TouchMove, outside, 1}, {Do::TouchRelease, outside, 1}},
     0},
    {"a touch slid off and back",
     {{Do::TouchPress, {0.5, 0.5}, 1}, {Do::TouchMove, outside, 1}, {Do::TouchMove, {0.2, 0.5}, 1}, {Do::TouchRelease, {0.2, 0.5}, 1}},
     1},
    {"Space after Tab", {{Do::TabFocus}, {Do::KeyPress, {}, space}, {Do::KeyRelease, {}, space}}, 1},
    {"Space held", {{Do::TabFocus}, {Do::KeyPress, {}, space}, {Do::KeyRepeat, {}, space}, {Do::KeyRelease, {}, space}}, 2},
    {"a click after Tab", {{Do::TabFocus}, {Do::Press}, {Do::Release}}, 1},
    {"Space after a click", {{Do::Press}, {Do::Release}, {Do::KeyPress, {}, space}, {Do::KeyRelease, {}, space}}, 2},
    {"Return and Enter", {{Do::TabFocus}, {Do::KeyPress, {}, Qt::Key_Return}, {Do::KeyRelease, {}, Qt::Key_Return}, {Do::KeyPress, {}, Qt::Key_Enter}, {Do::KeyRelease, {}, Qt::Key_Enter}}, 0},
    {"Space let go elsewhere", {{Do::TabFocus}, {Do::KeyPress, {}, space}, {Do::FocusElsewhere}, {Do::KeyRelease, {}, space}}, 0},
    {"the focus taken while pressed", {{Do::Press}, {Do::FocusElsewhere}, {Do::Release}}, 0},
    {"a drag above taking the press over",
     {{Do::DragHandlerOn}, {Do::Press}, {Do::Move, {0.5, 0.7}}, {Do::Move, {0.1, 0.9}}, {Do::Move, {0.3, 0.5}}, {Do::Release, {0.3, 0.5}}},
     0},
    {"a drag above, the press kept", {{Do::DragHandlerOn}, {Do::Press}, {Do::Move, {0.52, 0.55}}, {Do::Release}}, 1},
    {"a touch taken over by a drag above",
     {{Do::DragHandlerOn}, {Do::TouchPress, {0.5, 0.5}, 1}, {Do::TouchMove, {0.2, 0.5}, 1}, {Do::TouchMove, {0.1, 0.5}, 1}, {Do::TouchRelease, {0.1, 0.5}, 1}},
     0},
    {"disabled while pressed", {{Do::Press}, {Do::Disable}, {Do::Release}}, 0},
    {"disabled", {{Do::Disable}, {Do::Press}, {Do::Release}, {Do::TouchPress, {0.5, 0.5}, 1}, {Do::TouchRelease, {0.5, 0.5}, 1}}, 0},
};

// One device, made on the first call, serves every touch step: the press, moves and release of a
// touch must come from the same device to count as one touch.
QPointingDevice* touchScreen()
{
    static QPointingDevice* const device = QTest::createTouchDevice();
    return device;
}

// The state is written as text so that a failed comparison can be read directly, for example
// "pressed 1, down 1, clicks 0, focus 1, visual focus 0". property() gives an invalid value for a
// name the button does not have, and that reads as 0 here.
std::string stateOf(QQuickItem* button)
{
    return "pressed " + std::to_string(button->property("pressed").toBool()) + ", down "
           + std::to_string(button->property("down").toBool()) + ", clicks "
           + std::to_string(button->property("clicks").toInt()) + ", focus " + std::to_string(button->hasActiveFocus())
           + ", visual focus " + std::to_string(button->property("visualFocus").toBool());
}

/// Runs `sequence` on `button`, returning its state after each step.
std::vector<std::string> run(QmlWindow& w, QQuickItem* button, const Sequence& sequence)
{
    QQuickWindow* window = w.window();
    // Turns a fraction of the button into whole window pixels: {0.5, 0.5} on the button at (20,
    // 40) is (60, 22) inside it and (80, 62) in the window.
    const auto point = [&](QPointF at) {
        return button->mapToScene(QPointF(at.x() * button->width(), at.y() * button->height())).toPoint();
    };
    std::vector<std::string> states;
    for (const Step& s : sequence.steps) {
        const QPoint p = point(s.at);
        switch (s.action) {
        case Do::Press:
            QTest::mousePress(window, Qt::LeftButton, {}, p);
            break;
        case Do::Move:
            QTest::mouseMove(window, p);
            break;
        case Do::Release:
            QTest::mouseRelease(window, Qt::LeftButton, {}, p);
            break;
        case Do::RightPress:
            QTest::mousePress(window, Qt::RightButton, {}, p);
            break;
        case Do::RightRelease:
            QTest::mouseRelease(window, Qt::RightButton, {}, p);
            break;
        case Do::DoubleClick:
            QTest::mouseDClick(window, Qt::LeftButton, {}, p);
            break;
        case Do::TouchPress:
            // The temporary sequence object sends its touch points when it is destroyed, at the
            // end of this statement, so the touch has gone out before the state is read.
            QTest::touchEvent(window, touchScreen()).press(s.arg, p, window);
            break;
        case Do::TouchMove:
            QTest::touchEvent(window, touchScreen()).move(s.arg, p, window);
            // Qt Quick holds a touch move back until the next frame: without one drawn, whether a
            // move had reached the buttons when their state is read was the machine's timing.
            EXPECT_TRUE(w.waitForFrame());
            break;
        case Do::TouchRelease:
            QTest::touchEvent(window, touchScreen()).release(s.arg, p, window);
            break;
        case Do::KeyPress:
            QTest::keyPress(window, Qt::Key(s.arg));
            break;
        case Do::KeyRelease:
            QTest::keyRelease(window, Qt::Key(s.arg));
            break;
        // The events are built by hand because QTest::keyPress and keyRelease cannot mark a key as
        // auto-repeated, which the last argument does here. The release goes first, so the key is
        // down again when the step ends. "Space held" therefore has two releases, this one and the
        // final one, and comes to two clicks.
        case Do::KeyRepeat: {
            QKeyEvent up(QEvent::KeyRelease, s.arg, Qt::NoModifier, QString(), true);
            QKeyEvent down(QEvent::KeyPress, s.arg, Qt::NoModifier, QString(), true);
            QCoreApplication::sendEvent(window, &up);
            QCoreApplication::sendEvent(window, &down);
            break;
        }
        case Do::TabFocus:
            // The reason matters: focus that arrives by Tab counts as visible focus, unlike focus
            // from a mouse press.
            button->forceActiveFocus(Qt::TabFocusReason);
            break;
        case Do::FocusElsewhere:
            // Key steps go to the window, which hands them to whichever item has the focus, so
            // after this step a key release no longer reaches the button.
            w.find("elsewhere")->forceActiveFocus(Qt::OtherFocusReason);
            break;
        case Do::DragHandlerOn:
            w.root()->setProperty("drags", true);
            break;
        case Do::Disable:
            // Later steps still press at the button's place, which shows that a disabled button
            // does not react.
            button->setEnabled(false);
            break;
        }
        // One entry is added per step, so the index of the first difference between two runs is
        // the step where the buttons part.
        states.push_back(stateOf(button));
    }
    return states;
}

}  // namespace

TEST(QSLightButton, AnswersEveryInputAsQtsAbstractButtonDoes)
{
    // A failed ASSERT in this loop returns from the whole test, leaving the remaining sequences
    // unrun; a failed EXPECT lets them go on.
    for (const Sequence& sequence : sequences) {
        SCOPED_TRACE(sequence.name);
        std::vector<std::string> states[2];
        // Index 0 holds the states of Qt's button and 1 those of the light one, in the order of
        // the names below.
        int i = 0;
        for (const char* name : {"qt", "light"}) {
            QmlWindow w;  // a fresh window and buttons for each run: nothing held over
            ASSERT_NE(w.load(pair), nullptr);
            QQuickItem* button = w.find(name);
            ASSERT_NE(button, nullptr);
            states[i] = run(w, button, sequence);
            EXPECT_EQ(button->property("clicks").toInt(), sequence.clicks) << name;
            w.expectNoWarnings();
            ++i;
        }
        EXPECT_EQ(states[1], states[0]);
    }
}

// A screen reader finds both alike: a Button of that name with a press action, and the same states
// at rest, while pressed and after.
TEST(QSLightButton, ShowsAssistiveTechnologyWhatQtsAbstractButtonShows)
{
    // Switched on before the scene is loaded, so that both buttons are created and queried with
    // accessibility active.
    QAccessible::setActive(true);
    QmlWindow w;
    ASSERT_NE(w.load(pair), nullptr);
    // QAccessible::State is a struct of bit fields. Copying it whole into one number compares
    // every flag at once, including those not checked by name below; the static_assert stops the
    // build if the struct no longer fills exactly 64 bits.
    const auto bits = [](QAccessible::State state) {
        quint64 out = 0;
        static_assert(sizeof(state) == sizeof(out));
        std::memcpy(&out, &state, sizeof(out));
        return out;
    };
    std::vector<quint64> states[2];
    int i = 0;
    // Here both buttons live in one window and take turns, Qt's first. Each turn records four
    // states: at rest, pressed, released and disabled.
    for (const char* name : {"qt", "light"}) {
        SCOPED_TRACE(name);
        QQuickItem* button = w.find(name);
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(button);
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->role(), QAccessible::Button);
        EXPECT_EQ(face->text(QAccessible::Name), "Go");
        ASSERT_NE(face->actionInterface(), nullptr);
        EXPECT_TRUE(face->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
        EXPECT_TRUE(face->state().focusable);
        states[i].push_back(bits(face->state()));
        // (60, 22) is half of the 120 by 44 given in the scene above and has to follow it if the
        // size changes.
        const QPoint centre = button->mapToScene(QPointF(60, 22)).toPoint();
        QTest::mousePress(w.window(), Qt::LeftButton, {}, centre);
        // The press itself must bring the focus, as nothing in this test sets it beforehand.
        EXPECT_TRUE(face->state().focused);
        states[i].push_back(bits(face->state()));
        QTest::mouseRelease(w.window(), Qt::LeftButton, {}, centre);
        states[i].push_back(bits(face->state()));
        // Disabling comes last, since a disabled button would ignore the press and the release.
        button->setEnabled(false);
        states[i].push_back(bits(face->state()));
        ++i;
    }
    EXPECT_EQ(states[1], states[0]);
    w.expectNoWarnings();
}
