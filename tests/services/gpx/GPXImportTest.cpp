/*
 * Checks the GPX import through its three entrances: bytes in memory, an open device and a path on
 * disk. Most cases wrap a small body in a root element with gpx(), import it and compare the
 * one-line text that picture() makes of the outcome, so collected content, an empty result and a
 * refused file are all tested by one string comparison. Where single fields matter, bundleOf()
 * hands over the bundle itself. Two small devices report a size of their own or none at all, and
 * count what the importer takes from them. No state is shared between the tests.
 */
#include "GPXTestSupport.h"

#include "model/ISO8601Formatter.h"
#include "services/GPXBuilder.h"
#include "services/GPXExport.h"
#include "services/GPXImport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <string>

using gpxtest::picture;
using gpxtest::sameOutcome;

namespace {

// Puts the body inside a complete GPX 1.1 document with a default namespace. The body is a C
// string, so it ends at its first zero byte. The result ends with the closing root tag and nothing
// after it, six bytes, which the truncation cases rely on when they cut 3 or 6 bytes off.
QByteArray gpx(const char* body)
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<gpx version=\"1.1\" creator=\"t\" xmlns=\"http://www.topografix.com/GPX/1/1\">")
           + body + "</gpx>";
}

// A refused import is recorded as a failure but does not stop the test: the caller goes on with an
// empty bundle. An index into its trips or places is valid only once their sizes are known.
GPXImportBundle bundleOf(const QByteArray& data)
{
    auto bundle = importGPX(data);
    EXPECT_TRUE(bundle.has_value());
    return bundle.value_or(GPXImportBundle{});
}

// One row of the collecting test. `expected` is in the notation of picture(): kind, quoted name
// and, for trips, the points of each segment joined by a plus, with the parts separated by bars.
// "track '' 3+2" is thus an unnamed track with segments of three and two points.
struct ContentCase {
    const char* what;
    const char* body;
    const char* expected;
};

}  // namespace

// What the collecting rules keep, drop and group, one small document each.
TEST(GPXImport, CollectsTracksRoutesAndWaypoints)
{
    // The point counts tell which points survived, so a case mixes good and bad ones. Of the six
    // points in the times case, the two with a zone, the one with an empty time and the one
    // without any remain: 4. An elevation can also cost a point: "nan" reads as a number, is not
    // finite and drops it, while "bad data" reads as no number and leaves the point without
    // elevation.
    const ContentCase cases[] = {
        {"only waypoints", R"(<wpt lat="1" lon="2"><name>A</name></wpt><wpt lat="3" lon="4"/>)",
         "place 'A' | place ''"},
        {"point limits: lat 91, lon -180.5 and ele 12001 are dropped, the bounds themselves are not",
         R"(<trk><name>L</name><trkseg><trkpt lat="91" lon="0"/><trkpt lat="0" lon="-180.5"/>
            <trkpt lat="0" lon="0"><ele>12001</ele></trkpt><trkpt lat="90" lon="-180"/>
            <trkpt lat="-90" lon="180"><ele>-12000</ele></trkpt></trkseg></trk>)",
         "track 'L' 2"},
        {"numbers that are not finite, or not numbers at all, are dropped",
         R"(<trk><trkseg><trkpt lat="NaN" lon="0"/><trkpt lat="0" lon="inf"/><trkpt lat="1e400" lon="0"/>
            <trkpt lat="0" lon="0"><ele>nan</ele></trkpt><trkpt lat="undefined" lon="x"/>
            <trkpt lat="1,5" lon="2"/><trkpt lon="2"/><trkpt lat="+1.5" lon="-2."/></trkseg></trk>)",
         "track '' 1"},
        {"an unreadable or empty ele means no elevation, the point stays",
         R"(<trk><trkseg><trkpt lat="1" lon="2"><ele>bad data</ele></trkpt><trkpt lat="1" lon="2"><ele/></trkpt></trkseg></trk>)",
         "track '' 2"},
        {"a blank inside the lat attribute drops the point; blanks around ele and time do not",
         R"(<trk><trkseg><trkpt lat=" 46.5" lon="9"/><trkpt lat="46.5" lon="9">
            <ele> 12 </ele><time>
              2024-05-01T08:30:00Z </time></trkpt></trkseg></trk>)",
         "track '' 1"},
        {"times: fractions and offsets read, a time without zone or an invalid time drops the point",
         R"(<trk><trkseg><trkpt lat="1" lon="1"><time>2024-05-01T08:30:00.5Z</time></trkpt>
            <trkpt lat="1" lon="1"><time>2024-05-01T08:30:00+01:15</time></trkpt>
            <trkpt lat="1" lon="1"><time>2024-05-01T08:30:00</time></trkpt>
            <trkpt lat="1" lon="1"><time>yesterday</time></trkpt>
            <trkpt lat="1" lon="1"><time></time></trkpt><trkpt lat="1" lon="1"/></trkseg></trk>)",
         "track '' 4"},
        {"a point's last time element is the one that counts, readable or not",
         R"(<trk><trkseg><trkpt lat="1" lon="1"><time>soon</time><time>2024-05-01T08:30:00Z</time></trkpt>
            <trkpt lat="2" lon="2"><time>2024-05-01T08:30:00Z</time><time>soon</time></trkpt>
            <trkpt lat="3" lon="3"><time>soon</time><time/></trkpt></trkseg></trk>
            <wpt lat="1" lon="1"><time>soon</time><time>2024-05-01T08:30:00Z</time></wpt>
            <wpt lat="1" lon="1"><time>2024-05-01T08:30:00Z</time><time>soon</time></wpt>)",
         "track '' 2 | place ''"},
        {"a segment whose points were all dropped disappears",
         R"(<trk><trkseg><trkpt lat="1" lon="1"/><trkpt lat="2" lon="2"/><trkpt lat="3" lon="3"/></trkseg>
            <trkseg><trkpt lat="99" lon="1"/></trkseg><trkseg/></trk>)",
         "track '' 3"},
        {"a track or route without valid points disappears",
         R"(<trk><name>gone</name><trkseg><trkpt lat="99" lon="1"/></trkseg></trk><trk/>
            <rte><name>gone</name><rtept lat="99" lon="1"/></rte><wpt lat="1" lon="1"/>)",
         "place ''"},
        {"trips in the order their closing tags appear",
         R"(<trk><name>T1</name><trkseg><trkpt lat="1" lon="1"/></trkseg></trk>
            <rte><name>R</name><rtept lat="1" lon="1"/><rtept lat="2" lon="2"/></rte>
            <trk><name>T2</name><trkseg><trkpt lat="1" lon="1"/></trkseg></trk>)",
         "track 'T1' 1 | route 'R' 2 | track 'T2' 1"},
        {"points before a trkseg join it; points after the last trkseg form a segment when the track ends",
         R"(<trk><trkpt lat="1" lon="1"/><trkseg><trkpt lat="2" lon="2"/><trkpt lat="3" lon="3"/></trkseg>
            <trkpt lat="4" lon="4"/><trkpt lat="5" lon="5"/></trk>)",
         "track '' 3+2"},
        {"route points inside a track belong to the track; track points outside a track are dropped",
         R"(<trkpt lat="1" lon="1"/><trk><trkseg><rtept lat="1" lon="1"/></trkseg></trk>)",
         "track '' 1"},
        {"a name inside a track or route point names the point, not the trip",
         R"(<trk><name>Track</name><trkseg><trkpt lat="1" lon="1"><name>TP1</name></trkpt></trkseg></trk>
            <rte><name>Route</name><rtept lat="1" lon="1"><name>RPT001</name></rtept></rte>)",
         "track 'Track' 1 | route 'Route' 1"},
        {"the metadata name does not reach a route that has none of its own",
         R"(<metadata><name>File</name></metadata><rte><rtept lat="1" lon="1"/></rte>)",
         "route '' 1"},
        {"Unicode spaces are trimmed too; other letters at either end are kept",
         R"(<wpt lat="1" lon="1"><name>&#xA0;H&#xFC;tte&#x3000;</name></wpt><wpt lat="1" lon="1"><name>&#xE9;t&#xE9;</name></wpt>)",
         "place 'Hütte' | place 'été'"},
        {"names are trimmed; CDATA and entities are text",
         R"(<wpt lat="1" lon="1"><name>
              <![CDATA[Tom & Jerry]]> </name></wpt><wpt lat="1" lon="1"><name>a &lt;b&gt; &#x4E2D;</name></wpt>)",
         "place 'Tom & Jerry' | place 'a <b> 中'"},
        {"elements of other namespaces are ignored, unnamespaced ones count",
         R"(<trk><name>Real</name><extensions><x:name xmlns:x="urn:x">Fake</x:name></extensions>
            <trkseg><trkpt lat="1" lon="1"><extensions><time xmlns="urn:style">garbage</time>
            <y:trkpt xmlns:y="urn:y" lat="2" lon="2"/></extensions></trkpt>
            <trkpt xmlns="" lat="3" lon="3"/></trkseg></trk>)",
         "track 'Real' 2"},
        {"no GPX content at all", R"(<metadata><name>Empty</name></metadata>)", "noData"},
    };
    // The check does not stop at a failure, so one run shows each row that differs, named by its
    // `what`.
    for (const auto& c : cases)
        EXPECT_EQ(picture(importGPXOrError(gpx(c.body))), c.expected) << c.what;
}

// Numbers read exactly as std::from_chars reads them (correctly rounded), a leading plus allowed.
TEST(GPXImport, ReadsDecimalsAsFromCharsDoes)
{
    // Chosen for the places where decimal readers differ. 9007199254740993 is 2^53 + 1, which a
    // double cannot hold, and has to round to the even neighbour 9007199254740992. The long
    // fractions carry more digits than a double keeps, the signed zeros have to keep their sign,
    // and the last group holds texts that are malformed or, like "nan" and "inf", are numbers to
    // from_chars.
    const char* const texts[] = {
        "46.4970000000",
        "-9.8410000000",
        "0",
        "-0",
        "-0.0",
        "1800.5",
        "12000",
        "007.50",
        "40.18894976936280727386474609375",
        "1531.4000244140625",
        "179.99999999999997",
        "9007199254740992",
        "9007199254740993",
        "492193.8802647557422",
        "5354.534400573197048",
        "0.1234567890123456789",
        "1.0000000000000000000000001",
        "0.0000000000000000000001",
        "0.00000000000000000000001",
        "123456789012345678.9",
        "1e3",
        "2.5E-3",
        "-2.",
        ".5",
        "1.2.3",
        "1,5",
        "",
        "-",
        "--1",
        " 1",
        "1 ",
        "nan",
        "inf",
        "0x10",
        "12a",
    };
    for (const char* text : texts) {
        const std::string_view view(text);
        double expected = 0;
        const auto [end, ec] = std::from_chars(view.data(), view.data() + view.size(), expected);
        // from_chars stops quietly at the first character it cannot use. For "1,5" it returns 1
        // without an error and points at the comma, so a text counts as readable only if the end
        // was reached as well.
        const bool readable = ec == std::errc() && end == view.data() + view.size();
        const std::optional<double> got = GPXBuilder::readDecimal(view);
        // Has to stop the test on a mismatch, because the value is dereferenced below.
        ASSERT_EQ(got.has_value(), readable) << text;
        if (!readable)
            continue;
        // Compares bits instead of values: -0.0 equals 0.0 under ==, and a NaN does not even equal
        // itself.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(*got), std::bit_cast<std::uint64_t>(expected)) << text;
        // The plus is put only before texts that begin with a digit. Before "-2." it would make
        // two signs, which has to be refused, as the check after the loop shows for "+-1".
        if (std::isdigit(static_cast<unsigned char>(text[0]))) {
            const std::string plus = std::string("+") + text;
            EXPECT_EQ(GPXBuilder::readDecimal(plus), got) << plus;
        }
    }
    EXPECT_EQ(GPXBuilder::readDecimal("+-1"), std::nullopt);
}

// Anything short of a complete, well-formed file without a DTD imports nothing.
TEST(GPXImport, RefusesBrokenOrUnsafeFiles)
{
    const QByteArray complete = gpx(R"(<trk><trkseg><trkpt lat="1" lon="1"/></trkseg></trk>)");
    // Each row has a single defect, and several hold a valid point or waypoint before it, so
    // "invalid" also proves that nothing collected up to the defect is handed out. The first
    // doctype row declares nothing at all: the doctype itself is enough for refusal. The expansion
    // row would come to just 7 x 6 x 10 = 420 characters, so no size limit is needed to explain
    // its result.
    const struct {
        const char* what;
        QByteArray data;
    } cases[] = {
        {"empty data", QByteArray()},
        {"truncated after a complete track", complete.left(complete.size() - 3)},
        {"truncated inside the root element", gpx(R"(<trk><trkseg><trkpt lat="1" lon="1"/></trkseg></trk>)").chopped(6)},
        {"mismatched tags", gpx(R"(<trk><trkseg><trkpt lat="1" lon="1"/></trk></trkseg>)")},
        {"an undefined entity", gpx(R"(<wpt lat="1" lon="1"><name>&nbsp;</name></wpt>)")},
        {"text after the root element", complete + "<trk/>"},
        {"a doctype without declarations",
         "<?xml version=\"1.0\"?><!DOCTYPE gpx><gpx><wpt lat=\"1\" lon=\"1\"/></gpx>"},
        {"an external DTD", "<?xml version=\"1.0\"?><!DOCTYPE gpx SYSTEM \"http://127.0.0.1:9/gpx.dtd\">"
                            "<gpx><wpt lat=\"1\" lon=\"1\"/></gpx>"},
        {"an external entity",
         "<?xml version=\"1.0\"?><!DOCTYPE gpx [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>"
         "<gpx><wpt lat=\"1\" lon=\"1\"><name>&e;</name></wpt></gpx>"},
        {"entity expansion",
         "<?xml version=\"1.0\"?><!DOCTYPE gpx [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;\">"
         "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;\">]><gpx><wpt lat=\"1\" lon=\"1\"><name>&c;</name></wpt></gpx>"},
        {"gzip data", QByteArray::fromHex("1f8b0808000000000003642e67707800")},
        {"an encoding expat does not know",
         "<?xml version=\"1.0\" encoding=\"x-unknown\"?><gpx><wpt lat=\"1\" lon=\"1\"/></gpx>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(picture(importGPXOrError(c.data)), "invalid") << c.what;
    // The counterpart to the table: one missing byte makes importGPX() return nothing, and the
    // same document in full is accepted. The truncated rows therefore fail for their missing end
    // and not for their content.
    EXPECT_FALSE(importGPX(complete.chopped(1)).has_value());
    EXPECT_TRUE(importGPX(complete).has_value());
}

// The limit is inclusive. The same small document is padded to exactly gpxMaxFileSize and
// accepted, then one more blank turns it into a refusal. Since blanks after the root element are
// allowed, the length is all that differs between the two.
TEST(GPXImport, SizeLimitIsSixtyFourMebibytes)
{
    const QByteArray head = gpx(R"(<wpt lat="1" lon="1"/>)");
    QByteArray atLimit = head;
    atLimit.append(gpxMaxFileSize - head.size(), ' ');  // trailing white space is well-formed
    ASSERT_EQ(atLimit.size(), gpxMaxFileSize);
    EXPECT_EQ(picture(importGPXOrError(atLimit)), "place ''");
    atLimit.append(' ');
    EXPECT_EQ(picture(importGPXOrError(atLimit)), "invalid");
}

// Follows one document through to the finished records, field by field, where the picture shows
// just names and counts. The waypoint comes first in the text and still ends up in `places`, apart
// from the two trips.
TEST(GPXImport, BuildsRecordsAndSummary)
{
    // The name mixes characters of one, two and four UTF-16 units to tell a cut by characters from
    // a cut by units. Forty characters are the first letter and 39 accented pairs, 1 + 2 x 39 = 79
    // units. A cut at 40 units would leave 19 pairs and then a bare e that has lost its accent.
    const QString longName = QStringLiteral("Ä") + QStringLiteral("e\u0301").repeated(44) + QStringLiteral("👍🏽");  // 46 characters
    // The second track point has neither time nor elevation, and the route has none anywhere, so
    // absent values are covered along with present ones.
    const QByteArray data = gpx(QStringLiteral(
                                    R"(<wpt lat="46.5" lon="9.8"><ele>2100.5</ele><time>2024-05-01T07:00:00Z</time><name>Hut</name></wpt>
           <trk><name>%1</name><trkseg><trkpt lat="46.497" lon="9.841"><time> 2024-05-01T08:30:00.250+01:00 </time></trkpt>
           <trkpt lat="46.5" lon="9.85"/></trkseg><trkseg><trkpt lat="46.6" lon="9.9"><time>2024-05-01T09:00:00Z</time></trkpt></trkseg></trk>
           <rte><rtept lat="1" lon="2"/></rte>)")
                                    .arg(longName)
                                    .toUtf8()
                                    .constData());
    const GPXImportBundle bundle = bundleOf(data);
    // The records are taken by index below, so a wrong count has to end the test here.
    ASSERT_EQ(bundle.trips.size(), 2);
    ASSERT_EQ(bundle.places.size(), 1);

    const QSTrip& track = bundle.trips[0];
    EXPECT_EQ(track.name, longName.left(1 + 2 * 39));  // 40 user-perceived characters
    EXPECT_EQ(track.kind, u"track");
    EXPECT_EQ(track.source, u"imported");
    EXPECT_EQ(track.status, QSTripStatus::finished);
    EXPECT_TRUE(track.importedFrom.isEmpty());
    EXPECT_EQ(track.startedAt, QString("2024-05-01T08:30:00.250+01:00"));  // as written, trimmed
    // Start and end come from different segments, so the times span the whole trip. The waypoint's
    // 07:00Z is earlier than the track's start, which is 07:30:00.250Z, and yet does not move it.
    EXPECT_EQ(track.endedAt, QString("2024-05-01T09:00:00Z"));
    // Absent elevation and time stay empty; a zero elevation here would be indistinguishable from
    // a point at sea level.
    EXPECT_EQ(track.segments[0][1], (QSTripPoint{46.5, 9.85, std::nullopt, std::nullopt}));

    const QSTrip& route = bundle.trips[1];
    EXPECT_EQ(route.kind, u"route");
    // Without a timed point there is nothing to take a start or end from, and both stay unset.
    EXPECT_FALSE(route.startedAt.has_value());
    EXPECT_FALSE(route.endedAt.has_value());

    const QSPlace& hut = bundle.places[0];
    EXPECT_EQ(hut, (QSPlace{QString(), "Hut", 46.5, 9.8, 2100.5, "imported"}));
    // Ids are given when the import is applied, not while the file is read.
    EXPECT_TRUE(track.id.isEmpty() && route.id.isEmpty());

    const GPXImportSummary& s = bundle.summary;
    // In the order of the counters: one track, one route, 2 + 1 segments, since the route counts
    // as one, and 2 + 1 + 1 points. The waypoint appears under places and is not added to the
    // points.
    EXPECT_EQ((std::array{s.tracks, s.routes, s.segments, s.points, s.places}), (std::array{1, 1, 3, 4, 1}));
    EXPECT_TRUE(s.hasElevation);  // only the waypoint has one
    EXPECT_TRUE(s.hasTime);
}

// The flags mean that a value was present, not that it differs from zero: an elevation of 0 sets
// hasElevation just as -3 does. A waypoint's time is enough for hasTime, even in a file without a
// trip.
TEST(GPXImport, SummaryFlagsFollowPointsAndWaypoints)
{
    const struct {
        const char* body;
        bool hasElevation, hasTime;
    } cases[] = {
        {R"(<trk><trkseg><trkpt lat="1" lon="1"/></trkseg></trk>)", false, false},
        {R"(<trk><trkseg><trkpt lat="1" lon="1"><ele>0</ele></trkpt></trkseg></trk>)", true, false},
        {R"(<wpt lat="1" lon="1"><time>2024-05-01T08:30:00Z</time></wpt>)", false, true},
        {R"(<rte><rtept lat="1" lon="1"><time>2024-05-01T08:30:00Z</time><ele>-3</ele></rtept></rte>)", true, true},
    };
    for (const auto& c : cases) {
        const GPXImportSummary s = bundleOf(gpx(c.body)).summary;
        EXPECT_EQ(s.hasElevation, c.hasElevation) << c.body;
        EXPECT_EQ(s.hasTime, c.hasTime) << c.body;
    }
}

// The forms the outside corpus lacks, each a small file next to this test.
TEST(GPXImport, ReadsNamespaceFormsEncodingsAndOffsets)
{
    // Covers a namespace prefix, an https namespace, the GPX 1.0 namespace and UTF-16 text, among
    // others. All but the last row have to be read like a plain 1.1 file.
    const struct {
        const char* file;
        const char* expected;
    } cases[] = {
        {"prefixed.gpx", "track 'Prefixed' 2 | place 'Gate'"},
        {"https-namespace.gpx", "track 'Secure' 1 | route 'Way' 2"},
        {"gpx10-default-namespace.gpx", "track 'Ten' 2"},
        {"utf16.gpx", "track 'Zürich – 中文' 2"},
        {"offset-without-colon.gpx", "track 'Offsets' 3"},
        {"odd-times.gpx", "track 'Odd times' 4"},
        {"doctype.gpx", "invalid"},
    };
    for (const auto& c : cases) {
        const QByteArray data = gpxtest::readFile(gpxtest::fixturePath(c.file));
        // Empty data also comes out as "invalid", so without this check the doctype row would pass
        // with its fixture missing.
        ASSERT_FALSE(data.isEmpty()) << c.file;
        EXPECT_EQ(picture(importGPXOrError(data)), c.expected) << c.file;
    }

    // +0100 and +01:00 name the same instant; the text stays as written.
    const GPXImportBundle offsets = bundleOf(gpxtest::readFile(gpxtest::fixturePath("offset-without-colon.gpx")));
    const QSSegment& points = offsets.trips.at(0).segments.at(0);
    EXPECT_EQ(points[0].time, QString("2024-05-01T09:30:00+0100"));
    EXPECT_EQ(ISO8601Formatter::read(QStringView(*points[0].time)),
              ISO8601Formatter::read(QStringView(*points[1].time)));
}

// What our writer writes, our reader reads back point for point.
TEST(GPXImport, ReadsBackWhatTheWriterWrites)
{
    QSTrip trip;
    trip.kind = "track";
    // The segments are compared as a whole further down, so the writer has to give enough digits
    // to get the same doubles back. The longitude is the neighbour of -180 and would become -180
    // with a few digits fewer; 0.00001 is small enough for many formatters to switch to an
    // exponent. Elevation and time are left out in turn.
    trip.segments = {{{46.497, 9.841, 1842.0, "2026-09-05T09:00:00Z"}, {0.00001, -179.99999999999997, std::nullopt, std::nullopt}},
                     {{-33.925, 18.4239, -0.1 + 0.2, std::nullopt}}};
    const std::optional<QString> document = gpxDocument(trip, u"A & <B>");
    ASSERT_TRUE(document);
    const GPXImportBundle back = bundleOf(document->toUtf8());
    ASSERT_EQ(back.trips.size(), 1);
    // The name holds an ampersand and angle brackets, which have to be escaped by the writer and
    // restored by the reader.
    EXPECT_EQ(back.trips[0].name, u"A & <B>");
    EXPECT_EQ(back.trips[0].segments, trip.segments);

    // A GPX route is one flat list of points and has nothing like a track segment. The writer
    // therefore makes a route of each segment, and the one trip with two segments comes back as
    // two trips with one segment each.
    trip.kind = "route";
    const GPXImportBundle route = bundleOf(gpxDocument(trip, u"R")->toUtf8());
    ASSERT_EQ(route.trips.size(), 2);
    EXPECT_EQ(route.trips[0].segments, QList<QSSegment>{trip.segments[0]});
    EXPECT_EQ(route.trips[1].segments, QList<QSSegment>{trip.segments[1]});
}

// Nesting beyond the limit makes the whole file invalid, even after content was collected.
TEST(GPXImport, NestingDeeperThanTheLimitIsInvalid)
{
    // For 4 levels the loop runs for i = 2 and 3: two nested elements at levels 2 and 3 and the
    // second waypoint at level 4. The first waypoint sits directly under the root, so something
    // has been collected before the depth is reached.
    const auto nested = [](int levels) {  // the root is level 1, the waypoint at the given level
        QByteArray open, close;
        for (int i = 2; i < levels; ++i) {
            open += "<x>";
            close += "</x>";
        }
        return gpx((R"(<wpt lat="1" lon="1"/>)" + open + R"(<wpt lat="2" lon="2"/>)" + close).constData());
    };
    // At the limit itself both waypoints arrive, which also shows that unknown elements around a
    // waypoint do not hide it.
    EXPECT_EQ(picture(importGPXOrError(nested(gpxMaxDepth))), "place '' | place ''");
    EXPECT_EQ(picture(importGPXOrError(nested(gpxMaxDepth + 1))), "invalid");

    const QString fixture = gpxtest::fixturePath("deep-nesting.gpx");  // a waypoint, then 65 levels
    EXPECT_EQ(picture(importGPXFile(fixture)), "invalid");
    QByteArray shallower = gpxtest::readFile(fixture);
    ASSERT_FALSE(shallower.isEmpty());
    // Takes out the innermost element and with it one level, after which the same file is
    // accepted. If the text were not found, the file would stay too deep and the check below would
    // fail.
    shallower.replace("<x62></x62>", "");
    EXPECT_EQ(picture(importGPXOrError(shallower)), "place 'Before the nesting'");
}

namespace {

// What an open file may deliver while another program writes it: `size()` reports what the file
// held when it was asked, reading delivers `head` and then `padding` blanks.
class GrowingDevice : public QIODevice {
public:
    // m_total is worked out from m_head and not from the parameter, which has been moved from by
    // then. This depends on m_head being declared before m_total, since members are initialised in
    // the order of their declaration.
    GrowingDevice(QByteArray head, qint64 padding, qint64 reportedSize)
        : m_head(std::move(head)), m_total(m_head.size() + padding), m_reported(reportedSize)
    {
        // Unbuffered keeps QIODevice from reading ahead into a buffer of its own, so that
        // delivered() tells how much the importer really asked for.
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    qint64 size() const override { return m_reported; }
    qint64 delivered() const { return m_delivered; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        // Gives what is left at most, and 0 once everything has been delivered. The padding is
        // produced here on the fly, so a device of the full cap needs no array of that size.
        const qint64 n = std::min(maxSize, m_total - m_delivered);
        for (qint64 i = 0; i < n; ++i) {
            const qint64 at = m_delivered + i;
            data[i] = at < m_head.size() ? m_head[at] : ' ';
        }
        m_delivered += n;
        return n;
    }
    // QIODevice leaves this pure virtual, so it has to exist; -1 reports an error to whoever tries
    // to write.
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_head;
    qint64 m_total, m_reported, m_delivered = 0;
};

}  // namespace

// Files are read in pieces; the cap is checked from the size before reading and again on what
// arrives.
TEST(GPXImport, ReadsFilesAndDevicesInPiecesWithinTheCap)
{
    QByteArray body;  // about 300 KiB: several pieces, with tokens across their borders
    // The values stay inside the point limits, with elevations up to 3999.5, so none of the 4000
    // points may be dropped and a lower count means one was lost in reading.
    for (int i = 0; i < 4000; ++i)
        body += QStringLiteral(R"(<trkpt lat="46.%1" lon="9.%1"><ele>%1.5</ele><time>2024-05-01T08:30:00Z</time></trkpt>)")
                    .arg(i)
                    .toUtf8();
    const QByteArray data = gpx(("<trk><name>Long</name><trkseg>" + body + "</trkseg></trk>").constData());
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("long.gpx");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(data) == data.size());
    // Closing writes out what QFile still buffers; the import opens the file anew by its path and
    // would otherwise see a shorter one.
    file.close();
    const auto fromFile = importGPXFile(path);
    ASSERT_EQ(picture(fromFile), "track 'Long' 4000");
    // The picture above only counts points. Comparing the segments with those read from memory
    // shows that no number or time was altered where a piece ended in the middle of it.
    EXPECT_EQ(std::get<GPXImportBundle>(fromFile).trips[0].segments,
              bundleOf(data).trips[0].segments);
    EXPECT_EQ(picture(importGPXFile(gpxtest::fixturePath("utf16.gpx"))), "track 'Zürich – 中文' 2");

    const QString empty = dir.filePath("empty.gpx");
    // Opening for writing creates the file, and the temporary closes it again, which leaves it
    // with no bytes.
    ASSERT_TRUE(QFile(empty).open(QIODevice::WriteOnly));
    for (const QString& refused : {dir.path(), dir.filePath("missing.gpx"), empty})
        EXPECT_EQ(picture(importGPXFile(refused)), "invalid") << refused.toStdString();

    const QByteArray head = gpx(R"(<wpt lat="1" lon="1"/>)");
    // Head and fill together make exactly the cap, so `fill + 1` below is one byte too many.
    const qint64 fill = gpxMaxFileSize - head.size();
    {
        GrowingDevice atCap(head, fill, gpxMaxFileSize);
        EXPECT_EQ(picture(importGPXOrError(atCap)), "place ''");
    }
    {
        GrowingDevice tooLarge(head, fill + 1, gpxMaxFileSize + 1);
        EXPECT_EQ(picture(importGPXOrError(tooLarge)), "invalid");
        EXPECT_EQ(tooLarge.delivered(), 0);  // refused from its size, nothing read
    }
    {
        // Reports the size of the head alone and so passes the check made before reading. Head and
        // blanks are well-formed, and an importer that stopped at the reported size would return
        // the waypoint, so "invalid" has to come from counting what arrives.
        GrowingDevice grows(head, fill + 1, head.size());
        EXPECT_EQ(picture(importGPXOrError(grows)), "invalid");
        EXPECT_LE(grows.delivered(), gpxMaxFileSize + 64 * 1024);  // stopped at the piece past the cap
    }
}

namespace {

// Hands out what it holds in the pieces asked for, and counts them.
class CountingDevice : public QIODevice {
public:
    // Unbuffered for the same reason as above: with a buffer, QIODevice would ask for chunks of
    // its own choice and reads() would no longer count the importer's requests.
    explicit CountingDevice(QByteArray bytes) : m_bytes(std::move(bytes)) { open(QIODevice::ReadOnly | QIODevice::Unbuffered); }
    bool isSequential() const override { return true; }  // no size to judge by: read to the end
    int reads() const { return m_reads; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        // Counted before anything else, so a request that finds no more data adds to the number
        // too.
        ++m_reads;
        const qint64 n = std::min(maxSize, m_bytes.size() - m_at);
        std::memcpy(data, m_bytes.constData() + m_at, std::size_t(n));
        m_at += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qint64 m_at = 0;
    int m_reads = 0;
};

}  // namespace

// One token far longer than a piece is not scanned again for each piece: the pieces grow while it
// lasts, so 2 MB in one comment, attribute, instruction, name or start tag take a handful of
// reads (in pieces of 64 KiB: 32), and what follows it is read as usual. (Long text is handed
// out piece by piece as it comes, and never scanned again: it keeps the usual pieces.)
TEST(GPXImport, LongTokensAreReadInAFewGrowingPieces)
{
    const QByteArray two(2'000'000, 'x');
    // The names differ because a repeated attribute would make the document ill-formed. Together
    // they come to about 2.3 MB in a single start tag.
    QByteArray attributes;
    for (int i = 0; i < 200'000; ++i)
        attributes += " a" + QByteArray::number(i) + "=\"1\"";
    // `reads` is an upper bound. Two million bytes are 31 pieces of 64 KiB, so 12 can be kept only
    // if the pieces grow, while the 34 of the text row leave room for pieces of constant size. In
    // the row cut short, the waypoint appended below falls inside the open attribute value, where
    // its opening bracket is not allowed.
    const struct {
        const char* what;
        QByteArray body;
        const char* expected;
        int reads;
    } cases[] = {
        {"a comment", "<!--" + two + "-->", "place 'After'", 12},
        {"an attribute", "<wpt lat=\"1\" lon=\"2\" note=\"" + two + "\"><name>N</name></wpt>", "place 'N' | place 'After'", 12},
        {"a processing instruction", "<?note " + two + "?>", "place 'After'", 12},
        {"an element name", "<x" + two + "/>", "place 'After'", 12},
        {"200,000 attributes on one point", "<trk><trkseg><trkpt lat=\"1\" lon=\"2\"" + attributes + "/></trkseg></trk>",
         "track '' 1 | place 'After'", 12},
        {"a start tag cut short", "<wpt lat=\"1\" lon=\"2\" note=\"" + two, "invalid", 12},
        {"text", "<wpt lat=\"1\" lon=\"2\"><desc>" + two + "</desc></wpt>", "place '' | place 'After'", 34},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("long.gpx");
    // Writes the data to the same path each time, replacing the previous case, and imports it from
    // there. It uses EXPECT because the ASSERT macros return without a value and cannot stand in a
    // function that returns one.
    const auto fromFile = [&](const QByteArray& data) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size());
        file.close();
        return importGPXFile(path);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The waypoint after the long token shows that reading goes on properly once the token has
        // ended.
        const QByteArray data = gpx((c.body + "<wpt lat=\"3\" lon=\"4\"><name>After</name></wpt>").constData());
        // The result from memory is the yardstick: the sequential device has to give the same
        // picture, and the file the same outcome in full.
        const auto inMemory = importGPXOrError(data);
        EXPECT_EQ(picture(inMemory), c.expected);
        CountingDevice device(data);
        EXPECT_EQ(picture(importGPXOrError(device)), c.expected);
        EXPECT_LE(device.reads(), c.reads);
        EXPECT_TRUE(sameOutcome(fromFile(data), inMemory));
    }
    // A token of nearly the whole cap, in a file: read in growing pieces as well, not refused.
    const QByteArray huge = gpx(("<!--" + QByteArray(gpxMaxFileSize - 4096, 'x') + "--><wpt lat=\"3\" lon=\"4\"><name>After</name></wpt>").constData());
    // The 4096 bytes held back have to cover the root element, the comment marks and the waypoint.
    // Were the document over the cap, it would be refused for its size and say nothing about the
    // long token.
    ASSERT_LE(huge.size(), gpxMaxFileSize);
    EXPECT_EQ(picture(fromFile(huge)), "place 'After'");
}
