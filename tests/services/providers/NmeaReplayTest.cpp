// The committed walk (walk.nmea, made by make_walk_nmea.py) replayed through Qt's NMEA source in
// simulation mode, into the location provider.
#include "LogCapture.h"
#include "ScopedVariable.h"

#include "services/CLLocationProvider.h"
#include "services/NmeaReplayLocationManager.h"
#include "services/PositionSourceChoice.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>
#include <cmath>

namespace {

const QString kWalk = QStringLiteral(FELLMARK_SOURCE_DIR "/tests/services/providers/walk.nmea");
constexpr double kGeoid = 47.6;  // the undulation the receiver itself reported for this place

TEST(NmeaReplay, TheRecordedWalkIsPublishedFixByFix)
{
    CLLocationProvider provider(std::make_unique<NmeaReplayLocationManager>(
        kWalk, [](double lat, double lon) { return lat > 46 && lat < 47 && lon > 9 && lon < 10 ? kGeoid : NAN; }));
    std::vector<std::pair<LocationAvailability, std::optional<LocationFix>>> calls;
    QEventLoop loop;
    provider.setOnUpdate([&](LocationAvailability a, const std::optional<LocationFix>& f) {
        calls.emplace_back(a, f);
        if (calls.size() == 61)  // the start, then one per fix
            loop.quit();
    });
    LogCapture log("org.fellmark.app.location");
    provider.start();
    QTimer::singleShot(30'000, &loop, &QEventLoop::quit);
    loop.exec();

    ASSERT_EQ(calls.size(), 61u);
    EXPECT_EQ(calls[0], (std::pair{LocationAvailability::active, std::optional<LocationFix>{}}));
    EXPECT_EQ(log.lines().size(), 61);
    EXPECT_EQ(log.lines().first(), "start: authStatus=4");

    const Instant start = Instant::fromDateTime(QDateTime::fromString("2024-06-15T07:30:00Z", Qt::ISODate));
    for (std::size_t i = 0; i < 60; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(calls[i + 1].first, LocationAvailability::active);
        ASSERT_TRUE(calls[i + 1].second);
        const LocationFix& fix = *calls[i + 1].second;
        EXPECT_NEAR(fix.timestamp - start, 0.2 * double(i), 1e-6);
        // The walk heads north-east, 0.28 m a fix, from 46.4970 N 9.8410 E.
        EXPECT_NEAR(fix.lat, 46.4970 + 0.28 * double(i) * std::cos(M_PI / 4) / 6371000.0 * 180.0 / M_PI, 2e-7);
        EXPECT_GT(fix.lon, 9.8410 - 1e-7);
        const double hdop = i == 37 ? 25.0 : 0.9;  // fix 37 is the poor one, and is published as it is
        EXPECT_NEAR(fix.horizontalAccuracy, hdop * 5.0, 1e-9);
        ASSERT_TRUE(fix.verticalAccuracy);
        EXPECT_NEAR(*fix.verticalAccuracy, 1.4 * 5.0, 1e-9);
        // Heights above mean sea level in the log, carried as they are and as ellipsoidal heights.
        ASSERT_TRUE(fix.altitudeMSL);
        EXPECT_NEAR(*fix.altitudeMSL, 1842.0 + 0.05 * double(i), 0.006);
        ASSERT_TRUE(fix.altitudeEllipsoid);
        EXPECT_NEAR(*fix.altitudeEllipsoid, *fix.altitudeMSL + kGeoid, 1e-9);
        EXPECT_EQ(log.lines()[qsizetype(i) + 1],
                  QStringLiteral("didUpdateLocations: count=1 hAcc=%1").arg(fix.horizontalAccuracy, 0, 'f', 6));
    }
    EXPECT_EQ(provider.fix(), calls.back().second);
}

TEST(NmeaReplay, TheEnvironmentVariableChoosesTheReplayAndAnUnreadableLogIsUnavailable)
{
    // FELLMARK_POSITION, which the test main sets to none, would win over the log.
    const ScopedVariable noSource(PositionSourceChoice::environmentVariable, std::nullopt);
    const ScopedVariable log(PositionSourceChoice::replayVariable, kWalk.toUtf8());
    const std::unique_ptr<LocationManager> replay = LocationManager::createDefault();
    EXPECT_NE(dynamic_cast<NmeaReplayLocationManager*>(replay.get()), nullptr);
    EXPECT_EQ(replay->authorizationStatus(), AuthorizationStatus::authorizedWhenInUse);

    log.set("/nonexistent/walk.nmea");
    CLLocationProvider provider;  // the default manager
    provider.start();
    EXPECT_EQ(provider.availability(), LocationAvailability::unavailable);
}

}  // namespace
