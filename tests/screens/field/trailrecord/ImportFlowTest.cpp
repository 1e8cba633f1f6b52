// The trail screen's GPX import without a window: the summary lines as a table, what a picked
// file leads to (which files are read at all, and the toast of each failure), the request
// observer, and the review's cancel and confirm over a real AppState. Corpus files from
// ../shared/gpx-corpus skip without it.
#include "StateFixture.h"
#include "AttachParts.h"
#include "../../../services/gpx/GPXTestSupport.h"

#include "screens/field/FieldImportFlow.h"
#include "screens/field/FieldImportWorker.h"
#include "screens/field/FieldTrailViewModel.h"
#include "state/MainTab.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Follows a picked file from its URL to the stored trips and places. Some tests call readPicked
// and summaryLines directly; the others drive a FieldTrailViewModel attached to an AppState. There
// handleImportResult starts a read on the import pool, the result comes back through the event
// loop as a review or a toast, and confirmImport builds the records on the pool before the
// document changes. Tests therefore wait through pick, confirm or settle before checking an
// outcome, while a check straight after a call shows what has not happened yet.
const char* const track120 = R"(<?xml version="1.0"?>
<gpx version="1.1" xmlns="http://www.topografix.com/GPX/1/1"><trk><name>Ridge</name><trkseg>
<trkpt lat="46.5" lon="9.8"><ele>1800</ele></trkpt></trkseg><trkseg>
<trkpt lat="46.6" lon="9.9"><ele>1900</ele></trkpt></trkseg></trk>
<wpt lat="46.55" lon="9.85"><name>&lt;b&gt;Hut&lt;/b&gt;</name></wpt></gpx>)";

TEST(FieldImportFlow, SummaryLines)
{
    struct Case {
        const char* name;
        GPXImportSummary s;
        Lang lang;
        QStringList lines;
    };
    // The values are tracks, routes, segments, points, places, has elevation and has time, and the
    // lines keep that order. A count of 0 gives no line, while elevation and time give one either
    // way: {1, 0, 2, 120, 0, true, false} drops routes and places and ends with the missing-time
    // line.
    const Case cases[] = {
        {"one track", {1, 0, 2, 120, 0, true, false}, Lang::en, {"1 tracks", "2 segments", "120 points", "Elevation included", "No time · duration is not calculated"}},
        {"only places", {0, 0, 0, 0, 12000, false, true}, Lang::en, {"12000 places", "No elevation · ascent is not calculated", "Time included"}},
        {"every line", {3, 2, 5, 871, 2, true, true}, Lang::en, {"3 tracks", "2 routes", "5 segments", "871 points", "2 places", "Elevation included", "Time included"}},
        {"Chinese", {0, 1, 1, 12000, 0, false, false}, Lang::zh, {"1 条路线", "1 段", "12000 个点", "缺少海拔 · 不计算爬升", "缺少时间 · 不计算用时"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FieldImportFlow::summaryLines(c.s, c.lang), c.lines);
    }
}

// The directory is deleted with this object, so it has to outlive the reads of its files.
struct Files {
    QString write(const QString& name, const QByteArray& bytes)
    {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return f.fileName();
    }
    QTemporaryDir dir;
};

TEST(FieldImportFlow, OnlyLocalRegularFilesWithinTheCapAreRead)
{
    Files files;
    const QString huge = files.dir.filePath("huge.gpx");
    {
        QFile f(huge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(gpxMaxFileSize + 1));  // sparse: refused by its size, never read
    }
    const QString link = files.dir.filePath("link.gpx");
    ASSERT_TRUE(QFile::link(huge, link));
    const QString fifo = files.dir.filePath("fifo.gpx");
    // Opening a FIFO for reading blocks until a writer appears, and none does here, so reading it
    // like a plain file would hang the test.
    ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    const QString gone = files.write("gone.gpx", track120);
    QFile::remove(gone);

    struct Case {
        const char* name;
        QUrl url;
        std::optional<K> toast;
    };
    // Damaged input gives invalidGpx, readable XML without data gives noSupportedData. The cut at
    // 200 bytes falls inside the lat attribute of the second track point, so the complete point
    // before it does not save the file. The UTF-16 bytes need their length, 14 (a 2-byte mark and
    // 6 characters of 2 bytes), because a QByteArray built without it would stop at the first zero
    // byte. A URL with no scheme is taken as a path, but a web scheme or a file URL with a host is
    // refused.
    const Case cases[] = {
        {"a track", QUrl::fromLocalFile(files.write("ok.gpx", track120)), std::nullopt},
        {"a bare path", QUrl(files.write("bare.gpx", track120)), std::nullopt},
        {"0 bytes", QUrl::fromLocalFile(files.write("empty.gpx", "")), K::invalidGpx},
        {"not XML", QUrl::fromLocalFile(files.write("text.gpx", "lat,lon\n46.5,9.8\n")), K::invalidGpx},
        {"truncated", QUrl::fromLocalFile(files.write("cut.gpx", QByteArray(track120).left(200))), K::invalidGpx},
        {"UTF-16 without a track", QUrl::fromLocalFile(files.write("u16.gpx", QByteArray("\xff\xfe<\0g\0p\0x\0/\0>\0", 14))), K::noSupportedData},
        {"an entity bomb", QUrl::fromLocalFile(files.write("bomb.gpx", "<?xml version=\"1.0\"?><!DOCTYPE gpx [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>"
                                                                       "<gpx><wpt lat=\"1\" lon=\"2\"><name>&b;</name></wpt></gpx>")),
         K::invalidGpx},
        {"XML without data", QUrl::fromLocalFile(files.write("none.gpx", "<gpx version=\"1.1\"><metadata/></gpx>")), K::noSupportedData},
        {"64 MiB + 1 byte", QUrl::fromLocalFile(huge), K::invalidGpx},
        {"a symlink to it", QUrl::fromLocalFile(link), K::invalidGpx},
        {"deleted after picking", QUrl::fromLocalFile(gone), K::invalidGpx},
        {"a directory", QUrl::fromLocalFile(files.dir.path()), K::invalidGpx},
        {"a device", QUrl::fromLocalFile("/dev/zero"), K::invalidGpx},
        {"a FIFO (would block)", QUrl::fromLocalFile(fifo), K::invalidGpx},
        {"a web address", QUrl("https://example.org/walk.gpx"), K::invalidGpx},
        {"a file on another host", QUrl("file://otherhost/share/walk.gpx"), K::invalidGpx},
        {"nothing", QUrl(), K::invalidGpx},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FieldImportFlow::Result r = FieldImportFlow::readPicked(c.url);
        EXPECT_EQ(r.toast, c.toast);
        // Exactly one of toast and bundle is set, so a result without a toast must carry a bundle.
        EXPECT_EQ(r.bundle.has_value(), !c.toast.has_value());
    }
}

// A view model attached to its own AppState, with its picker requests counted. The state is made
// in the constructor, so a test fills f.document before it creates the Screen.
struct Screen {
    explicit Screen(StateFixture& f) : state(f.make()), picker(&model, &FieldTrailViewModel::pickerRequested)
    {
        attachParts(model, state.get());
    }
    /// Picks the file and waits until it has been read (or given up).
    void pick(const QUrl& url)
    {
        model.handleImportResult(url);
        // Busy has to be set before handleImportResult returns, even for a URL that will be
        // refused; otherwise the wait below would end at once and the caller's checks would run
        // too early.
        EXPECT_TRUE(model.importBusy());
        EXPECT_TRUE(QTest::qWaitFor([&] { return !model.importBusy(); }, 10000));
    }
    void confirm()
    {
        model.confirmImport();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !model.importBusy(); }, 10000));
    }
    // The order of these members matters: picker is built from &model, so model comes before it,
    // and destruction runs backwards, so the model goes before the state it is attached to.
    std::unique_ptr<AppState> state;
    FieldTrailViewModel model;
    QSignalSpy picker;
};

TEST(FieldImportFlow, EachRequestOpensThePickerOnce)
{
    StateFixture f;
    Screen s(f);
    s.model.setShownOnScreen(true);
    EXPECT_EQ(s.picker.count(), 0);  // counter 0: nothing to do at first sight

    // From another tab: the tab change and the counter change both run the observer.
    s.state->shell().setSelectedTab(MainTab::home);
    // One request both raises the counter and selects the trail tab, so the observer runs more
    // than once for it. The count of 1 below shows that a later run finds the request already
    // handled.
    s.state->shell().requestGPXImport();
    EXPECT_EQ(s.state->shell().selectedTab(), MainTab::trail);
    EXPECT_EQ(s.picker.count(), 1);
    EXPECT_TRUE(s.model.showsImporter());

    // Closing the picker opens nothing again, nor does a later tab change.
    s.model.handlePickerFailure();
    EXPECT_FALSE(s.model.showsImporter());
    s.state->shell().setSelectedTab(MainTab::places);
    s.state->shell().setSelectedTab(MainTab::trail);
    s.model.setShownOnScreen(false);
    s.model.setShownOnScreen(true);
    EXPECT_EQ(s.picker.count(), 1);
    EXPECT_EQ(s.state->shell().toast(), std::nullopt);

    s.state->shell().requestGPXImport();
    EXPECT_EQ(s.picker.count(), 2);
    EXPECT_EQ(s.model.handledImportRequest(), 2);
}

TEST(FieldImportFlow, TwoRequestsBeforeTheScreenReactsOpenThePickerOnce)
{
    StateFixture f;
    auto state = f.make();
    state->shell().requestGPXImport();
    state->shell().requestGPXImport();
    FieldTrailViewModel model;
    QSignalSpy picker(&model, &FieldTrailViewModel::pickerRequested);
    attachParts(model, state.get());
    model.setShownOnScreen(true);
    EXPECT_EQ(picker.count(), 1);
    // The model takes over the current counter value, 2, rather than adding 1 per opened picker;
    // otherwise the second request would still look unhandled and open the picker again.
    EXPECT_EQ(model.handledImportRequest(), 2);
}

TEST(FieldImportFlow, FailuresToastAndChangeNothing)
{
    Files files;
    StateFixture f;
    f.document.trips = {tripWithPoints("old", "", 2)};
    Screen s(f);
    // Neighbouring cases expect different messages, so a toast left over from the case before
    // cannot satisfy the check.
    const struct {
        QUrl url;
        K toast;
    } cases[] = {{QUrl::fromLocalFile(files.write("e.gpx", "")), K::invalidGpx},
                 {QUrl::fromLocalFile(files.write("x.gpx", "<gpx/>")), K::noSupportedData},
                 {QUrl("https://example.org/a.gpx"), K::invalidGpx}};
    for (const auto& c : cases) {
        s.state->shell().requestGPXImport();
        s.pick(c.url);
        EXPECT_EQ(s.state->shell().toast(), s.model.text(c.toast));
        EXPECT_FALSE(s.model.showsImporter());
        EXPECT_FALSE(s.model.showsImportReview());
    }
    EXPECT_EQ(s.state->document().trips().size(), 1);
    EXPECT_TRUE(s.state->document().places().isEmpty());
}

TEST(FieldImportFlow, ReviewThenCancelOrConfirmOnce)
{
    Files files;
    StateFixture f;
    Screen s(f);
    const QUrl ok = QUrl::fromLocalFile(files.write("ok.gpx", track120));

    s.pick(ok);
    ASSERT_TRUE(s.model.showsImportReview());
    // Counted from track120: one trk with two trkseg of one trkpt each gives 1 track, 2 segments
    // and 2 points, and the wpt gives 1 place. Both points carry ele and neither carries a time.
    EXPECT_EQ(s.model.importSummaryLines(),
              QStringList({"1 tracks", "2 segments", "2 points", "1 places", "Elevation included",
                           "No time · duration is not calculated"}));
    EXPECT_TRUE(s.state->document().trips().isEmpty());  // nothing stored before the confirmation
    s.model.cancelImport();
    EXPECT_FALSE(s.model.showsImportReview());
    EXPECT_TRUE(s.state->document().trips().isEmpty());

    // A second file while the review is open replaces the pending one; a failing one keeps it.
    s.pick(QUrl::fromLocalFile(files.write("wpt.gpx", "<gpx><wpt lat=\"1\" lon=\"2\"/></gpx>")));
    s.pick(ok);
    s.pick(QUrl::fromLocalFile(files.write("bad.gpx", "<gpx")));
    ASSERT_TRUE(s.model.showsImportReview());
    // The waypoint file's summary would begin with "1 places", so this line tells which of the
    // three picks is pending.
    EXPECT_EQ(s.model.importSummaryLines().first(), "1 tracks");
    EXPECT_TRUE(s.state->document().places().isEmpty());

    QSignalSpy trips(&s.state->document(), &DocumentState::tripsChanged);
    s.model.confirmImport();
    s.confirm();  // a second tap while the dialog fades adds nothing
    EXPECT_FALSE(s.model.showsImportReview());
    // The first confirmation used up the pending import, so the second had nothing left to add.
    EXPECT_EQ(trips.count(), 1);
    ASSERT_EQ(s.state->document().trips().size(), 1);
    EXPECT_EQ(s.state->document().places().size(), 1);
    // The XML reader turns &lt; and &gt; into characters, and the tags they form stay literal text
    // in the name.
    EXPECT_EQ(s.state->document().places().first().name, "<b>Hut</b>");
    EXPECT_EQ(s.state->document().selectedTripId(), s.state->document().trips().first().id);
}

/// Lets every pool thread finish and every result it posted arrive.
void settle()
{
    // The pool is drained first because its threads post results as they finish; processing events
    // before that could miss a late one.
    FieldImportWorker::pool().waitForDone();
    QCoreApplication::processEvents();
}

TEST(FieldImportFlow, OnlyTheNewestPickCountsAndLeavingKeepsTheRead)
{
    Files files;
    StateFixture f;
    Screen s(f);
    s.model.setShownOnScreen(true);
    const QUrl places = QUrl::fromLocalFile(files.write("wpt.gpx", "<gpx><wpt lat=\"1\" lon=\"2\"/></gpx>"));
    const QUrl track = QUrl::fromLocalFile(files.write("ok.gpx", track120));
    const QUrl bad = QUrl::fromLocalFile(files.write("bad.gpx", "<gpx"));

    // Results arrive through the event loop: the first file's, read or not by now, is dropped.
    s.model.handleImportResult(places);
    s.model.handleImportResult(bad);
    s.model.handleImportResult(track);
    EXPECT_FALSE(s.model.showsImportReview());
    settle();
    ASSERT_TRUE(s.model.showsImportReview());
    EXPECT_FALSE(s.model.importBusy());
    EXPECT_EQ(s.model.importSummaryLines().first(), "1 tracks");
    EXPECT_EQ(s.state->shell().toast(), std::nullopt);
    s.model.cancelImport();

    // Leaving the screen while a file is read: the read goes on, and its review waits.
    s.model.handleImportResult(track);
    s.model.setShownOnScreen(false);
    EXPECT_TRUE(s.model.importBusy());
    settle();
    EXPECT_TRUE(s.model.showsImportReview());
    EXPECT_EQ(s.model.importSummaryLines().first(), "1 tracks");
    s.model.setShownOnScreen(true);
    EXPECT_TRUE(s.model.showsImportReview());
    s.model.cancelImport();
    // A file that cannot be read says so while the screen is away.
    s.model.setShownOnScreen(false);
    s.model.handleImportResult(bad);
    settle();
    EXPECT_EQ(s.state->shell().toast(), s.model.text(K::invalidGpx));
    EXPECT_FALSE(s.model.showsImportReview());
    EXPECT_TRUE(s.state->document().trips().isEmpty());

    // A screen that goes while its file is read (the app quits) takes the result with it.
    s.state->shell().showToast(QStringLiteral("before"));
    // Held by pointer so that it can be destroyed between the start of the read and the arrival of
    // its result. The broken file suits this check because its failure would show a toast without
    // any further step, while a good file would only wait for a review.
    auto gone = std::make_unique<FieldTrailViewModel>();
    attachParts(*gone, s.state.get());
    gone->handleImportResult(bad);
    gone.reset();
    settle();
    EXPECT_TRUE(s.state->document().trips().isEmpty());
    // The toast held invalidGpx from the earlier check, the same message a late result would show.
    // Setting "before" first makes such a delivery visible.
    EXPECT_EQ(s.state->shell().toast(), QStringLiteral("before"));
}

TEST(FieldImportFlow, AConfirmedImportArrivesInOneStep)
{
    Files files;
    StateFixture f;
    f.document.trips = {tripWithPoints("old", "", 2)};
    Screen s(f);
    const QUrl track = QUrl::fromLocalFile(files.write("ok.gpx", track120));
    QSignalSpy trips(&s.state->document(), &DocumentState::tripsChanged);
    QSignalSpy places(&s.state->document(), &DocumentState::placesChanged);

    // Built on the lists of the moment of the confirmation, which nothing changes meanwhile.
    s.pick(track);
    s.model.confirmImport();
    EXPECT_TRUE(s.model.importBusy());
    EXPECT_EQ(s.state->document().trips().size(), 1);  // nothing yet: the records are built elsewhere
    settle();
    EXPECT_FALSE(s.model.importBusy());
    EXPECT_EQ(trips.count(), 1);
    EXPECT_EQ(places.count(), 1);
    ASSERT_EQ(s.state->document().trips().size(), 2);
    EXPECT_EQ(s.state->document().selectedTripId(), s.state->document().trips().last().id);

    // The trips change while the import is built: the imported ones are added to the new list,
    // and ids stay unique. Two confirmed imports are applied in the order of their confirmation.
    s.pick(track);
    s.model.confirmImport();
    // No events have run since confirmImport, so the import cannot have arrived and the deletion
    // comes first. The list goes from old and Ridge to Ridge alone, and the import then adds its
    // own Ridge, which makes 2 trips.
    s.state->document().deleteTrip(s.state->document().trips().first());
    s.model.handleImportResult(QUrl::fromLocalFile(files.write("wpt.gpx", "<gpx><wpt lat=\"1\" lon=\"2\"><name>Two</name></wpt></gpx>")));
    // Waits for the review, not for busy to end as pick does, so that the second confirmation may
    // come while the first import is still being built.
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.model.showsImportReview(); }, 10000));
    s.model.confirmImport();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !s.model.importBusy(); }, 10000));
    EXPECT_FALSE(s.model.importBusy());
    ASSERT_EQ(s.state->document().trips().size(), 2);
    EXPECT_NE(s.state->document().trips().at(0).id, s.state->document().trips().at(1).id);
    EXPECT_EQ(s.state->document().trips().at(0).name, "Ridge");
    // The two imports of track120 give a Hut each and the waypoint file gives Two. Two in last
    // place shows that the confirmations were applied in order.
    ASSERT_EQ(s.state->document().places().size(), 3);
    EXPECT_EQ(s.state->document().places().last().name, "Two");
    QSet<QString> ids;
    for (const QSPlace& p : s.state->document().places())
        ids.insert(p.id);
    // A set drops duplicates, so 3 entries mean that even the two Huts read from the same file got
    // different ids.
    EXPECT_EQ(ids.size(), 3);
}

TEST(FieldImportFlow, CorpusFiles)
{
    SKIP_WITHOUT_GPX_CORPUS();
    struct Case {
        const char* file;
        std::optional<K> toast;
        QStringList lines;
    };
    // The file with 2 routes has no tracks line and still reports 2 segments, so routes count
    // towards the segments. The refused files have no bundle, and their empty line lists are not
    // compared.
    const Case cases[] = {
        {"GPSBabel__gpsbabel__reference_empty.gpx", K::noSupportedData, {}},
        {"openstreetmap__openstreetmap-website__test_gpx_fixtures_d.gpx", K::invalidGpx, {}},
        {"tkrajina__gpxpy__test_files_gpx1.1_with_all_fields.gpx", std::nullopt, {"2 routes", "2 segments", "5 points", "2 places", "Elevation included", "Time included"}},
        {"tkrajina__gpxpy__test_files_korita-zbevnica.gpx", std::nullopt, {"3 tracks", "3 segments", "871 points", "2 places", "Elevation included", "Time included"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const FieldImportFlow::Result r = FieldImportFlow::readPicked(QUrl::fromLocalFile(gpxtest::corpusPath(c.file)));
        EXPECT_EQ(r.toast, c.toast);
        if (r.bundle) {
            EXPECT_EQ(FieldImportFlow::summaryLines(r.bundle->summary, Lang::en), c.lines);
        }
    }
}

}  // namespace
