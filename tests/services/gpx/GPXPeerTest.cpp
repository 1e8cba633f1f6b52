// Peer checks: every file we write validates against the GPX 1.1 schema and reads in gpsbabel as the
// same points and times; what gpsbabel writes from GPX 1.0 and 1.1 input, we read as the original.
#include "GPXExportCases.h"
#include "GPXTestSupport.h"

#include "model/ISO8601Formatter.h"
#include "services/GPXExport.h"
#include "services/GPXImport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <cmath>

using namespace gpxtest;

namespace {

const QString schema = schemaPath(QStringLiteral("gpx11.xsd"));

// What the comparison needs of a trip and no more, kept apart from QSTrip so that the reading
// below does not pass through the importer under test.
struct PeerTrip {
    QString kind;
    QString name;
    QList<QSSegment> segments;
};

// An independent reading of a GPX file (Qt's stream reader), enough for gpsbabel's own output.
QList<PeerTrip> readWithQt(const QByteArray& data)
{
    // The trip being filled is the last in the list, and its last segment takes the points. This
    // needs a file in which points stand inside a route or a track segment, as in gpsbabel's
    // output.
    QList<PeerTrip> trips;
    QXmlStreamReader xml(data);
    // The names of the open elements around the current position, outermost first.
    QStringList path;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QString name = xml.name().toString();
            // A route gets its one segment at once, since GPX has no element for it; a track
            // starts with none and gains one at each trkseg.
            if (name == u"trk" || name == u"rte")
                trips.append(PeerTrip{name == u"trk" ? "track" : "route", QString(),
                                      name == u"rte" ? QList<QSSegment>{QSSegment()} : QList<QSSegment>()});
            else if (name == u"trkseg")
                trips.last().segments.append(QSSegment());
            else if (name == u"trkpt" || name == u"rtept")
                trips.last().segments.last().append(QSTripPoint{
                    xml.attributes().value("lat").toDouble(), xml.attributes().value("lon").toDouble(), {}, {}});
            else if (!trips.isEmpty() && !path.isEmpty()) {
                // The current element is not on the path yet, so the last entry is its parent.
                // That tells a trip's own name from the name of a point or a waypoint.
                const QString parent = path.last();
                if (name == u"name" && (parent == u"trk" || parent == u"rte"))
                    trips.last().name = xml.readElementText();
                else if (name == u"ele" && (parent == u"trkpt" || parent == u"rtept"))
                    trips.last().segments.last().last().ele = xml.readElementText().toDouble();
                else if (name == u"time" && (parent == u"trkpt" || parent == u"rtept"))
                    trips.last().segments.last().last().time = xml.readElementText();
            }
            // readElementText() has moved on to the closing tag, which the loop will not see
            // again. Such an element must not be put on the path, or nothing would take it off:
            // after the name of a trk, the path still ends in trk.
            if (xml.isStartElement())
                path.append(name);
        } else if (xml.isEndElement()) {
            path.removeLast();
        }
    }
    // atEnd() is also true after an error, and the loop then ends with the trips read so far.
    // Without this check a broken file could pass for a short one.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return trips;
}

// Turns a written time into seconds, so that 09:30+01:00 and 08:30Z compare as equal. An absent
// time gives none; an unreadable one gives none too, but is recorded as a failure.
std::optional<double> instant(const std::optional<QString>& time)
{
    if (!time)
        return std::nullopt;
    const auto moment = ISO8601Formatter::read(QStringView(*time));
    EXPECT_TRUE(moment) << time->toStdString();
    return moment ? std::optional(moment->secondsSince1970) : std::nullopt;
}

// Same points: coordinates to gpsbabel's nine decimals, elevations to its three, the same instants.
void expectSamePoints(const QList<QSSegment>& a, const QList<QSSegment>& b, double eleTolerance)
{
    // In a helper, ASSERT leaves just this function, and the calling test goes on. Here it keeps
    // the indexes below within both lists.
    ASSERT_EQ(a.size(), b.size());
    for (qsizetype s = 0; s < a.size(); ++s) {
        ASSERT_EQ(a[s].size(), b[s].size()) << "segment " << s;
        for (qsizetype i = 0; i < a[s].size(); ++i) {
            const QSTripPoint &p = a[s][i], &q = b[s][i];
            // Rounding to nine decimals moves a value by up to 5e-10; the small rest allows for
            // the error of the subtraction itself.
            EXPECT_NEAR(p.lat, q.lat, 6e-10) << s << "/" << i;
            EXPECT_NEAR(p.lon, q.lon, 6e-10) << s << "/" << i;
            // Presence is compared first, so an elevation lost on one side is a failure although
            // the values are then not compared.
            EXPECT_EQ(p.ele.has_value(), q.ele.has_value()) << s << "/" << i;
            if (p.ele && q.ele) {
                EXPECT_NEAR(*p.ele, *q.ele, eleTolerance) << s << "/" << i;
            }
            // An empty time text counts as no time. Passed on as it is, instant() would try to
            // read it and report a failure.
            const auto emptyIsNone = [](const PointTime& t) {
                return t && !(*t).isEmpty() ? std::optional<QString>(*t) : std::nullopt;
            };
            EXPECT_EQ(instant(emptyIsNone(p.time)), instant(emptyIsNone(q.time))) << s << "/" << i;
        }
    }
}

}  // namespace

// Takes each export case through the chain of writing, schema validation, conversion by gpsbabel
// and reading with Qt, then compares the points with the trip it started from. Our own importer
// has no part in it, so an error that writer and reader share cannot cancel itself out.
TEST(GPXPeer, ExportedFilesValidateAndReadInGpsbabel)
{
    if (!haveTool("xmllint") || !haveTool("gpsbabel"))
        GTEST_SKIP() << "xmllint or gpsbabel is not installed";
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    for (const ExportCase& c : exportCases()) {
        SCOPED_TRACE(c.name.toStdString());
        const std::optional<QUrl> url = exportGPX(c.trip, c.name);
        ASSERT_TRUE(url);
        const QString file = url->toLocalFile();

        const ToolResult lint = runTool("xmllint", {"--nonet", "--noout", "--schema", schema, file});
        EXPECT_EQ(lint.exitCode, 0) << lint.err.toStdString();

        const QString converted = out.filePath("gpsbabel.gpx");
        const ToolResult babel = runTool("gpsbabel", {"-i", "gpx", "-f", file, "-o", "gpx,gpxver=1.1", "-F", converted});
        // Has to end the test: the output path is the same for all cases, and after a failed run
        // the file of the case before could still be there.
        ASSERT_EQ(babel.exitCode, 0) << babel.err.toStdString();
        const QList<PeerTrip> trips = readWithQt(readFile(converted));

        // Empty segments are left out of the expectation, since the written file is not to contain
        // them.
        QList<QSSegment> kept;
        for (const QSSegment& s : c.trip.segments)
            if (!s.isEmpty())
                kept.append(s);
        // Each kept segment of a route is written as a route of its own, all under the same name,
        // so trip r is compared with segment r alone. A track stays one trip with all its
        // segments. The tolerance of 5e-4 is half a unit of the third decimal.
        if (c.trip.kind == u"route") {
            ASSERT_EQ(trips.size(), kept.size());
            for (qsizetype r = 0; r < trips.size(); ++r) {
                EXPECT_EQ(trips[r].kind, "route");
                EXPECT_EQ(trips[r].name, c.name);
                expectSamePoints(trips[r].segments, {kept[r]}, 5e-4);
            }
        } else {
            ASSERT_EQ(trips.size(), 1);
            EXPECT_EQ(trips[0].kind, "track");
            EXPECT_EQ(trips[0].name, c.name);
            expectSamePoints(trips[0].segments, kept, 5e-4);
        }
    }
}

// Imports a file directly and again after gpsbabel has rewritten it; both have to give the same
// trips, places and summary flags. Unlike the export test, it passes no gpxver, so the version of
// the output is left to gpsbabel.
TEST(GPXPeer, ImportsWhatGpsbabelWritesFromGpx10And11)
{
    SKIP_WITHOUT_GPX_CORPUS();
    if (!haveTool("gpsbabel"))
        GTEST_SKIP() << "gpsbabel is not installed";
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    const struct {
        const char* input;
        const char* writtenVersion;
    } cases[] = {
        {"GPSBabel__gpsbabel__reference_gpxpassthrough10.gpx", "1.0"},
        {"tkrajina__gpxpy__test_files_korita-zbevnica.gpx", "1.0"},
        {"GPSBabel__gpsbabel__reference_gpxpassthrough11.gpx", "1.1"},
        {"georust__gpx__tests_fixtures_garmin_with_extensions.gpx", "1.1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        const QString converted = out.filePath(QString::fromLatin1(c.input));
        const ToolResult babel = runTool("gpsbabel", {"-i", "gpx", "-f", corpusPath(c.input), "-o", "gpx", "-F", converted});
        ASSERT_EQ(babel.exitCode, 0) << babel.err.toStdString();
        const QByteArray written = readFile(converted);
        ASSERT_TRUE(written.contains(QByteArray("version=\"") + c.writtenVersion + "\""));

        const auto original = importGPX(readFile(corpusPath(c.input)));
        const auto viaBabel = importGPX(written);
        ASSERT_TRUE(original && viaBabel);
        // gpsbabel writes routes before tracks; compare each kind in its own order.
        for (const char* kind : {"route", "track"}) {
            // Pointers into the two bundles, which outlive this loop and are not changed in it, so
            // no trip is copied.
            QList<const QSTrip*> a, b;
            for (const QSTrip& t : original->trips)
                if (t.kind == kind)
                    a.append(&t);
            for (const QSTrip& t : viaBabel->trips)
                if (t.kind == kind)
                    b.append(&t);
            ASSERT_EQ(a.size(), b.size()) << kind;
            for (qsizetype i = 0; i < a.size(); ++i) {
                EXPECT_EQ(a[i]->name, b[i]->name) << kind << " " << i;
                // A little wider than the 5e-4 that rounding to three decimals can cost.
                expectSamePoints(a[i]->segments, b[i]->segments, 6e-4);
            }
        }
        ASSERT_EQ(original->places.size(), viaBabel->places.size());
        for (qsizetype i = 0; i < original->places.size(); ++i) {
            const QSPlace &p = original->places[i], &q = viaBabel->places[i];
            EXPECT_EQ(p.name, q.name);
            EXPECT_NEAR(p.lat, q.lat, 6e-10);
            EXPECT_NEAR(p.lon, q.lon, 6e-10);
        }
        EXPECT_EQ(original->summary.hasTime, viaBabel->summary.hasTime);
        EXPECT_EQ(original->summary.hasElevation, viaBabel->summary.hasElevation);
    }
}

// Every corpus file and every fixture, imported and written again trip by trip: each written file
// is valid GPX 1.1, and gpsbabel reads from them as many points as the import holds.
TEST(GPXPeer, RoundTripOfCorpusAndFixturesValidatesAndKeepsEveryPoint)
{
    if (!haveTool("xmllint") || !haveTool("gpsbabel"))
        GTEST_SKIP() << "xmllint or gpsbabel is not installed";
    // The manifest stands for the whole corpus: if it is not there, the test is skipped instead of
    // failing on the number of files.
    if (!QFileInfo::exists(corpusPath("MANIFEST.tsv")))
        GTEST_SKIP() << "the shared GPX corpus (../shared/gpx-corpus) is missing";
    QStringList inputs;
    for (const QString& name : QDir(corpusPath(QString())).entryList({"*.gpx"}, QDir::Files))
        inputs << corpusPath(name);
    for (const QString& name : QDir(fixturePath(QString())).entryList({"*.gpx"}, QDir::Files))
        inputs << fixturePath(name);
    // With an empty listing the loop below would have nothing to do and nothing to complain about.
    ASSERT_GE(inputs.size(), 40);

    int roundTrips = 0;
    for (const QString& input : inputs) {
        SCOPED_TRACE(input.toStdString());
        const std::optional<GPXImportBundle> bundle = importGPX(readFile(input));
        // Files that are refused, such as the doctype fixture, and files without a trip have
        // nothing to write back. The count at the end makes sure that enough others remain.
        if (!bundle || bundle->trips.isEmpty())
            continue;
        QTemporaryDir out;
        ASSERT_TRUE(out.isValid());
        QStringList written, babelInput;
        int points = 0;
        for (const QSTrip& trip : bundle->trips) {
            const std::optional<QString> document = gpxDocument(trip, trip.name);
            ASSERT_TRUE(document);
            // The number of files written so far serves as the name: trip-0, trip-1 and so on, in
            // a directory made afresh for each input.
            const QString file = out.filePath(QStringLiteral("trip-%1.gpx").arg(written.size()));
            QFile f(file);
            const QByteArray bytes = document->toUtf8();
            ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
            // The tools open the file by its path, so it has to be written out in full before they
            // run.
            f.close();
            written << file;
            // gpsbabel takes several inputs in one run and puts them all into one output, so a
            // single conversion covers the whole bundle.
            babelInput << "-f" << file;
            for (const QSSegment& s : trip.segments)
                points += int(s.size());
        }
        const ToolResult lint = runTool("xmllint", QStringList{"--nonet", "--noout", "--schema", schema} + written);
        EXPECT_EQ(lint.exitCode, 0) << lint.err.toStdString();

        const QString converted = out.filePath("gpsbabel.gpx");
        const ToolResult babel = runTool("gpsbabel", QStringList{"-i", "gpx"} + babelInput + QStringList{"-o", "gpx", "-F", converted});
        ASSERT_EQ(babel.exitCode, 0) << babel.err.toStdString();
        int babelPoints = 0;
        for (const PeerTrip& t : readWithQt(readFile(converted)))
            for (const QSSegment& s : t.segments)
                babelPoints += int(s.size());
        // The trips arrive merged, with routes moved before tracks, so totals are compared and not
        // positions. Two trips of 3 and 5 points have to give 8, however gpsbabel arranges them.
        EXPECT_EQ(babelPoints, points);
        ++roundTrips;
    }
    EXPECT_GE(roundTrips, 30);
}
