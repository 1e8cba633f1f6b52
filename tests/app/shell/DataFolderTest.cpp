// The program's one data folder, and the one move of an earlier build's folder into it.
#include "app/DataFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The parent folders are made first, since opening a file does not create them. A failed ASSERT
// here leaves only this helper; the calling test carries on with the failure recorded.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The marker text keeps a missing file apart from an empty one, and it doubles as an expected
// value in the table below.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

TEST(DataFolder, IsOneFolderNamedAfterTheProgram)
{
    // The names are global to the process, so they are kept here and put back at the end for the
    // tests that follow.
    const QString organisation = QCoreApplication::organizationName();
    const QString application = QCoreApplication::applicationName();
    DataFolder::nameApplication();
    const QString generic = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // Qt puts a set organisation name into this path as a folder of its own, so equality also
    // shows that no such level is left.
    EXPECT_EQ(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation), generic + "/fellmark");
    EXPECT_EQ(DataFolder::folder(generic), generic + "/fellmark");
    QCoreApplication::setOrganizationName(organisation);
    QCoreApplication::setApplicationName(application);
}

TEST(DataFolder, EarlierFolderMovesOverOnlyWhileTheNewOneIsMissing)
{
    struct Case {
        const char* name;
        bool earlier, current, otherInOrganisation;
        bool moved;
        const char* storeAfter;  // the store in the new folder afterwards
    } cases[] = {
        {"earlier data only: moved", true, false, false, true, "earlier"},
        {"both: the new folder wins, nothing moves", true, true, false, false, "current"},
        {"new folder only", false, true, false, false, "current"},
        {"neither: nothing is made", false, false, false, false, "<missing>"},
        {"earlier data beside other files of the organisation", true, false, true, true, "earlier"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir generic;
        // The earlier store lies two levels down, under organisation and program, while the new
        // one has a single lower-case folder.
        const QString earlierStore = generic.path() + "/Fellmark/Fellmark/defaults/skerry.v3";
        const QString store = generic.path() + "/fellmark/defaults/skerry.v3";
        if (c.earlier)
            writeFile(earlierStore, "earlier");
        if (c.current)
            writeFile(store, "current");
        if (c.otherInOrganisation)
            writeFile(generic.path() + "/Fellmark/Other/file", "other");

        EXPECT_EQ(DataFolder::moveEarlierDataFolder(generic.path()), c.moved);
        EXPECT_EQ(readFile(store), c.storeAfter);
        if (c.moved) {
            EXPECT_FALSE(QFileInfo::exists(generic.path() + "/Fellmark/Fellmark"));
            // The organisation folder goes only when the move left it empty.
            EXPECT_EQ(QFileInfo::exists(generic.path() + "/Fellmark"), c.otherInOrganisation);
        } else if (c.earlier) {
            // When the new folder wins, the earlier data is neither merged nor deleted.
            EXPECT_EQ(readFile(earlierStore), "earlier");
        }
        if (!c.earlier && !c.current) {
            // With nothing to move, even an empty new folder must not appear.
            EXPECT_FALSE(QFileInfo::exists(generic.path() + "/fellmark"));
        }
        // A second start moves nothing.
        EXPECT_FALSE(DataFolder::moveEarlierDataFolder(generic.path()));
    }
}

}  // namespace
