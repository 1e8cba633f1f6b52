// The stored document, the onboarding flag and a copy kept aside when writing fails: at a step of
// the write (injected), past a file-size limit, or on a real full disk. The earlier bytes stay
// byte for byte, the failure is told (the result, the log with its cause, the toast
// saveUnavailable once per episode), and no temporary file is left. Also the temporary files
// that a killed write leaves, removed at start.
#include "model/K.h"
#include "model/TextTable.h"
#include "state/AppState.h"

#include "DiagLines.h"
#include "StateFixture.h"
#include "WriteFaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <gtest/gtest.h>

namespace {

const QString& flagKey = DocumentState::welcomeCompletedKey;

QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

QStringList namesIn(const QString& dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

QStringList keptIn(const QString& dir) { return QDir(dir).entryList({"skerry.v3.kept-*"}, QDir::Files | QDir::Hidden); }

const char* reason(int error) { return std::strerror(error); }

QString told(const AppState& state) { return ::tr(state.document().prefs().language, K::saveUnavailable); }

// A document of about 100 bytes a place: 60 places make the 6 KB a short write cut to 4 KiB.
QList<QSPlace> placesOf(int count)
{
    QList<QSPlace> places;
    for (int i = 0; i < count; ++i)
        places << placeOf(qPrintable(QStringLiteral("place-%1").arg(i)), "A hut on the ridge");
    return places;
}

// A stored document cut short, as a full disk left it: unreadable, and the user's.
QByteArray damagedDocument()
{
    StateFixture f;
    f.document.places = placesOf(60);
    return SkerryStore::encode(f.document).value().chopped(200);
}

std::string describe(const StateFixture& f) { return namesIn(f.defaultsDir()).join(", ").toStdString(); }

// Nothing in the folder but the files of the keys (and kept copies where expected).
void expectNoTemporaries(const QString& dir)
{
    for (const QString& name : namesIn(dir))
        EXPECT_TRUE(name == DocumentState::storeKey || name == flagKey || name.startsWith("skerry.v3.kept-")) << name.toStdString();
}

}  // namespace

TEST(StoreWrites, AWriteThatFailsAtAnyStepLeavesTheEarlierFileAndIsTold)
{
    enum class Kind {
        store,
        flag,
        keptCopy
    };
    for (const Kind kind : {Kind::store, Kind::flag, Kind::keptCopy}) {
        for (const StepFault& s : everyStep) {
            SCOPED_TRACE(std::string(kind == Kind::store ? "store" : kind == Kind::flag ? "flag"
                                                                                        : "kept copy")
                         + ", "
                         + stepName(s.step));
            StateFixture f;
            f.document.places = placesOf(3);
            const QString store = f.defaultsDir() + "/" + DocumentState::storeKey;
            // A failed folder sync comes after the rename: the new bytes are in place, and whole.
            const bool inPlace = s.step == WholeFile::Step::syncFolder;
            switch (kind) {
            case Kind::store: {
                auto state = f.make();
                const QByteArray earlier = contents(store);
                DiagLines log;
                {
                    InjectedFault fault(s.step, s.error, "/" + DocumentState::storeKey);
                    state->document().setCalibration(321.0);
                    state->document().flushSaves();
                    EXPECT_GE(fault.hits(), 1);
                }
                endTurn();  // the worker reports back on the main thread
                EXPECT_EQ(state->shell().toast(), told(*state));
                EXPECT_EQ(log.count("save failed"), 1) << log.text();
                EXPECT_TRUE(log.any(reason(s.error))) << log.text();
                EXPECT_TRUE(log.any(inPlace ? "the new bytes are in place" : "the stored bytes are as they were")) << log.text();
                if (inPlace) {
                    EXPECT_EQ(f.stored().calibration, 321.0);
                } else {
                    EXPECT_EQ(contents(store), earlier);
                }
                break;
            }
            case Kind::flag: {
                ASSERT_TRUE(f.defaults().setBool(flagKey, false));
                WholeFileWrite written;
                {
                    InjectedFault fault(s.step, s.error, "/" + flagKey);
                    written = f.defaults().setBool(flagKey, true);
                }
                EXPECT_FALSE(written);
                EXPECT_TRUE(written.error.contains(reason(s.error))) << written.error.toStdString();
                EXPECT_EQ(contents(f.defaultsDir() + "/" + flagKey), inPlace ? "true" : "false");
                break;
            }
            case Kind::keptCopy: {
                f.storeOnEachMake = false;
                const QByteArray damaged = damagedDocument();
                ASSERT_TRUE(f.defaults().setData(DocumentState::storeKey, damaged));
                DiagLines log;
                InjectedFault fault(s.step, s.error, ".kept-");
                auto state = f.make();
                EXPECT_GE(fault.hits(), 1);
                EXPECT_FALSE(state->document().canSave());
                EXPECT_EQ(state->shell().toast(), told(*state));
                EXPECT_TRUE(log.any("could not be copied aside")) << log.text();
                EXPECT_TRUE(log.any(reason(s.error))) << log.text();
                EXPECT_TRUE(log.any("it stays as it was and nothing will be saved in this run")) << log.text();
                state->document().setCalibration(1.0);
                state->document().flushSaves();
                EXPECT_EQ(contents(store), damaged);
                EXPECT_EQ(keptIn(f.defaultsDir()), QStringList()) << describe(f);
                break;
            }
            }
            expectNoTemporaries(f.defaultsDir());
        }
    }
}

TEST(StoreWrites, AFileSizeLimitCutsNoStoredFileShort)
{
    // 4 KiB of room: the 6 KB a buffered writer would hold back and lose at its flush.
    constexpr rlim_t limit = 4096;
    enum class Kind {
        store,
        flag,
        keptCopy
    };
    for (const Kind kind : {Kind::store, Kind::flag, Kind::keptCopy}) {
        SCOPED_TRACE(kind == Kind::store ? "store" : kind == Kind::flag ? "flag"
                                                                        : "kept copy");
        StateFixture f;
        f.storeOnEachMake = false;
        const UserDefaults defaults = f.defaults();
        const QString store = f.defaultsDir() + "/" + DocumentState::storeKey;
        const QString flag = f.defaultsDir() + "/" + flagKey;
        f.document.places = placesOf(3);
        f.storeDocument();
        ASSERT_TRUE(defaults.setBool(flagKey, false));
        const QByteArray damaged = damagedDocument();
        if (kind == Kind::keptCopy) {
            ASSERT_TRUE(defaults.setData(DocumentState::storeKey, damaged));
        }
        const QByteArray storeBefore = contents(store);
        SkerryStore larger = f.document;
        larger.places = placesOf(60);

        // In the child: 0 when the failure was reported, 1 when success was claimed.
        const int outcome = underFileSizeLimit(
            kind == Kind::flag ? 2 : limit, [&] {
                switch (kind) {
                case Kind::store: {
                    RecordJson::ChunkTextCache cache;
                    return DocumentState::writeStore(larger, defaults, cache) ? 1 : 0;
                }
                case Kind::flag: return defaults.setBool(flagKey, true) ? 1 : 0;
                case Kind::keptCopy: {
                    const DocumentState::LoadedStore loaded = DocumentState::loadStore(defaults);
                    return loaded.canSave || !loaded.keptAsidePath.isEmpty() ? 1 : 0;
                }
                }
                return 1;
            },
            f.dir.path());
        EXPECT_EQ(outcome, 0);
        EXPECT_EQ(contents(store), storeBefore);
        EXPECT_EQ(contents(flag), "false");
        EXPECT_EQ(keptIn(f.defaultsDir()), QStringList()) << describe(f);
        expectNoTemporaries(f.defaultsDir());
    }
}

// The state's folder on a real tmpfs of 64 KiB, beside the filler that fills it.
class StoreOnASmallDisk : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!disk.ok())
            GTEST_SKIP() << "no tmpfs can be mounted here (" << disk.why().toStdString() << ")";
        f.storeOnEachMake = false;
        ASSERT_TRUE(QDir().mkpath(disk.path() + "/defaults"));
        ASSERT_TRUE(QFile::link(disk.path() + "/defaults", f.defaultsDir()));
    }
    void TearDown() override { disk.makeRoom(); }

    SmallDisk disk{64 * 1024};
    StateFixture f;
    const QString store = f.defaultsDir() + "/" + DocumentState::storeKey;
};

TEST_F(StoreOnASmallDisk, AFullDiskLosesNothingAndIsToldOncePerEpisode)
{
    f.document.places = placesOf(4);
    f.storeDocument();
    ASSERT_TRUE(f.defaults().setBool(flagKey, true));
    auto state = f.make();

    const auto save = [&](double calibration) {
        state->document().setCalibration(calibration);
        state->document().flushSaves();
        endTurn();
    };
    DiagLines log;
    const QByteArray before = contents(store);
    ASSERT_TRUE(disk.fill());
    save(10.0);
    EXPECT_EQ(state->shell().toast(), told(*state));
    EXPECT_EQ(contents(store), before);
    EXPECT_TRUE(log.any(reason(ENOSPC))) << log.text();
    const WholeFileWrite flag = f.defaults().setBool(flagKey, false);
    EXPECT_FALSE(flag);
    EXPECT_TRUE(flag.error.contains(reason(ENOSPC))) << flag.error.toStdString();
    EXPECT_EQ(contents(f.defaultsDir() + "/" + flagKey), "true");

    // Still full: the same episode, not told again.
    state->shell().showToast("other");
    save(11.0);
    EXPECT_EQ(state->shell().toast(), QString("other"));
    EXPECT_EQ(contents(store), before);

    // Room again: the change is saved, and the log says so.
    disk.makeRoom();
    save(12.0);
    EXPECT_EQ(f.stored().calibration, 12.0);
    EXPECT_TRUE(log.any("no write error in the latest save")) << log.text();
    EXPECT_EQ(state->shell().toast(), QString("other"));

    // Full once more: a new episode, told again.
    const QByteArray second = contents(store);
    ASSERT_TRUE(disk.fill());
    save(13.0);
    EXPECT_EQ(state->shell().toast(), told(*state));
    EXPECT_EQ(contents(store), second);
    EXPECT_EQ(log.count("save failed"), 3) << log.text();
    expectNoTemporaries(f.defaultsDir());
}

TEST_F(StoreOnASmallDisk, ADamagedStoreOnAFullDiskKeepsItsBytes)
{
    const QByteArray damaged = damagedDocument();
    ASSERT_TRUE(f.defaults().setData(DocumentState::storeKey, damaged));
    ASSERT_TRUE(disk.fill());
    {
        DiagLines log;
        auto state = f.make();
        EXPECT_FALSE(state->document().canSave());
        EXPECT_EQ(state->shell().toast(), told(*state));
        EXPECT_TRUE(log.any("could not be copied aside")) << log.text();
        EXPECT_TRUE(log.any(reason(ENOSPC))) << log.text();
        EXPECT_FALSE(log.any("kept aside as")) << log.text();
        state->document().setPlaces(placesOf(2));
        state->document().flushSaves();
    }
    EXPECT_EQ(contents(store), damaged);
    EXPECT_EQ(keptIn(f.defaultsDir()), QStringList()) << describe(f);
    expectNoTemporaries(f.defaultsDir());

    // With room at the next launch the bytes are kept aside, whole, before the first save.
    disk.makeRoom();
    {
        auto state = f.make();
        EXPECT_TRUE(state->document().canSave());
        state->document().setCalibration(2.0);
        state->document().flushSaves();
    }
    const QStringList kept = keptIn(f.defaultsDir());
    ASSERT_EQ(kept.size(), 1) << describe(f);
    EXPECT_EQ(contents(f.defaultsDir() + "/" + kept.first()), damaged);
    EXPECT_EQ(f.stored().calibration, 2.0);
}

TEST(StoreWrites, TemporariesThatKilledWritesLeftAreRemovedAtStart)
{
    StateFixture f;
    const QString dir = f.defaultsDir();
    ASSERT_TRUE(QDir().mkpath(dir));
    const QStringList strays = {
        ".skerry.v3.Ab12Cd.tmp",  // ours
        ".skerry.welcome.completed.x9Y8z7.tmp",
        ".skerry.v3.kept-20261215T083000Z-2.Qw3rTy.tmp",
        "skerry.v3.mLVZSG",  // QSaveFile's, from earlier builds
        "skerry.welcome.completed.cSyHVZ",
        "skerry.v3.kept-20261215T083000Z.OZYnGe",
    };
    const QStringList others = {
        "skerry.v3.kept-20261215T083000Z",
        "skerry.v3.kept-20261215T083000Z-2",  // the user's kept bytes
        ".skerry.v3.tmp",
        "skerry.v3.Ab12C",
        "skerry.v3.Ab12Cd",
        "skerry.v3.Ab12Cd.tmp",
        "other.v3.mLVZSG",
        ".other.Ab12Cd.tmp",
        "notes.txt",
    };
    for (const QString& name : strays + others) {
        QFile file(dir + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    // Only regular files go: a link or a folder of such a name stays.
    ASSERT_TRUE(QFile::link(dir + "/notes.txt", dir + "/skerry.v3.HznwHm"));
    ASSERT_TRUE(QDir().mkpath(dir + "/skerry.v3.yNdUGm"));

    DiagLines log;
    auto state = f.make();  // stores the document first, as a launch finds it
    QStringList left = namesIn(dir);
    left.removeOne(DocumentState::storeKey);
    left.sort();
    QStringList expected = others + QStringList{"skerry.v3.HznwHm", "skerry.v3.yNdUGm"};
    expected.sort();
    EXPECT_EQ(left, expected);
    EXPECT_EQ(log.count("removed what interrupted writes left"), 1) << log.text();
    for (const QString& name : strays)
        EXPECT_TRUE(log.any(qPrintable(name))) << name.toStdString();
}
