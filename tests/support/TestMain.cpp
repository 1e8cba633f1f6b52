// The one main() of every GoogleTest program: a Qt application on the offscreen platform, with
// QStandardPaths in test mode so that no test touches the user's real files.
// A program run with FELLMARK_TEST_GL set and an X server in DISPLAY uses the xcb platform instead,
// and its QML windows draw with OpenGL, as on a desktop (QmlWindow::drawsWithOpenGL).
// A state or shell made with its default providers reads no position source and no sensor of this
// machine (gpsd on localhost, GeoClue, a serial receiver, Qt Sensors' plugins, the kernel's
// barometer), as the sealed launches of the real app (IsolatedAppEnvironment.h) do; a test that
// names its own sets the variable before it makes the provider.
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <utility>
#ifdef FELLMARK_TEST_GUI
#include "app/OpenGlDriversAtExit.h"

#include <QGuiApplication>
using TestApplication = QGuiApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char** argv)
{
    const bool realWindows = qEnvironmentVariableIsSet("FELLMARK_TEST_GL") && !qEnvironmentVariableIsEmpty("DISPLAY");
    qputenv("QT_QPA_PLATFORM", realWindows ? "xcb" : "offscreen");
    for (const auto& [name, value] : {std::pair{"FELLMARK_POSITION", "none"}, std::pair{"FELLMARK_BAROMETER", "none"},
                                      std::pair{"QT_SENSORS_LOAD_PLUGINS", "0"}})
        if (!qEnvironmentVariableIsSet(name))
            qputenv(name, value);
    QStandardPaths::setTestModeEnabled(true);
    ::testing::InitGoogleTest(&argc, argv);
    TestApplication app(argc, argv);
    const int result = RUN_ALL_TESTS();
#ifdef FELLMARK_TEST_GUI
    // The tests quit without an event loop: the sanitizer's leak check follows at exit.
    keepOpenGlDriversLoaded();
#endif
    return result;
}
