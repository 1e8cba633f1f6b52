#include "app/ScreenshotHook.h"

#include "services/WholeFile.h"
#include "state/TestSwitches.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QStyleHints>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <utility>

namespace {

// Started while the program's static data is set up, just before main(): the start-up line can then
// tell the app's own share of the time apart from loading the process.
const QElapsedTimer sinceLoad = [] {
    QElapsedTimer timer;
    timer.start();
    return timer;
}();

// The kernel's high-water mark of this process's resident memory (VmHWM), KiB. Not getrusage():
// its maximum carries over from the process that started this one.
long peakResidentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

constexpr int quietMilliseconds = 250;  // no frame for this long: transitions are over
// Long enough for a toast shown at launch to have gone (it stays 2.2 s from before the first frame).
constexpr int settleLimitMilliseconds = 4000;
constexpr int firstFrameLimitMilliseconds = 20000;

void fail(const char* what, const QString& detail)
{
    std::fprintf(stderr, "screenshot: %s %s\n", what, qPrintable(detail));
    QCoreApplication::exit(1);
}

bool effectivelyVisible(const QQuickItem* item)
{
    for (const QQuickItem* i = item; i; i = i->parentItem())
        if (!i->isVisible() || i->opacity() <= 0.01)
            return false;
    return true;
}

QQuickItem* findVisible(QQuickItem* item, QLatin1String objectName)
{
    if (!item->isVisible() || item->opacity() <= 0.01)
        return nullptr;
    if (item->objectName() == objectName)
        return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = findVisible(child, objectName))
            return found;
    return nullptr;
}

double opacityInScene(const QQuickItem* item)
{
    double opacity = 1;
    for (const QQuickItem* i = item; i; i = i->parentItem())
        opacity *= i->opacity();
    return opacity;
}

// What still stands between the window and a render that repeats, or nothing. A toast the app shows
// by itself goes after a time counted from before the first frame, so a render taken while it is
// up would show it or not depending on how fast the app started; one asked for by QS_TOAST stays,
// and is taken once it has faded in (a starved machine can leave a gap between two frames of the
// fade as long as the quiet time).
QString stillChanging(QQuickWindow* window)
{
    const QQuickItem* toast = findVisible(window->contentItem(), QLatin1String("toast"));
    if (!toast)
        return {};
    if (!environmentValue(QStringLiteral("QS_TOAST")))
        return QStringLiteral("a toast that goes by itself");
    if (opacityInScene(toast) < 0.999)
        return QStringLiteral("a toast fading in");
    return {};
}

void collect(QQuickItem* item, QJsonArray& out)
{
    if (!effectivelyVisible(item))
        return;
    const QVariant text = item->property("text");
    const QString textValue = text.typeId() == QMetaType::QString ? text.toString() : QString();
    // A painted item says what it draws in `drawnTexts`: each is listed as one more text of the
    // item, over its whole box (where in it the painter put it is the drawing's business).
    const QVariant drawn = item->property("drawnTexts");
    const QStringList drawnTexts = drawn.typeId() == QMetaType::QStringList ? drawn.toStringList() : QStringList();
    if (!item->objectName().isEmpty() || !textValue.isEmpty() || !drawnTexts.isEmpty()) {
        const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        QString type = QString::fromLatin1(item->metaObject()->className());
        if (const qsizetype cut = type.indexOf(QLatin1String("_QML")); cut > 0)
            type.truncate(cut);
        const auto entry = [&](const QString& shown, bool isDrawn) {
            QJsonObject o{{"objectName", item->objectName()},
                          {"type", type},
                          {"text", shown},
                          {"x", box.x()},
                          {"y", box.y()},
                          {"width", box.width()},
                          {"height", box.height()}};
            if (isDrawn)
                o.insert(QStringLiteral("drawn"), true);
            return o;
        };
        if (!item->objectName().isEmpty() || !textValue.isEmpty())
            out.append(entry(textValue, false));
        for (const QString& shown : drawnTexts)
            out.append(entry(shown, true));
    }
    for (QQuickItem* child : item->childItems())
        collect(child, out);
}

class ScreenshotHook : public QObject {
public:
    ScreenshotHook(QQuickWindow* window, QString png, QString items)
        : QObject(window), m_window(window), m_png(std::move(png)), m_items(std::move(items))
    {
        m_quiet.setSingleShot(true);
        m_quiet.setInterval(quietMilliseconds);
        connect(&m_quiet, &QTimer::timeout, this, &ScreenshotHook::quiet);
        connect(window, &QQuickWindow::frameSwapped, this, &ScreenshotHook::frame, Qt::QueuedConnection);
        QTimer::singleShot(firstFrameLimitMilliseconds, this, [this] {
            if (!m_sawFrame)
                fail("no frame within", QStringLiteral("%1 ms").arg(firstFrameLimitMilliseconds));
        });
    }

private:
    void frame()
    {
        if (m_done)
            return;
        if (!m_sawFrame) {
            m_sawFrame = true;
            m_sinceFirst.start();
        }
        if (m_sinceFirst.elapsed() >= settleLimitMilliseconds)
            settleLimitReached(QStringLiteral("frames"));
        else
            m_quiet.start();
    }

    void quiet()
    {
        const QString changing = stillChanging(m_window);
        if (changing.isEmpty())
            capture();
        else if (m_sinceFirst.elapsed() >= settleLimitMilliseconds)
            settleLimitReached(changing);
        else
            m_quiet.start();  // look again; its going brings frames, which restart the wait
    }

    // Something animates for ever or stays longer than it should: taken as it is, and said, since
    // such a render need not repeat.
    void settleLimitReached(const QString& what)
    {
        std::fprintf(stderr, "screenshot: not still after %d ms (%s); taken as it is\n", settleLimitMilliseconds,
                     qPrintable(what));
        capture();
    }

    void capture()
    {
        if (m_done)
            return;
        m_done = true;
        // On a real window (xcb) this reads back the frame the renderer draws for the screen.
        const QImage image = m_window->grabWindow();
        if (image.isNull())
            return fail("could not grab the window for", m_png);
        QByteArray png;
        QBuffer buffer(&png);
        if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG") || !writeWholeFile(m_png, png))
            return fail("could not write", m_png);
        if (!m_items.isEmpty() && !writeVisibleItems(m_window, m_items))
            return fail("could not write", m_items);
        QCoreApplication::exit(0);
    }

    QQuickWindow* m_window;
    QString m_png, m_items;
    QTimer m_quiet;
    QElapsedTimer m_sinceFirst;
    bool m_sawFrame = false;
    bool m_done = false;
};

}  // namespace

QString graphicsApiName(const QQuickWindow* window)
{
    const QSGRendererInterface* renderer = window->rendererInterface();
    switch (renderer ? renderer->graphicsApi() : QSGRendererInterface::Unknown) {
    case QSGRendererInterface::Software: return QStringLiteral("Software");
    case QSGRendererInterface::OpenVG: return QStringLiteral("OpenVG");
    case QSGRendererInterface::OpenGL: return QStringLiteral("OpenGL");
    case QSGRendererInterface::Direct3D11: return QStringLiteral("Direct3D11");
    case QSGRendererInterface::Vulkan: return QStringLiteral("Vulkan");
    case QSGRendererInterface::Metal: return QStringLiteral("Metal");
    case QSGRendererInterface::Null: return QStringLiteral("Null");
    default: return QStringLiteral("Unknown");
    }
}

bool writeVisibleItems(QQuickWindow* window, const QString& path)
{
    QJsonArray items;
    collect(window->contentItem(), items);
    const QJsonObject root{{"width", window->width()},
                           {"height", window->height()},
                           {"devicePixelRatio", window->effectiveDevicePixelRatio()},
                           {"renderer", graphicsApiName(window)},
                           {"items", items}};
    return bool(writeWholeFile(path, QJsonDocument(root).toJson(QJsonDocument::Indented)));
}

bool installScreenshotHook(QQuickWindow* window, std::function<bool()> launchDone)
{
    if (window && qEnvironmentVariableIsSet("FELLMARK_FIRST_FRAME")) {
        // Direct connection: the line goes out from the thread that swapped, without waiting for
        // the GUI thread's next turn.
        QObject::connect(
            window, &QQuickWindow::frameSwapped, window, [] {
                static bool once = false;
                if (std::exchange(once, true))
                    return;
                std::fprintf(stdout, "first-frame %.1f %ld\n", sinceLoad.nsecsElapsed() * 1e-6, peakResidentKiB());
                std::fflush(stdout);
            },
            Qt::DirectConnection);
        // Then the work a launch leaves for after its first frame (the stored trips), looked at
        // each few milliseconds on the GUI thread, where it is taken in.
        auto* watch = new QTimer(window);
        watch->setInterval(5);
        QObject::connect(window, &QQuickWindow::frameSwapped, watch, qOverload<>(&QTimer::start), Qt::QueuedConnection);
        QObject::connect(watch, &QTimer::timeout, window, [watch, launchDone = std::move(launchDone)] {
            if (launchDone && !launchDone())
                return;
            watch->stop();
            std::fprintf(stdout, "launched %.1f %ld\n", sinceLoad.nsecsElapsed() * 1e-6, peakResidentKiB());
            std::fflush(stdout);
            QCoreApplication::exit(0);
        });
        return true;
    }
    const QString png = qEnvironmentVariable("FELLMARK_SCREENSHOT");
    if (png.isEmpty() || !window)
        return false;
    // A steady caret: a blinking one is caught on or off at random.
    QGuiApplication::styleHints()->setCursorFlashTime(0);
    new ScreenshotHook(window, png, qEnvironmentVariable("FELLMARK_SCREENSHOT_ITEMS"));
    return true;
}
