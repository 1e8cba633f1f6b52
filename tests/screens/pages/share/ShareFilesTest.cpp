// The share plumbing: the card's file name and private folder, its atomic write (also when it
// fails), and the sheet's save-a-copy, open and copy actions.
#include "screens/pages/ShareActions.h"
#include "screens/pages/ShareCardFile.h"
#include "screens/pages/ShareFile.h"

#include "DiagLines.h"
#include "WriteFaults.h"
#include "PermissionBits.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <set>

namespace {

// One flat opaque colour is enough, because the tests look at files, bytes and whether the picture
// decodes, not at drawing. Its PNG must stay longer than 64 bytes for the file-size case in the
// last test, which asserts that.
QImage smallCard()
{
    QImage image(30, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(33, 26, 22));
    return image;
}

// A file that cannot be opened reads as empty, so a missing file fails a comparison with non-empty
// content but looks the same as an empty file.
QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE leaves only this helper: the calling test records the failure and carries on. The
// QFile closes on return, so the bytes can be read back straight afterwards.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Catches what QDesktopServices would hand to the desktop.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // Called by its name, given as a string to setUrlHandler, so renaming it or making it an
    // ordinary method would break the hand-over at run time rather than at compile time.
    void open(const QUrl& url) { urls.append(url); }
};

}  // namespace

// Two values with different names and one path are equal and share an id. The image check is made
// on paths that the test does not create, so the file name has to be enough.
TEST(ShareFile, IdentityIsThePath)
{
    const ShareFile a{QStringLiteral("Walk"), QStringLiteral("/c/share/skerry-walk.gpx")};
    const ShareFile b{QStringLiteral("Another name"), a.path};
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.id(), b.id());
    EXPECT_FALSE(a.isImage());
    EXPECT_TRUE((ShareFile{{}, QStringLiteral("/c/x-trip-card.png")}.isImage()));
}

TEST(ShareCardFile, PlainIdsAreKeptAndOthersHashed)
{
    EXPECT_EQ(shareCardFileName(QStringLiteral("trip-42_A")), "skerry-trip-42_A-trip-card.png");
    // 64 characters is the longest plain id kept as it is; the list below has 65 of the same
    // letter, which is hashed.
    EXPECT_EQ(shareCardIdComponent(QString(64, u'a')), QString(64, u'a'));

    // Each entry breaks the plain form in its own way: separators, length, an embedded null
    // character, nothing at all, letters outside ASCII, a space, or dots alone.
    const QString odd[] = {QStringLiteral("../x"), QStringLiteral("a/b"), QString(300, u'a'), QString(65, u'a'),
                           QStringLiteral("a") + QChar(0) + QStringLiteral("b"), QString(), QStringLiteral("行程"),
                           QStringLiteral("a b"), QStringLiteral("..")};
    std::set<QString> seen;
    for (const QString& id : odd) {
        const QString part = shareCardIdComponent(id);
        // 33 is the leading x plus 32 lowercase hex digits, whatever the length of the id.
        EXPECT_EQ(part.size(), 33) << id.toStdString();
        EXPECT_TRUE(part.startsWith(u'x'));
        for (const QChar c : part.mid(1))
            EXPECT_TRUE(c.isDigit() || (c >= u'a' && c <= u'f'));
        // Replacing odd characters by one substitute would fail here, since "a/b", "a b" and the
        // id with the null character would become the same name.
        EXPECT_TRUE(seen.insert(part).second) << "two ids share a file: " << id.toStdString();
    }
}

TEST(ShareCardFile, WritesIntoThePrivateShareFolderUnderTheSameNameEachTime)
{
    // Must come before the cache path is asked for: test mode moves the standard locations away
    // from the user's real ones, and the next lines delete a folder there.
    QStandardPaths::setTestModeEnabled(true);
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    // Starting without the folder makes the first write create it, so the permissions checked at
    // the end are the ones the code gave it.
    QDir(cache + QStringLiteral("/share")).removeRecursively();

    for (const QString& id : {QStringLiteral("t1"), QStringLiteral("../../escape"), QStringLiteral("a/b")}) {
        const auto first = writeShareCard(smallCard(), id);
        ASSERT_TRUE(first) << id.toStdString();
        EXPECT_EQ(QFileInfo(*first).absolutePath(), QFileInfo(cache + QStringLiteral("/share")).absoluteFilePath());
        EXPECT_EQ(QFileInfo(*first).fileName(), shareCardFileName(id));
        // The second write finds the first one's file in place and has to replace it, not pick a
        // new name.
        EXPECT_EQ(writeShareCard(smallCard(), id), first);
        EXPECT_FALSE(QImage(*first).isNull());
    }
    const auto perms = QFileInfo(cache + QStringLiteral("/share")).permissions();
    EXPECT_EQ(perms & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
              QFile::Permissions());
}

TEST(ShareCardFile, FailuresLeaveAnEarlierFileAsItWas)
{
    QTemporaryDir dir;
    const QString path = dir.path() + u'/' + shareCardFileName(QStringLiteral("t1"));
    writeBytes(path, "earlier");
    // With an image that has no pixels the encoder yields no bytes, and the write has to stop
    // before it touches the file already there.
    EXPECT_FALSE(writeShareCard(QImage(), QStringLiteral("t1"), dir.path()));  // nothing rendered
    EXPECT_TRUE(encodeShareCardPng(QImage()).isEmpty());
    EXPECT_EQ(bytesOf(path), "earlier");

    // A folder that cannot take the file: a plain file in its place.
    const QString notAFolder = dir.path() + QStringLiteral("/plain");
    writeBytes(notAFolder, "x");
    EXPECT_FALSE(writeShareCard(smallCard(), QStringLiteral("t1"), notAFolder));
    EXPECT_EQ(bytesOf(path), "earlier");
}

TEST(ShareCardFile, AReadOnlyFolderLeavesAnEarlierFileAsItWas)
{
    QTemporaryDir dir;
    const QString path = dir.path() + u'/' + shareCardFileName(QStringLiteral("t1"));
    writeBytes(path, "earlier");
    // Without the owner's write bit no entry can be created or renamed in the folder, while its
    // files can still be read for the final check.
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
    {
        const PermissionBitsCount bits;
        if (!bits.ok()) {
            // GTEST_SKIP returns at once, so the permissions are given back first; otherwise the
            // temporary folder could not delete its contents.
            QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            GTEST_SKIP() << "permission bits do not stop this process (root that cannot give up its override)";
        }
        // An EXPECT, not an ASSERT, so that a failure still reaches the line that restores the
        // permissions.
        EXPECT_FALSE(writeShareCard(smallCard(), QStringLiteral("t1"), dir.path()));
    }
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(bytesOf(path), "earlier");
}

// Percent escapes are decoded in the URL form, so %20 becomes a space. A scheme other than file,
// or an empty answer, gives an empty path.
TEST(ShareActions, DialogAnswersWithOrWithoutScheme)
{
    EXPECT_EQ(ShareActions::localPathFromDialog(QStringLiteral("/dir/name.png")), "/dir/name.png");
    EXPECT_EQ(ShareActions::localPathFromDialog(QStringLiteral("file:///dir/name.png")), "/dir/name.png");
    EXPECT_EQ(ShareActions::localPathFromDialog(QStringLiteral("file:///dir/a%20b.png")), "/dir/a b.png");
    EXPECT_EQ(ShareActions::localPathFromDialog(QStringLiteral("https://example.com/x.png")), "");
    EXPECT_EQ(ShareActions::localPathFromDialog(QString()), "");
}

TEST(ShareActions, SaveACopyAsksBeforeReplacing)
{
    using O = ShareActions::SaveOutcome;
    QTemporaryDir dir;
    const QString source = dir.path() + QStringLiteral("/card.png");
    const QByteArray card = encodeShareCardPng(smallCard());
    writeBytes(source, card);
    const QString target = dir.path() + QStringLiteral("/copy.png");

    // Nothing exists at the target yet, so the copy goes through without permission to replace.
    EXPECT_EQ(ShareActions::saveCopy(source, target, false), O::saved);  // the bare path of Qt's dialog
    EXPECT_EQ(bytesOf(target), card);

    writeBytes(target, "mine");
    const QString url = QUrl::fromLocalFile(target).toString();
    // The same target as a URL must be recognised as the existing file, and the question has to
    // come back before anything is written.
    EXPECT_EQ(ShareActions::saveCopy(source, url, false), O::needsReplaceConfirmation);
    EXPECT_EQ(bytesOf(target), "mine");
    EXPECT_EQ(ShareActions::saveCopy(source, url, true), O::saved);
    EXPECT_EQ(bytesOf(target), card);

    EXPECT_EQ(ShareActions::saveCopy(source, source, true), O::saved);  // onto itself: unchanged
    EXPECT_EQ(bytesOf(source), card);
    EXPECT_EQ(ShareActions::saveCopy(source, dir.path(), true), O::failed);  // a folder
    // Permission to replace is given here, yet a missing source must not cost the user the
    // existing target.
    EXPECT_EQ(ShareActions::saveCopy(dir.path() + QStringLiteral("/gone.png"), target, true), O::failed);
    EXPECT_EQ(bytesOf(target), card);
    EXPECT_EQ(ShareActions::saveCopy(source, dir.path() + QStringLiteral("/no/such/dir/x.png"), false), O::failed);
}

TEST(ShareActions, OpenHandsTheFileToTheDesktop)
{
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    EXPECT_TRUE(ShareActions::open(QStringLiteral("/c/share/skerry-t1-trip-card.png")));
    ASSERT_EQ(catcher.urls.size(), 1);
    EXPECT_EQ(catcher.urls[0], QUrl::fromLocalFile(QStringLiteral("/c/share/skerry-t1-trip-card.png")));
    // The handler is removed while the catcher is still alive, and the next call then shows the
    // result with nobody to take the URL.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    EXPECT_FALSE(ShareActions::open(QStringLiteral("/c/x.gpx")));  // offscreen: no desktop to take it
}

TEST(ShareActions, CopyGivesImageOrPathWithTheUriList)
{
    QTemporaryDir dir;
    const QString png = dir.path() + QStringLiteral("/skerry-t1-trip-card.png");
    writeBytes(png, encodeShareCardPng(smallCard()));
    const QString gpx = dir.path() + QStringLiteral("/skerry-walk.gpx");
    writeBytes(gpx, "<gpx/>");

    QClipboard* clipboard = QGuiApplication::clipboard();
    ASSERT_TRUE(ShareActions::copyToClipboard(png));
    const QMimeData* image = clipboard->mimeData();
    ASSERT_TRUE(image);
    EXPECT_TRUE(image->hasImage());
    EXPECT_EQ(image->urls(), QList<QUrl>{QUrl::fromLocalFile(png)});

    ASSERT_TRUE(ShareActions::copyToClipboard(gpx));
    // Fetched again after the second copy, because the clipboard owns its data and the earlier
    // pointer may no longer be valid.
    const QMimeData* text = clipboard->mimeData();
    EXPECT_FALSE(text->hasImage());
    EXPECT_EQ(text->text(), gpx);
    EXPECT_EQ(text->urls(), QList<QUrl>{QUrl::fromLocalFile(gpx)});

    // An unreadable file leaves the clipboard as it was.
    EXPECT_FALSE(ShareActions::copyToClipboard(dir.path() + QStringLiteral("/gone.png")));
    // Both kinds of file are tried, as images and other files put different content on the
    // clipboard.
    EXPECT_FALSE(ShareActions::copyToClipboard(dir.path() + QStringLiteral("/gone.gpx")));
    EXPECT_EQ(clipboard->mimeData()->text(), gpx);
}

#include "ShareFilesTest.moc"

TEST(ShareCardFile, AWriteThatFailsAtAnyStepKeepsTheEarlierCardOrCopy)
{
    QTemporaryDir dir;
    const QString card = dir.path() + u'/' + shareCardFileName(QStringLiteral("t1"));
    const QString source = dir.path() + QStringLiteral("/source.png");
    const QString copy = dir.path() + QStringLiteral("/copy.png");
    const QByteArray png = encodeShareCardPng(smallCard());
    writeBytes(source, png);
    // The card and the copy, each over a file of the same name: true when the write said it wrote.
    struct Kind {
        const char* what;
        QString path;
        std::function<bool()> write;
    };
    const Kind kinds[] = {
        {"share card", card, [&] { return bool(writeShareCard(smallCard(), QStringLiteral("t1"), dir.path())); }},
        {"save a copy", copy, [&] { return ShareActions::saveCopy(source, copy, true) == ShareActions::SaveOutcome::saved; }},
    };
    // Exactly three names, hidden ones included, so a temporary file left behind by a failed write
    // shows up.
    const auto onlyOurFiles = [&] {
        QStringList names = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        names.sort();
        QStringList expected{QFileInfo(card).fileName(), "copy.png", "source.png"};
        expected.sort();
        return names == expected;
    };
    using S = WholeFile::Step;
    for (const Kind& k : kinds) {
        for (const S step : {S::open, S::write, S::sync, S::close, S::rename}) {
            SCOPED_TRACE(std::string(k.what) + ", " + stepName(step));
            // Both targets are rewritten for every step, so each case starts from known content
            // and the folder check finds all its files.
            writeBytes(card, "earlier card");
            writeBytes(copy, "mine");
            const QByteArray earlier = bytesOf(k.path);
            DiagLines log;
            {
                InjectedFault fault(step, EIO, k.path);
                EXPECT_FALSE(k.write());
                // One hit proves that the write reached this step on this path; without it, a
                // failure for some other reason would pass as the injected one.
                EXPECT_EQ(fault.hits(), 1);
            }
            // Read after the fault's scope has ended, so the check itself cannot run into it.
            EXPECT_EQ(bytesOf(k.path), earlier);
            EXPECT_TRUE(log.any(std::strerror(EIO))) << log.text();
            EXPECT_TRUE(onlyOurFiles());
        }
        // The card is a small write: the size that a buffered writer loses at its flush.
        SCOPED_TRACE(std::string(k.what) + ", a file-size limit");
        writeBytes(card, "earlier card");
        writeBytes(copy, "mine");
        const QByteArray earlier = bytesOf(k.path);
        // A PNG of 64 bytes or fewer would fit under the limit and the write would rightly
        // succeed, proving nothing.
        ASSERT_GT(png.size(), 64);
        EXPECT_EQ(underFileSizeLimit(
                      64, [&] { return k.write() ? 1 : 0; }, dir.path()),
                  0);
        EXPECT_EQ(bytesOf(k.path), earlier);
        EXPECT_TRUE(onlyOurFiles());
    }
}
