// A barometer of the kernel's IIO subsystem as the app reads it, from sysfs-like folders of the
// test's own: the values of its files, which device is found and which barometer is chosen, and the
// provider over it while the device goes away and comes back.
#include "LogCapture.h"

#include "services/BarometerChoice.h"
#include "services/CMAltimeterProvider.h"
#include "services/IioAltimeter.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using A = EnvironmentAvailability;
using Files = QMap<QString, QByteArray>;

/// A device folder holding `files` (name -> contents), as a driver's sysfs folder does. Each file
/// is replaced whole, as a sysfs read sees it (the altimeter reads on a thread of its own).
void writeDevice(const QString& folder, const Files& files)
{
    QDir().mkpath(folder);
    for (auto it = files.begin(); it != files.end(); ++it) {
        QSaveFile file(QDir(folder).filePath(it.key()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(it.value());
        ASSERT_TRUE(file.commit());
    }
}

TEST(IioAltimeter, ProcessedKilopascalsOrRawPlusOffsetTimesScale)
{
    const struct {
        const char* name;
        Files files;
        std::optional<double> kilopascals;
        bool missing;
    } cases[] = {
        {"processed", {{"in_pressure_input", "101.325000\n"}}, 101.325, false},
        // The kernel's rule: the offset is added to the raw value before it is scaled.
        {"raw, offset, scale", {{"in_pressure_raw", "24000\n"}, {"in_pressure_offset", "1325\n"}, {"in_pressure_scale", "0.004\n"}}, (24000 + 1325) * 0.004, false},
        {"raw and scale", {{"in_pressure_raw", "405300\n"}, {"in_pressure_scale", "0.000250000\n"}}, 101.325, false},
        {"raw alone", {{"in_pressure_raw", "98\n"}}, 98.0, false},
        {"indexed, with the type's shared scale", {{"in_pressure0_raw", "4053\n"}, {"in_pressure_scale", "0.025\n"}}, 101.325, false},
        {"processed before raw", {{"in_pressure_input", "90.5\n"}, {"in_pressure_raw", "1\n"}}, 90.5, false},
        {"not a number", {{"in_pressure_input", "abc\n"}}, std::nullopt, false},
        {"NaN", {{"in_pressure_input", "nan\n"}}, std::nullopt, false},
        {"infinite", {{"in_pressure_input", "inf\n"}}, std::nullopt, false},
        {"empty", {{"in_pressure_input", "\n"}}, std::nullopt, false},
        {"negative", {{"in_pressure_input", "-3.2\n"}}, std::nullopt, false},
        {"a number and more", {{"in_pressure_input", "101.3 kPa\n"}}, std::nullopt, false},
        {"a scale that is not a number", {{"in_pressure_raw", "24000\n"}, {"in_pressure_scale", "x\n"}}, std::nullopt, false},
        {"raw and an offset that gives less than nothing", {{"in_pressure_raw", "10\n"}, {"in_pressure_offset", "-20\n"}}, std::nullopt, false},
        {"no pressure channel", {{"in_accel_x_raw", "12\n"}, {"in_pressure_oversampling_ratio", "16\n"}}, std::nullopt, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        writeDevice(dir.path(), c.files);
        const IioAltimeter::Sample s = IioAltimeter::read(dir.path());
        EXPECT_EQ(s.deviceMissing, c.missing);
        ASSERT_EQ(s.kilopascals.has_value(), c.kilopascals.has_value());
        if (c.kilopascals) {
            EXPECT_NEAR(*s.kilopascals, *c.kilopascals, 1e-9);
        } else if (!c.missing) {
            EXPECT_FALSE(s.problem.isEmpty());  // what the log line says
        }
    }
    EXPECT_TRUE(IioAltimeter::read(QStringLiteral("/nonexistent/iio:device0")).deviceMissing);
}

TEST(IioAltimeter, TheFirstDeviceWithAPressureChannelInNumberOrder)
{
    QTemporaryDir root;
    writeDevice(root.filePath("iio:device0"), {{"in_accel_x_raw", "1"}, {"name", "accel"}});
    writeDevice(root.filePath("iio:device10"), {{"in_pressure_input", "100"}});
    writeDevice(root.filePath("iio:device2"), {{"in_pressure_raw", "100"}});
    writeDevice(root.filePath("trigger0"), {{"in_pressure_input", "100"}});
    EXPECT_EQ(IioAltimeter::findDevice(root.path()), root.filePath("iio:device2"));
    EXPECT_EQ(IioAltimeter::findDevice(root.filePath("iio:device0")), QString());
    EXPECT_EQ(IioAltimeter::findDevice(QStringLiteral("/nonexistent")), QString());
}

TEST(BarometerChoice, NamedElseQtSensorsElseTheFirstIioDevice)
{
    const QString device = QStringLiteral("/sys/bus/iio/devices/iio:device3");
    const struct {
        const char* name;
        QString env;
        bool qt;
        QString iio;
        QString expected, reason;
    } cases[] = {
        {"Qt Sensors offers one", "", true, device, "Qt Sensors' pressure sensor", "Qt Sensors offers one"},
        {"the kernel's", "", false, device, "IIO " + device,
         "Qt Sensors offers none; the first IIO device with a pressure channel"},
        {"nothing", "", false, "", "none", "Qt Sensors offers none, nor does any IIO device"},
        {"named", "iio:/tmp/baro", true, device, "IIO /tmp/baro", "named by FELLMARK_BAROMETER"},
        {"named none: no barometer, not even Qt's", "none", true, device, "none", "named by FELLMARK_BAROMETER"},
        {"a wrong form: the usual order, and the reason says so", "iio:", false, device, "IIO " + device,
         "FELLMARK_BAROMETER=iio: is not iio:DEVICE_FOLDER or none; Qt Sensors offers none; the first IIO device with a "
         "pressure channel"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList asked;
        BarometerChoice::Probes probes;
        probes.env = [&](const char*) { return c.env; };
        probes.qtSensorsOffersOne = [&] { asked << "qt"; return c.qt; };
        probes.firstIioDevice = [&] { asked << "iio"; return c.iio; };
        const BarometerChoice choice = BarometerChoice::choose(probes);
        EXPECT_EQ(choice.description(), c.expected);
        EXPECT_EQ(choice.reason, c.reason);
        if (c.env == "none" || c.env.startsWith("iio:/")) {
            EXPECT_TRUE(asked.isEmpty()) << "a named barometer is taken without looking at the system";
        }
    }
}

TEST(BarometerChoice, TheDefaultAltimeterLogsItsChoiceAndNoneIsNoBarometer)
{
    qputenv(BarometerChoice::environmentVariable, "none");
    {
        LogCapture log("org.fellmark.app.diag");
        CMAltimeterProvider provider;  // the default altimeter
        provider.start();
        EXPECT_EQ(provider.availability(), A::unavailable);
        EXPECT_EQ(log.lines(), QStringList{"barometer: none (named by FELLMARK_BAROMETER)"});
    }
    QTemporaryDir dir;
    writeDevice(dir.path(), {{"in_pressure_input", "95.0"}});
    qputenv(BarometerChoice::environmentVariable, ("iio:" + dir.path()).toUtf8());
    {
        LogCapture log("org.fellmark.app.diag");
        CMAltimeterProvider provider;
        EXPECT_EQ(log.lines(), QStringList{"barometer: IIO " + dir.path() + " (named by FELLMARK_BAROMETER)"});
        provider.start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return provider.reading().has_value(); }, 3000));
        EXPECT_DOUBLE_EQ(provider.reading()->pressureHPA, 950.0);
    }
    qunsetenv(BarometerChoice::environmentVariable);
}

/// The provider over an IIO device folder read every 20 ms, with every callback kept.
struct IioHarness {
    QTemporaryDir root;
    QString folder = root.filePath("iio:device0");
    CMAltimeterProvider provider{std::make_unique<IioAltimeter>(folder, 20)};
    std::vector<std::pair<A, std::optional<PressureReading>>> calls;

    IioHarness()
    {
        provider.setOnUpdate([this](A a, const std::optional<PressureReading>& r) { calls.emplace_back(a, r); });
    }
    void setPressure(const QByteArray& kPa) { writeDevice(folder, {{"in_pressure_input", kPa + "\n"}}); }
    bool waitForHPA(double hPa)
    {
        return QTest::qWaitFor([&] { return provider.reading() && std::abs(provider.reading()->pressureHPA - hPa) < 1e-9; }, 3000);
    }
};

TEST(IioAltimeter, PressuresAndRelativeAltitudeFromTheDeviceAndBadValuesIgnoredWithALogLine)
{
    IioHarness h;
    h.setPressure("101.325");
    h.provider.start();
    ASSERT_TRUE(h.waitForHPA(1013.25));
    EXPECT_EQ(h.provider.availability(), A::active);
    EXPECT_DOUBLE_EQ(h.provider.reading()->relativeAltitudeM, 0.0);

    // 12 hPa less: about 100 m higher by the barometric formula.
    h.setPressure("100.125");
    ASSERT_TRUE(h.waitForHPA(1001.25));
    EXPECT_NEAR(h.provider.reading()->relativeAltitudeM, 100.0, 2.0);

    // Values that are no pressure: nothing delivered, the last reading stays, and the log says so
    // once for the burst (rate-limited), with the first one's value.
    LogCapture log("org.fellmark.app.diag");
    h.setPressure("abc");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !log.lines().isEmpty(); }, 3000));
    EXPECT_TRUE(log.lines().first().contains("in_pressure_input reads \"abc\", not a number; ignored"))
        << log.lines().first().toStdString();
    // Counted from here: a read of the good value under way when "abc" was written has come back
    // before it (one read at a time).
    const std::size_t before = h.calls.size();
    for (const QByteArray bad : {"nan", "-1", "1000000000"}) {
        h.setPressure(bad);
        QTest::qWait(5 * 20);  // several polls of each
    }
    EXPECT_EQ(h.calls.size(), before);
    EXPECT_EQ(log.lines().size(), 1) << log.lines().join('\n').toStdString();
    EXPECT_EQ(h.provider.availability(), A::active);

    h.setPressure("100.0");
    ASSERT_TRUE(h.waitForHPA(1000.0));
}

TEST(IioAltimeter, ADeviceThatGoesAwayIsUnavailableAndComesBackWhenItDoes)
{
    const struct {
        const char* name;
        std::function<void(IioHarness&)> remove;
    } ways[] = {
        {"the folder goes", [](IioHarness& h) { QDir(h.folder).removeRecursively(); }},
        {"its pressure file goes", [](IioHarness& h) { QFile::remove(QDir(h.folder).filePath("in_pressure_input")); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        IioHarness h;
        h.setPressure("90.0");
        h.provider.start();
        ASSERT_TRUE(h.waitForHPA(900.0));

        way.remove(h);
        ASSERT_TRUE(QTest::qWaitFor([&] { return h.provider.availability() == A::unavailable; }, 3000));
        EXPECT_FALSE(h.provider.reading());
        // Told once, not at every poll.
        QTest::qWait(5 * 20);
        EXPECT_EQ(std::count_if(h.calls.begin(), h.calls.end(), [](const auto& c) { return c.first == A::unavailable; }), 1);

        h.setPressure("89.0");
        ASSERT_TRUE(h.waitForHPA(890.0));
        EXPECT_EQ(h.provider.availability(), A::active);
        // The height still counts from the first pressure of the updates.
        EXPECT_GT(h.provider.reading()->relativeAltitudeM, 50.0);
    }

    // A device named before it is there: unavailable, then read once it comes.
    IioHarness late;
    late.provider.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return late.provider.availability() == A::unavailable; }, 3000));
    late.setPressure("95.0");
    ASSERT_TRUE(late.waitForHPA(950.0));
    EXPECT_EQ(late.provider.availability(), A::active);

    // Stopped: no more reads.
    late.provider.stop();
    const std::size_t calls = late.calls.size();
    late.setPressure("94.0");
    QTest::qWait(5 * 20);
    EXPECT_EQ(late.calls.size(), calls);
}

}  // namespace
