// Every file of the shared outside corpus, imported. The corpus manifest gives the raw element
// counts of each file; the table below names every file where the import rules give something
// else, with the rule and the reason.
#include "GPXTestSupport.h"

#include "services/GPXImport.h"

#include <QHash>
#include <QStringList>
#include <gtest/gtest.h>

using namespace gpxtest;

namespace {

// A default Counts{} stands for a file that was read but left nothing to keep, which is different
// from no Counts at all.
struct Counts {
    int tracks = 0, routes = 0, segments = 0, points = 0, places = 0;
    bool hasElevation = false, hasTime = false;
    bool operator==(const Counts&) const = default;
};

// Both sides of the comparison go through this text, so a failing file shows every number of both
// at once instead of a bare "not equal".
std::string describe(const std::optional<Counts>& c)
{
    if (!c)
        return "invalid";
    // Each arg() fills the lowest marker still open, so the order of the calls must follow %1 to
    // %7. The two flags print as 0 or 1.
    return QStringLiteral("tracks %1 routes %2 segments %3 points %4 places %5 ele %6 time %7")
        .arg(c->tracks)
        .arg(c->routes)
        .arg(c->segments)
        .arg(c->points)
        .arg(c->places)
        .arg(c->hasElevation)
        .arg(c->hasTime)
        .toStdString();
}

// Where the import differs from the manifest's raw counts. `counts` nothing means: refused as invalid.
struct Exception {
    // Must equal the manifest's "file" column exactly, since it is the lookup key; an entry that
    // matches no row fails the last check of the test.
    const char* file;
    std::optional<Counts> counts;
    const char* rule;
};

// The numbers follow the order of Counts: tracks, routes, segments, points, places, elevation,
// time. In the gpx1.0 entry both tracks go and two routes stay, so it reads 0 tracks, 2 routes,
// and 2 segments, one for each route.
const Exception exceptions[] = {
    {"openstreetmap__openstreetmap-website__test_gpx_fixtures_d.gpx", std::nullopt,
     "not XML (gzip bytes): any parser error makes the file invalid"},
    {"GPSBabel__gpsbabel__reference_gc_GCGCA8_nasty.gpx", Counts{},
     "the one waypoint's time has no zone, so it does not read as a time and the waypoint is "
     "dropped; nothing is left (no data)"},
    {"OpenTracksApp__OpenTracks__src_androidTest_res_raw_legacy_gpx_pause_resume.gpx",
     Counts{1, 0, 1, 4, 2, true, true},
     "the pause/resume markers at lat 100 and 200 are outside the latitude limit and dropped"},
    {"placemark__togeojson__test_data_bad.gpx", Counts{},
     "every point and waypoint has an unreadable lat/lon (\"undefined\", \"x\"), so each is "
     "dropped, the track and the route disappear with them, and nothing is left (no data)"},
    {"tkrajina__gpxpy__test_files_gpx1.0_with_all_fields.gpx", Counts{0, 2, 2, 5, 2, true, true},
     "the only track point's time has no zone and is dropped, so its track disappears; the "
     "second track has no points at all"},
    {"tkrajina__gpxpy__test_files_gpx1.1_with_all_fields.gpx", Counts{0, 2, 2, 5, 2, true, true},
     "as the 1.0 file: the track point's time has no zone, and the other track is empty"},
    {"tkrajina__gpxpy__test_files_korita-zbevnica.gpx", Counts{3, 0, 3, 871, 2, true, true},
     "the first track holds only an empty segment: segments are never empty, and a track "
     "without points disappears"},
    {"tkrajina__gpxpy__test_files_validation_gpx11.gpx", Counts{1, 2, 3, 6, 2, true, true},
     "the empty segment is not kept, and the second track (only an empty link) disappears"},
};

// The expected import of a manifest row: every trk and rte a trip, every rte one segment, every
// wpt a place.
std::optional<Counts> fromManifest(const QHash<QString, QString>& row)
{
    // Such a file has no counts to compare, so the only outcome that fits is a refusal as invalid.
    if (row["gpx_version"] == "unparsed")
        return std::nullopt;
    // A missing column or a text that is no number gives 0 here without complaint, so a renamed
    // manifest column shows up as wrong counts, not as an error of its own.
    const auto n = [&](const char* key) { return row[key].toInt(); };
    Counts c;
    c.tracks = n("tracks");
    c.routes = n("routes");
    // A route has no segments in GPX but is imported as one, so a file with 2 track segments and 1
    // route is expected to give 3.
    c.segments = n("track_segments") + n("routes");
    c.points = n("track_points") + n("route_points");
    c.places = n("waypoints");
    c.hasElevation = n("points_with_ele") > 0;
    c.hasTime = n("points_with_time") > 0;
    return c;
}

}  // namespace

TEST(GPXCorpus, EveryFileImportsAsTheManifestSaysOrAsTheTableExplains)
{
    SKIP_WITHOUT_GPX_CORPUS();
    const QByteArray manifest = readFile(corpusPath("MANIFEST.tsv"));
    // Without this stop, an empty read would leave no header line for first() below.
    ASSERT_FALSE(manifest.isEmpty());
    const QStringList lines = QString::fromUtf8(manifest).split(u'\n', Qt::SkipEmptyParts);
    const QStringList header = lines.first().split(u'\t');

    // Also a checklist: each entry is taken out when its file has been compared, so whatever
    // remains at the end was never used. The pointers lead into the static table and stay valid.
    QHash<QString, const Exception*> byFile;
    for (const Exception& e : exceptions)
        byFile.insert(QString::fromLatin1(e.file), &e);

    int files = 0;
    for (const QString& line : lines.mid(1)) {
        // Empty fields are kept here, unlike empty lines above, because a dropped one would shift
        // every later value under the wrong header.
        const QStringList fields = line.split(u'\t');
        QHash<QString, QString> row;
        for (qsizetype i = 0; i < header.size() && i < fields.size(); ++i)
            row.insert(header[i], fields[i]);
        const QString file = row["file"];
        SCOPED_TRACE(file.toStdString());
        const QByteArray data = readFile(corpusPath(file));
        ASSERT_FALSE(data.isEmpty());
        ++files;

        const auto outcome = importGPXOrError(data);
        // The file read in pieces gives what its bytes parsed in one call give.
        EXPECT_TRUE(sameOutcome(importGPXFile(corpusPath(file)), outcome)) << "read from the file";
        // Stays empty for every error other than noData, and so is described as "invalid".
        std::optional<Counts> got;
        if (const auto* bundle = std::get_if<GPXImportBundle>(&outcome)) {
            const GPXImportSummary& s = bundle->summary;
            got = Counts{s.tracks, s.routes, s.segments, s.points, s.places, s.hasElevation, s.hasTime};
        } else if (std::get<GPXImportError>(outcome) == GPXImportError::noData) {
            // Having no data is not a refusal: it is compared as all zeros, matching the Counts{}
            // entries of the table.
            got = Counts{};
        }

        // Null when the file has no entry; then the manifest's own counts apply.
        const Exception* exception = byFile.value(file);
        const std::optional<Counts> expected = exception ? exception->counts : fromManifest(row);
        EXPECT_EQ(describe(got), describe(expected)) << (exception ? exception->rule : "manifest counts");
        byFile.remove(file);
    }
    // Catches a manifest that was cut short, which the loop alone would pass.
    EXPECT_EQ(files, 40);
    EXPECT_TRUE(byFile.isEmpty()) << "exceptions for files not in the manifest";
}
