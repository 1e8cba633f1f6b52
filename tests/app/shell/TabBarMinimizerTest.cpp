// When the tab bar minimises: scrolling down by the user, back on scrolling up or at the top.
#include "app/TabBarMinimizer.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <vector>

namespace {

TEST(TabBarMinimizer, FollowsTheUsersScrollingDirectionPastTheTravel)
{
    struct Move {
        double position;
        bool byUser;
    };
    // The expected value is the state after the last move, not after each one. The rows bracket
    // the travel: 11 down is too little and 13 enough, 10 up is too little and 13 enough. In the
    // row that turns at 150, the way down to 163 is 13, although 163 is still above where the
    // scrolling began.
    struct Case {
        const char* name;
        std::vector<Move> moves;
        bool minimised;
    } cases[] = {
        {"scrolling down past the travel", {{0, true}, {5, true}, {13, true}}, true},
        {"less than the travel", {{0, true}, {11, true}}, false},
        {"down, then up past the travel", {{0, true}, {100, true}, {95, true}, {87, true}}, false},
        {"down, then up by less", {{0, true}, {100, true}, {90, true}}, true},
        {"up from below counts from the turn", {{200, true}, {150, true}, {158, true}, {163, true}}, true},
        {"back at the top", {{0, true}, {100, true}, {0, true}}, false},
        {"pulled past the top", {{50, true}, {100, true}, {-20, true}}, false},
        {"moved by the program, not the user", {{0, false}, {300, false}}, false},
        {"a resize between user moves counts from where it left", {{0, true}, {100, true}, {60, false}, {65, true}}, true},
        {"a resize does not bring it back", {{0, true}, {100, true}, {20, false}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TabBarMinimizer m;
        for (const Move& move : c.moves)
            m.follow(move.position, move.byUser);
        EXPECT_EQ(m.minimised(), c.minimised);
    }
}

TEST(TabBarMinimizer, ResetShowsTheBarAndForgetsThePosition)
{
    TabBarMinimizer m;
    // The spy is connected before the first move, so the count of 2 covers one signal for hiding
    // and one for the reset. The further scroll from 40 to 80 must add none.
    QSignalSpy changes(&m, &TabBarMinimizer::minimisedChanged);
    m.follow(0, true);
    m.follow(40, true);
    m.follow(80, true);
    EXPECT_TRUE(m.minimised());
    m.reset();
    EXPECT_FALSE(m.minimised());
    EXPECT_EQ(changes.count(), 2);
    // The next tab's content starts afresh: its first report is only a position.
    m.follow(500, true);
    // Had the old position of 80 survived the reset, 500 would read as 420 further down and hide
    // the bar.
    EXPECT_FALSE(m.minimised());
}

}  // namespace
