// The trail screen's model over a real AppState, without a window: what shows when, the totals,
// the order of the older trips, and opening a trip.
#include "StateFixture.h"
#include "AttachParts.h"

#include "screens/field/FieldTrailViewModel.h"
#include "services/GPXImport.h"
#include "state/MainTab.h"
#include "state/TripListModel.h"
#include "state/Route.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace {

// With no segments given the trip gets one segment without points, so it measures 0 m. The end
// time is stored as raw text, which lets a test store one that is no date, such as "yesterday"; a
// null leaves endedAt as tripOf made it.
QSTrip timedTrip(const char* id, const char* source, const char* ended, QList<QSSegment> segments = {{}},
                 QSTripStatus status = QSTripStatus::finished)
{
    QSTrip t = tripOf(id, source, status, std::move(segments));
    if (ended)
        t.endedAt = QString::fromLatin1(ended);
    return t;
}

// Two points 0.01 degrees of latitude apart, about 1.11 km on the ground, at the two given
// heights. climb(1000, 1100) therefore adds 100 m of ascent and has its highest point at 1,100 m.
QSSegment climb(double from, double to)
{
    return {QSTripPoint{46.5, 9.8, from, std::nullopt}, QSTripPoint{46.51, 9.8, to, std::nullopt}};
}

// Reads the ids through the list's own role, in row order, so a test sees the order a view would
// show.
QStringList olderIds(FieldTrailViewModel& model)
{
    QStringList ids;
    FieldOlderTripList* list = model.olderTrips();
    for (int row = 0; row < list->rowCount(); ++row)
        ids << list->data(list->index(row, 0), TripListModel::TripIdRole).toString();
    return ids;
}

// The order of the members matters: the state is made before the model attaches to it, and the
// model, declared last, is destroyed first, while the state still exists.
struct Attached {
    explicit Attached(StateFixture& f) : state(f.make()) { attachParts(model, state.get()); }
    std::unique_ptr<AppState> state;
    FieldTrailViewModel model;
};

TEST(FieldTrailViewModel, WithoutTripsInvitesRecordingOrImportAndUnderNoRecordOnlyImport)
{
    {
        // The inner block ends this fixture and its state before the second one below is made with
        // a different environment.
        StateFixture f;
        Attached a(f);
        EXPECT_FALSE(a.model.hasTrips());
        EXPECT_TRUE(a.model.showsRecordButton());
        EXPECT_EQ(a.model.recordLabel(), "Start recording");
        EXPECT_EQ(a.model.importLabel(), "Import GPX");
        EXPECT_EQ(a.model.localizedButtonTitle("importGpx"), "Import GPX");
        EXPECT_EQ(a.model.olderTripCount(), 0);
        // The spy counts requests on the shell: one call must raise exactly one, and the trail tab
        // must be the selected one afterwards.
        QSignalSpy imports(&a.state->shell(), &ShellState::gpxImportRequestChanged);
        a.model.requestGPXImport();
        EXPECT_EQ(imports.count(), 1);
        EXPECT_EQ(a.state->shell().selectedTab(), MainTab::trail);
    }
    // QS_NORECORD in the environment takes away both ways to start recording, the button and the
    // row.
    StateFixture f(Env{{"QS_NORECORD", ""}});
    Attached a(f);
    EXPECT_FALSE(a.model.showsRecordButton());
    EXPECT_FALSE(a.model.showsRecordRow());
}

TEST(FieldTrailViewModel, FirstLaunchListsStarterTripsWithoutCountingThem)
{
    StateFixture f;
    // Must be set before Attached makes the state from the fixture.
    f.firstLaunch = true;
    Attached a(f);
    ASSERT_TRUE(a.model.hasTrips());
    EXPECT_TRUE(a.model.showsStarterNote());
    // The starter trips are listed but are not the user's own. Distance and count fall to a plain
    // zero, while ascent and highest point, having nothing to measure, show a dash instead of "0
    // m".
    EXPECT_EQ(a.model.totalDistanceText(), "0 m");
    EXPECT_EQ(a.model.tripCountText(), "0");
    EXPECT_EQ(a.model.totalAscentText(), "\u2014");
    EXPECT_EQ(a.model.highestPointText(), "\u2014");
    // One trip is on the latest card, so the older rows hold the rest.
    EXPECT_EQ(a.model.olderTripCount(), a.state->document().trips().size() - 1);
    EXPECT_TRUE(a.model.latestTripId().startsWith("starter-"));
}

// The latest card and the older rows give dates in the state's time zone, whatever the machine's
// is: 23:30 UTC is the next day at UTC+14.
TEST(FieldTrailViewModel, DatesFollowTheStatesTimeZone)
{
    StateFixture f;
    // The offset is in seconds: 14 * 3600 puts 23:30 UTC at 13:30 on the following day, which here
    // also moves the latest trip from June into July.
    f.timeZone = QTimeZone(14 * 3600);
    f.document.prefs.language = Lang::en;
    f.document.trips = {timedTrip("older", "recorded", "2026-05-31T23:30:00Z"),
                        timedTrip("latest", "imported", "2026-06-30T23:30:00Z")};
    Attached a(f);
    EXPECT_EQ(a.model.latestCaption(), "Jul 1, 2026 \u00B7 Imported GPX");
    FieldOlderTripList* list = a.model.olderTrips();
    ASSERT_EQ(olderIds(a.model), QStringList({"older"}));
    EXPECT_EQ(list->data(list->index(0, 0), FieldOlderTripList::DetailRole).toString(), "Jun 1, 2026 \u00B7 0 m");
}

TEST(FieldTrailViewModel, OrdersTripsNewestFirstAndTotalsTheUsersOwn)
{
    StateFixture f;
    // Stored out of order on purpose. "sample" has the greatest climb but must not count, "bad"
    // has an end time that can't be read, "new" has points without heights, and the twins share
    // both id and end time, so that only their stored order can separate them.
    f.document.trips = {
        timedTrip("old", "recorded", "2026-05-01T10:00:00Z", {climb(1000, 1100)}),
        timedTrip("sample", "sample", "2026-06-20T10:00:00Z", {climb(3000, 4000)}),
        timedTrip("bad", "imported", "yesterday", {climb(2000, 2000)}),
        timedTrip("new", "imported", "2026-06-30T10:00:00Z", {{QSTripPoint{46.5, 9.8, {}, {}}, QSTripPoint{46.52, 9.8, {}, {}}}}),
        timedTrip("twin", "recorded", "2026-06-01T10:00:00Z"),
        timedTrip("twin", "recorded", "2026-06-01T10:00:00Z", {climb(500, 600)}),
    };
    Attached a(f);
    // In Fatal mode the tester aborts on a broken model contract. It stays attached to the end of
    // the test, so it also watches the changes of preferences below.
    QAbstractItemModelTester tester(a.model.olderTrips(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(a.model.latestTripId(), "new");
    EXPECT_EQ(a.model.latestCaption(), "Jun 30, 2026 \u00B7 Imported GPX");
    // Without heights the ascent is unknown, which is shown differently from a climb of 0 m.
    EXPECT_EQ(a.model.latestAscent(), "\u2014");
    EXPECT_EQ(a.model.latestDuration(), "\u2014");
    // A repeated stored id is replaced on load, so the two twins stay two rows in stored order.
    const QStringList older = olderIds(a.model);
    // Six trips less the one on the latest card. The check has to stop the test on failure,
    // because the next lines index into the list.
    ASSERT_EQ(older.size(), 5);
    EXPECT_EQ(older.mid(0, 2), QStringList({"sample", "twin"}));
    // The first twin keeps the stored id and the second gets the new one.
    EXPECT_NE(older[2], "twin");
    // A trip whose end time can't be read sorts behind all the dated ones.
    EXPECT_EQ(older.mid(3), QStringList({"old", "bad"}));
    EXPECT_EQ(a.model.olderTripCount(), 5);
    EXPECT_FALSE(a.model.showsStarterNote());  // a sample trip is not announced

    // Counted: old, bad, new and both twins; ascents 100 + 0 + 100; the sample trip's 4,000 m is left out.
    EXPECT_EQ(a.model.tripCount(), 5);
    EXPECT_EQ(a.model.totalAscentText(), "200 m");
    // The height comes from "bad": a trip with an unreadable date still counts towards the totals.
    EXPECT_EQ(a.model.highestPointText(), "2,000 m");
    // The twins keep their own rows and distances.
    FieldOlderTripList* list = a.model.olderTrips();
    // Rows 1 and 2 are the twins. The first has no points and the second covers about 1.11 km, so
    // equal details here would mean that one row had been filled from the other's trip.
    const QString first = list->data(list->index(1, 0), FieldOlderTripList::DetailRole).toString();
    const QString second = list->data(list->index(2, 0), FieldOlderTripList::DetailRole).toString();
    EXPECT_EQ(first, "Jun 1, 2026 \u00B7 0 m");
    EXPECT_EQ(second, "Jun 1, 2026 \u00B7 1.11 km");

    // Units and language reach every text.
    QSignalSpy details(list, &QAbstractItemModel::dataChanged);
    // The rows themselves stay the same, so a view learns of the new texts only through
    // dataChanged. 200 m becomes 656 ft and 1.11 km becomes 0.69 mi.
    a.state->document().updatePrefs([](QSPreferences& p) { p.units = QSUnits::imperial; });
    EXPECT_EQ(a.model.totalAscentText(), "656 ft");
    EXPECT_GE(details.count(), 1);
    EXPECT_EQ(list->data(list->index(2, 0), FieldOlderTripList::DetailRole).toString(), "Jun 1, 2026 \u00B7 0.69 mi");
    // The language changes the form of the date as well as the words.
    a.state->document().updatePrefs([](QSPreferences& p) { p.language = Lang::zh; });
    EXPECT_EQ(a.model.recentTripLabel(), "最近行程");
    EXPECT_EQ(a.model.latestCaption(), "2026年6月30日 \u00B7 已导入 GPX");
}

TEST(FieldTrailViewModel, ARecordedFixUpdatesTheLatestCardAndLeavesTheListAlone)
{
    StateFixture f;
    f.document.trips = {timedTrip("done", "recorded", "2026-06-30T10:00:00Z", {climb(1000, 1100)})};
    // This test needs a live state that can be sent location fixes, so it attaches the model by
    // hand instead of using Attached.
    auto state = f.makeLive(fixNorth(0, 0));
    FieldTrailViewModel model;
    attachParts(model, state.get());
    EXPECT_TRUE(model.showsRecordRow());
    state->recording().startRecording();
    endTurn();
    // Stops the test if recording did not start, since the next line dereferences the active trip.
    ASSERT_TRUE(state->document().activeTrip());
    EXPECT_EQ(model.latestTripId(), state->document().activeTrip()->id);
    EXPECT_TRUE(model.showsRecordingCard());
    EXPECT_FALSE(model.showsRecordRow());
    // The trip being recorded takes the latest card, which moves "done" down to the older rows.
    EXPECT_EQ(olderIds(model), QStringList({"done"}));

    // The tester and the spies come after the start of recording, because that start does change
    // the list; only the effect of the next fix is to be measured.
    QAbstractItemModelTester tester(model.olderTrips(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy content(&model, &FieldTrailViewModel::contentChanged);
    QSignalSpy resets(model.olderTrips(), &QAbstractItemModel::modelReset);
    const QString before = model.latestDistance();
    f.location->send(LocationAvailability::active, fixNorth(50, 20));
    endTurn();
    EXPECT_GE(content.count(), 1);
    EXPECT_NE(model.latestDistance(), before);
    // A reset would make an attached view rebuild its rows for each fix, although no older trip
    // has changed.
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(olderIds(model), QStringList({"done"}));
}

TEST(FieldTrailViewModel, OpenTripSelectsItAndPushesOneDetailPageOnTheCurrentTab)
{
    StateFixture f;
    // "b" has no end time set here; opening goes by id and does not depend on one.
    f.document.trips = {timedTrip("a", "recorded", "2026-06-30T10:00:00Z"), timedTrip("b", "recorded", nullptr)};
    Attached a(f);
    a.state->shell().setSelectedTab(MainTab::trail);
    a.model.openTrip("b");
    EXPECT_EQ(a.state->document().selectedTripId(), "b");
    EXPECT_EQ(a.state->shell().currentPath(), QList<Route>({Route::tripDetail("b")}));

    // Each tab keeps its own path: opening "a" under places must leave the page for "b" on the
    // trail tab and must not switch tabs.
    a.state->shell().setSelectedTab(MainTab::places);
    a.model.openTrip("a");
    EXPECT_EQ(a.state->shell().path(MainTab::places), QList<Route>({Route::tripDetail("a")}));
    EXPECT_EQ(a.state->shell().path(MainTab::trail), QList<Route>({Route::tripDetail("b")}));
    EXPECT_EQ(a.state->shell().selectedTab(), MainTab::places);

    // An unknown id does nothing: no page is pushed and "a" stays selected.
    a.model.openTrip("nothing");
    EXPECT_EQ(a.state->shell().path(MainTab::places).size(), 1);
    EXPECT_EQ(a.state->document().selectedTripId(), "a");
}

}  // namespace

// What the trail screen shows, as a view reads it: the properties when contentChanged fires (the
// view re-reads them then) and the older rows as they stand.
struct TrailShown {
    bool hasTrips = false;
    QString tripCount, totalDistance, latestId, latestTitle, latestCaption, latestDistance;
    int olderCount = 0;
    // The defaulted comparison covers all members, including ones added later.
    bool operator==(const TrailShown&) const = default;
};

// The values fill the struct by position, so their order must match the declaration. Most
// neighbours are strings, and a swapped pair would still compile.
TrailShown shownBy(const FieldTrailViewModel& m)
{
    return {m.hasTrips(), m.tripCountText(), m.totalDistanceText(), m.latestTripId(),
            m.latestTitle(), m.latestCaption(), m.latestDistance(), m.olderTripCount()};
}

// Lets GoogleTest print readable values when a comparison fails. It is found through the namespace
// of TrailShown, so the two must stay in the same one.
std::ostream& operator<<(std::ostream& os, const TrailShown& s)
{
    return os << "{trips " << s.hasTrips << ", count " << s.tripCount.toStdString() << ", latest "
              << s.latestId.toStdString() << " \"" << s.latestTitle.toStdString() << "\" "
              << s.latestDistance.toStdString() << ", older " << s.olderCount << "}";
}

/// Each older row as "id|name|detail"; a row without its trip shows as "|" parts left empty.
QStringList olderRows(FieldTrailViewModel& model)
{
    QStringList rows;
    FieldOlderTripList* list = model.olderTrips();
    for (int row = 0; row < list->rowCount(); ++row) {
        const QModelIndex i = list->index(row, 0);
        rows << list->data(i, TripListModel::TripIdRole).toString() + '|'
                    + list->data(i, TripListModel::DisplayNameRole).toString() + '|'
                    + list->data(i, FieldOlderTripList::DetailRole).toString();
    }
    return rows;
}

// Trip i is "Walk i" with id "ti" and ends on June i, so the highest number is the latest trip.
// The day is padded to two digits, 3 giving "2026-06-03", and n may be at most 30 for the dates to
// exist. Zero gives an empty list.
QList<QSTrip> dailyTrips(int n)
{
    QList<QSTrip> trips;
    for (int i = 1; i <= n; ++i) {
        QSTrip t = timedTrip("", "imported", nullptr, {climb(1000, 1000 + 10 * i)});
        t.id = QStringLiteral("t%1").arg(i);
        t.name = QStringLiteral("Walk %1").arg(i);
        t.endedAt = QStringLiteral("2026-06-%1T10:00:00Z").arg(i, 2, 10, QLatin1Char('0'));
        trips << t;
    }
    return trips;
}

// The screen model attaches before anything else reads the trips list model, as on the screen:
// every change of the trips is shown complete when the model notifies, with no later change
// needed, just as a model attached afresh shows it.
TEST(FieldTrailViewModel, EveryChangeOfTheTripsShowsCompleteWhenTheModelNotifies)
{
    struct Case {
        const char* what;
        int storedTrips;
        std::function<void(AppState&, StateFixture&)> prepare;  // before the model is watched
        std::function<void(AppState&)> change;
        // The rows left besides the latest card. Deleting one of eight leaves seven trips and so 6
        // older rows; finishing a recording on top of two stored trips gives three trips and 2
        // older rows.
        int olderAfter;
        const char* latestAfter;
    };
    const Case cases[] = {
        {"import three into an empty journal", 0, nullptr,
         [](AppState& s) { GPXImportBundle b; b.trips = dailyTrips(3); s.document().applyImport(b); }, 2, "Walk 3"},
        {"delete one of eight", 8, nullptr, [](AppState& s) { s.document().deleteTrip(*s.document().trip("t4")); }, 6, "Walk 8"},
        {"delete the latest", 8, nullptr, [](AppState& s) { s.document().deleteTrip(*s.document().trip("t8")); }, 6, "Walk 7"},
        {"rename an older trip", 3, nullptr, [](AppState& s) { s.document().renameTrip(*s.document().trip("t1"), "Ridge"); }, 2, "Walk 3"},
        {"rename the latest", 3, nullptr, [](AppState& s) { s.document().renameTrip(*s.document().trip("t3"), "Ridge"); }, 2, "Ridge"},
        {"finish the recorded trip", 2,
         [](AppState& s, StateFixture& f) {
             // The recorded trip must exist, have a further fix and carry a known name before the
             // watching starts, so that the change under test is the finish alone.
             s.recording().startRecording();
             endTurn();
             f.location->send(LocationAvailability::active, fixNorth(40, 20));
             endTurn();
             s.document().renameTrip(*s.document().activeTrip(), "Today");
         },
         [](AppState& s) { s.recording().finishTrip(); },
         2, "Today"},
        {"reset", 5, nullptr, [](AppState& s) { s.document().resetPreview(); }, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own fixture and state, so no case sees what an earlier one changed.
        StateFixture f;
        f.document.trips = dailyTrips(c.storedTrips);
        auto state = f.makeLive(fixNorth(0, 0));
        FieldTrailViewModel model;
        attachParts(model, state.get());
        if (c.prepare) {
            c.prepare(*state, f);
            // Lets notifications still queued by the preparation arrive now; otherwise one of them
            // could pass for the answer to the change.
            endTurn();
        }
        QAbstractItemModelTester tester(model.olderTrips(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        std::optional<TrailShown> notified;
        // Takes the values inside the signal, as a view would read them. Several signals overwrite
        // each other, so the last one counts.
        QObject::connect(&model, &FieldTrailViewModel::contentChanged, [&] { notified = shownBy(model); });

        c.change(*state);
        // Read before the event loop runs again: nothing queued may complete the picture.
        ASSERT_TRUE(notified.has_value());
        // A copy, because a signal during endTurn below would overwrite the original and hide a
        // value that was incomplete at first.
        const TrailShown atNotify = *notified;
        const QStringList rows = olderRows(model);
        endTurn();

        // A model without any history of changes, attached to the same state, is the measure for
        // the one that followed the change.
        FieldTrailViewModel fresh;
        attachParts(fresh, state.get());
        EXPECT_EQ(atNotify, shownBy(fresh));
        EXPECT_EQ(rows, olderRows(fresh));
        // The fixed numbers and title catch the case where both models agree but are wrong.
        EXPECT_EQ(atNotify.olderCount, c.olderAfter);
        EXPECT_EQ(rows.size(), c.olderAfter);
        EXPECT_EQ(atNotify.latestTitle, QString::fromUtf8(c.latestAfter));
        // A row starting or ending with the separator lacks its id or its detail, which means it
        // stands in the list without its trip.
        for (const QString& row : rows)
            EXPECT_FALSE(row.startsWith('|') || row.endsWith('|')) << row.toStdString();
    }
}

TEST(FieldTrailViewModel, ATripsMenuRaisesTheDialogOfTheStoredTripItNames)
{
    StateFixture f;
    QSTrip starter = timedTrip("starter-lake", "starter", "2026-05-01T10:00:00Z");
    f.document.trips = {timedTrip("a", "recorded", "2026-06-01T10:00:00Z"), starter,
                        timedTrip("b", "imported", "2026-06-30T10:00:00Z")};
    f.document.trips[0].name = QStringLiteral("Ridge");
    Attached s(f);
    const struct {
        const char* id;
        bool deletes;
        // Empty where no dialog may appear.
        std::optional<QString> dialog;
    } cases[] = {
        {"a", false, "renameTrip-a"},
        {"a", true, "deleteTrip-a"},
        {"starter-lake", true, "deleteTrip-starter-lake"},  // as the state's operations allow
        {"b", false, "renameTrip-b"},
        {"gone", false, std::nullopt},  // it went while its menu was open
        {"gone", true, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.id) + (c.deletes ? " delete" : " rename"));
        // Clears the dialog of the case before; left standing, it would make a "gone" case fail.
        s.state->shell().setDialog(std::nullopt);
        if (c.deletes)
            s.model.askDeleteTrip(QString::fromLatin1(c.id));
        else
            s.model.askRenameTrip(QString::fromLatin1(c.id));
        EXPECT_EQ(s.state->shell().dialog() ? std::optional(s.state->shell().dialog()->id()) : std::nullopt, c.dialog);
    }
    // The dialog carries the trip as it is stored: the rename field starts from the stored name.
    s.model.askRenameTrip(QStringLiteral("a"));
    EXPECT_EQ(s.state->shell().dialog()->trip()->name, "Ridge");

    // The unsaved preview is not in the list that renaming and deleting act on.
    s.state->shell().setDialog(std::nullopt);
    // The preview has an id and can be reached through previewTrip, yet neither request may raise
    // a dialog for it.
    s.state->document().startSamplePreview();
    const QString preview = s.state->document().previewTrip()->id;
    s.model.askRenameTrip(preview);
    s.model.askDeleteTrip(preview);
    EXPECT_FALSE(s.state->shell().dialog());
}

TEST(FieldTrailViewModel, TheTripsAccessibleDescriptionsNameTheMenuAndFollowTheNumbering)
{
    StateFixture f;
    f.document.trips = {timedTrip("a", "recorded", "2026-06-01T10:00:00Z"),
                        timedTrip("b", "recorded", "2026-06-02T10:00:00Z"),
                        timedTrip("c", "recorded", "2026-06-30T10:00:00Z")};
    Attached s(f);
    // The numbers follow the stored order, not the newest-first order of the rows: "c" is third
    // and on the latest card, while "a" in row 1 is Trip 1.
    EXPECT_EQ(s.model.latestAccessibleDescription(), "Trip 3 · Rename / Delete trip");
    FieldOlderTripList* list = s.model.olderTrips();
    QAbstractItemModelTester tester(list, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const auto description = [&](int row) {
        return list->data(list->index(row, 0), FieldOlderTripList::AccessibleDescriptionRole).toString();
    };
    EXPECT_EQ(description(1), "Trip 1 · Rename / Delete trip");

    // Deleting the first trip numbers the others anew; the rows' descriptions are told so.
    QSignalSpy changed(list, &QAbstractItemModel::dataChanged);
    // Removes "a", so "b" becomes Trip 1 in the only older row and "c" becomes Trip 2 on the
    // latest card.
    s.state->document().deleteTrip(s.state->document().trips().first());
    ASSERT_EQ(list->rowCount(), 1);
    EXPECT_EQ(description(0), "Trip 1 · Rename / Delete trip");
    bool told = false;
    // The third argument of dataChanged is the list of changed roles. The description's role must
    // be named in at least one of the signals, since the row for "b" survives and a view would
    // otherwise keep reading out its old number.
    for (const QList<QVariant>& args : changed)
        told = told || args.at(2).value<QList<int>>().contains(FieldOlderTripList::AccessibleDescriptionRole);
    EXPECT_TRUE(told);
    EXPECT_EQ(s.model.latestAccessibleDescription(), "Trip 2 · Rename / Delete trip");

    // The description is made anew in the chosen language, while the number stays.
    s.state->document().updatePrefs([](QSPreferences& p) { p.language = Lang::zh; });
    EXPECT_EQ(description(0), QString::fromUtf8("行程 1 · 重命名 / 删除行程"));
}
