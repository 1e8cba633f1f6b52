// The floor of start-up: the least a Qt Quick program of this kind does before its first frame.
// One phone-sized window holding one Rectangle, loaded through a QML engine as the app loads its
// own window, on the same platform, reporting its first frame the same way the app does under
// FELLMARK_FIRST_FRAME ("first-frame <ms since load> <peak resident KiB>") and quitting.
// Given a QML file (startup_floor FILE), it loads that window instead: the benchmark's floor of a
// first frame that shows given texts.
#include "../PeakMemory.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <cstdio>
#include <utility>

namespace {
const QElapsedTimer sinceLoad = [] {
    QElapsedTimer timer;
    timer.start();
    return timer;
}();
}

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    if (argc > 1)
        engine.load(QUrl::fromLocalFile(QString::fromLocal8Bit(argv[1])));
    else
        engine.loadData("import QtQuick\n"
                        "Window { width: 393; height: 852; visible: true; color: \"white\"\n"
                        "  Rectangle { anchors.fill: parent; anchors.margins: 20; color: \"#2a6f5a\" } }\n");
    auto* window = engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(engine.rootObjects().first());
    if (!window)
        return 1;
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window, [] {
            static bool once = false;
            if (std::exchange(once, true))
                return;
            std::fprintf(stdout, "first-frame %.1f %ld\n", sinceLoad.nsecsElapsed() * 1e-6, peakResidentKiB());
            std::fflush(stdout);
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
        },
        Qt::DirectConnection);
    return app.exec();
}
