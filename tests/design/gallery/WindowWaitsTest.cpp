// The window harness's waits for a state (QmlWindow::waitUntilStill and its kin): each sees the
// kinds of motion the screens use and returns only once the motion has reached its end, and says
// what still moves when it gives up.
#include "QmlWindow.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

// Each child moves by a different mechanism: a Behavior, a standalone animation, a state's
// transition, an endless rotation, and a slide of 20 seconds that a short wait cannot outlast.
// start() sets one of them off by name and does nothing for a name it does not know. The faded
// rectangle must stay the first child, since start() reaches it by position.
const QByteArray kScene = R"(
Rectangle {
    width: 200; height: 200
    Rectangle { objectName: "faded"; width: 20; height: 20; opacity: 0
                Behavior on opacity { NumberAnimation { duration: 350 } } }
    Rectangle { objectName: "slid"; width: 20; height: 20
                NumberAnimation on x { id: slide; running: false; to: 120; duration: 350 } }
    Rectangle { objectName: "stated"; width: 20; height: 20; y: 40
                states: State { name: "down"; PropertyChanges { target: stated0; y: 160 } }
                id: stated0
                transitions: Transition { NumberAnimation { properties: "y"; duration: 350 } } }
    Rectangle { objectName: "turning"; width: 20; height: 20; y: 100
                RotationAnimation on rotation { from: 0; to: 360; duration: 500; loops: Animation.Infinite } }
    Rectangle { objectName: "slow"; width: 20; height: 20; y: 180
                NumberAnimation on x { id: slowSlide; running: false; to: 150; duration: 20000 } }
    function start(kind) {
        if (kind === "behavior") children[0].opacity = 1
        else if (kind === "animation") slide.start()
        else if (kind === "transition") stated0.state = "down"
        else if (kind === "slow") slowSlide.start()
    }
}
)";

}  // namespace

TEST(WindowWaits, StillOnlyOnceEachKindOfMotionHasEndedAnEndlessTurnAside)
{
    // `kind` is the word start() takes; `end` repeats the target written in kScene, so the two
    // must be changed together.
    const struct {
        const char* kind;
        const char* item;
        const char* property;
        double end;
    } cases[] = {
        {"behavior", "faded", "opacity", 1},
        {"animation", "slid", "x", 120},
        {"transition", "stated", "y", 160},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // A new window for each kind puts every item back at rest, so the endless turn and this
        // one motion are all that can run.
        QmlWindow w;
        QQuickItem* root = w.load(kScene);
        ASSERT_NE(root, nullptr);
        // The endless turn alone does not count as motion.
        ASSERT_TRUE(w.waitUntilStill());
        QMetaObject::invokeMethod(root, "start", Q_ARG(QVariant, QString::fromLatin1(c.kind)));
        // The motion must be reported while it runs: a wait blind to this kind would return early,
        // with the opacity, say, still short of 1.
        EXPECT_FALSE(w.moving().isEmpty());
        ASSERT_TRUE(w.waitUntilStill());
        EXPECT_DOUBLE_EQ(w.find(c.item)->property(c.property).toDouble(), c.end);
        EXPECT_TRUE(w.moving().isEmpty());
        w.expectNoWarnings();
    }
}

TEST(WindowWaits, OpacityGoneAndFrameWaitForTheirStateAndSayWhatStoodInTheWay)
{
    QmlWindow w;
    QQuickItem* root = w.load(kScene);
    ASSERT_NE(root, nullptr);
    QQuickItem* faded = w.find("faded");
    QMetaObject::invokeMethod(root, "start", Q_ARG(QVariant, QStringLiteral("behavior")));
    ASSERT_TRUE(w.waitForOpacity(faded, 1.0));
    EXPECT_DOUBLE_EQ(faded->opacity(), 1.0);
    // Under a half-transparent parent the item shows at half.
    root->setOpacity(0.5);
    // The item's own opacity is still 1 and its parent's 0.5, so the wait must go by the product,
    // 1 × 0.5, and not by the item's property.
    EXPECT_TRUE(w.waitForOpacity(faded, 0.5));
    EXPECT_TRUE(w.waitForFrame());

    faded->setVisible(false);
    EXPECT_TRUE(w.waitUntilGone("faded"));
    // A hidden item never shows at 1, so this wait has to run out; the short limit keeps that
    // quick. The result is kept so that its message can be searched for the item's name.
    const testing::AssertionResult hidden = w.waitForOpacity(faded, 1.0, 100);
    EXPECT_FALSE(hidden);
    EXPECT_NE(std::string(hidden.message()).find("faded"), std::string::npos) << hidden.message();
    // "slid" is still visible, so waiting for it to go must fail.
    EXPECT_FALSE(w.waitUntilGone("slid", 100));

    QMetaObject::invokeMethod(root, "start", Q_ARG(QVariant, QStringLiteral("slow")));
    // The slide lasts 20000 against a limit of 200, so it is still under way when the wait gives
    // up. The endless turn is a RotationAnimation, so finding "NumberAnimation" in the message
    // shows that the slide was named.
    const testing::AssertionResult moving = w.waitUntilStill(200);
    EXPECT_FALSE(moving);
    EXPECT_NE(std::string(moving.message()).find("NumberAnimation"), std::string::npos) << moving.message();
    w.expectNoWarnings();
}
