// The stored document when what is on disk is not a plain readable file: the user's bytes are
// kept (unchanged or aside), the start-up says so in the log, and where nothing can be saved the
// user is told once. Also mapping a file that another program shrinks or rewrites meanwhile, and
// records whose ids repeat.
#include "model/K.h"
#include "model/TextTable.h"
#include "services/GPXImport.h"
#include "state/AppState.h"
#include "state/MappedFile.h"
#include "state/TestSwitches.h"

#include "DiagLines.h"
#include "PermissionBits.h"
#include "WriteFaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A document that decodes, with one place and no trips. Tests derive variants from it by replacing
// the version text or "Hut", so both must stay in it, and "Hut" must keep three letters for the
// rewrite of equal size further down.
const QByteArray goodDocument =
    R"({"version":3,"prefs":{"language":"en","theme":"system","units":"metric","pressure":"hPa","coords":"DD","north":"true","starterContentSeeded":true},"places":[{"id":"p1","name":"Hut","lat":46.5,"lon":9.8,"source":"recorded"}],"trips":[]})";

// Builds a state whose stored data come from the given folder alone. Without a future in storeRead
// the state reads the store itself; with one it takes over the result of a read begun elsewhere.
// The geoid path names a file that is not created here, and the three provider factories are
// empty.
std::unique_ptr<AppState> makeState(const QString& defaultsDir, std::shared_future<StoreRead> storeRead = {})
{
    AppState::Setup setup;
    setup.defaultsDirectory = defaultsDir;
    setup.storeRead = std::move(storeRead);
    setup.geoidPath = defaultsDir + "/no-grid.pgm";
    setup.makeHeadingProvider = {};
    setup.makeLocationProvider = {};
    setup.makeEnvironmentProvider = {};
    return std::make_unique<AppState>(std::move(setup));
}

// Returns empty bytes both for an empty file and for one that cannot be opened, so comparing with
// text that is not empty fails in either case.
QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// What is kept may be a folder or a dangling link as well as a file: AllEntries brings in folders,
// and QDir lists broken links only when System is set.
QStringList keptIn(const QString& dir)
{
    return QDir(dir).entryList({"skerry.v3.kept-*"}, QDir::AllEntries | QDir::System | QDir::Hidden);
}

}  // namespace

// Each case puts something at the store's path that cannot be read or cannot be replaced, makes a
// change, flushes, and then checks the log, the toast, canSave() and the bytes on disk. The folder
// decides the outcome: renaming needs write permission on the folder, not on the file, so a mode
// 0000 file can still be moved aside in a writable folder, while in a read-only one nothing can be
// renamed or created.
TEST(StoredDocument, WhatCannotBeReadIsKeptAndNeverSavedOver)
{
    enum class Store {
        mode0200,
        mode0000,
        directory,
        danglingLink,
        goodInReadOnlyFolder,
        mode0000InReadOnlyFolder,
        damagedInReadOnlyFolder
    };
    struct Case {
        const char* what;
        Store store;
        const char* line;  // a part of the warning the start-up must log
        bool movedAside;   // the thing itself is renamed aside
        bool toast;        // saving is impossible: the user is told once
    };
    const Case cases[] = {
        {"mode 0200", Store::mode0200, "cannot be read", true, false},
        {"mode 0000", Store::mode0000, "cannot be read", true, false},
        {"a directory", Store::directory, "cannot be read (a directory)", true, false},
        {"a dangling link", Store::danglingLink, "cannot be read (a link to nothing)", true, false},
        {"readable, in a read-only folder", Store::goodInReadOnlyFolder, "save failed", false, true},
        {"mode 0000, in a read-only folder", Store::mode0000InReadOnlyFolder, "nothing will be saved", false, true},
        {"damaged, in a read-only folder", Store::damagedInReadOnlyFolder, "nothing will be saved", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SwitchOverride switches(SwitchSource::fixed({}, {"fellmark"}));
        QTemporaryDir tmp;
        const QString dir = tmp.path() + "/defaults";
        const QString store = dir + "/skerry.v3";
        ASSERT_TRUE(QDir().mkpath(dir));
        // The 17 bytes end inside a key, right after "pre", so the JSON cannot be completed. The
        // explicit length must match the literal.
        const QByteArray damaged("{\"version\":3,\"pre", 17);
        switch (c.store) {
        case Store::mode0200:
        case Store::mode0000:
        case Store::mode0000InReadOnlyFolder:
            ASSERT_TRUE(UserDefaults(dir).setData(DocumentState::storeKey, goodDocument));
            // The mode is changed only after the document is written. 0200 leaves writing without
            // reading, 0000 leaves neither, and a rename needs neither of them.
            ASSERT_EQ(::chmod(QFile::encodeName(store).constData(), c.store == Store::mode0200 ? 0200 : 0000), 0);
            break;
        case Store::directory:
            ASSERT_TRUE(QDir().mkpath(store + "/inside"));
            break;
        case Store::danglingLink:
            ASSERT_TRUE(QFile::link(tmp.path() + "/elsewhere/skerry.v3", store));
            break;
        case Store::goodInReadOnlyFolder:
            ASSERT_TRUE(UserDefaults(dir).setData(DocumentState::storeKey, goodDocument));
            break;
        case Store::damagedInReadOnlyFolder:
            ASSERT_TRUE(UserDefaults(dir).setData(DocumentState::storeKey, damaged));
            break;
        }
        const bool readOnlyFolder = c.store == Store::goodInReadOnlyFolder || c.store == Store::mode0000InReadOnlyFolder
                                    || c.store == Store::damagedInReadOnlyFolder;
        if (readOnlyFolder) {
            // 0500 lets the process list and enter the folder but not create, rename or remove
            // anything in it. It has to come after the switch above, which still creates the store
            // inside.
            ASSERT_EQ(::chmod(QFile::encodeName(dir).constData(), 0500), 0);
        }

        {
            // Root passes over mode bits, so the modes set above would block nothing. Where the
            // bits cannot be made to count, the expectations below would be meaningless and the
            // test is skipped.
            PermissionBitsCount bits;
            if (!bits.ok()) {
                GTEST_SKIP() << "permission bits do not stop this process (root that cannot give up its override)";
            }
            // Listening begins before the state is made, because the warnings about a store that
            // cannot be read come while it is being loaded, before any save.
            DiagLines log;
            auto state = makeState(dir);
            state->document().setPlaces({});  // a change, so that a save is due
            state->document().flushSaves();
            QCoreApplication::processEvents();  // a failed save reports back on the next turn
            EXPECT_TRUE(log.any(c.line)) << log.lines().join("\n").toStdString();
            // Each line names what it kept, or says that nothing could be kept: never an empty name.
            EXPECT_EQ(log.any("nothing could be kept aside"), !c.movedAside && !state->document().canSave());
            for (const QString& line : log.lines()) {
                EXPECT_FALSE(line.trimmed().endsWith(" as")) << line.toStdString();
            }
            const QString told = ::tr(state->document().prefs().language, K::saveUnavailable);
            // toast() is optional, and an empty optional compares unequal to any text, so a run
            // without a toast counts as false here.
            EXPECT_EQ(state->shell().toast() == told, c.toast) << (state->shell().toast() ? state->shell().toast()->toStdString() : "no toast");
            // The good document in a read-only folder leaves canSave() true: it was loaded, and
            // only the write failed. In the two other read-only cases the bytes could be neither
            // used nor moved aside, so saving is off for the whole run.
            EXPECT_EQ(state->document().canSave(), !(c.store == Store::mode0000InReadOnlyFolder || c.store == Store::damagedInReadOnlyFolder));
            // Told once: more failing saves add no second toast, and the reason is in the log.
            state->shell().showToast("other");
            state->document().setCalibration(100.0);
            state->document().flushSaves();
            QCoreApplication::processEvents();
            EXPECT_EQ(state->shell().toast(), QString("other"));
        }
        ::chmod(QFile::encodeName(dir).constData(), 0700);

        // The user's bytes: still there, or aside under the kept name, and never the new document.
        const QStringList kept = keptIn(dir);
        if (c.movedAside) {
            ASSERT_EQ(kept.size(), 1) << kept.join(", ").toStdString();
            // A rename keeps the mode, so a file moved aside is still 0200 or 0000 and must be
            // made readable before its bytes can be compared.
            const QString aside = dir + "/" + kept.first();
            ::chmod(QFile::encodeName(aside).constData(), 0600);
            switch (c.store) {
            case Store::directory: EXPECT_TRUE(QFileInfo::exists(aside + "/inside")); break;
            case Store::danglingLink: EXPECT_EQ(QFileInfo(aside).symLinkTarget(), tmp.path() + "/elsewhere/skerry.v3"); break;
            default: EXPECT_EQ(contents(aside), goodDocument); break;
            }
            // Moved out of the way, the store is the app's again: the save went through.
            EXPECT_TRUE(SkerryStore::decode(contents(store)));
        } else {
            EXPECT_TRUE(kept.isEmpty()) << kept.join(", ").toStdString();
            ::chmod(QFile::encodeName(store).constData(), 0600);
            // The change made above emptied the list of places, so finding the old bytes here also
            // proves that the failed save left no part of the new document behind.
            EXPECT_EQ(contents(store), c.store == Store::damagedInReadOnlyFolder ? damaged : goodDocument);
        }
    }
}

// What lies behind the link decides. If it is a document, the link is followed for reading and
// saving; if not, the link itself is moved and its target is left alone, since that file may
// belong to something else.
TEST(StoredDocument, ALinkToSomethingElseIsMovedAsideAsTheLink)
{
    SwitchOverride switches(SwitchSource::fixed({}, {"fellmark"}));
    QTemporaryDir tmp;
    const QString dir = tmp.path() + "/defaults";
    const QString store = dir + "/skerry.v3";
    ASSERT_TRUE(QDir().mkpath(dir));
    const QString outside = tmp.path() + "/notes.txt";
    const QString document = tmp.path() + "/document.json";
    struct Case {
        const char* what;
        QString target;
        QByteArray bytes;
        bool used;  // the link stays and the document behind it is read and saved through it
    };
    const Case cases[] = {
        {"a link to a file that is no document", outside, "my own notes, not JSON\n", false},
        {"a link to the document", document, goodDocument, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile target(c.target);
        ASSERT_TRUE(target.open(QIODevice::WriteOnly));
        target.write(c.bytes);
        target.close();
        // QFile::link does not replace an existing name, and the first case leaves a saved
        // document at this path. On the first pass there is nothing to remove, and the result is
        // not looked at.
        QFile::remove(store);
        ASSERT_TRUE(QFile::link(c.target, store));
        {
            DiagLines log;
            auto state = makeState(dir);
            // A file that is no document counts as no existing store here. That differs from the
            // version 4 document in the next test, which counts as existing although it is kept
            // aside too.
            EXPECT_EQ(state->document().hadExistingStore(), c.used);
            state->document().setCalibration(12.0);
            state->document().flushSaves();
            EXPECT_EQ(log.any("unreadable"), !c.used) << log.lines().join("\n").toStdString();
        }
        const QStringList kept = keptIn(dir);
        if (c.used) {
            EXPECT_TRUE(kept.isEmpty()) << kept.join(", ").toStdString();
            // Putting a new file at the link's own name would replace the link with a plain file
            // and leave the target stale. So the link must survive, and the new calibration must
            // be found in the target.
            EXPECT_TRUE(QFileInfo(store).isSymLink());
            const auto saved = SkerryStore::decode(contents(c.target));
            ASSERT_TRUE(saved);
            EXPECT_EQ(saved.value().calibration, 12.0);
        } else {
            // The outside file is as it was; the link itself lies aside, pointing at it.
            EXPECT_EQ(contents(c.target), c.bytes);
            ASSERT_EQ(kept.size(), 1) << kept.join(", ").toStdString();
            EXPECT_EQ(QFileInfo(dir + "/" + kept.first()).symLinkTarget(), c.target);
            EXPECT_FALSE(QFileInfo(store).isSymLink());
            EXPECT_TRUE(SkerryStore::decode(contents(store)));
            // Both cases share one folder, so the kept link has to go, or the second case would
            // find it and fail its check that nothing was kept.
            QFile::remove(dir + "/" + kept.first());
        }
    }
}

TEST(StoredDocument, AnUnusableDocumentIsKeptOncePerContent)
{
    SwitchOverride switches(SwitchSource::fixed({}, {"fellmark"}));
    QTemporaryDir tmp;
    const QString dir = tmp.path() + "/defaults";
    const UserDefaults defaults(dir);
    // Only the version differs from a document that loads, so it is the number 4 that makes this
    // one unusable, not damage to the JSON.
    const QByteArray newer = QByteArray(goodDocument).replace("\"version\":3", "\"version\":4");
    // Three launches with the same newer document, then one with another: two copies in all.
    for (const QByteArray& bytes : {newer, newer, newer, QByteArray(newer).replace("Hut", "Barn")}) {
        // Each launch starts from bytes written afresh, whatever the run before left at this path.
        // Otherwise the second launch might read a document that the first had saved.
        ASSERT_TRUE(defaults.setData(DocumentState::storeKey, bytes));
        auto state = makeState(dir);
        EXPECT_TRUE(state->document().hadExistingStore());
        state->document().flushSaves();
    }
    QStringList kept = keptIn(dir);
    // Four launches saw two different contents, the version 4 document with "Hut" and the same
    // with "Barn". A copy for each launch would make four, and the user's folder would grow with
    // every start.
    ASSERT_EQ(kept.size(), 2) << kept.join(", ").toStdString();
    QSet<QByteArray> texts;
    for (const QString& name : kept)
        texts.insert(contents(dir + "/" + name));
    EXPECT_EQ(texts, (QSet<QByteArray>{newer, QByteArray(newer).replace("Hut", "Barn")}));
}

TEST(StoredDocument, AMappedFileReadsARangeFromTheFileAsTheMappingHoldsIt)
{
    QTemporaryDir tmp;
    const QString path = tmp.path() + "/skerry.v3";
    QByteArray bytes(3 << 20, '\0');
    // The pattern repeats every 23 bytes, which does not divide a page of 4096, so data taken from
    // the wrong page shows. Offset 0 holds 'a', while offset 4096 holds 'c', as 4096 % 23 is 2.
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char('a' + i % 23);
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    const MappedFile file = MappedFile::open(path);
    ASSERT_EQ(file.status(), MappedFile::Status::present);
    ASSERT_TRUE(file.isMapped());
    // The buffer starts with old text and is used again for ranges of very different lengths, so a
    // read that appended to it, or left an old tail behind, would fail the comparison.
    QByteArray into = "left from before";
    // Ranges are half open. These are a single byte, two bytes across the page boundary at 4096,
    // two million bytes in the middle, the last 7000 bytes, and an empty range, which succeeds and
    // must leave the buffer empty.
    for (const auto& [begin, end] : {std::pair<qsizetype, qsizetype>{0, 1}, {4095, 4097}, {100000, 2100000}, {bytes.size() - 7000, bytes.size()}, {5, 5}}) {
        ASSERT_TRUE(file.readRange(begin, end, into)) << begin;
        EXPECT_TRUE(into == bytes.sliced(begin, end - begin)) << begin;
    }
    // Bad ranges are refused, not clamped: a negative begin, an end before the begin, and an end
    // one byte past the file.
    for (const auto& [begin, end] : {std::pair<qsizetype, qsizetype>{-1, 10}, {10, 9}, {0, bytes.size() + 1}})
        EXPECT_FALSE(file.readRange(begin, end, into)) << begin;
    // The file cut short under the mapping: what is gone cannot be read.
    ASSERT_TRUE(QFile::resize(path, 1 << 20));
    // The range straddles the new end at 1 MiB: its first ten bytes still exist and its last ten
    // are gone. A partial read must count as a failure, or the caller would take a short piece for
    // the whole.
    EXPECT_FALSE(file.readRange((1 << 20) - 10, (1 << 20) + 10, into));
    EXPECT_FALSE(file.intact());
}

TEST(StoredDocument, AMappedFileThatShrinksOrChangesReadsAsUnusable)
{
    QTemporaryDir tmp;
    const QString path = tmp.path() + "/skerry.v3";
    // Leading spaces are valid JSON whitespace, so the padding alone does not spoil the document.
    // It makes the file 1 MiB longer, so that cutting it to 100 bytes leaves whole pages of the
    // mapping without a file behind them.
    const QByteArray big = QByteArray(1 << 20, ' ') + goodDocument;  // spans many pages
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(big);
    }
    {
        MappedFile file = MappedFile::open(path);
        ASSERT_EQ(file.status(), MappedFile::Status::present);
        ASSERT_TRUE(file.isMapped());
        ASSERT_EQ(::truncate(QFile::encodeName(path).constData(), 100), 0);
        // Touching every page past the new end would end the process with SIGBUS without the guard.
        std::size_t sum = 0;
        for (const char c : file.bytes())
            sum += std::size_t(quint8(c));
        // The 100 bytes that remain are spaces of value 32, which add up to 3200 on their own, so
        // the sum is above zero whatever the lost pages read as.
        EXPECT_GT(sum, 0u);
        // The loop above ran to its end without any error, so the bytes themselves do not tell
        // that the file was cut. That is why intact() has to be asked after the bytes are used,
        // not only before.
        EXPECT_FALSE(file.intact());
        EXPECT_FALSE(SkerryStore::decode(file.bytes()));
    }
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(goodDocument);
    }
    {
        MappedFile file = MappedFile::open(path);
        ASSERT_TRUE(file.intact());
        EXPECT_EQ(file.bytes(), QByteArrayView(goodDocument));
        QFile f(path);  // rewritten in place, same size, later time
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ::usleep(20000);
        // "Hat" is as long as "Hut", so the size gives nothing away and only the modification time
        // can. The pause before this keeps the new time from falling into the same clock step as
        // the old one, and close() pushes out QFile's buffer before intact() looks.
        f.write(QByteArray(goodDocument).replace("Hut", "Hat"));
        f.close();
        EXPECT_FALSE(file.intact());
    }

    // What start-up does with such a read: an unreadable document, kept aside, nothing loaded.
    SwitchOverride switches(SwitchSource::fixed({}, {"fellmark"}));
    const QString dir = tmp.path() + "/defaults";
    ASSERT_TRUE(UserDefaults(dir).setData(DocumentState::storeKey, goodDocument));
    StoreRead changed = DocumentState::readStore(UserDefaults(dir));
    ASSERT_TRUE(changed.decoded && *changed.decoded);
    // The real read succeeded; its result is swapped for the error, so that loadStore meets a read
    // spoiled by a change without the test having to time a real one. The file on disk stays
    // whole, which is why the copy kept aside must equal goodDocument.
    changed.decoded = CodecError{"the file changed while it was read", -1};
    DiagLines log;
    const DocumentState::LoadedStore loaded = DocumentState::loadStore(UserDefaults(dir), changed);
    EXPECT_FALSE(loaded.store);
    EXPECT_EQ(contents(loaded.keptAsidePath), goodDocument);
    EXPECT_TRUE(log.any("changed while it was read"));
}

TEST(StoredDocument, MissingUnreadableAndPresentAreToldApart)
{
    QTemporaryDir tmp;
    EXPECT_EQ(MappedFile::open(tmp.path() + "/none").status(), MappedFile::Status::missing);
    EXPECT_EQ(MappedFile::open(tmp.path() + "/no-folder/none").status(), MappedFile::Status::missing);
    EXPECT_EQ(MappedFile::open(tmp.path()).status(), MappedFile::Status::unreadable);
    ASSERT_TRUE(QFile::link(tmp.path() + "/none", tmp.path() + "/link"));
    // The link exists though its target does not, so it is unreadable and not missing. The
    // difference matters at start-up: a missing store leaves nothing to keep, while a dangling
    // link has to be moved aside as a thing of the user's.
    EXPECT_EQ(MappedFile::open(tmp.path() + "/link").status(), MappedFile::Status::unreadable);
    // Opening a pipe for reading normally blocks until some process opens it for writing, and none
    // does here, so a plain open would hang the test. Mode 0600 makes sure that it is the kind of
    // file, not its permissions, that gets it refused.
    ASSERT_EQ(::mkfifo(QFile::encodeName(tmp.path() + "/pipe").constData(), 0600), 0);
    const MappedFile pipe = MappedFile::open(tmp.path() + "/pipe");  // must not wait for a writer
    EXPECT_EQ(pipe.status(), MappedFile::Status::unreadable);
    EXPECT_EQ(pipe.reason(), QString("not a regular file"));
    QFile empty(tmp.path() + "/empty");
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    const MappedFile none = MappedFile::open(tmp.path() + "/empty");
    // mmap refuses a length of zero, so an empty file cannot be mapped like the others. It must
    // still come out as present and intact with no bytes, not as unreadable.
    EXPECT_EQ(none.status(), MappedFile::Status::present);
    EXPECT_TRUE(none.bytes().isEmpty());
    EXPECT_TRUE(none.intact());
}

TEST(StoredDocument, RepeatedIdsLoadAsDistinctRecords)
{
    SwitchOverride switches(SwitchSource::fixed({}, {"fellmark"}));
    QTemporaryDir tmp;
    const QString dir = tmp.path() + "/defaults";
    // Two places "p" (the target is the first), three trips "t": finished, active (recording), finished.
    const QByteArray doc = R"({"version":3,"prefs":{"language":"en","theme":"system","units":"metric","pressure":"hPa","coords":"DD","north":"true","starterContentSeeded":true},)"
                           R"("places":[{"id":"p","name":"A","lat":1,"lon":2,"source":"recorded"},{"id":"p","name":"B","lat":3,"lon":4,"source":"recorded"}],"targetId":"p",)"
                           R"("trips":[{"id":"t","name":"one","status":"finished","source":"recorded","kind":"track","importedFrom":"","segments":[]},)"
                           R"({"id":"t","name":"two","status":"active","source":"recorded","kind":"track","importedFrom":"","segments":[]},)"
                           R"({"id":"t","name":"three","status":"finished","source":"recorded","kind":"track","importedFrom":"","segments":[]}],)"
                           R"("activeTripId":"t","selectedTripId":"t"})";
    ASSERT_TRUE(UserDefaults(dir).setData(DocumentState::storeKey, doc));
    DiagLines log;
    auto state = makeState(dir);
    // Places and trips both hold repeats, yet the start-up sums them up in one line.
    EXPECT_EQ(log.count("repeated ids"), 1);
    ASSERT_EQ(state->document().places().size(), 2);
    ASSERT_EQ(state->document().trips().size(), 3);
    // The first record with an id keeps it and the later ones get new ids, so the stored targetId
    // "p" still means place A.
    EXPECT_EQ(state->document().places()[0].id, "p");
    EXPECT_NE(state->document().places()[1].id, "p");
    EXPECT_EQ(state->document().trips()[0].id, "t");
    QSet<QString> tripIds;
    for (const QSTrip& t : state->document().trips())
        tripIds.insert(t.id);
    EXPECT_EQ(tripIds.size(), 3);
    EXPECT_EQ(state->document().targetPlace()->name, "A");
    // Both references say "t" in the file, but they part on loading. The selection stays with the
    // first trip, which kept the id, while the active reference follows the trip whose status is
    // active, the second, to its new id.
    EXPECT_EQ(state->document().selectedTrip()->name, "one");
    EXPECT_EQ(state->document().activeTrip()->name, "two");  // the recording goes on for the same trip

    // Each operation by id now touches exactly one record.
    state->document().deletePlace(state->document().places()[1]);
    // Had both places still been called "p", deleting by id could have taken A along with B.
    ASSERT_EQ(state->document().places().size(), 1);
    EXPECT_EQ(state->document().places()[0].name, "A");
    state->document().renameTrip(state->document().trips()[2], "renamed");
    EXPECT_EQ(state->document().trips()[0].name, "one");
    EXPECT_EQ(state->document().trips()[2].name, "renamed");
}

TEST(StoredDocument, TripFiguresWorkedOutWhileReadingServeUntilTheTripsChange)
{
    SwitchOverride switches(SwitchSource::fixed({}, {"fellmark"}));
    QTemporaryDir tmp;
    const QString dir = tmp.path() + "/defaults";
    // The second trip repeats the id and has a segment of one point and an empty one, where there
    // is no distance to measure. The text leaves the list of trips open; the closing "]}" is added
    // when it is stored.
    const QByteArray doc = R"({"version":3,"prefs":{"language":"en","theme":"system","units":"metric","pressure":"hPa","coords":"DD","north":"true","starterContentSeeded":true},"places":[],)"
                           R"("trips":[{"id":"t","name":"one","status":"finished","source":"recorded","kind":"track","importedFrom":"","segments":[)"
                           R"([{"lat":46,"lon":9,"ele":1000,"time":"2026-09-05T10:00:00Z"},{"lat":46.01,"lon":9,"ele":1040,"time":"2026-09-05T10:30:00Z"}]]},)"
                           R"({"id":"t","name":"two","status":"finished","source":"recorded","kind":"track","importedFrom":"","segments":[[{"lat":1,"lon":2}],[]]})";
    // More trips of other lengths, so that the reading thread shares trips and figures with helpers.
    QByteArray more;
    // The trips m1 to m7 run from latitude 46 to 46.01 up to 46.07, so each has another length and
    // figures handed to the wrong trip would show. With the two trips above that makes nine.
    for (int i = 1; i <= 7; ++i)
        more += R"(,{"id":"m)" + QByteArray::number(i) + R"(","name":"m","status":"finished","source":"recorded",)"
                                                         R"("kind":"track","importedFrom":"","segments":[[{"lat":46,"lon":9},{"lat":46.0)"
                + QByteArray::number(i)
                + R"(,"lon":9}]]})";
    ASSERT_TRUE(UserDefaults(dir).setData(DocumentState::storeKey, doc + more + "]}"));

    EXPECT_TRUE(makeState(dir)->document().storedTripStats().isEmpty());  // read on the GUI thread: nothing kept

    const std::unique_ptr<AppState> read = makeState(dir, DocumentState::readStoreInBackground(UserDefaults(dir)));
    AppState& state = *read;
    ASSERT_EQ(state.document().trips().size(), 9);
    EXPECT_NE(state.document().trips()[1].id, "t");  // a repeated id renamed on load leaves the points as read
    const QList<QSTripStatsOf>& known = state.document().storedTripStats();
    ASSERT_EQ(known.size(), 9);
    for (qsizetype i = 0; i < known.size(); ++i) {
        const QSTripStats fresh(state.document().trips()[i]);
        EXPECT_TRUE(known[i].holdsFor(state.document().trips()[i].segments));
        EXPECT_EQ(known[i].stats.points, fresh.points);
        EXPECT_EQ(known[i].stats.segments, fresh.segments);
        // Length and duration are compared exactly, without a tolerance: figures worked out on the
        // reading thread must equal those worked out anew from the same trip.
        EXPECT_EQ(known[i].stats.length, fresh.length);
        EXPECT_EQ(known[i].stats.duration, fresh.duration);
    }
    // A hundredth of a degree of latitude is about 1.1 km, so the first trip has to come out above
    // 1000. This keeps the loop above from passing on figures that are all zero.
    EXPECT_GT(known[0].stats.length, 1000);

    // A rename moves no point, yet the whole list of figures is dropped. The figures are matched
    // to the trips by position, so a list that outlived a change of the trips could end up beside
    // the wrong ones.
    state.document().renameTrip(state.document().trips()[0], "renamed");
    EXPECT_TRUE(state.document().storedTripStats().isEmpty());
}

TEST(StoredDocument, ApplyingTheSameImportTwiceRepeatsNoId)
{
    SwitchOverride switches(SwitchSource::fixed({}, {"fellmark"}));
    QTemporaryDir tmp;
    auto state = makeState(tmp.path() + "/defaults");
    GPXImportBundle bundle;
    QSTrip trip;
    trip.id = "imported-1";
    trip.name = "Ridge";
    trip.source = "imported";
    trip.kind = "track";
    QSTrip parsed = trip;  // as a file's import hands it over: no id yet
    parsed.id.clear();
    // Two trips carry the same id and two carry none, so ids clash inside the bundle before
    // anything in the state is looked at. Applying the bundle again then clashes with the first
    // round.
    bundle.trips = {trip, trip, parsed, parsed};  // even within one bundle
    QSPlace place;
    place.id = "wpt-1";
    place.name = "Spring";
    place.source = "imported";
    QSPlace parsedPlace = place;
    parsedPlace.id.clear();
    bundle.places = {place, parsedPlace};
    const qsizetype tripsBefore = state->document().trips().size();
    const qsizetype placesBefore = state->document().places().size();
    state->document().applyImport(bundle);
    state->document().applyImport(bundle);
    // Repeats are given ids of their own, not dropped: four trips applied twice make 8, and two
    // places applied twice make 4.
    ASSERT_EQ(state->document().trips().size(), tripsBefore + 8);
    ASSERT_EQ(state->document().places().size(), placesBefore + 4);
    EXPECT_TRUE(bundle.trips[2].id.isEmpty()) << "the bundle itself is left as it was";
    QSet<QString> tripIds, placeIds;
    for (const QSTrip& t : state->document().trips())
        tripIds.insert(t.id);
    for (const QSPlace& p : state->document().places())
        placeIds.insert(p.id);
    EXPECT_FALSE(tripIds.contains(QString()) || placeIds.contains(QString()));
    EXPECT_EQ(tripIds.size(), state->document().trips().size());
    EXPECT_EQ(placeIds.size(), state->document().places().size());
    // After an import the selection stands on the last trip added, under the id it was finally
    // given.
    EXPECT_EQ(state->document().selectedTripId(), state->document().trips().constLast().id);
}

namespace {

// A stored document with trips of both kinds, an id repeated, and a selected id that names no trip.
QByteArray documentWithTrips(const QByteArray& badTrip = {})
{
    // The trips share the same two points, half an hour apart, and differ only in id, name and
    // kind.
    const auto trip = [](const QByteArray& id, const QByteArray& name, const QByteArray& kind) {
        return R"({"id":")" + id + R"(","name":")" + name + R"(","status":"finished","source":"imported","kind":")" + kind
               + R"(","importedFrom":"a.gpx","segments":[[{"lat":46,"lon":9,"ele":1000,"time":"2026-09-05T10:00:00Z"},)"
                 R"({"lat":46.01,"lon":9,"ele":1040,"time":"2026-09-05T10:30:00Z"}]]})";
    };
    // badTrip is put straight after the last trip with no separator, so a caller's text has to
    // begin with its own comma. Left empty, it keeps the list valid.
    return R"({"version":3,"prefs":{"language":"en","theme":"system","units":"metric","pressure":"hPa","coords":"DD","north":"true","starterContentSeeded":true},)"
           R"("places":[{"id":"p1","name":"Hut","lat":46.5,"lon":9.8,"source":"recorded"}],"targetId":"p1","trips":[)"
           + trip("r", "Ridge", "route") + "," + trip("w", "Walk", "track") + "," + trip("w", "Again", "track") + badTrip
           + R"(],"selectedTripId":"gone","calibration":1200})";
}

// A stored document in a folder of its own, read as the app reads it.
class TripsReadAfterStartUp : public ::testing::Test {
protected:
    void store(const QByteArray& bytes) { ASSERT_TRUE(UserDefaults(dir).setData(DocumentState::storeKey, bytes)); }
    // Starts a state from a background read that leaves the trips out, so tripsPending() holds
    // until they are asked for or brought in.
    std::unique_ptr<AppState> start() const
    {
        return makeState(dir, DocumentState::readStoreInBackground(UserDefaults(dir), /*deferTrips=*/true));
    }

    SwitchOverride switches{SwitchSource::fixed({}, {"fellmark"})};
    QTemporaryDir tmp;
    // Members are initialised in the order they are declared, so tmp has to stand above dir, which
    // takes its path. A state made in a test body ends before the fixture does, so the folder
    // still exists while it shuts down.
    const QString dir = tmp.path() + "/defaults";
};

// qWaitFor keeps the event loop running, which queued signals and finished reads need in order to
// arrive; a plain sleep would hold them back. It gives up after 10 seconds and returns false.
bool waitUntil(const std::function<bool()>& done) { return QTest::qWaitFor(done, 10000); }

}  // namespace

TEST_F(TripsReadAfterStartUp, ComeInAsIfReadAtStartUpWhenFirstNeeded)
{
    store(documentWithTrips());
    // The yardstick: the same file read with its trips at start-up. The state with deferred trips
    // has to end up with the same contents.
    const auto atOnce = makeState(dir, DocumentState::readStoreInBackground(UserDefaults(dir)));

    const auto state = start();
    DocumentState& document = state->document();
    ASSERT_TRUE(document.tripsPending());
    // Everything else is in, with its own checks; what is known of the trips is told without them.
    EXPECT_EQ(document.places().size(), 1);
    EXPECT_EQ(document.targetId(), QStringLiteral("p1"));
    EXPECT_EQ(document.calibration(), 1200.0);
    EXPECT_TRUE(document.mayHoldTripOfKind(u"route"));
    // "Walk" is the name of a trip, not a kind, so the answer is no. The check after it makes sure
    // that asking about kinds did not itself bring the trips in.
    EXPECT_FALSE(document.mayHoldTripOfKind(u"walk"));
    EXPECT_TRUE(document.tripsPending());

    int listChanges = 0, selectionChanges = 0;
    QObject::connect(&document, &DocumentState::tripsChanged, [&] { ++listChanges; });
    QObject::connect(&document, &DocumentState::selectedTripIdChanged, [&] { ++selectionChanges; });
    // The first read waits for them and finds what a read at start-up finds: the repeated id
    // renamed, the selection that names nothing dropped, each trip's figures.
    ASSERT_EQ(document.trips().size(), 3);
    EXPECT_FALSE(document.tripsPending());
    const QList<QSTrip>& expected = atOnce->document().trips();
    for (qsizetype i = 0; i < 3; ++i) {
        EXPECT_EQ(document.trips()[i].name, expected[i].name);
        EXPECT_TRUE(document.trips()[i].segments == expected[i].segments);
        EXPECT_TRUE(document.storedTripStats().at(i).holdsFor(document.trips()[i].segments));
    }
    // The ids are checked against those in the file, not against the other state, because a new id
    // given to a repeat need not be the same in two states.
    EXPECT_EQ(document.trips()[1].id, QStringLiteral("w"));
    EXPECT_NE(document.trips()[2].id, QStringLiteral("w"));
    EXPECT_FALSE(document.selectedTripId().has_value());
    EXPECT_FALSE(atOnce->document().selectedTripId().has_value());
    // Nothing had seen the list; the selection had been seen, and is told after this turn.
    EXPECT_EQ(listChanges, 0);
    EXPECT_EQ(selectionChanges, 0);
    // The signal waits for the event loop, since trips() looks like a plain read to its caller and
    // should not run other code in the middle of it.
    EXPECT_TRUE(waitUntil([&] { return selectionChanges == 1; }));
    // Checked again now that the event loop has run, as a list signal that was merely queued would
    // have arrived by this time.
    EXPECT_EQ(listChanges, 0);
}

TEST_F(TripsReadAfterStartUp, ReadOnThreadsOfTheirOwnAndTakenInUnasked)
{
    store(documentWithTrips());
    const auto state = start();
    DocumentState& document = state->document();
    ASSERT_TRUE(document.tripsPending());
    document.readPendingTrips();
    document.readPendingTrips();  // once
    // trips() must not be called before this wait, because it would bring the trips in by itself
    // and hide whether the background read delivers them.
    EXPECT_TRUE(waitUntil([&] { return !document.tripsPending(); }));
    EXPECT_EQ(document.trips().size(), 3);

    // And a state that goes before its read ends waits for it.
    const auto gone = start();
    // The state is destroyed right after this request, at the end of the test, while the fixture's
    // folder is still there.
    gone->document().readPendingTrips();
}

TEST_F(TripsReadAfterStartUp, ASaveBeforeTheyAreInKeepsThem)
{
    store(documentWithTrips());
    const auto state = start();
    DocumentState& document = state->document();
    ASSERT_TRUE(document.tripsPending());
    document.setCalibration(1300.0);
    // The trips were not in memory when the change was made. Writing the document as it stood then
    // would have stored an empty list and lost all three.
    document.settleSaves();
    const auto stored = SkerryStore::decode(contents(dir + "/" + DocumentState::storeKey));
    ASSERT_TRUE(stored.ok());
    EXPECT_EQ(stored.value().calibration, 1300.0);
    ASSERT_EQ(stored.value().trips.size(), 3);
    EXPECT_EQ(stored.value().trips[0].name, QStringLiteral("Ridge"));
}

TEST_F(TripsReadAfterStartUp, TripsThatCannotBeReadKeepTheDocumentAsideAndTheRestInUse)
{
    const QByteArray bytes = documentWithTrips(R"(,{"id":"x","name":"Bad","status":"lost"})");
    store(bytes);
    DiagLines log;
    const auto state = start();
    DocumentState& document = state->document();
    ASSERT_TRUE(document.tripsPending());
    // One trip with a status that is not accepted makes the whole list unreadable, so the three
    // good ones before it are not used either. The fault shows only now, because start-up did not
    // read the trips.
    EXPECT_TRUE(document.trips().isEmpty());
    EXPECT_EQ(document.places().size(), 1);
    EXPECT_TRUE(log.any("stored document's trips unreadable")) << log.text();
    const QStringList kept = keptIn(dir);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(contents(dir + "/" + kept.first()), bytes);
    // The run goes on without them: a save writes the rest, and the copy stays.
    document.setCalibration(1300.0);
    document.settleSaves();
    const auto stored = SkerryStore::decode(contents(dir + "/" + DocumentState::storeKey));
    ASSERT_TRUE(stored.ok());
    EXPECT_TRUE(stored.value().trips.isEmpty());
    EXPECT_EQ(stored.value().places.size(), 1);
    // Saving without the trips is allowed only because the copy holds the full original, so the
    // save must neither remove that copy nor add a second one.
    EXPECT_EQ(keptIn(dir), kept);
}

TEST_F(TripsReadAfterStartUp, ASaveDueWhenUnreadableTripsCannotBeKeptAsideWritesNothing)
{
    const QByteArray bytes = documentWithTrips(R"(,{"id":"x","name":"Bad","status":"lost"})");
    store(bytes);
    const auto state = start();
    DocumentState& document = state->document();
    ASSERT_TRUE(document.tripsPending());
    {
        // The copy aside cannot be written (a full disk); the save that was due would be.
        InjectedFault full(WholeFile::Step::write, ENOSPC, QStringLiteral(".kept-"));
        DiagLines log;
        document.setCalibration(1300.0);
        // Settling the save needs the trips, which turn out to be unreadable, and the copy aside
        // then fails. Writing now would destroy the only place where the trips still exist, so the
        // save is given up.
        document.settleSaves();
        EXPECT_GE(full.hits(), 1);
        EXPECT_TRUE(log.any("could not be copied aside")) << log.text();
    }
    EXPECT_FALSE(document.canSave());
    EXPECT_EQ(contents(dir + "/" + DocumentState::storeKey), bytes);
    // The injected fault ended with the block above, so the disk would take a write again. Saving
    // stays off all the same for the rest of the run.
    document.flushSaves();
    EXPECT_EQ(contents(dir + "/" + DocumentState::storeKey), bytes);
    EXPECT_TRUE(keptIn(dir).isEmpty());
}

TEST_F(TripsReadAfterStartUp, NotWhenARecordingJournalLiesBeside)
{
    store(documentWithTrips());
    // Its mere presence is enough: even with contents that are no journal, the trips are read at
    // start-up and not deferred.
    ASSERT_TRUE(UserDefaults(dir).setData(TripJournal::key, "not a journal"));
    const auto state = start();
    EXPECT_FALSE(state->document().tripsPending());
    EXPECT_EQ(state->document().trips().size(), 3);
}
