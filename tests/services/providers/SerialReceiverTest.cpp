// A serial NMEA receiver as the app reads it, fed through a pseudo-terminal: live at 1 Hz, then
// the ways a device misbehaves (garbage, a sentence cut off, unplugged, not a terminal at all).
#include "LogCapture.h"
#include "NmeaFeed.h"
#include "ProcessCpuTime.h"

#include "services/CLLocationProvider.h"
#include "services/QtLocationManager.h"
#include "services/SerialNmeaPositionSource.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

namespace {

constexpr double kGeoid = 47.6;

struct Reader {
    SerialNmeaPositionSource* source;
    CLLocationProvider provider;
    std::vector<std::pair<LocationAvailability, std::optional<LocationFix>>> calls;
    QElapsedTimer clock;
    std::vector<qint64> fixReceived;  // ms on `clock`

    explicit Reader(const QString& path, QtLocationManager::Timing timing = {})
        : source(new SerialNmeaPositionSource(path, 9600)), provider(manager(source, timing))
    {
        clock.start();
        provider.setOnUpdate([this](LocationAvailability a, const std::optional<LocationFix>& f) {
            if (f && (calls.empty() || calls.back().second != f))
                fixReceived.push_back(clock.elapsed());
            calls.emplace_back(a, f);
        });
    }
    static std::unique_ptr<QtLocationManager> manager(SerialNmeaPositionSource* source, QtLocationManager::Timing timing)
    {
        auto m = std::make_unique<QtLocationManager>(source, [](double, double) { return kGeoid; });
        m->setTiming(timing);
        return m;
    }
    bool waitFor(LocationAvailability a, int ms = 3000)
    {
        return QTest::qWaitFor([&] { return provider.availability() == a; }, ms);
    }
};

TEST(SerialReceiver, FixesAtOneHertzArriveLiveWithTheirHeightsAndAccuracy)
{
    FakeReceiver gps;
    Reader reader(gps.link);
    reader.provider.start();
    ASSERT_TRUE(reader.source->isOpen());

    // A receiver walking north at 1 Hz, in real time: each fix is sent with the time it is sent.
    std::vector<qint64> sent;
    std::vector<std::tuple<double, double, Instant>> expected;
    QTimer tick;
    int i = 0;
    const QDateTime start = QDateTime::fromString("2024-06-15T07:30:00Z", Qt::ISODate);
    const auto sendOne = [&] {
        const QDateTime stamp = start.addSecs(i);  // the receiver's own clock, a second a fix
        const double lat = 46.4970 + 0.00003 * i, msl = 1842.0 + 0.5 * i;
        expected.emplace_back(lat, msl, Instant::fromDateTime(stamp));
        sent.push_back(reader.clock.elapsed());
        gps.send(fixSentences(stamp, lat, 9.8410, msl));
        ++i;
    };
    QObject::connect(&tick, &QTimer::timeout, sendOne);
    tick.start(1000);
    sendOne();
    ASSERT_TRUE(QTest::qWaitFor([&] { return reader.fixReceived.size() >= 4; }, 8000));
    tick.stop();

    for (std::size_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        // Live: each fix arrives a moment after it was sent, not with the next one.
        const qint64 lag = reader.fixReceived[k] - sent[k];
        EXPECT_GE(lag, 0);
        // Now, not a second late (Qt's real-time reader hands an epoch on when the next begins).
        // The reader sends an epoch once the receiver has been quiet for epochQuietMs (30 ms); 500 ms
        // is over 15 times that, for a loaded machine, and half the second this rules out.
        EXPECT_LT(lag, 500);
        if (k + 1 < sent.size()) {
            EXPECT_LT(reader.fixReceived[k], sent[k + 1]);  // before the next epoch was sent
        }
    }
    std::vector<LocationFix> fixes;
    for (const auto& [a, f] : reader.calls)
        if (f && (fixes.empty() || fixes.back() != *f))
            fixes.push_back(*f);
    ASSERT_GE(fixes.size(), 4u);
    for (std::size_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const auto& [lat, msl, time] = expected[k];
        EXPECT_NEAR(fixes[k].lat, lat, 1e-7);
        EXPECT_NEAR(fixes[k].lon, 9.8410, 1e-7);
        ASSERT_TRUE(fixes[k].altitudeMSL);
        EXPECT_NEAR(*fixes[k].altitudeMSL, msl, 1e-6);
        EXPECT_NEAR(*fixes[k].altitudeEllipsoid, msl + kGeoid, 1e-6);
        EXPECT_NEAR(fixes[k].horizontalAccuracy, 0.9 * 5.0, 1e-9);
        EXPECT_NEAR(*fixes[k].verticalAccuracy, 1.4 * 5.0, 1e-9);
        EXPECT_NEAR(fixes[k].timestamp - time, 0.0, 1e-6);
        if (k > 0) {
            EXPECT_GT(fixes[k].timestamp - fixes[k - 1].timestamp, 0.5);
        }
    }
    EXPECT_EQ(reader.provider.availability(), LocationAvailability::active);
}

TEST(SerialReceiver, AnEpochThatSaysNoFixIsNoFixWhateverItsOtherSentencesSay)
{
    FakeReceiver gps;
    Reader reader(gps.link);
    reader.provider.start();
    const QDateTime t0 = QDateTime::fromString("2024-06-15T07:30:00Z", Qt::ISODate);
    const struct {
        const char* name;
        char rmc;
        int gga, gsa;
        bool fix;
    } cases[] = {
        // A receiver that lost its fix repeats its last position, saying so in RMC and GGA; Qt's
        // parser takes GSA's mode 1 ("no fix") for a fix.
        {"RMC V, GGA 0, GSA 1", 'V', 0, 1, false},
        {"RMC V, GGA 0, GSA still 3", 'V', 0, 3, false},
        {"RMC V alone", 'V', 1, 3, false},
        {"GGA 0 alone", 'A', 0, 3, false},
        // One GSA per satellite system: a system without satellites says 1 beside a real fix.
        {"RMC A, GGA 1, a GSA of 1", 'A', 1, 1, true},
        {"RMC A, GGA 1, GSA 3", 'A', 1, 3, true},
    };
    int second = 0;
    double lat = 46.40;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reader.calls.clear();
        // The case's epoch between two good fixes, each at a place of its own.
        gps.send(fixSentences(t0.addSecs(second++), lat, 9.841, 1842.0));
        Epoch epoch{t0.addSecs(second++), lat + 0.001};
        epoch.rmcStatus = c.rmc;
        epoch.ggaQuality = c.gga;
        epoch.gsaMode = c.gsa;
        gps.send(epochSentences(epoch));
        gps.send(fixSentences(t0.addSecs(second++), lat + 0.002, 9.841, 1842.0));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return reader.provider.fix() && std::abs(reader.provider.fix()->lat - (lat + 0.002)) < 1e-7; }, 3000));
        bool caseFix = false;
        for (const auto& [a, f] : reader.calls)
            caseFix = caseFix || (f && std::abs(f->lat - epoch.lat) < 1e-7);
        EXPECT_EQ(caseFix, c.fix);
        lat += 0.01;
    }
}

TEST(SerialReceiver, GarbageACutSentenceAndSilenceMakeItUnavailableWithoutABusyLoopAndFixesBringItBack)
{
    FakeReceiver gps;
    const QtLocationManager::Timing quick{std::chrono::milliseconds(400), std::chrono::milliseconds(400),
                                          std::chrono::milliseconds(400)};
    Reader reader(gps.link, quick);
    reader.provider.start();
    const QDateTime t0 = QDateTime::fromString("2024-06-15T07:30:00Z", Qt::ISODate);

    // A device that is no GPS: binary noise, lines of rubbish, a very long line without an end.
    QByteArray noise;
    for (int k = 0; k < 20'000; ++k)
        noise.append(char((k * 7919) % 251));
    gps.send(noise);
    gps.send("hello\r\n$GPGGA,garbage*00\r\n$GPRMC,,,,\r\n" + QByteArray(20'000, 'x'));
    const double cpuBefore = processCpuSeconds();
    ASSERT_TRUE(reader.waitFor(LocationAvailability::unavailable));
    EXPECT_FALSE(reader.provider.fix());

    // Fixes again: active, with the fix as sent (nothing of the rubbish leaked into it).
    gps.send("\r\n" + fixSentences(t0, 46.497, 9.841, 1842.0));
    ASSERT_TRUE(reader.waitFor(LocationAvailability::active));
    ASSERT_TRUE(reader.provider.fix());
    EXPECT_NEAR(reader.provider.fix()->lat, 46.497, 1e-7);

    // A sentence cut off in the middle, then nothing: unavailable after the bound; the reader
    // sleeps meanwhile (well under a tenth of the time on the processor).
    gps.send(fixSentences(t0.addSecs(1), 46.4971, 9.841, 1842.5).left(40));
    QElapsedTimer wall;
    wall.start();
    const double cpuSilent = processCpuSeconds();
    ASSERT_TRUE(reader.waitFor(LocationAvailability::unavailable));
    QTest::qWait(600);
    EXPECT_LT(processCpuSeconds() - cpuSilent, 0.1 * double(wall.elapsed()) / 1000.0);
    EXPECT_LT(processCpuSeconds() - cpuBefore, 2.0);

    // The rest of the cut sentence never joins the next one: the next whole fix is taken as sent.
    gps.send("\r\n" + fixSentences(t0.addSecs(2), 46.4972, 9.841, 1843.0));
    ASSERT_TRUE(reader.waitFor(LocationAvailability::active));
    EXPECT_NEAR(reader.provider.fix()->lat, 46.4972, 1e-7);
    EXPECT_NEAR(*reader.provider.fix()->altitudeMSL, 1843.0, 1e-6);
}

TEST(SerialReceiver, UnpluggedItIsUnavailableAtOnceAndReadOnWhenPluggedInAgain)
{
    FakeReceiver gps;
    Reader reader(gps.link);
    LogCapture log("org.fellmark.app.location");
    reader.provider.start();
    const QDateTime t0 = QDateTime::fromString("2024-06-15T07:30:00Z", Qt::ISODate);
    gps.send(fixSentences(t0, 46.497, 9.841, 1842.0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return reader.provider.fix().has_value(); }, 3000));

    gps.unplug();
    ASSERT_TRUE(reader.waitFor(LocationAvailability::unavailable, 1000));  // not after a bound: at once
    EXPECT_FALSE(reader.source->isOpen());
    EXPECT_TRUE(reader.provider.fix());  // the last fix stays, as on every failure
    EXPECT_TRUE(log.lines().contains("didFailWithError: The position source was closed."));

    // Gone: retried on a timer, not in a loop.
    const double cpu = processCpuSeconds();
    QTest::qWait(SerialNmeaPositionSource::retryIntervalMs + 500);
    EXPECT_LT(processCpuSeconds() - cpu, 0.2);

    gps.plugIn();
    ASSERT_TRUE(QTest::qWaitFor([&] { return reader.source->isOpen(); }, 2 * SerialNmeaPositionSource::retryIntervalMs + 500));
    gps.send(fixSentences(t0.addSecs(5), 46.4975, 9.841, 1844.0));
    ASSERT_TRUE(reader.waitFor(LocationAvailability::active));
    EXPECT_NEAR(reader.provider.fix()->lat, 46.4975, 1e-7);
}

TEST(SerialReceiver, APathThatIsNoTerminalIsUnavailableNotAFailureOfTheApp)
{
    QTemporaryDir dir;
    QFile plain(dir.filePath("log.nmea"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write(fixSentences(QDateTime::fromString("2024-06-15T07:30:00Z", Qt::ISODate), 46.497, 9.841, 1842.0));
    plain.close();
    for (const QString& path : {dir.filePath("missing"), plain.fileName(), dir.path()}) {
        SCOPED_TRACE(qPrintable(path));
        Reader reader(path);
        reader.provider.start();
        EXPECT_EQ(reader.provider.availability(), LocationAvailability::unavailable);
        EXPECT_FALSE(reader.source->isOpen());
        EXPECT_FALSE(reader.provider.fix());  // a file is not read as if it were a receiver
    }
}

}  // namespace
