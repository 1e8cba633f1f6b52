// The program: one AppState, one phone-sized window whose root is the root view, the sensors
// refreshed whenever the app becomes active again and the pending save flushed when it is put
// away or quits, by its window or by a signal (TERM, INT, HUP). --help and --version answer on
// stdout and exit before anything else is made. One copy works on a data folder: a later launch
// on it raises that copy's window and ends.
#include "app/AppShell.h"
#include "app/DataFolder.h"
#include "app/DataFolderLock.h"
#include "app/DisplayCheck.h"
#include "app/FirstWindowSize.h"
#include "app/OwnerNotice.h"
#include "app/QuitSignals.h"
#include "app/SceneActivation.h"
#include "app/ScreenshotHook.h"
#include "app/SingleInstance.h"
#include "design/QSType.h"
#include "design/TextAntialiasing.h"
#include "services/GpsdPositionSource.h"
#include "services/Logging.h"
#include "state/TestSwitches.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QScreen>
#include <QStandardPaths>
#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>
#include <thread>
#include <unistd.h>
#include <utility>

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
        "Data: ~/.local/share/fellmark, used by one copy at a time: a second start raises the\n"
        "first one's window. TERM, INT and HUP quit as closing the window does. %s.\n",
        gpsdSupport());
}

// How long a launch that finds the data folder taken tries to reach its owner; and how long it
// waits for one that has said it is quitting (its last save is bounded well within that).
constexpr std::chrono::milliseconds ownerPatience{5000};
constexpr std::chrono::milliseconds quittingPatience{60'000};

/// The interface language the stored preferences name (the test switch QS_LANG over it, as the
/// app does), the document only read: this launch owns nothing.
Lang storedLanguage(const QString& defaultsDirectory)
{
    if (const auto lang = environmentValue(QStringLiteral("QS_LANG")))
        if (const auto value = fromRawValue<Lang>(QStringView(*lang)))
            return *value;
    const StoreRead read = DocumentState::readStore(UserDefaults(defaultsDirectory), 1, false, /*deferTrips=*/true);
    if (read.decoded && read.decoded->ok())
        return read.decoded->value().prefs.language;
    return QSPreferences::defaults().language;
}

/// Tells the user, on stderr and in a plain window, why the owner of the data folder cannot be
/// asked to show its window; returns when the window is closed (or a quit signal comes).
int reportOwner(QGuiApplication& app, const OwnerNotice& notice, Lang language)
{
    std::fprintf(stderr, "fellmark: %s\n", qPrintable(notice.text(Lang::en)));
    qCInfo(lcDiag, "the notice window says: %s", qUtf8Printable(notice.text(language)));
    QuitSignals quitSignals;
    QObject::connect(&quitSignals, &QuitSignals::received, &app, [] {
        QuitSignals::restoreDefaults();
        QCoreApplication::quit();
    });
    quitSignals.listen();
    QQmlApplicationEngine engine;
    engine.rootContext()->setContextProperty(QStringLiteral("noticeText"), notice.text(language));
    engine.rootContext()->setContextProperty(QStringLiteral("closeText"), OwnerNotice::closeLabel(language));
    engine.loadData(QByteArrayLiteral(R"(
import QtQuick
import QtQuick.Controls
Window {
    width: 360; height: 200; visible: true; title: "Fellmark"
    Column {
        anchors.fill: parent; anchors.margins: 16; spacing: 16
        Text { width: parent.width; wrapMode: Text.Wrap; textFormat: Text.PlainText; text: noticeText }
        Button { text: closeText; onClicked: Qt.quit() }
    }
}
)"));
    if (!engine.rootObjects().isEmpty())
        app.exec();
    return 1;
}

/// A launch that found the data folder held: asks its owner to raise its window (returns true),
/// or waits for an owner that is ending and takes the folder over (`lock` then owned), or fills
/// in `notice` with why the owner cannot be asked. `fallbackSocket` is where an owner whose lock
/// file records no socket listens.
bool handOverToOwner(DataFolderLock& lock, const QString& dataFolder, const std::function<QString()>& fallbackSocket,
                     std::optional<OwnerNotice>& notice)
{
    const auto stillHeld = [&] {
        if (lock.state() == DataFolderLock::State::held)
            lock = DataFolderLock::acquire(dataFolder);
        return lock.state() == DataFolderLock::State::held;
    };
    const auto owner = [&] { return lock.ownerPid() ? QStringLiteral(" (process %1)").arg(*lock.ownerPid()) : QString(); };
    // Silence counts only while the owner holds the folder and has not said it is ending.
    const QDeadlineTimer silence(ownerPatience);
    std::optional<QDeadlineTimer> ending;
    bool saidQuitting = false;
    QString refusal;
    while (stillHeld()) {
        if (QuitSignals::pending())
            return false;
        if (lock.ownerUid() && *lock.ownerUid() != ::geteuid()) {
            notice = OwnerNotice{OwnerNotice::Why::anotherUser, dataFolder, lock.ownerPid(), lock.ownerUid(), {}};
            return false;
        }
        if (lock.ownerQuitting() || saidQuitting) {
            if (!ending) {
                qCInfo(lcDiag, "the copy working on %s%s is quitting: this launch waits for it to end",
                       qUtf8Printable(dataFolder), qUtf8Printable(owner()));
                ending = QDeadlineTimer(quittingPatience);
            }
            if (ending->hasExpired())
                break;
            ::usleep(20'000);
            continue;
        }
        if (silence.hasExpired())
            break;
        const QString socket = lock.ownerSocket().isEmpty() ? fallbackSocket() : lock.ownerSocket();
        const SingleInstance::HandOverResult result =
            SingleInstance::handOver(socket, std::chrono::milliseconds(silence.remainingTime()), [&] {
                // An owner that ends meanwhile (or says in its lock file that it is quitting)
                // will never answer: look again at once.
                return QuitSignals::pending() || !stillHeld() || lock.ownerQuitting();
            });
        switch (result.outcome) {
        case SingleInstance::HandOver::raised:
            qCInfo(lcDiag, "another copy%s works on %s: its window is raised, and this launch ends", qUtf8Printable(owner()),
                   qUtf8Printable(dataFolder));
            return true;
        case SingleInstance::HandOver::quitting: saidQuitting = true; break;
        case SingleInstance::HandOver::refused:
            refusal = result.why;
            ::usleep(50'000);
            break;
        case SingleInstance::HandOver::noOwner: ::usleep(50'000); break;
        case SingleInstance::HandOver::ended: ::usleep(5'000); break;
        case SingleInstance::HandOver::noAnswer: break;
        }
    }
    if (lock.state() == DataFolderLock::State::held) {
        if (refusal.isEmpty())
            notice = OwnerNotice{OwnerNotice::Why::silent, dataFolder, lock.ownerPid(), lock.ownerUid(), {}, int(std::chrono::duration_cast<std::chrono::seconds>(ending ? quittingPatience : ownerPatience).count())};
        else
            notice = OwnerNotice{OwnerNotice::Why::unreachable, dataFolder, lock.ownerPid(), lock.ownerUid(), refusal};
    }
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    // Before anything else: a quit signal from now on waits for the orderly quit (QuitSignals.h).
    QuitSignals::holdFromStart();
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

    // Grey text antialiasing (design/TextAntialiasing.h) and the folders of the environment made
    // absolute, while this is the only thread: both write the environment.
    chooseGreyTextAntialiasing();
    DataFolder::makeEnvironmentPathsAbsolute(QDir::currentPath());

    // The names say where the data folder is (an earlier build's folder moves there once, which
    // happens only where no copy has made the folder yet); then the folder's lock. The stored
    // document is read and decoded on a thread of its own from the moment this copy owns it,
    // while the platform and the window's types load.
    DataFolder::nameApplication();
    DataFolder::moveEarlierDataFolder(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    const QString dataFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    DataFolderLock lock = DataFolderLock::acquire(dataFolder);
    AppState::Setup setup;
    if (lock.state() != DataFolderLock::State::held)
        setup.storeRead = DocumentState::readStoreInBackground(UserDefaults(setup.defaultsDirectory), /*deferTrips=*/true);
    QGuiApplication app(argc, argv);
    // Only where it is needed: a launch on a held folder without its own runtime folder need not
    // make one.
    const auto ownSocket = [&dataFolder] {
        return SingleInstance::socketPath(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation), dataFolder);
    };
    if (lock.state() == DataFolderLock::State::held) {
        // The owner may be starting (not listening yet) or ending (its lock not yet gone): ask and
        // look again until it answers, its lock is free, or the patience is spent.
        std::optional<OwnerNotice> notice;
        if (handOverToOwner(lock, dataFolder, ownSocket, notice))
            return 0;
        if (const auto signalNumber = QuitSignals::pending(); signalNumber && lock.state() == DataFolderLock::State::held) {
            qCInfo(lcDiag, "SIG%s before this launch could open: it ends without touching the data",
                   QuitSignals::name(*signalNumber));
            return 0;
        }
        if (notice)
            return reportOwner(app, *notice, storedLanguage(setup.defaultsDirectory));
        setup.storeRead = DocumentState::readStoreInBackground(UserDefaults(setup.defaultsDirectory), /*deferTrips=*/true);
    }
    // From here on this copy owns the data folder: a later launch finds it here, and the signals
    // that end a program quit it as its window does.
    SingleInstance::Server server;
    if (const QString socket = ownSocket(); server.listen(socket))
        lock.publish(socket);
    // Once the quit has begun this copy takes no raise (the launch waits for the folder instead):
    // before the pending save is flushed on aboutToQuit, which the state's parts connect below.
    bool quitBegun = false;
    const auto beginQuit = [&server, &lock, &quitBegun] {
        if (std::exchange(quitBegun, true))
            return;
        server.setQuitting();
        lock.markQuitting();
    };
    QObject::connect(&app, &QGuiApplication::aboutToQuit, &app, beginQuit);
    QPointer<QQuickWindow> mainWindow;
    QObject::connect(&server, &SingleInstance::Server::raiseRequested, &app, [&mainWindow] {
        if (!mainWindow) {
            qCInfo(lcDiag, "another launch on this data folder: the window is about to open");
            return;
        }
        mainWindow->setWindowStates(mainWindow->windowStates() & ~Qt::WindowMinimized);
        mainWindow->show();
        mainWindow->raise();
        mainWindow->requestActivate();
        qCInfo(lcDiag, "another launch on this data folder: the window is raised and its activation asked for");
    });
    // The handlers now; the signals held since the start reach them at listen(), once the event
    // loop is about to run.
    QuitSignals quitSignals;
    // The desktop entry's name: window managers and GeoClue find the app's name and icon by it.
    QGuiApplication::setDesktopFileName(QStringLiteral("fellmark"));
    QGuiApplication::setApplicationVersion(QStringLiteral(FELLMARK_VERSION));
    // The system's list of fonts is read on a thread of its own too, while the window's types
    // compile; the thread is joined before the application goes.
    std::jthread fontReader(&QSType::readFontDatabase);

    AppShell shell(std::move(setup));
    AppState& state = shell.state();
    SceneActivation scene(QGuiApplication::applicationState(),
                          {[&state] { state.sensors().refreshSensors(); }, [&state] { state.document().flushSaves(); }});
    scene.connectTo(&app);
    QObject::connect(&app, &QGuiApplication::aboutToQuit, [&state] { state.document().flushSaves(); });
    QObject::connect(&quitSignals, &QuitSignals::received, &app, [quitting = false, beginQuit](int signalNumber) mutable {
        QuitSignals::restoreDefaults();
        if (std::exchange(quitting, true))
            std::raise(signalNumber);  // a second one: the default, which ends the program at once
        qCInfo(lcDiag, "SIG%s: quitting as when the window closes (the pending save is written first)",
               QuitSignals::name(signalNumber));
        beginQuit();
        QCoreApplication::quit();
    });

    // A desktop screen too low for the phone's height (a 1366 x 768 laptop) gets a window that fits
    // it; the offscreen platform's made-up screen keeps the phone's size.
    if (QScreen* screen = QGuiApplication::primaryScreen(); screen && QGuiApplication::platformName() != QLatin1String("offscreen")) {
        const QSize size = firstWindowSize(screen->availableGeometry().size());
        shell.engine().setInitialProperties({{QStringLiteral("width"), size.width()}, {QStringLiteral("height"), size.height()}});
    }
    QQuickWindow* window = shell.load();
    if (!window)
        return 1;
    installScreenshotHook(window, [&state] { return !state.document().tripsPending(); });
    // The icon's seven images take a few milliseconds to decode, which the first frame need not
    // wait for: a window manager shows the icon as soon as the window has one.
    auto setIcon = std::make_shared<QMetaObject::Connection>();
    *setIcon = QObject::connect(
        window, &QQuickWindow::frameSwapped, &app, [setIcon] {
            QObject::disconnect(*setIcon);
            QIcon icon;
            for (const int side : {16, 24, 32, 48, 64, 128, 256})
                icon.addFile(QStringLiteral(":/fellmark/icons/app/fellmark-%1.png").arg(side), QSize(side, side));
            QGuiApplication::setWindowIcon(icon);
        },
        Qt::QueuedConnection);
    mainWindow = window;
    quitSignals.listen();
    return app.exec();
}
