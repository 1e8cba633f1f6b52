// The recording journal in one process: a point is saved by one append, not by a save of the whole
// document; what a kill leaves (the folder copied while the state runs) launches into the same
// trip and, once compacted, the same document bytes as a save without a journal; a torn or damaged
// tail; a journal that does not belong to the stored document; appends that fail.
#include "JournalFixture.h"

#include "model/K.h"
#include "model/TextTable.h"

#include "DiagLines.h"
#include "WriteFaults.h"

#include <QDateTime>
#include <QFileInfo>
#include <unistd.h>
#include <atomic>
#include <cstring>
#include <future>
#include <gtest/gtest.h>

namespace {

QStringList keptJournals(const QString& dir)
{
    return QDir(dir).entryList({TripJournal::key + ".kept-*"}, QDir::Files | QDir::Hidden);
}

// A point of the walk, `northM` metres on.
QSTripPoint fixPoint(double northM)
{
    return QSTripPoint{46.5 + northM / 6371000.0 * 180.0 / M_PI, 9.8, 1900.0, QStringLiteral("2026-07-01T10:00:00Z")};
}

// Fails the journal's appends of points at one step, while it lives.
class JournalFault {
public:
    JournalFault(TripJournal::Step step, int error)
    {
        s_step = step;
        s_error = error;
        s_hits = 0;
        TripJournal::setFaultHook(&hook);
    }
    ~JournalFault() { TripJournal::setFaultHook(nullptr); }
    int hits() const { return s_hits; }

private:
    static int hook(TripJournal::Step step, TripJournal::Kind kind)
    {
        if (kind != TripJournal::Kind::point || step != s_step)
            return 0;
        ++s_hits;
        return s_error;
    }
    static inline TripJournal::Step s_step;
    static inline int s_error = 0;
    static inline int s_hits = 0;
};

}  // namespace

TEST(JournalReplay, APointIsOneAppendAndALaunchReplaysItIntoTheSameDocument)
{
    Recording r;
    const int saves = r.state->document().savesSubmitted();
    const QByteArray stored = contentsOf(r.storePath());
    r.walk(3);
    r.walk(1, 200);  // after a gap: a new segment
    r.walk(2);
    const QList<QSTrip> live = r.state->document().trips();
    ASSERT_EQ(r.state->document().activeTrip()->segments.size(), 2);
    ASSERT_EQ(activePoints(*r.state).size(), 7);
    EXPECT_EQ(r.state->document().savesSubmitted(), saves);
    EXPECT_EQ(contentsOf(r.storePath()), stored);

    StateFixture crashed;
    r.leaveBehindIn(crashed);
    r.state->document().flushSaves();  // as at quit: the whole document, no journal to replay
    const QByteArray withoutJournal = contentsOf(r.storePath());
    EXPECT_EQ(r.f.stored().trips, live);

    {
        DiagLines log;
        auto launched = crashed.make();
        EXPECT_EQ(launched->document().trips(), live);
        EXPECT_TRUE(log.any("6 recorded points of trip")) << log.text();
        endTurn();  // the compaction
        launched->document().settleSaves();
        EXPECT_EQ(contentsOf(crashed.defaultsDir() + "/" + DocumentState::storeKey), withoutJournal);
    }
    // Applied once: a second launch finds the points in the document and the journal started over.
    DiagLines log;
    auto again = crashed.make();
    EXPECT_EQ(again->document().trips(), live);
    EXPECT_FALSE(log.any("recorded points of trip")) << log.text();
    EXPECT_EQ(keptJournals(crashed.defaultsDir()), QStringList());
}

TEST(JournalReplay, ATornTailIsDroppedAndDamageCostsOnlyTheRecordsItHits)
{
    Recording r;
    const qint64 startBytes = QFileInfo(r.journalPath()).size();
    r.walk(6);
    const QByteArray journal = contentsOf(r.journalPath());
    const qsizetype record = (journal.size() - startBytes) / 6;
    const QList<QSTripPoint> live = activePoints(*r.state);
    ASSERT_EQ(live.size(), 7);  // the first in the document, the six after it in the journal

    // Point record i (0-based) holds the live trip's point i + 1.
    const auto at = [&](int i) { return startBytes + i * record; };
    const auto flipped = [&](qsizetype byte) {
        QByteArray bytes = journal;
        bytes[byte] = char(bytes[byte] ^ 0x10);
        return bytes;
    };
    struct Case {
        const char* what;
        QByteArray bytes;
        QList<int> points;  // of the live trip's, in this order
        const char* logged;
        bool keptAside;
    };
    const Case cases[] = {
        {"the last record cut short", journal.chopped(7), {0, 1, 2, 3, 4, 5}, "ends in a torn record", false},
        {"only the start of a frame after the last record", journal + QByteArray("\x37\0\0\0\x01", 5), {0, 1, 2, 3, 4, 5, 6}, "ends in a torn record", false},
        {"zeros after the last record", journal + QByteArray(512, '\0'), {0, 1, 2, 3, 4, 5, 6}, "ends in a torn record", false},
        // Whole in length, its bytes not all written: the end of an append cut short too.
        {"a bad checksum in the last record, which ends the file", flipped(at(5) + record / 2), {0, 1, 2, 3, 4, 5}, "ends in a torn record", false},
        {"a byte changed in the third point", flipped(at(2) + record / 2), {0, 1, 2, 4, 5, 6}, "1 recorded points of trip", true},
        {"a byte changed in the third point's length", flipped(at(2) + 1), {0, 1, 2, 4, 5, 6}, "could not be read", true},
        {"the third point's length made shorter", flipped(at(2)), {0, 1, 2, 4, 5, 6}, "could not be read", true},
        {"the last record written twice", journal + journal.sliced(at(5), record), {0, 1, 2, 3, 4, 5, 6}, "is damaged at byte", true},
        {"the third record written twice", journal.first(at(3)) + journal.sliced(at(2), record) + journal.sliced(at(3)), {0, 1, 2, 3, 4, 5, 6}, "is damaged at byte", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QList<QSTripPoint> expected;
        for (const int i : c.points)
            expected << live.at(i);
        StateFixture crashed;
        r.leaveBehindIn(crashed);
        const QString path = crashed.defaultsDir() + "/" + TripJournal::key;
        writeFileBytes(path, c.bytes);
        DiagLines log;
        auto launched = crashed.make();
        EXPECT_EQ(activePoints(*launched), expected);
        EXPECT_TRUE(log.any(c.logged)) << log.text();
        const QStringList kept = keptJournals(crashed.defaultsDir());
        ASSERT_EQ(kept.size(), c.keptAside ? 1 : 0);
        if (c.keptAside) {
            EXPECT_EQ(contentsOf(crashed.defaultsDir() + "/" + kept.first()), c.bytes);
        }
        // The next launch shows what this one did, the points once each.
        endTurn();
        launched->document().settleSaves();
        launched.reset();
        EXPECT_EQ(activePoints(*crashed.make()), expected);
    }
}

// A journal is read through a link (or another name of its file) and never written through it:
// the link goes aside as the stored document's does, and its points count only when it is a
// journal of this document.
TEST(JournalReplay, AJournalThatIsNotAFileOfOursIsReadButNeverWritten)
{
    Recording r;
    r.walk(3);
    const QByteArray journal = contentsOf(r.journalPath());
    const QList<QSTripPoint> live = activePoints(*r.state);
    Recording other;  // another recording's journal, of another document
    other.walk(2);
    const QByteArray othersJournal = contentsOf(other.journalPath());

    struct Case {
        const char* what;
        const QByteArray* bytes;
        bool symbolic;  // else a second name of the same file
        qsizetype points;
        const char* logged;
    };
    const Case cases[] = {
        {"a link to this document's journal", &journal, true, 4, "is a symbolic link"},
        {"a link to another document's journal", &othersJournal, true, 1, "does not belong to the stored document"},
        {"a second name of this document's journal", &journal, false, 4, "a file with 2 names"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StateFixture crashed;
        r.leaveBehindIn(crashed);
        const QString path = crashed.defaultsDir() + "/" + TripJournal::key;
        const QString outside = crashed.dir.path() + "/elsewhere.journal";
        writeFileBytes(outside, *c.bytes);
        ASSERT_TRUE(QFile::remove(path));
        ASSERT_EQ(c.symbolic ? ::symlink(QFile::encodeName(outside).constData(), QFile::encodeName(path).constData())
                             : ::link(QFile::encodeName(outside).constData(), QFile::encodeName(path).constData()),
                  0);
        {
            DiagLines log;
            auto launched = crashed.make();
            EXPECT_EQ(activePoints(*launched), live.first(c.points));
            EXPECT_TRUE(log.any(c.logged)) << log.text();
            endTurn();  // the whole save, after which the journal starts over
            launched->document().settleSaves();
            launched->document().flushSaves();
        }
        EXPECT_EQ(contentsOf(outside), *c.bytes);
        const QFileInfo now(path);
        EXPECT_FALSE(now.isSymLink());
        if (now.exists()) {
            EXPECT_EQ(now.ownerId(), ::geteuid());
            EXPECT_EQ(TripJournal::notOursAt(path), QString());
        }
        const QStringList kept = keptJournals(crashed.defaultsDir());
        ASSERT_EQ(kept.size(), 1);
        EXPECT_EQ(QFileInfo(crashed.defaultsDir() + "/" + kept.first()).isSymLink(), c.symbolic);
        EXPECT_EQ(activePoints(*crashed.make()), live.first(c.points));
        EXPECT_EQ(contentsOf(outside), *c.bytes);
    }
}

TEST(JournalReplay, AJournalThatDoesNotBelongIsKeptAsideByteForByte)
{
    Recording r;
    r.walk(3);
    const QByteArray journal = contentsOf(r.journalPath());

    enum class Beside {
        anotherDocument,
        aNewerDocument,
        notAJournal,
        anotherPointCount
    };
    for (const Beside beside : {Beside::anotherDocument, Beside::aNewerDocument, Beside::notAJournal, Beside::anotherPointCount}) {
        SCOPED_TRACE(int(beside));
        StateFixture crashed;
        r.leaveBehindIn(crashed);
        const QString store = crashed.defaultsDir() + "/" + DocumentState::storeKey;
        const QString path = crashed.defaultsDir() + "/" + TripJournal::key;
        SkerryStore document = SkerryStore::decode(contentsOf(store)).value();
        QByteArray left = journal;
        switch (beside) {
        case Beside::anotherDocument:
            // Another recording's document: another trip, active.
            document.trips.first().id = QStringLiteral("0D0C0B0A-0000-4000-8000-000000000001");
            document.activeTripId = document.trips.first().id;
            break;
        case Beside::aNewerDocument:
            // Written since by a build or peer that knows no journal.
            document.calibration = 1500.0;
            break;
        case Beside::notAJournal: left = "not a journal at all"; break;
        case Beside::anotherPointCount: break;
        }
        const QByteArray storedBytes = SkerryStore::encode(document).value();
        writeFileBytes(store, storedBytes);
        writeFileBytes(path, left);
        if (beside == Beside::anotherPointCount) {
            // It names this very document, but its trip with a point more than the document has.
            TripJournal writer(path);
            ASSERT_TRUE(writer.start(*document.activeTripId, DocumentStamp::of(storedBytes), pointsIn(document.trips.last()).size() + 1));
            ASSERT_EQ(writer.append({fixPoint(20), false}), QString());
            writer.close();
            left = contentsOf(path);
        }

        DiagLines log;
        const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
        auto launched = crashed.make();
        EXPECT_EQ(launched->document().trips(), document.trips);
        const char* logged = beside == Beside::notAJournal         ? "recording journal cannot be read"
                             : beside == Beside::anotherPointCount ? "which is not the stored document's active recorded trip with"
                                                                   : "does not belong to the stored document";
        EXPECT_TRUE(log.any(logged)) << log.text();
        const QStringList kept = keptJournals(crashed.defaultsDir());
        ASSERT_EQ(kept.size(), 1);
        EXPECT_EQ(contentsOf(crashed.defaultsDir() + "/" + kept.first()), left);
        QDateTime stamp = QDateTime::fromString(kept.first().section("kept-", 1).left(16), "yyyyMMdd'T'HHmmss'Z'");
        stamp.setTimeSpec(Qt::UTC);
        EXPECT_GE(stamp.toSecsSinceEpoch() + 1, before.toSecsSinceEpoch()) << kept.first().toStdString();
        EXPECT_FALSE(QFileInfo::exists(path));
    }
}

TEST(JournalReplay, AFailedAppendCountsForNothingAndTheWholeDocumentKeepsThePoint)
{
    struct Case {
        TripJournal::Step step;
        int error;
        bool documentFailsToo;
    };
    const Case cases[] = {
        {TripJournal::Step::write, ENOSPC, false},
        {TripJournal::Step::sync, EIO, false},
        {TripJournal::Step::write, ENOSPC, true},  // a full disk: the whole save fails as well
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.step == TripJournal::Step::write ? "write" : "sync") + (c.documentFailsToo ? ", document too" : ""));
        Recording r;
        r.walk(2);
        const QByteArray storedBefore = contentsOf(r.storePath());
        const QByteArray journalBefore = contentsOf(r.journalPath());
        DiagLines log;
        {
            JournalFault fault(c.step, c.error);
            std::optional<InjectedFault> document;
            if (c.documentFailsToo)
                document.emplace(WholeFile::Step::write, ENOSPC, "/" + DocumentState::storeKey);
            r.walk(1);
            endTurn();  // the worker asks for the whole document
            r.state->document().settleSaves();
            endTurn();  // and tells the user
            EXPECT_EQ(fault.hits(), 1);
        }
        EXPECT_EQ(r.state->shell().toast(), ::tr(Lang::en, K::saveUnavailable));
        EXPECT_TRUE(log.any("could not append a recorded point to the journal")) << log.text();
        EXPECT_TRUE(log.any(std::strerror(c.error))) << log.text();
        if (c.documentFailsToo) {
            EXPECT_EQ(contentsOf(r.storePath()), storedBefore);
            // No part of the failed record is left: the journal holds the points it held before.
            const TripJournal::Contents journal = TripJournal::read(contentsOf(r.journalPath()));
            EXPECT_EQ(journal.tail, TripJournal::Contents::Tail::clean);
            EXPECT_EQ(journal.points.size(), TripJournal::read(journalBefore).points.size());
        } else {
            EXPECT_EQ(pointsIn(r.f.stored().trips.last()), activePoints(*r.state));
        }
        // With room again the next point saves everything (whole, when the last save failed), and
        // the journal takes the points after it.
        r.walk(1);
        const int saves = r.state->document().savesSubmitted();
        r.walk(2);
        EXPECT_EQ(r.state->document().savesSubmitted(), saves);
        StateFixture crashed;
        r.leaveBehindIn(crashed);
        EXPECT_EQ(activePoints(*crashed.make()), activePoints(*r.state));
        EXPECT_EQ(activePoints(*r.state).size(), 7);
    }
}

TEST(JournalReplay, PointsQueuedBehindAHeldWorkerAreStoredOnceWhenAFlushWritesTheDocument)
{
    // The worker is held in a whole save, before its write, once armed.
    std::atomic<bool> armed{false};
    std::promise<void> entered, released;
    std::shared_future<void> release = released.get_future().share();
    Recording r([&] {
        if (armed.exchange(false)) {
            entered.set_value();
            release.wait_for(std::chrono::seconds(30));
        }
    });
    r.walk(2);
    armed = true;
    r.state->document().setCalibration(5.0);
    endTurn();
    ASSERT_EQ(entered.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);

    // Two points wait behind the held save; quitting gives up on the worker and writes the
    // document, with them, on this thread.
    for (int i = 0; i < 2; ++i) {
        r.seconds += 1;
        r.f.clock = StateFixture::start + r.seconds;
        r.f.location->send(LocationAvailability::active, fixNorth(5.0 * ++r.walked, r.seconds));
        endTurn();
    }
    r.state->document().flushSaves();
    const QList<QSTripPoint> live = activePoints(*r.state);
    ASSERT_EQ(live.size(), 5);
    EXPECT_EQ(pointsIn(r.f.stored().trips.last()), live);

    // The worker goes on: its older document and the two appends are stored already.
    released.set_value();
    r.state->document().settleSaves();
    StateFixture crashed;
    r.leaveBehindIn(crashed);
    EXPECT_EQ(activePoints(*crashed.make()), live);
}

// The anchor the fusion moves while a walk is recorded is saved with the next whole document, not
// at once: quitting writes it, also when no point came since the last whole save.
TEST(JournalReplay, AnAnchorMovedWhileRecordingIsSavedAtQuit)
{
    for (const int points : {0, 2}) {
        SCOPED_TRACE(points ? "after points the journal holds" : "standing still");
        Recording r;
        r.walk(points);
        ElevationAnchor anchor;
        anchor.lat = 46.5;
        anchor.lon = 9.8;
        anchor.geoidM = 48;
        anchor.altitudeMSL = 1850;
        anchor.accuracy = 4;
        anchor.timestamp = StateFixture::start + 30;
        anchor.source = QStringLiteral("gps");
        const int saves = r.state->document().savesSubmitted();
        r.state->document().placeGpsAnchor(anchor);
        endTurn();
        EXPECT_EQ(r.state->document().savesSubmitted(), saves);  // not a whole save per anchor
        r.state->document().flushSaves();
        EXPECT_EQ(r.f.stored().gpsAnchor, std::optional<ElevationAnchor>(anchor));
    }
}
