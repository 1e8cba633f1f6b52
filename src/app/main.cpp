// The program: one AppState, one phone-sized window whose root is the root view, the sensors
// refreshed whenever the app becomes active again and the pending save flushed when it is put
// away or quits. --help and --version answer on stdout and exit before anything else is made.
#include "app/AppShell.h"
#include "app/DataFolder.h"
#include "app/DisplayCheck.h"
#include "app/FirstWindowSize.h"
#include "app/SceneActivation.h"
#include "app/ScreenshotHook.h"
#include "design/QSType.h"
#include "design/TextAntialiasing.h"
#include "services/GpsdPositionSource.h"

#include <QGuiApplication>
#include <QIcon>
#include <QScreen>
#include <QStandardPaths>
#include <cstdio>
#include <thread>

#ifndef FELLMARK_VERSION
#define FELLMARK_VERSION "unknown"
#endif

namespace {

const char* gpsdSupport()
{
    return GpsdPositionSource::isBuiltIn() ? "gpsd support: yes (libgps)"
                                           : "gpsd support: no (built without libgps-dev)";
}

void printHelp()
{
    std::printf(
        "Usage: fellmark [NAME=value] [Qt options]\n"
        "An offline field compass: saved places, walks recorded from the GPS, GPX files.\n"
        "\n"
        "  -h, --help        print this help and exit\n"
        "  -v, --version     print the version and exit\n"
        "  NAME=value        one of the QS_ switches below as an argument (the environment wins)\n"
        "  -platform NAME    Qt's platform plugin (xcb, wayland, offscreen)\n"
        "\n"
        "Position source (without one, places read \"Location unavailable\"):\n"
        "  FELLMARK_POSITION=gpsd[:HOST[:PORT]]      a gpsd daemon (localhost:2947)\n"
        "  FELLMARK_POSITION=geoclue                 GeoClue 2 (needs a GeoClue agent running)\n"
        "  FELLMARK_POSITION=serial[:DEVICE[@BAUD]]  an NMEA receiver, e.g. serial:/dev/ttyACM0@9600\n"
        "  FELLMARK_POSITION=replay:FILE             an NMEA log replayed at its recorded pace\n"
        "  FELLMARK_POSITION=none                    no position source\n"
        "  FELLMARK_NMEA_LOG=FILE                    the same as replay:FILE (a device: serial:DEVICE)\n"
        "  Unset: gpsd if one answers, else GeoClue 2 if installed, else the first serial receiver.\n"
        "\n"
        "Barometer (for the altitude page):\n"
        "  FELLMARK_BAROMETER=iio:DEVICE_FOLDER      a kernel IIO barometer, e.g. iio:/sys/bus/iio/devices/iio:device0\n"
        "  FELLMARK_BAROMETER=none                   no barometer\n"
        "  Unset: Qt Sensors' pressure sensor if it offers one, else the first IIO device with a pressure channel.\n"
        "\n"
        "Switches:\n"
        "  QS_LANG=en|zh                        the interface language\n"
        "  QS_THEME=system|light|dark|red       the colour theme\n"
        "  QS_SAMPLE=1                          demonstration values in place of the sensors\n"
        "  QS_NOLOCATION=1                      no location at all\n"
        "  QT_QPA_PLATFORM=offscreen            run without a display\n"
        "  QT_LOGGING_RULES=\"org.fellmark.app.*=false\"   silence the app's log (stderr)\n"
        "\n"
        "Data: ~/.local/share/fellmark. %s.\n",
        gpsdSupport());
}

} // namespace

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (arguments.contains(QStringLiteral("--help")) || arguments.contains(QStringLiteral("-h"))) {
        printHelp();
        return 0;
    }
    if (arguments.contains(QStringLiteral("--version")) || arguments.contains(QStringLiteral("-v"))) {
        std::printf("fellmark %s\n%s\n", FELLMARK_VERSION, gpsdSupport());
        return 0;
    }
    if (const auto message = missingDisplayMessage([](const char* name) { return qEnvironmentVariable(name); }, arguments)) {
        std::fprintf(stderr, "%s\n", qPrintable(*message));
        return 2;
    }

    // Grey text antialiasing (design/TextAntialiasing.h), set while this is the only thread: it
    // writes the environment.
    chooseGreyTextAntialiasing();

    // The names say where the data folder is (an earlier build's folder moves there once); the
    // stored document is read and decoded on a thread of its own from here on, while the
    // platform and the window's types load.
    DataFolder::nameApplication();
    DataFolder::moveEarlierDataFolder(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    AppState::Setup setup;
    setup.storeRead = AppState::readStoreInBackground(UserDefaults(setup.defaultsDirectory));
    QGuiApplication app(argc, argv);
    // The desktop entry's name: window managers and GeoClue find the app's name and icon by it.
    QGuiApplication::setDesktopFileName(QStringLiteral("fellmark"));
    QGuiApplication::setApplicationVersion(QStringLiteral(FELLMARK_VERSION));
    QIcon icon;
    for (const int side : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/fellmark/icons/app/fellmark-%1.png").arg(side), QSize(side, side));
    QGuiApplication::setWindowIcon(icon);
    // The system's list of fonts is read on a thread of its own too, while the window's types
    // compile; the thread is joined before the application goes.
    std::jthread fontReader(&QSType::readFontDatabase);

    AppShell shell(std::move(setup));
    AppState& state = shell.state();
    SceneActivation scene(QGuiApplication::applicationState(),
                          {[&state] { state.refreshSensors(); }, [&state] { state.flushSaves(); }});
    scene.connectTo(&app);
    QObject::connect(&app, &QGuiApplication::aboutToQuit, [&state] { state.flushSaves(); });

    // A desktop screen too low for the phone's height (a 1366 x 768 laptop) gets a window that fits
    // it; the offscreen platform's made-up screen keeps the phone's size.
    if (QScreen* screen = QGuiApplication::primaryScreen(); screen && QGuiApplication::platformName() != QLatin1String("offscreen")) {
        const QSize size = firstWindowSize(screen->availableGeometry().size());
        shell.engine().setInitialProperties({{QStringLiteral("width"), size.width()}, {QStringLiteral("height"), size.height()}});
    }
    QQuickWindow* window = shell.load();
    if (!window)
        return 1;
    installScreenshotHook(window);
    return app.exec();
}
