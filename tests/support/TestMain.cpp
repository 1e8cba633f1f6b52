// The one main() of every GoogleTest program: a Qt application on the offscreen platform, with
// QStandardPaths in test mode so that no test touches the user's real files.
// A program run with FELLMARK_TEST_GL set and an X server in DISPLAY uses the xcb platform instead,
// and its QML windows draw with OpenGL, as on a desktop (QmlWindow::drawsWithOpenGL).
#include <QStandardPaths>
#include <gtest/gtest.h>
#ifdef FELLMARK_TEST_GUI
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
    QStandardPaths::setTestModeEnabled(true);
    ::testing::InitGoogleTest(&argc, argv);
    TestApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
