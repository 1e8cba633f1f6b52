// gpsd as the app reads it: TPV reports mapped to positions, and a real gpsd fed by gpsfake from
// logs of ours (ridge.nmea: a 10-minute walk, made by make_ridge_nmea.py) into the application
// state while a walk is recorded; then gpsd going away and coming back; the accuracy of a fix
// against the same fix from a serial receiver, fixes that come out of order, and a receiver that
// says it has no fix, through gpsd as through a serial receiver. A gpsd scripted by the test
// gives the report sequences a real one cannot be made to send on cue.
#include "../providers/NmeaFeed.h"
#include "ProcessCpuTime.h"
#include "StateFixture.h"

#include "model/ISO8601Formatter.h"
#include "services/CLLocationProvider.h"
#include "services/GpsdPositionSource.h"
#include "services/QtLocationManager.h"
#include "services/SerialNmeaPositionSource.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <map>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const QString kRidge = QStringLiteral(FELLMARK_SOURCE_DIR "/tests/services/gpsd/ridge.nmea");
const QString kShortWalk = QStringLiteral(FELLMARK_SOURCE_DIR "/tests/services/providers/walk.nmea");
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

TEST(GpsdReport, ATpvWithAFixBecomesAPositionWithItsSeaLevelHeightAndAccuracies)
{
    using R = GpsdPositionSource::Report;
    const double t = 1718442000.0;  // 2024-06-15T09:00:00Z
    const R full{3, t + 0.25, 46.501, 9.847, 1655.2, 17.1, 32.2, 2.9};
    const auto info = GpsdPositionSource::toPositionInfo(full);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->coordinate(), QGeoCoordinate(46.501, 9.847, 1655.2));
    EXPECT_EQ(info->timestamp(), QDateTime::fromString("2024-06-15T09:00:00.250Z", Qt::ISODateWithMs));
    // gpsd's 95 % figures (19 m and 23 m per unit of DOP: HDOP 0.9, VDOP 1.4) as the radius every
    // source gives, 5 m per unit; a differential fix's finer figures to the same.
    EXPECT_DOUBLE_EQ(info->attribute(QGeoPositionInfo::HorizontalAccuracy), 4.5);
    EXPECT_DOUBLE_EQ(info->attribute(QGeoPositionInfo::VerticalAccuracy), 7.0);
    EXPECT_EQ(info->attribute(QGeoPositionInfo::MagneticVariation), 2.9);
    R differential = full;
    differential.eph = 0.9 * 4.75;
    differential.epv = 1.4 * 5.75;
    differential.differential = true;
    EXPECT_DOUBLE_EQ(GpsdPositionSource::toPositionInfo(differential)->attribute(QGeoPositionInfo::HorizontalAccuracy), 4.5);
    EXPECT_DOUBLE_EQ(GpsdPositionSource::toPositionInfo(differential)->attribute(QGeoPositionInfo::VerticalAccuracy), 7.0);

    // What a report lacks, the position lacks: never a height or an accuracy made up.
    const struct {
        const char* name;
        R report;
        bool position, height, vertical, horizontal, time;
    } cases[] = {
        {"2D fix: no height", {2, t, 46.5, 9.8, 1655.2, 17.1, 32.2, nan}, true, false, false, true, true},
        {"3D without altMSL", {3, t, 46.5, 9.8, nan, 17.1, 32.2, nan}, true, false, false, true, true},
        {"height without epv", {3, t, 46.5, 9.8, 1655.2, 17.1, nan, nan}, true, true, false, true, true},
        {"no eph", {3, t, 46.5, 9.8, 1655.2, nan, 32.2, nan}, true, true, true, false, true},
        {"no time", {3, nan, 46.5, 9.8, 1655.2, 17.1, 32.2, nan}, true, true, true, true, false},
        {"no fix", {1, t, 46.5, 9.8, 1655.2, 17.1, 32.2, nan}, false, false, false, false, false},
        {"mode not seen", {0, t, 46.5, 9.8, 1655.2, 17.1, 32.2, nan}, false, false, false, false, false},
        {"no coordinate", {3, t, nan, 9.8, 1655.2, 17.1, 32.2, nan}, false, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto i = GpsdPositionSource::toPositionInfo(c.report);
        ASSERT_EQ(i.has_value(), c.position);
        if (!i)
            continue;
        EXPECT_EQ(i->coordinate().type() == QGeoCoordinate::Coordinate3D, c.height);
        EXPECT_EQ(i->hasAttribute(QGeoPositionInfo::VerticalAccuracy), c.vertical);
        EXPECT_EQ(i->hasAttribute(QGeoPositionInfo::HorizontalAccuracy), c.horizontal);
        EXPECT_EQ(i->timestamp().isValid(), c.time);
    }
}

QString gpsdProgram()
{
    const QString onPath = QStandardPaths::findExecutable("gpsd");
    return onPath.isEmpty() ? QStandardPaths::findExecutable("gpsd", {"/usr/sbin", "/usr/local/sbin"}) : onPath;
}

/// Why the real-daemon tests cannot run here, or nothing.
std::optional<QString> missingTool()
{
    if (!GpsdPositionSource::isBuiltIn())
        return QStringLiteral("this build has no gpsd support (libgps-dev was missing)");
    if (QStandardPaths::findExecutable("gpsfake").isEmpty())
        return QStringLiteral("gpsfake is missing (Debian: gpsd-clients)");
    if (gpsdProgram().isEmpty())
        return QStringLiteral("gpsd is missing (Debian: gpsd)");
    return std::nullopt;
}

// CI installs the tools (tools/debian-packages.txt): there a missing one fails the test.
#define SKIP_WITHOUT_GPSD()                                               \
    do {                                                                  \
        if (const auto missing = missingTool()) {                         \
            if (qEnvironmentVariable("CI") == QLatin1String("true"))      \
                FAIL() << qPrintable(*missing) << " (required under CI)"; \
            GTEST_SKIP() << qPrintable(*missing);                         \
        }                                                                 \
    } while (false)

/// A TCP port nobody listens on now (never gpsd's own 2947, which a real gpsd may hold).
QString freePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), length);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return QString::number(ntohs(address.sin_port));
}

/// gpsfake playing one log once into a gpsd of its own on `port`, `cycle` seconds a sentence.
/// It announces each sentence just before writing it (-l); the time the test reads an RMC's
/// announcement is kept by its time of day ("090200"), on `clock`.
struct Gpsfake {
    QProcess process;
    QString port;
    const QElapsedTimer& clock;
    QHash<QByteArray, qint64> rmcFed;
    QByteArray partial;

    Gpsfake(const QElapsedTimer& c, QString p) : port(std::move(p)), clock(c) {}
    ~Gpsfake()
    {
        if (process.state() != QProcess::NotRunning) {
            process.terminate();
            if (!process.waitForFinished(5000))
                process.kill();
            process.waitForFinished(2000);
        }
    }

    /// Starts it and waits until its gpsd answers.
    bool start(const QString& log, double cycle)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("PYTHONUNBUFFERED", "1");  // each announcement as it is made
        process.setProcessEnvironment(env);
        QObject::connect(&process, &QProcess::readyReadStandardOutput, [this] {
            const qint64 now = clock.elapsed();
            partial += process.readAllStandardOutput();
            qsizetype end;
            while ((end = partial.indexOf('\n')) >= 0) {
                const QByteArray line = partial.left(end);
                partial.remove(0, end + 1);
                const qsizetype rmc = line.indexOf("$GPRMC,");
                if (rmc >= 0)
                    rmcFed.insert(line.mid(rmc + 7, 6), now);
            }
        });
        // -W 1: end a second after the log does (gpsfake would wait a minute for gpsd to let go).
        process.start("gpsfake", {"-1", "-q", "-l", "-W", "1", "-c", QString::number(cycle), "-P", port, log});
        if (!process.waitForStarted(5000))
            return false;
        return QTest::qWaitFor([&] { return GpsdPositionSource::answers("localhost", port); }, 15'000);
    }
};

std::unique_ptr<LocationProviding> gpsdProvider(const QString& port, UndulationFunction undulation)
{
    return std::make_unique<CLLocationProvider>(
        std::make_unique<QtLocationManager>(new GpsdPositionSource("localhost", port), std::move(undulation)));
}

struct LoggedFix {
    double lat, lon, msl;
    QByteArray hhmmss;
    Instant time;
};

/// The log's fixes from its GGA sentences (with RMC's date, 2024-06-15).
std::vector<LoggedFix> loggedFixes(const QString& path)
{
    QFile log(path);
    EXPECT_TRUE(log.open(QIODevice::ReadOnly));
    std::vector<LoggedFix> out;
    const auto degrees = [](const QByteArray& ddmm, int width) {
        return ddmm.left(width).toDouble() + ddmm.mid(width).toDouble() / 60.0;
    };
    for (const QByteArray& line : log.readAll().split('\n')) {
        const QList<QByteArray> f = line.split(',');
        if (!line.startsWith("$GPGGA") || f.size() < 10)
            continue;
        const QByteArray hhmmss = f[1].left(6);
        const Instant time = *ISO8601Formatter::read(
            ("2024-06-15T" + hhmmss.left(2) + ":" + hhmmss.mid(2, 2) + ":" + hhmmss.mid(4, 2) + "Z").toStdString());
        out.push_back({degrees(f[2], 2), degrees(f[4], 3), f[9].toDouble(), hhmmss, time});
    }
    return out;
}

TEST(GpsdWalk, ARecordingKeepsTheWalksPointsAndHeightsUnderASecondBehindTheFeed)
{
    SKIP_WITHOUT_GPSD();
    const std::vector<LoggedFix> logged = loggedFixes(kRidge);
    ASSERT_EQ(logged.size(), 360u);  // 60 standing, then the walk's 300
    const LoggedFix& start = logged.front();

    QElapsedTimer clock;
    clock.start();
    Gpsfake gpsfake(clock, freePort());
    ASSERT_TRUE(gpsfake.start(kRidge, 0.015)) << "gpsd did not answer";
    // The receiver gpsfake plays is one gpsd knows: such a gpsd is the first choice of the app.
    EXPECT_TRUE(QTest::qWaitFor([&] { return GpsdPositionSource::hasReceiver("localhost", gpsfake.port); }, 5000));

    StateFixture f;
    f.clock = start.time;
    f.useFlatGeoid();
    f.locationFactory = [port = gpsfake.port](UndulationFunction undulation) { return gpsdProvider(port, std::move(undulation)); };
    auto state = f.make();

    std::vector<std::pair<LocationFix, qint64>> received;  // each new fix with the time it came
    int compassMismatches = 0;
    QObject::connect(&state->sensors(), &SensorState::locationFixChanged, state.get(), [&] {
        const LocationFix fix = *state->sensors().locationFix();
        if (!received.empty() && received.back().first == fix)
            return;
        received.emplace_back(fix, clock.elapsed());
        // What the compass shows: the live fix, the one just received.
        if (!state->sensors().hasLiveLocation() || state->sensors().liveLocationFix() != fix)
            ++compassMismatches;
        if (!state->recording().isRecording() && !state->document().activeTrip())
            state->recording().startRecording();
    });
    state->sensors().startLocation();
    const Instant last = logged.back().time;
    ASSERT_TRUE(QTest::qWaitFor([&] { return state->sensors().locationFix() && state->sensors().locationFix()->timestamp - last >= 0; }, 60'000))
        << "fixes received: " << received.size();
    endTurn();
    EXPECT_EQ(compassMismatches, 0);

    // Every fix of the walk came, in the order of its times, each under a second after gpsfake
    // announced the epoch's first sentence (RMC) to gpsd.
    std::vector<qint64> lags;
    std::size_t next = 60;
    for (std::size_t i = 0; i < received.size(); ++i) {
        const LocationFix& fix = received[i].first;
        if (i > 0) {
            EXPECT_GE(fix.timestamp - received[i - 1].first.timestamp, 0) << i;
        }
        if (next < logged.size() && std::abs(fix.timestamp - logged[next].time) < 1e-3) {
            const auto fed = gpsfake.rmcFed.find(logged[next].hhmmss);
            ASSERT_NE(fed, gpsfake.rmcFed.end()) << logged[next].hhmmss.constData();
            lags.push_back(received[i].second - *fed);
            ++next;
        }
    }
    EXPECT_EQ(next, logged.size()) << "walk fixes received: " << next - 60;
    ASSERT_FALSE(lags.empty());
    std::sort(lags.begin(), lags.end());
    std::printf("gpsd: %zu fixes before the walk, %zu walk fixes, behind the feed by %lld ms (median) and %lld ms (most)\n",
                received.size() - lags.size(), lags.size(),
                static_cast<long long>(lags[lags.size() / 2]), static_cast<long long>(lags.back()));
    // An epoch counts as fed when this test reads gpsfake's report of it, which can come a turn
    // of the event loop after gpsd's fix of it (seen: 10 ms on a loaded machine): no fix comes
    // earlier than that.
    EXPECT_GE(lags.front(), -100);
    // Now, not a second late: at a receiver's 1 Hz a fix shown a second after its epoch is one
    // that the next already replaces. Here each fix comes 20 to 30 ms after its RMC was fed (its
    // GGA 15 ms later, gpsd's report of it, the reader's turn); 1000 ms is over 30 times that, for
    // a loaded machine, and still under the second this rules out.
    EXPECT_LT(lags.back(), 1000);

    // The recording: the start point (from the first fix, while standing; with its height,
    // although gpsd's first report of an epoch has none yet), then every fix of the walk (3.2 m
    // apart, over the 3 m step) with its time and its height above sea level.
    ASSERT_TRUE(state->document().activeTripId());
    const QString id = *state->document().activeTripId();
    state->recording().finishTrip();
    const std::optional<QSTrip> trip = state->document().trip(id);
    ASSERT_TRUE(trip);
    ASSERT_EQ(trip->segments.size(), 1);
    const QSSegment& points = trip->segments.first();
    ASSERT_EQ(points.size(), 301);
    EXPECT_NEAR(points.first().lat, start.lat, 1e-7);
    EXPECT_NEAR(points.first().lon, start.lon, 1e-7);
    ASSERT_TRUE(points.first().ele);
    EXPECT_NEAR(*points.first().ele, start.msl, 0.006);
    for (int k = 1; k <= 300; ++k) {
        SCOPED_TRACE(k);
        const QSTripPoint& p = points.at(k);
        const LoggedFix& expected = logged[std::size_t(59 + k)];
        EXPECT_NEAR(p.lat, expected.lat, 1e-7);
        EXPECT_NEAR(p.lon, expected.lon, 1e-7);
        ASSERT_TRUE(p.ele);
        EXPECT_NEAR(*p.ele, expected.msl, 0.006);
        EXPECT_EQ(p.time, sharedISO8601Formatter().write(expected.time));
    }
    // The fusion still gets ellipsoidal heights: sea level plus the state's geoid (48 m here).
    EXPECT_NEAR(*state->sensors().locationFix()->altitudeEllipsoid, *state->sensors().locationFix()->altitudeMSL + 48, 1e-9);

    // The log ends and gpsd with it: unavailable, not a fix that stays current for ever.
    ASSERT_TRUE(QTest::qWaitFor([&] { return state->sensors().locationAvailability() == LocationAvailability::unavailable; }, 15'000));
    EXPECT_FALSE(state->sensors().hasLiveLocation());
}

TEST(GpsdWalk, AGpsdWithoutAReceiverAnswersButOffersNone)
{
    SKIP_WITHOUT_GPSD();
    // gpsd as its socket starts it on a machine with no receiver plugged in.
    QTemporaryDir dir;
    const QString port = freePort();
    QProcess gpsd;
    gpsd.start(gpsdProgram(), {"-N", "-S", port, "-F", dir.filePath("control")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return GpsdPositionSource::answers("localhost", port); }, 10'000));
    QElapsedTimer asked;
    asked.start();
    EXPECT_FALSE(GpsdPositionSource::hasReceiver("localhost", port, 10'000));
    // Now, not at the end of the wait: gpsd's empty device list, which comes a few milliseconds
    // after the WATCH, ends it. 2 s is a hundred times that, for a loaded machine, and a fifth of
    // the 10 s wait this rules out.
    EXPECT_LT(asked.elapsed(), 2000);
    gpsd.terminate();
    gpsd.waitForFinished(5000);
}

TEST(GpsdWalk, GpsdGoneIsUnavailableWithoutABusyLoopAndItsFixesAreReadAgainWhenItIsBack)
{
    SKIP_WITHOUT_GPSD();
    QElapsedTimer clock;
    clock.start();
    const QString port = freePort();
    auto first = std::make_unique<Gpsfake>(clock, port);
    ASSERT_TRUE(first->start(kShortWalk, 0.02));
    CLLocationProvider provider(std::make_unique<QtLocationManager>(new GpsdPositionSource("localhost", port),
                                                                    [](double, double) { return 47.6; }));
    provider.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return provider.fix().has_value(); }, 15'000));

    // The log ends, gpsd stops: unavailable as soon as the connection drops.
    first->process.waitForFinished(30'000);
    first.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return provider.availability() == LocationAvailability::unavailable; }, 5000));
    const LocationFix kept = *provider.fix();

    // Meanwhile it tries again on a timer: a few milliseconds of processor time, not a loop.
    const double cpu = processCpuSeconds();
    QTest::qWait(GpsdPositionSource::retryIntervalMs + 1000);
    EXPECT_LT(processCpuSeconds() - cpu, 0.2);
    EXPECT_EQ(provider.availability(), LocationAvailability::unavailable);

    // gpsd back on the same port: the source connects again by itself and the fixes come.
    Gpsfake second(clock, port);
    ASSERT_TRUE(second.start(kShortWalk, 0.02));
    ASSERT_TRUE(QTest::qWaitFor([&] { return provider.availability() == LocationAvailability::active; },
                                2 * GpsdPositionSource::retryIntervalMs + 10'000));
    ASSERT_TRUE(provider.fix());
    EXPECT_NE(*provider.fix(), kept);
}

/// A log of `epochs` in a folder of the test's own, for gpsfake.
QString writeLog(const QTemporaryDir& dir, const std::vector<Epoch>& epochs)
{
    QFile log(dir.filePath("epochs.nmea"));
    EXPECT_TRUE(log.open(QIODevice::WriteOnly));
    for (const Epoch& e : epochs)
        log.write(epochSentences(e));
    return log.fileName();
}

/// Each fix a provider publishes, by its time (whole seconds since 1970), the last one of a time kept.
struct FixesByTime {
    std::map<qint64, LocationFix> fixes;
    std::vector<qint64> order;  // the times as they came, repeats left out

    void follow(LocationProviding& provider)
    {
        provider.setOnUpdate([this](LocationAvailability, const std::optional<LocationFix>& f) {
            if (!f)
                return;
            const qint64 t = std::llround(f->timestamp.secondsSince1970);
            if (order.empty() || order.back() != t)
                order.push_back(t);
            fixes[t] = *f;
        });
    }
    bool waitFor(const QDateTime& time, int ms = 30'000)
    {
        return QTest::qWaitFor([&] { return fixes.count(time.toSecsSinceEpoch()) > 0; }, ms);
    }
};

TEST(GpsdAccuracy, AFixHasTheAccuracyTheSameFixHasFromASerialReceiver)
{
    SKIP_WITHOUT_GPSD();
    const QDateTime t0 = QDateTime::fromString("2024-06-15T07:30:00Z", Qt::ISODate);
    // Half a minute for gpsd to learn the receiver's cycle and the reader to connect (gpsfake
    // starts to play before it); then each HDOP for three epochs.
    const double hdops[] = {0.8, 1.0, 2.5, 4.0, 7.5, 10.0, 12.0, 20.0};
    constexpr int lead = 30;
    std::vector<Epoch> epochs;
    for (int k = 0; k < lead; ++k)
        epochs.push_back({t0.addSecs(k), 46.497 + 1e-5 * k});
    for (const double hdop : hdops)
        for (int r = 0; r < 3; ++r) {
            Epoch e{t0.addSecs(qint64(epochs.size())), 46.497 + 1e-5 * double(epochs.size())};
            e.hdop = hdop;
            e.vdop = hdop * 1.5;
            epochs.push_back(e);
        }
    QTemporaryDir dir;
    const QString log = writeLog(dir, epochs);
    const auto geoid = [](double, double) { return 47.6; };

    QElapsedTimer clock;
    clock.start();
    Gpsfake gpsfake(clock, freePort());
    ASSERT_TRUE(gpsfake.start(log, 0.02)) << "gpsd did not answer";
    CLLocationProvider viaGpsd(std::make_unique<QtLocationManager>(new GpsdPositionSource("localhost", gpsfake.port), geoid));
    FixesByTime gpsd;
    gpsd.follow(viaGpsd);
    viaGpsd.start();

    FakeReceiver receiver;
    CLLocationProvider viaSerial(std::make_unique<QtLocationManager>(new SerialNmeaPositionSource(receiver.link, 9600), geoid));
    FixesByTime serial;
    serial.follow(viaSerial);
    viaSerial.start();
    for (const Epoch& e : epochs)
        receiver.send(epochSentences(e));

    ASSERT_TRUE(serial.waitFor(epochs.back().time));
    ASSERT_TRUE(gpsd.waitFor(epochs.back().time)) << "fixes from gpsd: " << gpsd.fixes.size();
    // gpsd 3.22 reports such an epoch at its RMC, with the DOPs of the epoch before (its GGA and
    // GSA come after): the first epoch of each step carries the step before's, so the second and
    // third are compared.
    for (std::size_t k = lead; k < epochs.size(); ++k) {
        if ((k - lead) % 3 == 0)
            continue;
        const Epoch& e = epochs[k];
        SCOPED_TRACE(e.hdop);
        const qint64 t = e.time.toSecsSinceEpoch();
        ASSERT_TRUE(serial.fixes.count(t));
        ASSERT_TRUE(gpsd.fixes.count(t));
        const LocationFix& s = serial.fixes[t];
        const LocationFix& g = gpsd.fixes[t];
        // The radius the recording's 50 m limit is meant for: 5 m per unit of HDOP, from either.
        EXPECT_NEAR(s.horizontalAccuracy, 5.0 * e.hdop, 1e-6);
        EXPECT_NEAR(g.horizontalAccuracy, s.horizontalAccuracy, 0.1 * s.horizontalAccuracy);
        ASSERT_TRUE(s.verticalAccuracy && g.verticalAccuracy);
        EXPECT_NEAR(*g.verticalAccuracy, *s.verticalAccuracy, 0.1 * *s.verticalAccuracy);
        if ((k - lead) % 3 == 1)
            std::printf("HDOP %4.1f: serial %5.1f m, gpsd %5.1f m\n", e.hdop, s.horizontalAccuracy, g.horizontalAccuracy);
    }
}

TEST(GpsdAccuracy, AFixOlderThanTheLastOneIsDropped)
{
    SKIP_WITHOUT_GPSD();
    const QDateTime t0 = QDateTime::fromString("2024-06-15T13:49:20Z", Qt::ISODate);
    // Half a minute in order (for gpsd to learn the receiver's cycle), then times as a receiver
    // that repeats older epochs sends them: ... :50, :51, then :43, :52, :41, :53.
    std::vector<int> seconds;
    for (int sec = 0; sec <= 31; ++sec)
        seconds.push_back(sec);
    for (const int sec : {23, 32, 21, 33})
        seconds.push_back(sec);
    std::vector<Epoch> epochs;
    for (const int sec : seconds)
        epochs.push_back({t0.addSecs(sec), 46.497 + 1e-4 * sec});
    QTemporaryDir dir;
    const QString log = writeLog(dir, epochs);

    QElapsedTimer clock;
    clock.start();
    Gpsfake gpsfake(clock, freePort());
    ASSERT_TRUE(gpsfake.start(log, 0.02)) << "gpsd did not answer";
    CLLocationProvider provider(std::make_unique<QtLocationManager>(new GpsdPositionSource("localhost", gpsfake.port),
                                                                    [](double, double) { return 47.6; }));
    FixesByTime received;
    received.follow(provider);
    provider.start();
    ASSERT_TRUE(received.waitFor(t0.addSecs(33))) << "fixes: " << received.order.size();
    ASSERT_GE(received.order.size(), 5u);
    for (std::size_t k = 1; k < received.order.size(); ++k)
        EXPECT_GT(received.order[k], received.order[k - 1]) << k;
    EXPECT_TRUE(received.fixes.count(t0.addSecs(32).toSecsSinceEpoch()));
    // The late ones were not taken for the newest position either (each epoch is at a place of its own).
    EXPECT_NEAR(provider.fix()->lat, 46.497 + 33e-4, 1e-7);
}

}  // namespace

namespace {

TEST(GpsdNoFix, AReceiverThatSaysItHasNoFixGivesNoneThroughGpsdAsThroughASerialReceiver)
{
    SKIP_WITHOUT_GPSD();
    const QDateTime t0 = QDateTime::fromString("2024-06-15T07:30:00Z", Qt::ISODate);
    const struct {
        const char* name;
        char rmc;
        int gga, gsa;
        int epochs;  // in a row, each repeating the last position
        bool fix;
    } cases[] = {
        // A receiver that lost its fix repeats its last position, saying so in RMC and GGA; gpsd
        // 3.22 reports each such epoch as a 3D fix.
        {"RMC V, GGA 0, GSA 1", 'V', 0, 1, 1, false},
        {"RMC V, GGA 0, GSA 1 for 14 epochs", 'V', 0, 1, 14, false},
        {"RMC V, GGA 0, GSA still 3", 'V', 0, 3, 1, false},
        {"RMC V alone", 'V', 1, 3, 1, false},
        {"GGA 0 alone", 'A', 0, 3, 1, false},
        // One GSA per satellite system: a system without satellites says 1 beside a real fix.
        {"RMC A, GGA 1, a GSA of 1", 'A', 1, 1, 1, true},
        {"RMC A, GGA 1, GSA 3", 'A', 1, 3, 1, true},
    };
    // Half a minute for gpsd to learn the receiver's cycle and the reader to connect, then each
    // case between two good fixes, each of those at a place of its own.
    std::vector<Epoch> epochs;
    const auto add = [&](double lat) {
        epochs.push_back({t0.addSecs(qint64(epochs.size())), lat});
        return &epochs.back();
    };
    for (int k = 0; k < 30; ++k)
        add(46.40 + 1e-5 * k);
    std::vector<std::pair<std::size_t, std::size_t>> caseEpochs;  // [first, last) of each case
    double lat = 46.41;
    for (const auto& c : cases) {
        add(lat);
        const std::size_t first = epochs.size();
        for (int k = 0; k < c.epochs; ++k) {
            Epoch* e = add(c.fix ? lat + 0.001 * (k + 1) : lat);
            e->rmcStatus = c.rmc;
            e->ggaQuality = c.gga;
            e->gsaMode = c.gsa;
        }
        caseEpochs.emplace_back(first, epochs.size());
        add(lat + 0.05);
        lat += 0.1;
    }
    QTemporaryDir dir;
    const QString log = writeLog(dir, epochs);
    const auto geoid = [](double, double) { return 47.6; };

    QElapsedTimer clock;
    clock.start();
    Gpsfake gpsfake(clock, freePort());
    ASSERT_TRUE(gpsfake.start(log, 0.02)) << "gpsd did not answer";
    CLLocationProvider viaGpsd(std::make_unique<QtLocationManager>(new GpsdPositionSource("localhost", gpsfake.port), geoid));
    FixesByTime gpsd;
    gpsd.follow(viaGpsd);
    viaGpsd.start();

    FakeReceiver receiver;
    CLLocationProvider viaSerial(std::make_unique<QtLocationManager>(new SerialNmeaPositionSource(receiver.link, 9600), geoid));
    FixesByTime serial;
    serial.follow(viaSerial);
    viaSerial.start();
    for (const Epoch& e : epochs)
        receiver.send(epochSentences(e));

    ASSERT_TRUE(serial.waitFor(epochs.back().time));
    ASSERT_TRUE(gpsd.waitFor(epochs.back().time)) << "fixes from gpsd: " << gpsd.fixes.size();
    for (std::size_t n = 0; n < std::size(cases); ++n) {
        SCOPED_TRACE(cases[n].name);
        const auto [first, last] = caseEpochs[n];
        for (std::size_t k = first - 1; k <= last; ++k) {  // the good fixes beside it too
            SCOPED_TRACE(k);
            const bool expected = k < first || k == last || cases[n].fix;
            const qint64 t = epochs[k].time.toSecsSinceEpoch();
            EXPECT_EQ(serial.fixes.count(t) > 0, expected);
            EXPECT_EQ(gpsd.fixes.count(t) > 0, expected);
        }
    }
}

/// A gpsd that says what the test scripts: it greets a client as gpsd does, then writes the given
/// lines (TPV reports, NMEA sentences) to it at once.
struct ScriptedGpsd {
    QTcpServer server;
    QList<QByteArray> script;

    ScriptedGpsd()
    {
        EXPECT_TRUE(server.listen(QHostAddress::LocalHost));
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            QTcpSocket* client = server.nextPendingConnection();
            client->write(R"({"class":"VERSION","release":"3.22","rev":"3.22","proto_major":3,"proto_minor":14})"
                          "\r\n");
            for (const QByteArray& line : std::as_const(script))
                client->write(line + "\r\n");
            client->flush();
        });
    }
    QString port() const { return QString::number(server.serverPort()); }
};

QByteArray tpv(int second, bool height)
{
    const QByteArray time = "2024-06-15T07:30:" + QByteArray::number(second).rightJustified(2, '0') + ".000Z";
    const QByteArray lat = QByteArray::number(46.497 + 1e-4 * second, 'f', 7);
    return R"({"class":"TPV","device":"/dev/ttyACM0","mode":)" + QByteArray(height ? "3" : "2") + R"(,"time":")" + time
           + R"(","lat":)" + lat + R"(,"lon":9.841)"
           + (height ? R"(,"altHAE":1889.6,"altMSL":1842.0,"alt":1842.0,"epv":32.2)" : "") + R"(,"eph":17.1})";
}

TEST(GpsdReport, AReportOlderThanTheOneHeldOrTheLastSentAndOneTheReceiverSaysIsNoFixAreDropped)
{
    if (!GpsdPositionSource::isBuiltIn())
        GTEST_SKIP() << "this build has no gpsd support";
    const QByteArray rmcA = sentence("GPRMC,073001.00,A,4629.82600,N,00950.46000,E,2.7,45.0,150624,2.9,E,A");
    const QByteArray ggaNoFix = sentence("GPGGA,073001.00,4629.82600,N,00950.46000,E,0,09,0.9,1842.00,M,47.6,M,,");
    const struct {
        const char* name;
        QList<QByteArray> script;
        std::vector<std::pair<int, bool>> expected;  // second, with a height
    } cases[] = {
        // :02 without its height is held for the rest of its epoch; :01 is older than it.
        {"older than the one held", {tpv(0, true), tpv(2, false), tpv(1, true), tpv(3, true)}, {{0, true}, {2, false}, {3, true}}},
        {"older than the last sent", {tpv(0, true), tpv(2, true), tpv(1, true), tpv(3, true)}, {{0, true}, {2, true}, {3, true}}},
        {"the held one's fuller report", {tpv(0, true), tpv(1, false), tpv(1, true), tpv(2, true)}, {{0, true}, {1, true}, {2, true}}},
        // gpsd reports the epoch at its RMC (held), then the GGA says there is no fix.
        {"no fix said after the held report", {tpv(0, true), rmcA, tpv(1, false), ggaNoFix, tpv(1, true), tpv(2, true)}, {{0, true}, {2, true}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedGpsd gpsd;
        gpsd.script = c.script;
        GpsdPositionSource source("127.0.0.1", gpsd.port());
        std::vector<std::pair<int, bool>> received;
        QObject::connect(&source, &QGeoPositionInfoSource::positionUpdated, [&](const QGeoPositionInfo& info) {
            received.emplace_back(info.timestamp().time().second(), info.coordinate().type() == QGeoCoordinate::Coordinate3D);
        });
        source.startUpdates();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !received.empty() && received.back().first == c.expected.back().first; }, 5000));
        EXPECT_EQ(received, c.expected);
        source.stopUpdates();
    }
}

}  // namespace
