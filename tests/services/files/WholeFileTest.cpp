// Writing a file whole: at no step and for no size may a failed write leave the file other than it
// was while saying it succeeded, and every failure names its cause.
#include "services/WholeFile.h"

#include "WriteFaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

QByteArray bytesOf(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char('a' + i % 26);
    return bytes;
}

QStringList namesIn(const QString& dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

int modeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

void writeEarlier(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

const QByteArray earlier = "the earlier file, whole\n";

}  // namespace

TEST(WholeFile, AFailedStepLeavesTheEarlierFileAndNamesTheCause)
{
    // Around the 16 KiB that a buffered writer holds before it writes anything.
    for (const qsizetype size : {qsizetype(1), qsizetype(4096), qsizetype(16384), qsizetype(16385), qsizetype(1) << 20}) {
        for (const StepFault& c : everyStep) {
            SCOPED_TRACE(std::string(stepName(c.step)) + ", " + std::to_string(size) + " bytes");
            QTemporaryDir dir;
            const QString path = dir.path() + "/trip.gpx";
            writeEarlier(path, earlier);
            const QByteArray bytes = bytesOf(size);
            WholeFileWrite written;
            {
                InjectedFault fault(c.step, c.error);
                written = writeWholeFile(path, bytes);
                EXPECT_GE(fault.hits(), 1);
            }
            EXPECT_FALSE(written);
            EXPECT_TRUE(written.error.contains(QString::fromLocal8Bit(std::strerror(c.error)))) << written.error.toStdString();
            EXPECT_FALSE(written.error.contains("Unknown error")) << written.error.toStdString();
            // Only after the rename is the new file in place, and then it is whole.
            EXPECT_EQ(written.replaced, c.step == WholeFile::Step::syncFolder);
            EXPECT_EQ(contents(path), written.replaced ? bytes : earlier);
            EXPECT_EQ(namesIn(dir.path()), QStringList{"trip.gpx"});  // no temporary left
        }
    }
}

TEST(WholeFile, AFileSizeLimitFailsEveryWriteBeyondIt)
{
    // A limit of 4 KiB stands for a disk with that much room left. Sizes up to 16 KiB are those
    // a buffered writer holds back until its flush, the one failure QSaveFile's commit does not
    // report.
    constexpr rlim_t limit = 4096;
    for (const qsizetype size : {qsizetype(1), qsizetype(limit), qsizetype(limit) + 1, qsizetype(6000), qsizetype(16384),
                                 qsizetype(16385), qsizetype(100000)}) {
        SCOPED_TRACE(std::to_string(size) + " bytes");
        QTemporaryDir dir;
        const QString path = dir.path() + "/store";
        writeEarlier(path, earlier);
        const QByteArray bytes = bytesOf(size);
        // 0: told of the failure, with the cause; 1: said it was written; 2: failed, cause not named.
        const int outcome = underFileSizeLimit(
            limit, [&] {
                const WholeFileWrite written = writeWholeFile(path, bytes, 0600);
                if (written)
                    return 1;
                return written.error.contains(QString::fromLocal8Bit(std::strerror(EFBIG))) ? 0 : 2;
            },
            dir.path());
        const bool fits = size <= qsizetype(limit);
        EXPECT_EQ(outcome, fits ? 1 : 0);
        EXPECT_EQ(contents(path), fits ? bytes : earlier);
        EXPECT_EQ(namesIn(dir.path()), QStringList{"store"});
    }
}

TEST(WholeFile, ModesLinksAndWhatIsNoFile)
{
    QTemporaryDir dir;
    const mode_t umaskNow = ::umask(0);
    ::umask(umaskNow);

    // A new file gets the usual mode, a replaced one keeps its own, a given mode wins.
    const QString fresh = dir.path() + "/fresh.png";
    ASSERT_TRUE(writeWholeFile(fresh, "png"));
    EXPECT_EQ(modeOf(fresh), int(0666 & ~umaskNow));
    ASSERT_EQ(::chmod(QFile::encodeName(fresh).constData(), 0640), 0);
    ASSERT_TRUE(writeWholeFile(fresh, "png again"));
    EXPECT_EQ(modeOf(fresh), 0640);
    ASSERT_TRUE(writeWholeFile(fresh, "private", 0600));
    EXPECT_EQ(modeOf(fresh), 0600);
    EXPECT_EQ(contents(fresh), "private");

    // Through a link, the file it leads to is replaced and the link stays.
    const QString link = dir.path() + "/link.png";
    ASSERT_TRUE(QFile::link(fresh, link));
    ASSERT_TRUE(writeWholeFile(link, "through the link"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(contents(fresh), "through the link");

    // A folder in the way, a folder that is not there: failures with the reason.
    const QString folder = dir.path() + "/folder.png";
    ASSERT_TRUE(QDir().mkpath(folder));
    const WholeFileWrite onFolder = writeWholeFile(folder, "x");
    EXPECT_FALSE(onFolder);
    EXPECT_TRUE(onFolder.error.contains(QString::fromLocal8Bit(std::strerror(EISDIR)))) << onFolder.error.toStdString();
    EXPECT_TRUE(QFileInfo(folder).isDir());
    const WholeFileWrite nowhere = writeWholeFile(dir.path() + "/no/such/x.png", "x");
    EXPECT_FALSE(nowhere);
    EXPECT_TRUE(nowhere.error.contains(QString::fromLocal8Bit(std::strerror(ENOENT)))) << nowhere.error.toStdString();
    EXPECT_EQ(namesIn(dir.path()), (QStringList{"folder.png", "fresh.png", "link.png"}));
}

TEST(WholeFile, TheTemporaryFileHasOurNameBesideTheTarget)
{
    QTemporaryDir dir;
    static QStringList seen;
    static QString folder;
    seen.clear();
    folder = dir.path();
    WholeFile::setFaultHook([](WholeFile::Step step, const QString&) {
        if (step == WholeFile::Step::sync)
            seen = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        return 0;
    });
    const bool written = bool(writeWholeFile(dir.path() + "/skerry.v3", "{}"));
    WholeFile::setFaultHook(nullptr);
    ASSERT_TRUE(written);
    ASSERT_EQ(seen.size(), 1);
    const QRegularExpression ours("^" + WholeFile::temporaryNamePattern(QRegularExpression::escape("skerry.v3")) + "$");
    EXPECT_TRUE(ours.match(seen.first()).hasMatch()) << seen.first().toStdString();
    EXPECT_EQ(namesIn(dir.path()), QStringList{"skerry.v3"});
}
