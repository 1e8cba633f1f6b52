// The one main() of every GoogleTest program: a Qt application on the offscreen platform, with
// QStandardPaths in test mode so that no test touches the user's real files.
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
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    ::testing::InitGoogleTest(&argc, argv);
    TestApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
