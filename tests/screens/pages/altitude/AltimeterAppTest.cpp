// The altitude page in the app's own window: Escape closes the reference dialog, not the page; a
// barometer of the kernel (a fake IIO device folder) shows its pressure and relative altitude.
#include "../InstrumentFixture.h"
#include "AppWindow.h"
#include "WindowProbes.h"

#include "services/CMAltimeterProvider.h"
#include "services/IioAltimeter.h"

#include <QDir>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

TEST(AltimeterApp, EscapeClosesTheDialogNotThePage)
{
    InstrumentFixture f(Env{{"QS_SEED", "1"}, {"QS_PUSH", "altimeter"}, {"QS_DIALOG", "reference"}});
    AppWindow w(f);
    ASSERT_TRUE(w.ui.waitFor("reference.dialog", 3000));
    // The first Escape has to take away only the dialog. The path keeps its one entry, the page
    // pushed through QS_PUSH, and the altitude field still shows once the window is still. Only
    // then can the second Escape be read as the page's own step back to an empty path.
    w.ui.key(Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shows(w.ui, "reference.dialog"); }, 2000));
    EXPECT_TRUE(w.ui.waitUntilStill());
    EXPECT_TRUE(shows(w.ui, "field.altitude"));
    EXPECT_EQ(w.shell->state().shell().currentPath().size(), 1);
    w.ui.key(Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.shell->state().shell().currentPath().isEmpty(); }, 2000))
        << "with the dialog closed, Escape goes back";
    w.ui.expectNoWarnings();
}

TEST(AltimeterApp, AKernelBarometerShowsItsPressureAndTheRelativeAltitudeAndItsLoss)
{
    // Declared before the shell, so the folder is deleted only after the shell that reads from it
    // is destroyed.
    QTemporaryDir iio;
    const QString device = iio.filePath("iio:device0");
    // Writes a raw count and its scale; their product is the pressure in kPa. The folder is made
    // when absent, so the same call also brings the device back after its removal. A failed ASSERT
    // here leaves only the lambda, not the test.
    const auto setRaw = [&](const QByteArray& raw) {
        QDir().mkpath(device);
        for (const auto& [name, value] : {std::pair{"in_pressure_raw", raw}, {"in_pressure_scale", QByteArray("0.00025")}}) {
            QSaveFile file(QDir(device).filePath(name));  // whole, as a sysfs read sees it
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(value + "\n");
            ASSERT_TRUE(file.commit());
        }
    };
    setRaw("340000");  // 85.0 kPa

    InstrumentFixture f(Env{{"QS_PUSH", "altimeter"}});
    f.document.gpsAnchor = [] {
        ElevationAnchor a;
        a.lat = 46.5;
        a.lon = 9.8;
        a.geoidM = 48;
        a.altitudeMSL = 1500;
        a.accuracy = 5;
        a.timestamp = StateFixture::start;
        a.source = "gps";
        return a;
    }();
    AppState::Setup setup = f.setup();
    // The factory takes its own copy of the path, as it is moved into the shell together with the
    // setup.
    setup.makeEnvironmentProvider = [device]() -> std::unique_ptr<EnvironmentProviding> {
        return std::make_unique<CMAltimeterProvider>(std::make_unique<IioAltimeter>(device, 20));
    };
    const auto runtime = AppWindow::makeRuntime();
    AppShell shell(std::move(setup));
    QmlWindow ui(shell.engine(), [&] { return shell.load(); });
    // The placeholder lets a timed-out wait tell a tile that does not show from one with a wrong
    // value.
    const auto tileValue = [&] {
        QQuickItem* tile = ui.find("altitude.pressure", true);
        return tile ? tile->property("value").toString() : QString("<no tile>");
    };
    const auto relative = [&] {
        QQuickItem* note = ui.find("altitude.relative", true);
        return note ? note->property("text").toString() : QString();
    };
    // 340000 × 0.00025 = 85 kPa, which is 850.0 hPa.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tileValue() == "850.0 hPa"; }, 5000)) << qPrintable(tileValue());
    EXPECT_TRUE(shows(ui, "altitude.barometer"));

    setRaw("337000");  // 84.25 kPa: about 75 m higher
    ASSERT_TRUE(QTest::qWaitFor([&] { return tileValue() == "842.5 hPa"; }, 5000)) << qPrintable(tileValue());
    // Only the leading 7 is compared, so 72 m and 75 m both pass and the exact barometric formula
    // is not pinned.
    EXPECT_TRUE(QTest::qWaitFor([&] { return relative().startsWith("Barometric relative altitude 7"); }, 2000))
        << qPrintable(relative());

    // The device goes: no pressure; it comes back: the pressure again.
    QDir(device).removeRecursively();
    // The loss is awaited in the state first, then on the page, so a failure shows which of the
    // two did not follow.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shell.state().sensors().environmentAvailability() == EnvironmentAvailability::unavailable; }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shows(ui, "altitude.barometer"); }, 2000));
    // 336000 × 0.00025 = 84 kPa. The value differs from the earlier 842.5 hPa, so a stale tile
    // cannot end the wait.
    setRaw("336000");
    ASSERT_TRUE(QTest::qWaitFor([&] { return tileValue() == "840.0 hPa"; }, 5000)) << qPrintable(tileValue());
    EXPECT_TRUE(shows(ui, "altitude.barometer"));
    ui.expectNoWarnings();
}
