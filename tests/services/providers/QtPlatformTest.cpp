// The Qt platform layer: position mapping, permission from source errors, compass and barometer
// through test sensor backends registered with Qt Sensors.
#include "LogCapture.h"
#include "TestSensors.h"

#include "model/ElevationFusion.h"
#include "services/CLHeadingProvider.h"
#include "services/CLLocationProvider.h"
#include "services/CMAltimeterProvider.h"
#include "services/QtAltimeter.h"
#include "services/QtLocationManager.h"

#include <QPressureSensor>
#include <QElapsedTimer>
#include <QTest>
#include <gtest/gtest.h>
#include <cmath>
#include <limits>

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
const QDateTime kTime = QDateTime::fromString("2024-06-15T07:30:00Z", Qt::ISODate);

// A missing accuracy or variation leaves the attribute unset, which is not the same as setting it
// to NaN. The mapping test needs both.
QGeoPositionInfo info(QGeoCoordinate coordinate, std::optional<double> hAcc, std::optional<double> vAcc,
                      std::optional<double> variation = std::nullopt, QDateTime time = kTime)
{
    QGeoPositionInfo i(coordinate, time);
    if (hAcc)
        i.setAttribute(QGeoPositionInfo::HorizontalAccuracy, *hAcc);
    if (vAcc)
        i.setAttribute(QGeoPositionInfo::VerticalAccuracy, *vAcc);
    if (variation)
        i.setAttribute(QGeoPositionInfo::MagneticVariation, *variation);
    return i;
}

/// A position source the test drives.
class ScriptedSource final : public QGeoPositionInfoSource {
public:
    // No parent, so the source belongs to the manager it is handed to and goes away with it. The
    // tests keep a plain pointer that is good only while the provider lives.
    ScriptedSource() : QGeoPositionInfoSource(nullptr) {}
    // An invalid position, so nothing can be taken from an earlier session: a fix reaches the
    // manager only through push().
    QGeoPositionInfo lastKnownPosition(bool) const override { return {}; }
    PositioningMethods supportedPositioningMethods() const override { return AllPositioningMethods; }
    int minimumUpdateInterval() const override { return 0; }
    Error error() const override { return m_error; }
    void startUpdates() override
    {
        updating = true;
        *journal << "start";
    }
    void stopUpdates() override
    {
        updating = false;
        *journal << "stop";
    }
    void requestUpdate(int) override {}

    // Emitted straight from the test's call, so the tests can check the provider on the next line
    // without running the event loop. The position is sent whether or not updates are on.
    void push(const QGeoPositionInfo& i) { emit positionUpdated(i); }
    void fail(Error e)
    {
        // Stored before the signal, so that a slot which calls error() reads the error being
        // reported.
        m_error = e;
        emit errorOccurred(e);
    }
    bool updating = false;
    // Shared, so that a test can still read the journal after the source is destroyed.
    std::shared_ptr<QStringList> journal = std::make_shared<QStringList>();

private:
    Error m_error = NoError;
};

// A failed ASSERT leaves only this helper, not the test that called it. It also protects the next
// lines from a null backend when the sensor has not been started.
void pushPressure(double pascals)
{
    ASSERT_NE(PressureBackend::active, nullptr) << "pressure sensor not started";
    PressureBackend::active->reading.setPressure(pascals);
    PressureBackend::active->publish();
}

// A constant 47.5 m turns the sea level height of 1842 m into the ellipsoidal height of 1889.5 m
// that the tests expect.
const UndulationFunction constantGeoid = [](double, double) { return 47.5; };

// An accuracy of -1 marks a value that cannot be used. Each accuracy falls alone when only its own
// input is missing, a coordinate without height loses the vertical one, and an invalid coordinate
// loses both. An unknown geoid costs only the ellipsoidal height: the sea level height and its
// accuracy stay.
TEST(QtLocationManager, PositionsMapToLocationsWithSeaLevelAndEllipsoidalHeights)
{
    const QGeoCoordinate c3(46.497, 9.841, 1842.0);
    const QGeoCoordinate c2(46.497, 9.841);
    struct Case {
        const char* name;
        QGeoPositionInfo in;
        UndulationFunction undulation;
        double hAcc;
        double vAcc;
        double msl;       // only when vAcc >= 0: the source's own height, as it came
        double altitude;  // only when vAcc >= 0; NaN: the geoid is not known there
    } cases[] = {
        {"full fix", info(c3, 9.0, 14.0), constantGeoid, 9.0, 14.0, 1842.0, 1889.5},
        {"no undulation", info(c3, 9.0, 14.0), {}, 9.0, 14.0, 1842.0, nan},
        {"undulation unknown here", info(c3, 9.0, 14.0), [](double, double) { return nan; }, 9.0, 14.0, 1842.0, nan},
        {"no vertical accuracy", info(c3, 9.0, std::nullopt), constantGeoid, 9.0, -1, 0, 0},
        {"vertical accuracy not a number", info(c3, 9.0, nan), constantGeoid, 9.0, -1, 0, 0},
        {"two-dimensional", info(c2, 9.0, 14.0), constantGeoid, 9.0, -1, 0, 0},
        {"no horizontal accuracy", info(c3, std::nullopt, 14.0), constantGeoid, -1, 14.0, 1842.0, 1889.5},
        {"invalid coordinate", info(QGeoCoordinate(), 9.0, 14.0), constantGeoid, -1, -1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PlatformLocation l = QtLocationManager::toPlatformLocation(c.in, c.undulation);
        EXPECT_EQ(l.horizontalAccuracy, c.hAcc);
        EXPECT_EQ(l.verticalAccuracy, c.vAcc);
        // Without a vertical accuracy the heights mean nothing, and the zeros in those rows are
        // fillers that are not compared.
        if (c.vAcc >= 0) {
            EXPECT_EQ(l.altitudeMSL, c.msl);
            // NaN is unequal to itself, so an equality check could not confirm it.
            if (std::isnan(c.altitude))
                EXPECT_TRUE(std::isnan(l.altitude)) << l.altitude;
            else
                EXPECT_DOUBLE_EQ(l.altitude, c.altitude);
        }
        EXPECT_EQ(l.timestamp, Instant::fromDateTime(kTime));
    }
}

// The accuracy is 5 degrees divided by the level: 0.25 gives 20. The result stays within 5 and
// 180, so 0.01 gives 180 and not 500, and 1.5 gives 5 like a full calibration. Zero, a negative
// level and NaN have no usable quotient and give -1.
TEST(QtLocationManager, CalibrationLevelMapsToAccuracyDegrees)
{
    const std::pair<double, double> cases[] = {
        {1.0, 5.0},
        {0.5, 10.0},
        {0.25, 20.0},
        {1.0 / 3.0, 15.0},
        {0.01, 180.0},
        {1.5, 5.0},
        {0.0, -1.0},
        {-0.2, -1.0},
        {nan, -1.0},
    };
    for (const auto& [level, degrees] : cases)
        EXPECT_DOUBLE_EQ(QtLocationManager::accuracyForCalibrationLevel(level), degrees) << level;
}

/// Short waits, so that the bounds pass within a test.
constexpr QtLocationManager::Timing kQuick{std::chrono::milliseconds(60), std::chrono::milliseconds(90),
                                           std::chrono::milliseconds(40)};

// The manager takes the source over. The short waits are set before a provider can start it, so no
// timer runs with the usual ones.
std::unique_ptr<QtLocationManager> quickManager(QGeoPositionInfoSource* source)
{
    auto manager = std::make_unique<QtLocationManager>(source, constantGeoid);
    manager->setTiming(kQuick);
    return manager;
}

TEST(QtLocationManager, WithoutASourceItIsUnavailableAndLooksAgainWhileWanted)
{
    int looked = 0;
    ScriptedSource* later = nullptr;
    auto manager = quickManager(nullptr);
    // The bound for a steady source is raised to ten seconds because this test waits 120 ms after
    // its one position. With the quick 90 ms the provider would turn unavailable in the meantime.
    manager->setTiming({kQuick.firstFix, std::chrono::seconds(10), kQuick.lookAgain});  // no gap here
    // The first two looks find nothing and the third makes a source. The lambda holds looked and
    // later by reference, so both are declared before the provider and outlive it.
    manager->setSourceFactory([&]() -> QGeoPositionInfoSource* {
        ++looked;
        return looked < 3 ? nullptr : (later = new ScriptedSource);
    });
    CLLocationProvider provider(std::move(manager));
    std::vector<LocationAvailability> seen;
    provider.setOnUpdate([&](LocationAvailability a, const std::optional<LocationFix>&) { seen.push_back(a); });
    LogCapture log("org.fellmark.app.location");
    provider.start();
    EXPECT_EQ(provider.availability(), LocationAvailability::unavailable);  // at once, not after a wait
    EXPECT_EQ(log.lines(), QStringList{"start: authStatus=4"});
    // Starting looks once by itself, without waiting for the timer.
    EXPECT_EQ(looked, 1);

    // Looked for again on a timer (no busy loop), until one is there; then it is started.
    ASSERT_TRUE(QTest::qWaitFor([&] { return later != nullptr; }, 2000));
    // Two further looks at 40 ms intervals make three. The 2000 ms above is only a limit for a
    // slow machine.
    EXPECT_EQ(looked, 3);
    EXPECT_TRUE(later->updating);
    EXPECT_EQ(provider.availability(), LocationAvailability::unavailable);  // until a position comes
    later->push(info(QGeoCoordinate(46.497, 9.841, 1842.0), 9.0, 14.0));
    EXPECT_EQ(provider.availability(), LocationAvailability::active);
    // 120 ms is room for about three more looks, had the timer kept running.
    QTest::qWait(3 * kQuick.lookAgain.count());
    EXPECT_EQ(looked, 3);  // found: no more looking
    // The provider was still unavailable just before the one push, so both active calls came after
    // it. The early looks that found nothing added no call of their own.
    EXPECT_EQ(seen, (std::vector{LocationAvailability::unavailable, LocationAvailability::active,
                                 LocationAvailability::active}));
}

// Both kinds of source have the same bound on the first fix, 60 ms here. They differ afterwards:
// silence makes a steady source unavailable after 90 ms, while one that reports only changes may
// stay silent for as long as nothing moves.
TEST(QtLocationManager, NoPositionWithinTheBoundMakesItUnavailableUntilOneComes)
{
    for (const bool sendsOnlyChanges : {false, true}) {
        SCOPED_TRACE(sendsOnlyChanges ? "a source that sends changes only" : "a steady source");
        auto* source = new ScriptedSource;
        // Set before the manager gets the source, so the property is there whenever the manager
        // reads it.
        source->setProperty(QtLocationManager::sendsOnlyChangesProperty, sendsOnlyChanges);
        CLLocationProvider provider(quickManager(source));
        LogCapture log("org.fellmark.app.location");
        QElapsedTimer clock;
        // Started before the provider, so the measured time covers the whole wait and cannot come
        // out shorter than the bound because of a late clock.
        clock.start();
        provider.start();
        ASSERT_EQ(provider.availability(), LocationAvailability::active);  // waiting for its first fix

        // Silent after its start: unavailable once the first bound has passed, not before.
        ASSERT_TRUE(QTest::qWaitFor([&] { return provider.availability() == LocationAvailability::unavailable; }, 2000));
        // The 5 ms allow for a timer that fires a little early, as Qt's coarse timers may.
        // Anything under 55 ms fails.
        EXPECT_GE(clock.elapsed(), kQuick.firstFix.count() - 5);
        EXPECT_EQ(log.lines().last(), "didFailWithError: No position arrived in 0.06 s.");
        EXPECT_TRUE(source->updating);  // still listening

        source->push(info(QGeoCoordinate(46.497, 9.841, 1842.0), 9.0, 14.0));
        EXPECT_EQ(provider.availability(), LocationAvailability::active);
        // Remembered to show below that silence changes the availability but not the last fix.
        const std::optional<LocationFix> fix = provider.fix();
        // Silent again: a steady source is unavailable after the steady bound; one that sends
        // only changes stays active (standing still is no failure).
        QTest::qWait(int(kQuick.steadyFix.count()) * 3);
        // The wait was 270 ms, three times the steady bound, so a bound that applied would have
        // passed by now.
        EXPECT_EQ(provider.availability(),
                  sendsOnlyChanges ? LocationAvailability::active : LocationAvailability::unavailable);
        EXPECT_EQ(provider.fix(), fix);  // kept, as on a failure
    }
}

// Two classes of error are told apart. A closed, failed or silent source is a loss: updates stay
// on, the last fix is kept and the next position heals it. A refused access is a denial: updates
// stop, and neither time nor a return to the foreground brings them back.
TEST(QtLocationManager, SourceErrorsMakeItUnavailableUntilTheNextPositionAnAccessErrorDenies)
{
    const struct {
        QGeoPositionInfoSource::Error error;
        const char* line;
    } cases[] = {
        {QGeoPositionInfoSource::ClosedError, "didFailWithError: The position source was closed."},
        {QGeoPositionInfoSource::UnknownSourceError, "didFailWithError: The position source failed."},
        {QGeoPositionInfoSource::UpdateTimeoutError, "didFailWithError: The position source stopped sending positions."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        auto* source = new ScriptedSource;
        CLLocationProvider provider(quickManager(source));
        provider.start();
        source->push(info(QGeoCoordinate(46.497, 9.841, 1842.0), 9.0, 14.0));
        // The altitude is 1842 + 47.5 = 1889.5, and the source's own 1842 comes last, unchanged.
        const LocationFix expected{46.497, 9.841, 1889.5, 9.0, 14.0, Instant::fromDateTime(kTime), 1842.0};
        ASSERT_EQ(provider.fix(), expected);

        // Opened after the first fix, so the lines of the start are not in it and the exact
        // comparison below counts error lines only.
        LogCapture log("org.fellmark.app.location");
        source->fail(c.error);
        source->fail(c.error);  // reported once per loss
        EXPECT_EQ(provider.availability(), LocationAvailability::unavailable);
        EXPECT_EQ(provider.fix(), expected);
        EXPECT_TRUE(source->updating);
        EXPECT_EQ(log.lines(), QStringList{c.line});
        provider.refreshAuthorization();  // back in the foreground: still unavailable, fix kept
        EXPECT_EQ(provider.availability(), LocationAvailability::unavailable);
        EXPECT_EQ(provider.fix(), expected);
        // Drops the first start, so that the journal shows only what the new request does.
        source->journal->clear();
        provider.requestAuthorization();  // asked again: the source is tried afresh at once
        // The stop has to come first, so that the source begins afresh and not on top of updates
        // that are still running.
        EXPECT_EQ(*source->journal, (QStringList{"stop", "start"}));
        // Trying again is no proof that the source works: after a loss only a position makes it
        // active.
        EXPECT_EQ(provider.availability(), LocationAvailability::unavailable);
        source->push(info(QGeoCoordinate(46.498, 9.841, 1843.0), 9.0, 14.0));
        EXPECT_EQ(provider.availability(), LocationAvailability::active);
    }

    auto* source = new ScriptedSource;
    CLLocationProvider provider(quickManager(source));
    provider.start();
    LogCapture log("org.fellmark.app.location");
    source->fail(QGeoPositionInfoSource::AccessError);
    EXPECT_EQ(provider.availability(), LocationAvailability::denied);
    // Unlike after the other errors, the manager gives up listening.
    EXPECT_FALSE(source->updating);
    EXPECT_EQ(log.lines(), QStringList{"didFailWithError: Access to the position source was denied."});
    // 120 ms is twice the first bound. A timer left running would fire in that time and replace
    // denied with unavailable.
    QTest::qWait(int(kQuick.firstFix.count()) * 2);  // the bound stopped with the updates
    EXPECT_EQ(provider.availability(), LocationAvailability::denied);
    provider.refreshAuthorization();  // the denial sticks: nothing restarts
    EXPECT_EQ(provider.availability(), LocationAvailability::denied);
    EXPECT_FALSE(source->updating);
}

TEST(QtLocationManager, AskingAgainRetriesTheSourceAndTakesItsNewAnswer)
{
    // Refused once, then asked again: updates start afresh; a second refusal denies again.
    auto* source = new ScriptedSource;
    // The usual waits are left in place: this test does not run the event loop, so no timer can
    // fire and each change follows directly from a call.
    CLLocationProvider provider(std::make_unique<QtLocationManager>(source, constantGeoid));
    std::vector<LocationAvailability> seen;
    provider.setOnUpdate([&](LocationAvailability a, const std::optional<LocationFix>&) { seen.push_back(a); });
    provider.start();
    source->fail(QGeoPositionInfoSource::AccessError);
    ASSERT_EQ(provider.availability(), LocationAvailability::denied);

    LogCapture log("org.fellmark.app.location");
    provider.requestAuthorization();
    // Active before any position has come, since the request clears the denial and the provider
    // waits for a first fix again. After a mere loss it would stay unavailable until then.
    EXPECT_EQ(provider.availability(), LocationAvailability::active);
    EXPECT_TRUE(source->updating);
    EXPECT_EQ(log.lines(), QStringList{"requestAuthorization: authStatus=4"});
    source->fail(QGeoPositionInfoSource::AccessError);
    EXPECT_EQ(provider.availability(), LocationAvailability::denied);
    EXPECT_EQ(seen.back(), LocationAvailability::denied);

    // No source at all: asking again looks for one at once, and uses it once there is one.
    auto* manager = new QtLocationManager(nullptr, constantGeoid);
    ScriptedSource* later = nullptr;
    int looked = 0;
    manager->setSourceFactory([&]() -> QGeoPositionInfoSource* {
        ++looked;
        return looked == 1 ? nullptr : (later = new ScriptedSource);
    });
    // Braces are needed here: with round brackets the line would declare a function named second
    // that takes a parameter named manager. From here on the provider owns the manager, so the
    // factory had to be set before.
    CLLocationProvider second{std::unique_ptr<QtLocationManager>(manager)};
    second.setOnUpdate([](LocationAvailability, const std::optional<LocationFix>&) {});
    second.start();
    EXPECT_EQ(looked, 1);
    EXPECT_EQ(second.availability(), LocationAvailability::unavailable);
    second.requestAuthorization();
    // No event loop has run since the start, so the second look comes from the request itself and
    // not from the timer.
    EXPECT_EQ(looked, 2);
    ASSERT_NE(later, nullptr);
    // A source found on request counts as active while its first fix is awaited. One found by the
    // timer leaves the provider unavailable until a position comes.
    EXPECT_EQ(second.availability(), LocationAvailability::active);
    EXPECT_TRUE(later->updating);
}

TEST(QtLocationManager, DestroyingTheProviderStopsTheSource)
{
    auto* source = new ScriptedSource;
    // QPointer turns null when the object is destroyed, so it can be asked after the scope below,
    // where the plain pointer would dangle.
    QPointer<ScriptedSource> watch(source);
    // A share of the journal is taken now because the source itself will be gone when it is read.
    const std::shared_ptr<QStringList> journal = source->journal;
    {
        CLLocationProvider provider(std::make_unique<QtLocationManager>(source, constantGeoid));
        provider.start();
        ASSERT_TRUE(source->updating);
    }
    EXPECT_TRUE(watch.isNull());
    // The stop stands in the journal, so it reached the source while that was still alive, and it
    // came once.
    EXPECT_EQ(*journal, (QStringList{"start", "stop"}));
}

// The compass gives only the magnetic heading. The true one needs the variation, which comes with
// a position, so a heading provider runs the position source too and stops both together.
TEST(QtLocationManager, CompassGivesTrueHeadingOnlyWithMagneticVariation)
{
    // Done before the manager is built and started, so that the compass it opens is the test
    // backend that pushCompass drives.
    registerTestSensors();
    auto* source = new ScriptedSource;
    CLHeadingProvider provider(std::make_unique<QtLocationManager>(source, constantGeoid));
    std::vector<HeadingReading> readings;
    // Calls that only report a change of availability carry no reading and are left out, so the
    // sizes checked below count headings.
    provider.setOnUpdate([&](HeadingAvailability, const std::optional<HeadingReading>& r) {
        if (r)
            readings.push_back(*r);
    });
    provider.start();
    ASSERT_EQ(provider.availability(), HeadingAvailability::active);
    ASSERT_TRUE(source->updating);

    // No variation reported yet: magnetic only.
    source->push(info(QGeoCoordinate(46.497, 9.841), 30.0, std::nullopt, std::nullopt,
                      QDateTime::currentDateTimeUtc()));
    pushCompass(1.0, 1.0);
    // Stops the test if there is no reading, since the next lines index into the vector.
    ASSERT_EQ(readings.size(), 1u);
    EXPECT_EQ(readings[0].magneticDegrees, 1.0);
    EXPECT_FALSE(readings[0].trueDegrees);
    EXPECT_EQ(readings[0].accuracyDegrees, 5.0);

    // 3° west: true = magnetic - 3, wrapped.
    source->push(info(QGeoCoordinate(46.497, 9.841), 30.0, std::nullopt, -3.0, QDateTime::currentDateTimeUtc()));
    pushCompass(1.0, 0.5);
    ASSERT_EQ(readings.size(), 2u);
    ASSERT_TRUE(readings[1].trueDegrees);
    // West is negative: 1 + (-3) = -2, which wraps to 358.
    EXPECT_DOUBLE_EQ(*readings[1].trueDegrees, 358.0);
    // Half calibration doubles the best accuracy: 5 / 0.5 = 10 degrees. That is still good enough
    // not to ask for a calibration.
    EXPECT_EQ(readings[1].accuracyDegrees, 10.0);
    EXPECT_FALSE(provider.locationManagerShouldDisplayHeadingCalibration(provider.manager()));

    pushCompass(200.0, 0.0);  // uncalibrated: no accuracy, calibration prompt due
    EXPECT_FALSE(readings.back().accuracyDegrees);
    EXPECT_TRUE(provider.locationManagerShouldDisplayHeadingCalibration(provider.manager()));

    provider.stopUpdates();
    // The backend clears its active pointer when the sensor stops, so null shows that the compass
    // is off and not just ignored.
    EXPECT_EQ(CompassBackend::active, nullptr);
    EXPECT_FALSE(source->updating);
}

// The first sample after a start is the zero of the relative height, and later samples are
// measured against it. Samples that cannot be a station pressure are dropped and leave the last
// reading as it was.
TEST(QtAltimeter, PressureInPascalsGivesKilopascalsAndHeightAboveTheFirstSample)
{
    registerTestSensors();
    CMAltimeterProvider provider(std::make_unique<QtAltimeter>());
    provider.start();
    ASSERT_EQ(provider.availability(), EnvironmentAvailability::active);

    pushPressure(101325.0);
    // 101325 Pa divided by 100 is 1013.25 hPa.
    EXPECT_DOUBLE_EQ(provider.reading()->pressureHPA, 1013.25);
    EXPECT_EQ(provider.reading()->relativeAltitudeM, 0.0);

    pushPressure(100000.0);
    EXPECT_DOUBLE_EQ(provider.reading()->pressureHPA, 1000.0);
    // The expected height comes from the same function the fusion uses, with the first sample as
    // the reference.
    EXPECT_DOUBLE_EQ(provider.reading()->relativeAltitudeM, *ElevationFusion::relativeAltitude(1000.0, 1013.25));
    // A check that does not rest on that function: a fall of 13.25 hPa near sea level is a climb
    // of about 110 m, so a wrong sign or unit would show.
    EXPECT_GT(provider.reading()->relativeAltitudeM, 100.0);

    pushPressure(20000.0);  // 200 hPa is no station pressure: ignored
    pushPressure(nan);
    EXPECT_DOUBLE_EQ(provider.reading()->pressureHPA, 1000.0);

    provider.stop();  // a new start counts from its own first sample
    EXPECT_EQ(PressureBackend::active, nullptr);
    provider.start();
    // Measured against the old reference of 1013.25 hPa this would be several hundred metres. Zero
    // shows that the reference was dropped with the stop.
    pushPressure(95000.0);
    EXPECT_EQ(provider.reading()->relativeAltitudeM, 0.0);
}

}  // namespace
