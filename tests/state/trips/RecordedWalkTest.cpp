// End to end: a logged walk replayed through Qt's NMEA source and the real location provider into
// a recording, then finished and measured.
#include "TripsFixture.h"

#include "model/ISO8601Formatter.h"
#include "services/CLLocationProvider.h"
#include "services/NmeaReplayLocationManager.h"
#include "services/QSTripStats.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

// The walk: 60 fixes at 5 Hz, 0.28 m apart heading north-east from 46.4970 N 9.8410 E, climbing
// 0.05 m a fix; fix 37 is a poor one (HDOP 25, 250 m). Recording starts on the first fix, so the
// filter keeps every eleventh fix (3.08 m; ten steps are under the 3 m minimum), rejects fix 37 and
// opens a new segment with the next one.
TEST(RecordedWalk, ReplayedNmeaWalkBecomesATripWithASegmentAfterThePoorFix)
{
    TripsFixture f;
    f.clock = *ISO8601Formatter::read(std::string_view("2024-06-15T07:30:00Z"));
    QFile grid(f.dir.path() + "/flat.pgm");  // 48 m of undulation everywhere
    ASSERT_TRUE(grid.open(QIODevice::WriteOnly));
    grid.write(QByteArray("P5\n# Offset 48\n# Scale 1\n2 2\n65535\n") + QByteArray(8, '\0'));
    grid.close();
    f.geoidPath = grid.fileName();
    f.locationFactory = [](UndulationFunction undulation) -> std::unique_ptr<LocationProviding> {
        return std::make_unique<CLLocationProvider>(std::make_unique<NmeaReplayLocationManager>(
            QStringLiteral(FELLMARK_SOURCE_DIR "/tests/services/providers/walk.nmea"), std::move(undulation)));
    };
    auto state = f.make(false);

    QSignalSpy fixes(state.get(), &AppState::locationFixChanged);
    QObject::connect(state.get(), &AppState::locationFixChanged, state.get(), [&] {
        if (!state->isRecording() && !state->activeTrip())
            state->startRecording();
    });
    state->startLocation();  // the replay may deliver its first fix at once
    const auto lastFixSeen = [&] { return state->locationFix() && state->locationFix()->timestamp - f.clock > 11.7; };
    ASSERT_TRUE(QTest::qWaitFor(lastFixSeen, 30'000)) << fixes.count();
    endTurn();
    const QString id = *state->activeTripId();
    state->finishTrip();

    const QSTrip trip = *state->trip(id);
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
            if (i == 0) {
                EXPECT_EQ(p.ele, std::nullopt);  // the start point is the live position alone
            } else {
                ASSERT_TRUE(p.ele);
                EXPECT_NEAR(*p.ele, 1842.0 + 0.05 * i + 48.0, 0.006);
            }
            EXPECT_EQ(p.time, sharedISO8601Formatter().write(f.clock + std::floor(0.2 * i + 1e-9)));
        }
    }
    const QSTripStats stats(trip);
    EXPECT_EQ(stats.points, 6);
    EXPECT_EQ(stats.segments, 2);
    EXPECT_NEAR(stats.length, 4 * 11 * step, 0.1);
    EXPECT_EQ(stats.ascent, std::nullopt);  // the start point carries no elevation
    EXPECT_EQ(stats.duration, 6.0 + 2.0);
    EXPECT_NEAR(stats.originDistance, 49 * step, 0.1);
    ASSERT_TRUE(stats.originBearing);
    EXPECT_NEAR(*stats.originBearing, 225, 3);

    EXPECT_EQ(trip.status, QSTripStatus::finished);
    EXPECT_EQ(trip.endedAt, "2024-06-15T07:30:00Z");
    state->flushSaves();
    EXPECT_EQ(f.stored().trips, state->trips());
}
