// End to end: logged walks replayed through Qt's NMEA source and the real location provider into
// a recording, then finished, measured and exported.
#include "TripsFixture.h"

#include "model/ISO8601Formatter.h"
#include "services/CLLocationProvider.h"
#include "services/GPXExport.h"
#include "services/NmeaReplayLocationManager.h"
#include "services/QSTripStats.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <algorithm>

namespace {

const QString kLogs = QStringLiteral(FELLMARK_SOURCE_DIR "/tests/services/providers/");

/// Replays the log `name` (which starts at `start`) and records it from its first fix: the trip,
/// finished once a fix `lastFixAfter` seconds into the log was seen. The state's geoid is 48 m
/// everywhere (as the receiver would never say: its own figure in the log is 47.6 m).
std::optional<QSTrip> recordReplayedWalk(TripsFixture& f, const QString& name, const char* start, double lastFixAfter)
{
    f.clock = *ISO8601Formatter::read(std::string_view(start));
    f.useFlatGeoid();
    f.locationFactory = [name](UndulationFunction undulation) -> std::unique_ptr<LocationProviding> {
        return std::make_unique<CLLocationProvider>(
            std::make_unique<NmeaReplayLocationManager>(kLogs + name, std::move(undulation)));
    };
    auto state = f.make(false);

    QSignalSpy fixes(&state->sensors(), &SensorState::locationFixChanged);
    QObject::connect(&state->sensors(), &SensorState::locationFixChanged, state.get(), [&] {
        if (!state->recording().isRecording() && !state->document().activeTrip())
            state->recording().startRecording();
    });
    state->sensors().startLocation();  // the replay may deliver its first fix at once
    const auto lastFixSeen = [&] { return state->sensors().locationFix() && state->sensors().locationFix()->timestamp - f.clock > lastFixAfter; };
    if (!QTest::qWaitFor(lastFixSeen, 30'000)) {
        ADD_FAILURE() << "fixes seen: " << fixes.count();
        return std::nullopt;
    }
    // The fusion still works with ellipsoidal heights.
    EXPECT_NEAR(*state->sensors().locationFix()->altitudeEllipsoid, *state->sensors().locationFix()->altitudeMSL + 48, 1e-9);
    endTurn();
    const QString id = *state->document().activeTripId();
    state->recording().finishTrip();
    state->document().flushSaves();
    EXPECT_EQ(f.stored().trips, state->document().trips());
    return state->document().trip(id);
}

/// The heights (GGA field 9, metres above mean sea level) of a log, fix by fix, with latitudes.
std::vector<std::pair<double, double>> ggaLatitudesAndHeights(const QString& name)
{
    QFile log(kLogs + name);
    EXPECT_TRUE(log.open(QIODevice::ReadOnly));
    std::vector<std::pair<double, double>> out;
    for (const QByteArray& line : log.readAll().split('\n')) {
        const QList<QByteArray> f = line.split(',');
        if (!line.startsWith("$GPGGA") || f.size() < 10)
            continue;
        const double ddmm = f[2].toDouble();
        out.emplace_back(std::floor(ddmm / 100) + std::fmod(ddmm, 100) / 60, f[9].toDouble());
    }
    return out;
}

}  // namespace

// The walk: 60 fixes at 5 Hz, 0.28 m apart heading north-east from 46.4970 N 9.8410 E, climbing
// 0.05 m a fix; fix 37 is a poor one (HDOP 25, 250 m). Recording starts on the first fix, so the
// filter keeps every eleventh fix (3.08 m; ten steps are under the 3 m minimum), rejects fix 37 and
// opens a new segment with the next one.
TEST(RecordedWalk, ReplayedNmeaWalkBecomesATripWithASegmentAfterThePoorFix)
{
    TripsFixture f;
    const std::optional<QSTrip> recorded = recordReplayedWalk(f, "walk.nmea", "2024-06-15T07:30:00Z", 11.7);
    ASSERT_TRUE(recorded);
    const QSTrip& trip = *recorded;
    const double step = 0.28;
    ASSERT_EQ(trip.segments.size(), 2);
    const QList<int> kept[] = {{0, 11, 22, 33}, {38, 49}};
    for (int s = 0; s < 2; ++s) {
        ASSERT_EQ(trip.segments.at(s).size(), kept[s].size()) << s;
        for (int k = 0; k < kept[s].size(); ++k) {
            const int i = kept[s].at(k);
            SCOPED_TRACE(i);
            const QSTripPoint& p = trip.segments.at(s).at(k);
            EXPECT_NEAR(p.lat, 46.4970 + step * i * std::cos(M_PI / 4) / 6371000.0 * 180.0 / M_PI, 3e-7);
            // Heights above sea level, as the log has them; the start point has its fix's too.
            ASSERT_TRUE(p.ele);
            EXPECT_NEAR(*p.ele, 1842.0 + 0.05 * i, 0.006);
            EXPECT_EQ(p.time, sharedISO8601Formatter().write(f.clock + std::floor(0.2 * i + 1e-9)));
        }
    }
    const QSTripStats stats(trip);
    EXPECT_EQ(stats.points, 6);
    EXPECT_EQ(stats.segments, 2);
    EXPECT_NEAR(stats.length, 4 * 11 * step, 0.1);
    ASSERT_TRUE(stats.ascent);
    EXPECT_NEAR(*stats.ascent, 0.05 * 33 + 0.05 * 11, 0.012);  // within each segment
    EXPECT_EQ(stats.duration, 6.0 + 2.0);
    EXPECT_NEAR(stats.originDistance, 49 * step, 0.1);
    ASSERT_TRUE(stats.originBearing);
    EXPECT_NEAR(*stats.originBearing, 225, 3);

    EXPECT_EQ(trip.status, QSTripStatus::finished);
    EXPECT_EQ(trip.endedAt, "2024-06-15T07:30:00Z");
}

// The hill: 41 fixes at 5 Hz, 0.7 m apart heading north, over rises and dips that run straight
// between every fifth fix, which is what the filter keeps (3.5 m); the top is fix 35.
TEST(RecordedWalk, ReplayedHillKeepsTheLoggedHeightsInTheTripAndItsGpxWithItsAscentAndTop)
{
    const auto gga = ggaLatitudesAndHeights("hill.nmea");
    ASSERT_EQ(gga.size(), 41u);
    double rises = 0;
    for (std::size_t i = 1; i < gga.size(); ++i)
        rises += std::max(0.0, gga[i].second - gga[i - 1].second);
    const double top = std::max_element(gga.begin(), gga.end(), [](auto& a, auto& b) { return a.second < b.second; })->second;
    ASSERT_NEAR(rises, 6.30, 1e-9);  // the log is what it says it is
    ASSERT_EQ(top, 1827.05);

    TripsFixture f;
    const std::optional<QSTrip> recorded = recordReplayedWalk(f, "hill.nmea", "2024-06-15T08:00:00Z", 7.9);
    ASSERT_TRUE(recorded);
    const QSTrip& trip = *recorded;
    ASSERT_EQ(trip.segments.size(), 1);
    const QSSegment& points = trip.segments.first();
    ASSERT_EQ(points.size(), 9);

    // Each point's height is the height logged for its own position (found by latitude).
    std::vector<double> logged;
    for (const QSTripPoint& p : points) {
        const auto nearest = std::min_element(gga.begin(), gga.end(), [&](auto& a, auto& b) {
            return std::abs(a.first - p.lat) < std::abs(b.first - p.lat);
        });
        SCOPED_TRACE(nearest - gga.begin());
        EXPECT_NEAR(nearest->first, p.lat, 1e-7);
        ASSERT_TRUE(p.ele);
        EXPECT_NEAR(*p.ele, nearest->second, 0.01);
        logged.push_back(nearest->second);
    }
    EXPECT_EQ(points.first().time, "2024-06-15T08:00:00Z");  // the wall clock at the start

    const QSTripStats stats(trip);
    ASSERT_TRUE(stats.ascent);
    EXPECT_NEAR(*stats.ascent, rises, 0.01);
    double highest = -1e9;
    for (const QSTripPoint& p : points)
        highest = std::max(highest, *p.ele);
    EXPECT_NEAR(highest, top, 0.01);

    // The exported file says the same, point by point.
    const std::optional<QString> gpx = gpxDocument(trip, u"Hill");
    ASSERT_TRUE(gpx);
    QXmlStreamReader xml(*gpx);
    std::vector<double> exported;
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"ele")
            exported.push_back(xml.readElementText().toDouble());
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    ASSERT_EQ(exported.size(), logged.size());
    for (std::size_t i = 0; i < logged.size(); ++i)
        EXPECT_NEAR(exported[i], logged[i], 0.01) << i;
}
