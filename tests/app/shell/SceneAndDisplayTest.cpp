// Scene activation (one refresh per change to active, a flush when put away) and the check for a
// display before the window is opened.
#include "app/DisplayCheck.h"
#include "app/SceneActivation.h"

#include <QHash>
#include <gtest/gtest.h>

namespace {

TEST(SceneActivation, RefreshesOnEachReturnToActiveAndFlushesWhenPutAway)
{
    // The expected refreshes and flushes are totals over the row's whole change list, so a row
    // fixes how often each callback ran, not when.
    struct Case {
        const char* name;
        Qt::ApplicationState initial;
        std::vector<Qt::ApplicationState> changes;
        int refreshes, flushes;
    } cases[] = {
        {"starting active does nothing", Qt::ApplicationActive, {}, 0, 0},
        {"a repeated active report is no change", Qt::ApplicationActive, {Qt::ApplicationActive}, 0, 0},
        {"an overlay pulled over and back", Qt::ApplicationActive, {Qt::ApplicationInactive, Qt::ApplicationActive}, 1, 0},
        {"background and back", Qt::ApplicationActive, {Qt::ApplicationInactive, Qt::ApplicationSuspended, Qt::ApplicationInactive, Qt::ApplicationActive}, 1, 1},
        {"hidden twice", Qt::ApplicationActive, {Qt::ApplicationHidden, Qt::ApplicationActive, Qt::ApplicationHidden, Qt::ApplicationActive}, 2, 2},
        {"becoming active after start", Qt::ApplicationInactive, {Qt::ApplicationActive}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int refreshes = 0, flushes = 0;
        // The first callback counts refreshes and the second flushes. In "background and back" the
        // changes are inactive, suspended, inactive, active: the suspension accounts for the one
        // flush and the final active for the one refresh, while the overlay row shows that
        // inactive alone flushes nothing.
        SceneActivation scene(c.initial, {[&] { ++refreshes; }, [&] { ++flushes; }});
        for (Qt::ApplicationState s : c.changes)
            scene.handle(s);
        EXPECT_EQ(refreshes, c.refreshes);
        EXPECT_EQ(flushes, c.flushes);
    }
}

TEST(DisplayCheck, NeedsADisplayOrAChosenPlatform)
{
    struct Case {
        QHash<QString, QString> env;
        QStringList arguments;
        bool missing;
    } cases[] = {
        {{}, {"fellmark"}, true},
        {{{"DISPLAY", ":0"}}, {"fellmark"}, false},
        {{{"WAYLAND_DISPLAY", "wayland-0"}}, {"fellmark"}, false},
        {{{"QT_QPA_PLATFORM", "offscreen"}}, {"fellmark"}, false},
        {{{"DISPLAY", ""}}, {"fellmark"}, true},
        {{}, {"fellmark", "-platform", "offscreen"}, false},
    };
    for (const Case& c : cases) {
        // The lookup yields an empty string for a name the row does not hold, so an unset DISPLAY
        // and one set to "" look the same to the check. Both rows therefore expect a message.
        const auto message = missingDisplayMessage([&](const char* name) { return c.env.value(QString::fromLatin1(name)); },
                                                   c.arguments);
        // The joined arguments tell rows apart on failure, though four rows share the same
        // argument list and differ only in env.
        EXPECT_EQ(message.has_value(), c.missing) << c.arguments.join(' ').toStdString();
        if (message) {
            // When there is a message it must be a single line.
            EXPECT_FALSE(message->contains('\n'));
        }
    }
}

}  // namespace
