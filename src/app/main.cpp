// The program: one AppState, one phone-sized window whose root is the root view, the sensors
// refreshed whenever the app becomes active again and the pending save flushed when it is put
// away or quits.
#include "app/AppShell.h"
#include "app/DataFolder.h"
#include "app/DisplayCheck.h"
#include "app/SceneActivation.h"
#include "app/ScreenshotHook.h"
#include "design/QSType.h"

#include <QGuiApplication>
#include <QStandardPaths>
#include <cstdio>
#include <thread>

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (const auto message = missingDisplayMessage([](const char* name) { return qEnvironmentVariable(name); }, arguments)) {
        std::fprintf(stderr, "%s\n", qPrintable(*message));
        return 2;
    }

    // The names say where the data folder is (an earlier build's folder moves there once); the
    // stored document is read and decoded on a thread of its own from here on, while the
    // platform and the window's types load.
    DataFolder::nameApplication();
    DataFolder::moveEarlierDataFolder(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    AppState::Setup setup;
    setup.storeRead = AppState::readStoreInBackground(UserDefaults(setup.defaultsDirectory));
    QGuiApplication app(argc, argv);
    // The system's list of fonts is read on a thread of its own too, while the window's types
    // compile; the thread is joined before the application goes.
    std::jthread fontReader(&QSType::readFontDatabase);

    AppShell shell(std::move(setup));
    AppState& state = shell.state();
    SceneActivation scene(QGuiApplication::applicationState(),
                          {[&state] { state.refreshSensors(); }, [&state] { state.flushSaves(); }});
    scene.connectTo(&app);
    QObject::connect(&app, &QGuiApplication::aboutToQuit, [&state] { state.flushSaves(); });

    QQuickWindow* window = shell.load();
    if (!window)
        return 1;
    installScreenshotHook(window);
    return app.exec();
}
