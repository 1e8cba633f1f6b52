/*
 * Checks the GPX export from its smallest parts up to the file on disk. The lower tests compare
 * the text of numbers, times, names and single points with fixed strings, and whole documents with
 * golden files. The upper ones call exportGPX and look at what lies in the export folder
 * afterwards: name, content, permissions and leftovers. That folder is shared by these tests and
 * can outlive a run, so each test uses a trip name of its own, and some first remove what an
 * earlier run may have left.
 */
#include "GPXExportCases.h"
#include "GPXTestSupport.h"
#include "DiagLines.h"
#include "WriteFaults.h"

#include "services/GPXExport.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <limits>
#include <sys/stat.h>

using namespace gpxtest;

TEST(GPXExport, DocumentMatchesGoldenFiles)
{
    for (const ExportCase& c : exportCases()) {
        // Cases without a golden file are larger trips meant for other checks.
        if (!c.golden)
            continue;
        const std::optional<QString> document = gpxDocument(c.trip, c.name);
        ASSERT_TRUE(document) << c.golden;
        // Compared as UTF-8 bytes, so a change in white space or line ends fails too.
        EXPECT_EQ(document->toUtf8().toStdString(),
                  readFile(QStringLiteral(FELLMARK_SOURCE_DIR "/tests/services/gpx/golden/") + c.golden)
                      .toStdString())
            << c.golden;
    }
}

// Covers a trip with no segments and one whose segments are all empty, the latter as both track
// and route. exportGPX must refuse as well and leave no file under the name the trip would get.
TEST(GPXExport, NothingToWriteWithoutPoints)
{
    QSTrip trip;
    trip.kind = "track";
    EXPECT_FALSE(gpxDocument(trip, u"x"));
    trip.segments = {{}, {}};
    EXPECT_FALSE(gpxDocument(trip, u"x"));
    trip.kind = "route";
    EXPECT_FALSE(gpxDocument(trip, u"x"));
    EXPECT_FALSE(exportGPX(trip, "Empty"));
    EXPECT_FALSE(QFileInfo::exists(gpxExportDirectory() + "/skerry-empty.gpx"));
}

// Absent elevation and absent or empty time leave out their elements, and a point with neither
// closes itself. An elevation of 0.0 is a real value and is written. Longitude 180 comes out as
// -180.0, the same meridian, because GPX allows -180 but not +180.
TEST(GPXExport, PointElementForms)
{
    const struct {
        QSTripPoint point;
        const char* expected;
    } cases[] = {
        {{46, 9.5, std::nullopt, std::nullopt}, R"(<rtept lat="46.0" lon="9.5"/>)"},
        {{46, 9.5, 1842.0, std::nullopt}, R"(<rtept lat="46.0" lon="9.5"><ele>1842.0</ele></rtept>)"},
        {{46, 9.5, std::nullopt, QString("")}, R"(<rtept lat="46.0" lon="9.5"/>)"},
        {{46, 9.5, 0.0, QString("2026-09-05T09:00:00Z")},
         R"(<rtept lat="46.0" lon="9.5"><ele>0.0</ele><time>2026-09-05T09:00:00Z</time></rtept>)"},
        {{-90, 180, std::nullopt, std::nullopt}, R"(<rtept lat="-90.0" lon="-180.0"/>)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gpxPointElement(c.point, u"rtept").toStdString(), c.expected);
}

// Every time is written as its instant in UTC, whole seconds, "Z"; one without such a form is left
// out (the point stays).
TEST(GPXExport, TimesAreWrittenAsUtcInstantsOrLeftOut)
{
    // The offset is subtracted to reach UTC, which may cross a day or a year: 08:30 at +23:59 is
    // 08:31 the day before, and 23:59:59.999 at -00:01 is 00:00:59.999 on New Year's Day, cut to
    // 00:00:59. The year limits are judged after this shift, so a stored year of 0001 or 9999 can
    // still fall outside.
    const struct {
        const char* stored;
        const char* written;  ///< nullptr: no time element
    } cases[] = {
        {"2026-09-05T09:00:00Z", "2026-09-05T09:00:00Z"},
        {"2024-05-01T08:30:00+0200", "2024-05-01T06:30:00Z"},
        {"2024-05-01T08:30:00+23:59", "2024-04-30T08:31:00Z"},
        {"2024-05-01T08:30:00-14:30", "2024-05-01T23:00:00Z"},
        {"2024-12-31T23:59:59.999-00:01", "2025-01-01T00:00:59Z"},
        {"2024-05-01T08:30:00.75Z", "2024-05-01T08:30:00Z"},  // towards the past
        {"0001-01-01T00:00:00Z", "0001-01-01T00:00:00Z"},
        {"9999-12-31T23:59:59Z", "9999-12-31T23:59:59Z"},
        {"0000-06-01T12:00:00Z", nullptr},
        {"0001-01-01T00:30:00+01:00", nullptr},  // falls in the year 0000
        {"9999-12-31T23:30:00-01:00", nullptr},  // falls in the year 10000
        {"<&>", nullptr},
        {"2024-05-01 08:30:00Z", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        const QSTripPoint p{46, 9.5, std::nullopt, QString::fromLatin1(c.stored)};
        const std::string expected = c.written
                                         ? QStringLiteral(R"(<trkpt lat="46.0" lon="9.5"><time>%1</time></trkpt>)").arg(c.written).toStdString()
                                         : R"(<trkpt lat="46.0" lon="9.5"/>)";
        EXPECT_EQ(gpxPointElement(p, u"trkpt").toStdString(), expected) << c.stored;
    }
}

// A number that is not finite has no GPX form: no document, no file, a failure result.
TEST(GPXExport, NonFiniteNumbersAreRefused)
{
    const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
    const QSTripPoint good{46.5, 9.8, 1800.0, QString("2026-09-05T09:00:00Z")};
    // One bad value in each place a number can stand: latitude, longitude and elevation.
    const QSTripPoint bad[] = {{nan, 9.8, {}, {}}, {46.5, -inf, {}, {}}, {46.5, 9.8, inf, {}}};
    // A leftover would make the existence check below fail although nothing was written.
    QFile::remove(gpxExportDirectory() + "/skerry-not-finite.gpx");  // from an earlier run
    for (const char* kind : {"track", "route"}) {
        for (const QSTripPoint& p : bad) {
            SCOPED_TRACE(kind);
            EXPECT_TRUE(gpxPointElement(p, u"trkpt").isEmpty());
            // The bad point sits between good ones in the second segment, so a refusal shows that
            // one such point stops the whole document and is not merely skipped.
            const QSTrip trip = makeTrip(kind, {{good}, {good, p, good}});
            EXPECT_FALSE(gpxDocument(trip, u"Broken"));
            EXPECT_FALSE(exportGPX(trip, "Not finite"));
            EXPECT_FALSE(QFileInfo::exists(gpxExportDirectory() + "/skerry-not-finite.gpx"));
        }
    }
}

TEST(GPXExport, ControlCharactersInNamesAreDropped)
{
    // U+0001, U+001B and U+FFFF are not allowed in XML 1.0 even as character references, so
    // escaping cannot save them. Tab and line feed are allowed and stay.
    EXPECT_EQ(gpxEscaped(u"Ridge\u0001\u001b walk\uFFFF\tend\n").toStdString(), "Ridge walk\tend\n");
}

// Shortest round-trip digits, always with a fraction, never an exponent (xsd:decimal has none).
TEST(GPXExport, NumberForm)
{
    const struct {
        double value;
        // Null where the exact text is not compared: 5e-324 written without an exponent has more
        // than 320 zeros after the point. The two checks at the end of the loop still apply to it.
        const char* text;
    } cases[] = {
        {46.0, "46.0"},
        {46.497, "46.497"},
        {-9.85, "-9.85"},
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {1e-05, "0.00001"},
        {0.0001, "0.0001"},
        {0.000091697, "0.000091697"},
        {0.1 + 0.2, "0.30000000000000004"},
        {179.99999999999997, "179.99999999999997"},
        {12000, "12000.0"},
        {1e16, "10000000000000000.0"},
        {5e-324, nullptr},
    };
    for (const auto& c : cases) {
        const QString text = gpxNumberText(c.value);
        if (c.text) {
            EXPECT_EQ(text.toStdString(), c.text);
        }
        EXPECT_FALSE(text.contains(u'e')) << c.value;
        // Reading the text back must give the very same double. Since -0.0 equals 0.0 here, only
        // the text comparison above notices a lost sign.
        EXPECT_EQ(text.toDouble(), c.value) << text.toStdString();
    }
}

TEST(GPXExport, FileSlug)
{
    // Sixty characters without a break, so the cut at 40 is the only thing that changes them.
    const QString sixty = QString("abcdefghij").repeated(6);
    // Runs of anything that is neither letter nor digit become one hyphen, none is left at the
    // ends, and letters are lowered, also outside ASCII. A name with nothing left gets the fixed
    // fallback. In the "ab " case, thirteen "ab-" make 39 characters and the next "a" is the
    // fortieth.
    const struct {
        QString name;
        QString slug;
    } cases[] = {
        {"  Piz Lunghin Loop! \n", "piz-lunghin-loop"},
        {"Piz---Lunghin", "piz-lunghin"},
        {"!?.,", "skerry-trip"},
        {" \t\n ", "skerry-trip"},
        {"", "skerry-trip"},
        {sixty, sixty.left(40)},
        {QString("ab ").repeated(20), QString("ab-").repeated(13) + "a"},  // cut at 40, then end hyphens go
        {QStringLiteral("Säntis 山路 ２０２４"), QStringLiteral("säntis-山路-２０２４")},
        {"../../etc/passwd", "etc-passwd"},
        {"C:\\Users\\x:y*z", "c-users-x-y-z"},
        {QStringLiteral("e\u0301t\u00E9"), QStringLiteral("e-t\u00E9")},  // a combining mark is no letter
    };
    for (const auto& c : cases)
        EXPECT_EQ(gpxFileSlug(c.name).toStdString(), c.slug.toStdString()) << c.name.toStdString();
}

TEST(GPXExport, FileNameIsSafeAndShort)
{
    // Forty user-perceived characters, each a long run of conjoining jamo: letters all, but far
    // more bytes than a file name may have.
    const QString cluster = QStringLiteral("\u1100").repeated(8) + QStringLiteral("\u1161").repeated(8);
    // Each cluster is 16 code points of 3 bytes, so forty of them come to 1920 bytes. A limit
    // counted only in visible characters would let all of that through; the limit checked here is
    // 200 bytes for the whole name.
    const QString name = gpxFileName(cluster.repeated(40) + QStringLiteral(" / x"));
    EXPECT_LE(name.toUtf8().size(), 200);
    EXPECT_TRUE(name.startsWith(QStringLiteral("skerry-\u1100")));
    EXPECT_TRUE(name.endsWith(u".gpx"));
    // The last name holds only a NUL, a direction override and a line separator, none of which may
    // reach the file name.
    for (const QString& n : {name, gpxFileName(u"../a b/c"), gpxFileName(QString(QChar(0)) + QStringLiteral("\u202E\u2028"))}) {
        // Takes off ".gpx", whose dot would fail the check below.
        const QString stem = n.chopped(4);
        // Goes by whole code points, because the halves of a surrogate pair are not letters by
        // themselves.
        for (const uint c : stem.toUcs4())
            EXPECT_TRUE(QChar::isLetterOrNumber(c) || c == '-') << n.toStdString();
    }
    EXPECT_EQ(gpxFileName(u"Piz Lunghin"), u"skerry-piz-lunghin.gpx");
}

TEST(GPXExport, WritesIntoPrivateCacheFolderAndReplaces)
{
    const ExportCase& first = exportCases().front();
    const std::optional<QUrl> url = exportGPX(first.trip, "Same Slug");
    ASSERT_TRUE(url);
    const QFileInfo file(url->toLocalFile());
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    // In a folder of the app's own cache, never loose in the shared temporary folder (the cache
    // itself may lie under that folder, as it does when HOME does).
    EXPECT_TRUE(file.absoluteFilePath().startsWith(cache + "/")) << file.absoluteFilePath().toStdString();
    // Canonical paths resolve symbolic links, so the temporary folder is recognised under another
    // spelling too.
    EXPECT_NE(file.absoluteDir().canonicalPath(), QDir(QDir::tempPath()).canonicalPath());
    EXPECT_EQ(file.fileName(), "skerry-same-slug.gpx");
    EXPECT_EQ(readFile(file.absoluteFilePath()), gpxDocument(first.trip, u"Same Slug")->toUtf8());

    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(file.absolutePath()).constData(), &st), 0);
    // The mask keeps the permission bits and drops the file type: only the owner may list, enter
    // or change the folder.
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // A folder left wider by someone else is made private again.
    ::chmod(QFile::encodeName(file.absolutePath()).constData(), 0755);
    const ExportCase& second = exportCases().back();
    // A different trip under a name with the same slug, "same-slug", so it must land on the same
    // path. The new content then proves that the file was replaced and not kept or numbered.
    const std::optional<QUrl> again = exportGPX(second.trip, "same   SLUG!");
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, *url);
    EXPECT_EQ(readFile(file.absoluteFilePath()), gpxDocument(second.trip, u"same   SLUG!")->toUtf8());
    ASSERT_EQ(::stat(QFile::encodeName(file.absolutePath()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // Hidden files are listed as well, so a temporary whose name starts with a dot would be seen.
    EXPECT_EQ(QDir(file.absolutePath()).entryList({"*same-slug*"}, QDir::Files | QDir::Hidden),
              QStringList{"skerry-same-slug.gpx"});  // no temporary left over
}

TEST(GPXExport, WriteFailureGivesNothingAndLeavesNoFile)
{
    const QString dir = gpxExportDirectory();
    // With an empty folder name, the path below would start at the root of the file system.
    ASSERT_FALSE(dir.isEmpty());
    const QString blocked = dir + "/skerry-blocked.gpx";
    // A file cannot be renamed over a folder, so the export fails although the export folder
    // itself can be written.
    ASSERT_TRUE(QDir().mkpath(blocked));  // a folder where the file should go
    EXPECT_FALSE(exportGPX(exportCases().front().trip, "Blocked"));
    EXPECT_TRUE(QFileInfo(blocked).isDir());
    EXPECT_TRUE(QDir(dir).entryList({"*skerry-blocked.gpx.*"}, QDir::Files | QDir::Hidden).isEmpty());
    // Removed so that the name is free again in the shared folder.
    QDir(blocked).removeRecursively();
}

TEST(GPXExport, AFailedWriteKeepsTheEarlierFileAndSaysWhy)
{
    const ExportCase& c = exportCases().front();
    const QString path = gpxExportDirectory() + "/" + gpxFileName(u"Failing Walk");
    // Gives every round a fresh, complete file to lose. An ASSERT inside the lambda leaves only
    // the lambda, not the test.
    const auto writeEarlier = [&] {
        QFile::remove(path);
        ASSERT_TRUE(exportGPX(c.trip, "Failing Walk"));
    };
    const auto temporaries = [&] {
        return QDir(gpxExportDirectory()).entryList({"*failing-walk*"}, QDir::Files | QDir::Hidden);
    };
    // A longer trip, whose document is more than the 4 KiB of room the limit below leaves.
    QSTrip longer = c.trip;
    // Its document also differs from the earlier one, so a partial or full overwrite would show in
    // the comparison of contents.
    longer.segments = {walk(80, 46.5, 9.8, 0)};
    // If the document fitted into 4096 bytes, the file-size limit would never be reached and the
    // last part would test nothing.
    ASSERT_GT(gpxDocument(longer, u"Failing Walk")->toUtf8().size(), 4096);

    using S = WholeFile::Step;
    // Fails each step of the write in turn, from opening to the final rename, since the earlier
    // file must survive wherever it breaks off.
    for (const S step : {S::open, S::write, S::sync, S::close, S::rename}) {
        SCOPED_TRACE(stepName(step));
        writeEarlier();
        const QByteArray earlier = readFile(path);
        DiagLines log;
        {
            // The inner block ends the fault's life before the file and the folder are looked at.
            InjectedFault fault(step, ENOSPC, "skerry-failing-walk");
            EXPECT_FALSE(exportGPX(longer, "Failing Walk"));
            // Shows that the export failed at the chosen step and not for some other reason before
            // it.
            EXPECT_EQ(fault.hits(), 1);
        }
        EXPECT_EQ(readFile(path), earlier);
        EXPECT_EQ(log.count("GPX export failed"), 1) << log.text();
        // The log must carry the system's own reason, here the text for ENOSPC, and not just the
        // fact of the failure.
        EXPECT_TRUE(log.any(std::strerror(ENOSPC))) << log.text();
        // Only the earlier file may match; a second name would be a temporary left behind.
        EXPECT_EQ(temporaries(), QStringList{"skerry-failing-walk.gpx"});
    }

    SCOPED_TRACE("a file-size limit");
    writeEarlier();
    const QByteArray earlier = readFile(path);
    // The same promise under a real limit instead of an injected error. The callback turns the
    // result into a number, and 0 means that the export reported failure.
    EXPECT_EQ(underFileSizeLimit(
                  4096, [&] { return exportGPX(longer, "Failing Walk") ? 1 : 0; }, gpxExportDirectory()),
              0);
    EXPECT_EQ(readFile(path), earlier);
    EXPECT_EQ(temporaries(), QStringList{"skerry-failing-walk.gpx"});
}
