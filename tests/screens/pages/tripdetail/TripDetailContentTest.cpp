// The trip detail and share pages' logic over a real AppState: states, texts, actions, the GPX
// export and the card file.
#include "../../../state/trips/TripsFixture.h"
#include "AttachParts.h"

#include "screens/pages/FieldTripDetailContent.h"
#include "screens/pages/FieldTripShareContent.h"
#include "screens/pages/ShareCardFile.h"
#include "model/TextTable.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

// A fixed offset of zero seconds needs no zone database and has no daylight saving, so expected
// dates hold on any machine.
const QTimeZone utc(0);

// Elevation is present unless a caller passes std::nullopt, whereas time is absent unless given.
// That difference decides whether ascent and duration can be worked out.
QSTripPoint at(double lat, double lon, std::optional<double> ele = 1900, std::optional<QString> time = {})
{
    return QSTripPoint{lat, lon, ele, std::move(time)};
}

// One segment of two points, an hour and 50 m of elevation apart. The start time is set and the
// end time is not, so tests that expect a date from this trip get it from the start unless they
// add an end.
QSTrip finishedWalk(const char* id = "walk", const char* source = "recorded")
{
    QSTrip t = tripOf(id, source, QSTripStatus::finished,
                      {{at(46.50, 9.80, 1800, QStringLiteral("2024-03-05T08:00:00Z")),
                        at(46.51, 9.81, 1850, QStringLiteral("2024-03-05T09:00:00Z"))}});
    t.name = QStringLiteral("Ridge");
    t.startedAt = QStringLiteral("2024-03-05T08:00:00Z");
    return t;
}

}  // namespace

// Dates are the state's, in its time zone, whatever the machine's is: 23:30 UTC is the next day
// at UTC+14.
TEST(TripDetailContent, DatesFollowTheStatesTimeZone)
{
    TripsFixture f;
    f.timeZone = QTimeZone(14 * 3600);
    QSTrip late = finishedWalk("late");
    // Only the start moves; the points stay at 08:00 and 09:00 UTC, which is 22:00 and 23:00 on
    // March 5 at UTC+14. "Mar 6" therefore proves that the date comes from the trip's start and
    // not from its points.
    late.startedAt = QStringLiteral("2024-03-05T23:30:00Z");
    f.document.trips = {late};
    f.document.prefs.language = Lang::en;
    auto state = f.make();
    EXPECT_EQ(FieldTripDetailContent::of(partsOf(*state), QStringLiteral("late")).coverDate, "Mar 6");
    // The card carries the trip, the language and the zone, and its date is formatted from them
    // later, so the state's zone has to travel with it.
    const FieldShareArtwork card = FieldTripShareContent::of(partsOf(*state), QStringLiteral("late"), {}).card;
    EXPECT_EQ(fieldShareDateText(card.trip, card.lang, card.zone), "Mar 6");
}

TEST(TripDetailContent, States)
{
    TripsFixture f;
    f.timeZone = utc;
    // Three trips have active status but a single id is the active one. Running controls need
    // both, and the trip's source then decides which kind is offered.
    f.document.trips = {finishedWalk("done"),
                        tripOf("rec", "recorded", QSTripStatus::active, {{at(46.5, 9.8)}}),
                        tripOf("other", "recorded", QSTripStatus::active, {{at(46.5, 9.8)}}),
                        tripOf("walk", "imported", QSTripStatus::active, {{at(46.5, 9.8)}})};
    f.document.activeTripId = QStringLiteral("rec");
    auto state = f.make();

    // An unknown id yields content that can still be shown, with a fallback title, so a page can
    // remain open after its trip has gone.
    const auto missing = FieldTripDetailContent::of(partsOf(*state), QStringLiteral("gone"));
    EXPECT_FALSE(missing.exists);
    EXPECT_EQ(missing.title, "Untitled trip");

    const auto done = FieldTripDetailContent::of(partsOf(*state), QStringLiteral("done"));
    EXPECT_TRUE(done.exists);
    EXPECT_EQ(done.title, "Ridge");
    EXPECT_EQ(done.running, FieldTripRunningControls::none);
    EXPECT_FALSE(done.isPreview);

    const auto rec = FieldTripDetailContent::of(partsOf(*state), QStringLiteral("rec"));
    EXPECT_EQ(rec.running, FieldTripRunningControls::recording);
    EXPECT_TRUE(rec.toggleResumes);  // interrupted: nothing records after a relaunch

    // A second trip of active status is not the active trip: no controls that would act on "rec".
    EXPECT_EQ(FieldTripDetailContent::of(partsOf(*state), QStringLiteral("other")).running,
              FieldTripRunningControls::none);
    // Index 1 is "rec", the active trip. Its points are counted because an action that ignored the
    // id it was given would add the sample point there.
    const qsizetype before = pointCount(state->document().trips()[1]);
    FieldTripDetailActions::finishRecording(partsOf(*state), QStringLiteral("other"));
    FieldTripDetailActions::addSamplePoint(partsOf(*state), QStringLiteral("other"));
    EXPECT_EQ(state->document().activeTripId(), QStringLiteral("rec"));
    EXPECT_EQ(pointCount(state->document().trips()[1]), before);

    // The active id now names an imported trip, which gets the sample walk's controls instead of
    // the recorder's.
    state->document().setActiveTripId(QStringLiteral("walk"));
    EXPECT_EQ(FieldTripDetailContent::of(partsOf(*state), QStringLiteral("walk")).running,
              FieldTripRunningControls::sampleWalk);

    // Deleted while open: missing, "Untitled trip".
    state->document().deleteTrip(state->document().trips().first());
    EXPECT_FALSE(FieldTripDetailContent::of(partsOf(*state), QStringLiteral("done")).exists);
}

TEST(TripDetailContent, PauseAndResumeFollowTheRecording)
{
    TripsFixture f;
    f.timeZone = utc;
    // Recording starts from a state that already has a live fix, in contrast to the interrupted
    // trip in the States test, which is active but has nothing recording it.
    auto state = f.makeLive(fixNorth(0, 0));
    state->recording().startRecording();
    ASSERT_TRUE(state->document().activeTripId());
    const QString id = *state->document().activeTripId();
    auto c = FieldTripDetailContent::of(partsOf(*state), id);
    ASSERT_EQ(c.running, FieldTripRunningControls::recording);
    EXPECT_FALSE(c.toggleResumes);
    // One action serves both directions: it pauses while recording and resumes while paused.
    // toggleResumes tells beforehand which of the two the next call will do, so it has to be read
    // from fresh content after each call.
    FieldTripDetailActions::toggleRecording(partsOf(*state), id);
    EXPECT_TRUE(state->recording().recordingPaused());
    EXPECT_TRUE(FieldTripDetailContent::of(partsOf(*state), id).toggleResumes);
    FieldTripDetailActions::toggleRecording(partsOf(*state), id);
    EXPECT_FALSE(state->recording().recordingPaused());
    FieldTripDetailActions::finishRecording(partsOf(*state), id);
    EXPECT_FALSE(state->document().activeTripId());
}

TEST(TripDetailContent, PillDateTilesAndExport)
{
    TripsFixture f;
    f.timeZone = utc;
    QSTrip big = finishedWalk("big", "imported");
    // Fills one segment with 12345 copies of a point that has neither elevation nor time. Ascent
    // and duration then have nothing to work from and print dashes, and the large count shows that
    // no thousands separator is inserted in either language.
    big.segments = {QSSegment(12345, at(46.5, 9.8, std::nullopt))};
    QSTrip starter = finishedWalk("starter", "starter");
    QSTrip sample = finishedWalk("sample", "sample");
    QSTrip empty = tripOf("empty", "recorded", QSTripStatus::finished, {{}});
    QSTrip ended = finishedWalk("ended");
    // An end time takes precedence over the start, moving the date from March 5 to March 6.
    ended.endedAt = QStringLiteral("2024-03-06T10:00:00Z");
    QSTrip broken = finishedWalk("broken");
    // Text that does not parse as a date gives a dash; the valid start time is not used in its
    // place.
    broken.endedAt = QStringLiteral("6 March");
    f.document.trips = {finishedWalk(), big, starter, sample, empty, ended, broken};
    auto state = f.make();

    struct Case {
        const char* id;
        std::optional<K> pill;
        const char* date;
        const char* points;
        bool showsExport, exportEnabled;
    };
    // Two separate rules meet in the last columns. Export is shown when the trip has points, and
    // enabled when its source is recorded or imported. Hence "starter" shows a disabled export,
    // while "empty" counts as enabled but shows none.
    const Case cases[] = {
        {"walk", K::recordedTripBadge, "Mar 5", "2", true, true},
        {"big", K::importedTripBadge, "Mar 5", "12345", true, true},
        {"starter", std::nullopt, "Mar 5", "2", true, false},
        {"sample", std::nullopt, "Mar 5", "2", true, false},
        {"empty", K::recordedTripBadge, "—", "0", false, true},
        {"ended", K::recordedTripBadge, "Mar 6", "2", true, true},
        {"broken", K::recordedTripBadge, "—", "2", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const auto content = FieldTripDetailContent::of(partsOf(*state), QString::fromLatin1(c.id));
        EXPECT_EQ(content.sourcePill, c.pill);
        EXPECT_EQ(content.dateLine, QString::fromUtf8(c.date));
        // The two dates differ when there is none: the line on the page prints a dash, but the
        // cover gets an empty string and so draws no dash over the artwork.
        EXPECT_EQ(content.coverDate, content.dateLine == QString::fromUtf8("—") ? QString() : content.dateLine);
        EXPECT_EQ(content.points, c.points);
        EXPECT_EQ(content.showsExport, c.showsExport);
        EXPECT_EQ(content.exportEnabled, c.exportEnabled);
    }
    const auto big12345 = FieldTripDetailContent::of(partsOf(*state), QStringLiteral("big"));
    EXPECT_EQ(big12345.ascent, QString::fromUtf8("—"));
    EXPECT_EQ(big12345.duration, QString::fromUtf8("—"));
    EXPECT_EQ(FieldTripDetailContent::of(partsOf(*state), QStringLiteral("sample")).isSampleCover, true);

    state->document().updatePrefs([](QSPreferences& p) { p.language = Lang::zh; });
    EXPECT_EQ(FieldTripDetailContent::of(partsOf(*state), QStringLiteral("big")).points, "12345");
    EXPECT_EQ(FieldTripDetailContent::of(partsOf(*state), QStringLiteral("walk")).dateLine, QString::fromUtf8("3月5日"));
}

TEST(TripDetailContent, CoverTitle)
{
    QSTrip t = finishedWalk();
    t.name = QString();
    EXPECT_EQ(fieldTripCoverTitle(t, Lang::en), "Untitled trip");
    EXPECT_EQ(fieldTripCoverTitle(t, Lang::zh), QString::fromUtf8("未命名行程"));
    // A name made of spaces is kept as it is; the fallback title is for an empty name and does not
    // trim first.
    t.name = QStringLiteral("   ");
    EXPECT_EQ(fieldTripCoverTitle(t, Lang::en), "   ");
    // With neither start nor end the cover date is empty, although the points still carry times.
    t.startedAt.reset();
    EXPECT_EQ(fieldTripCoverDate(t, Lang::en, utc), "");
}

TEST(TripDetailContent, PreviewCardKeepsOrOpensTheStoredCopy)
{
    TripsFixture f;
    f.timeZone = utc;
    auto state = f.make();
    state->document().startSamplePreview();
    ASSERT_TRUE(state->document().previewTrip());
    const QString id = state->document().previewTrip()->id;
    auto c = FieldTripDetailContent::of(partsOf(*state), id);
    EXPECT_TRUE(c.isPreview);
    EXPECT_EQ(c.previewNote, K::fieldPreviewBanner);
    EXPECT_EQ(c.previewButton, K::fieldKeepPreview);
    // The flag comes from the content just read, so the action does what the button said. With no
    // stored copy yet, it keeps the sample and ends the preview.
    FieldTripDetailActions::preview(partsOf(*state), c.previewOpensStoredCopy);
    EXPECT_FALSE(state->document().previewTrip());
    ASSERT_TRUE(state->document().storedSampleTrip());

    // A second preview finds the copy kept above. The content must be read again, since the
    // earlier one still offers to keep it; the button now leads to the stored trip instead of
    // making another copy.
    state->document().startSamplePreview();
    c = FieldTripDetailContent::of(partsOf(*state), state->document().previewTrip()->id);
    EXPECT_EQ(c.previewNote, K::fieldPreviewKeptNote);
    EXPECT_EQ(c.previewButton, K::fieldViewKeptPreview);
    FieldTripDetailActions::preview(partsOf(*state), c.previewOpensStoredCopy);
    EXPECT_EQ(state->shell().currentPath().constLast(), Route::tripDetail(state->document().storedSampleTrip()->id));
}

TEST(TripDetailContent, CreateCardSelectsThenPushesTheSharePage)
{
    TripsFixture f;
    f.timeZone = utc;
    f.document.trips = {finishedWalk()};
    auto state = f.make();
    // Starts on the detail page to show that the share page is pushed on top of it, leaving the
    // detail page to go back to.
    state->shell().setCurrentPath({Route::tripDetail(QStringLiteral("walk"))});
    FieldTripDetailActions::openShareCard(partsOf(*state), QStringLiteral("walk"));
    EXPECT_EQ(state->document().selectedTripId(), QStringLiteral("walk"));
    EXPECT_EQ(state->shell().currentPath(),
              (QList<Route>{Route::tripDetail(QStringLiteral("walk")), Route::tripShare(QStringLiteral("walk"))}));
}

TEST(TripDetailContent, ExportTwiceGivesTheSameFileAndFailuresSaySo)
{
    // Sends the standard locations to Qt's test folders, so exported files stay out of the user's
    // own. It has to come before any path is asked for.
    QStandardPaths::setTestModeEnabled(true);
    TripsFixture f;
    f.timeZone = utc;
    QSTrip bad = finishedWalk("bad");
    // An infinite elevation has no valid form in GPX, so writing this trip fails whatever the disk
    // allows.
    bad.segments = {{at(46.5, 9.8, std::numeric_limits<double>::infinity())}};
    f.document.trips = {finishedWalk(), finishedWalk("starter", "starter")};
    auto state = f.make();
    // A trip that cannot be written as GPX (no stored document could hold it either).
    state->document().setTrips(QList<QSTrip>(state->document().trips()) << bad);
    const auto first = FieldTripDetailActions::shareGPX(partsOf(*state), QStringLiteral("walk"));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->name, "Ridge");
    EXPECT_TRUE(QFileInfo(first->path).isFile());
    // Exporting an unchanged trip again returns an equal name and path, not a second file with a
    // numbered name.
    EXPECT_EQ(FieldTripDetailActions::shareGPX(partsOf(*state), QStringLiteral("walk")), first);

    // A refusal and a failed write both return nothing, so the toast is what tells them apart. The
    // starter trip is turned down for its source, the bad one for its content.
    EXPECT_FALSE(FieldTripDetailActions::shareGPX(partsOf(*state), QStringLiteral("starter")));
    EXPECT_EQ(state->shell().toast(), ::tr(Lang::en, K::recordedExportOnly));
    EXPECT_FALSE(FieldTripDetailActions::shareGPX(partsOf(*state), QStringLiteral("bad")));
    EXPECT_EQ(state->shell().toast(), "The GPX file could not be written. Try again.");
}

TEST(TripShareContent, TextsAndCard)
{
    TripsFixture f;
    f.timeZone = utc;
    f.document.trips = {finishedWalk(), tripOf("empty", "recorded", QSTripStatus::finished, {{}})};
    auto state = f.make();
    FieldShareChoices choices;
    auto c = FieldTripShareContent::of(partsOf(*state), QStringLiteral("walk"), choices);
    EXPECT_TRUE(c.exists);
    EXPECT_EQ(c.subtitle, "Turn real trip data into an image you can share.");
    EXPECT_TRUE(c.summary.startsWith("Keeps ")) << c.summary.toStdString();
    EXPECT_TRUE(c.summary.endsWith(" · 2 points")) << c.summary.toStdString();
    EXPECT_EQ(c.card.title, "Ridge");
    EXPECT_TRUE(c.card.showsBrand && c.card.showsMetrics && !c.card.hideEndpoints);
    EXPECT_EQ(c.card.style, FieldShareStyle::dusk);

    // The choices name what to leave out, while the card says what to show: true for brand and
    // metrics becomes false in showsBrand and showsMetrics, but hideEndpoints keeps its sense. The
    // three flags are equal here, so their order in the braces is not tested.
    choices = {FieldShareStyle::dawn, true, true, true};
    c = FieldTripShareContent::of(partsOf(*state), QStringLiteral("walk"), choices);
    EXPECT_TRUE(!c.card.showsBrand && !c.card.showsMetrics && c.card.hideEndpoints);
    EXPECT_EQ(c.card.style, FieldShareStyle::dawn);

    // A trip without points still has a complete summary, with 0 m in place of a dash.
    EXPECT_EQ(FieldTripShareContent::of(partsOf(*state), QStringLiteral("empty"), {}).summary, "Keeps 0 m · 0 points");
    EXPECT_FALSE(FieldTripShareContent::of(partsOf(*state), QStringLiteral("gone"), {}).exists);

    state->document().startSamplePreview();
    c = FieldTripShareContent::of(partsOf(*state), state->document().previewTrip()->id, {});
    EXPECT_TRUE(c.isPreview);
    EXPECT_EQ(c.subtitle, ::tr(Lang::en, K::fieldShareSubtitlePreview));
    EXPECT_TRUE(c.summary.startsWith("Route preview · ")) << c.summary.toStdString();
}

TEST(TripShareContent, SaveWritesOneFileAndAFailureShowsTheToast)
{
    QStandardPaths::setTestModeEnabled(true);
    TripsFixture f;
    f.timeZone = utc;
    // The id contains path separators. Used directly as a file name it would lead two folders up,
    // so the checks below require the name from shareCardFileName and the share folder as its
    // direct parent.
    f.document.trips = {finishedWalk("../../x")};
    auto state = f.make();
    const auto first = fieldRenderAndShare(partsOf(*state), QStringLiteral("../../x"), {});
    ASSERT_TRUE(first);
    EXPECT_EQ(QFileInfo(*&first->path).fileName(), shareCardFileName(QStringLiteral("../../x")));
    EXPECT_EQ(QFileInfo(first->path).absolutePath(),
              QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/share"));
    // Reads the picture back from disk. A missing or damaged file would load as an empty image of
    // size 0 by 0, so this also proves that the file can be decoded.
    EXPECT_EQ(QImage(first->path).size(), QSize(1050, 1035));
    EXPECT_EQ(fieldRenderAndShare(partsOf(*state), QStringLiteral("../../x"), {}), first);
    // Success leaves the toast unset; this is checked before the failure below sets one.
    EXPECT_FALSE(state->shell().toast());

    // A plain file stands where the folder should be, so no card can be created inside it. This
    // fails even for a user with full rights, which a read-only folder might not.
    const QString notAFolder = f.dir.path() + QStringLiteral("/plain");
    QFile file(notAFolder);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_FALSE(fieldRenderAndShare(partsOf(*state), QStringLiteral("../../x"), {}, notAFolder));
    EXPECT_EQ(state->shell().toast(), "The trip card could not be created. Try again.");
}
