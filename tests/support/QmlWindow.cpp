#include "QmlWindow.h"

#include "app/ScreenshotHook.h"
#include "design/TextAntialiasing.h"

#include <QGuiApplication>
#include <QSGRendererInterface>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <gtest/gtest.h>
#include <algorithm>

Q_IMPORT_QML_PLUGIN(Fellmark_DesignPlugin)
Q_IMPORT_QML_PLUGIN(Fellmark_StatePlugin)
Q_IMPORT_QML_PLUGIN(Fellmark_FieldPlugin)
Q_IMPORT_QML_PLUGIN(Fellmark_PagesPlugin)
Q_IMPORT_QML_PLUGIN(Fellmark_AppPlugin)

namespace {
QtMessageHandler chained = nullptr;

void recordWarning(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg)
        QmlWindow::warnings() << message;
    if (chained)
        chained(type, context, message);
}

}  // namespace

// While windows overlap (a test with two at once) the recorder is already installed: it is
// chained to the handler from before the first window only, never to itself, which would call
// itself for ever on the first message.
void QmlWindow::installRecorder()
{
    m_previousHandler = qInstallMessageHandler(recordWarning);
    if (m_previousHandler != recordWarning)
        chained = m_previousHandler;
}

namespace {

void chooseRenderer()
{
    static const bool once = [] {
        chooseGreyTextAntialiasing();
        QQuickWindow::setGraphicsApi(QmlWindow::drawsWithOpenGL() ? QSGRendererInterface::OpenGL
                                                                  : QSGRendererInterface::Software);
        return true;
    }();
    Q_UNUSED(once);
}

void recordEngineWarnings(QQmlEngine& engine)
{
    QObject::connect(&engine, &QQmlEngine::warnings, [](const QList<QQmlError>& errors) {
        for (const QQmlError& e : errors)
            QmlWindow::warnings() << e.toString();
    });
}

bool shownWithAncestors(const QQuickItem* item)
{
    for (const QQuickItem* i = item; i; i = i->parentItem())
        if (!i->isVisible())
            return false;
    return true;
}

bool takesPointerInput(const QQuickItem* item)
{
    if (item->acceptedMouseButtons() != Qt::NoButton || item->acceptTouchEvents())
        return true;
    for (const QObject* child : item->children())
        if (child->inherits("QQuickPointerHandler"))
            return true;
    return false;
}

QQuickItem* topmostIn(QQuickItem* item, QPointF scenePoint)
{
    if (!item->isVisible() || !item->isEnabled())
        return nullptr;
    const bool inside = item->contains(item->mapFromScene(scenePoint));
    if (item->clip() && !inside)
        return nullptr;
    QList<QQuickItem*> children = item->childItems();
    std::stable_sort(children.begin(), children.end(), [](QQuickItem* a, QQuickItem* b) { return a->z() < b->z(); });
    for (auto child = children.crbegin(); child != children.crend(); ++child)
        if (QQuickItem* hit = topmostIn(*child, scenePoint))
            return hit;
    return inside && takesPointerInput(item) ? item : nullptr;
}

}  // namespace

QQuickItem* findIn(QQuickItem* item, const QString& name, bool visibleOnly)
{
    if (visibleOnly && !item->isVisible())
        return nullptr;
    if (item->objectName() == name)
        return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = findIn(child, name, visibleOnly))
            return found;
    return nullptr;
}

bool QmlWindow::drawsWithOpenGL()
{
    return qEnvironmentVariableIsSet("FELLMARK_TEST_GL") && QGuiApplication::platformName() == QLatin1String("xcb");
}

QStringList& QmlWindow::warnings()
{
    static QStringList list;
    return list;
}

QmlWindow::QmlWindow()
{
    chooseRenderer();
    warnings().clear();
    installRecorder();
    m_ownEngine = std::make_unique<QQmlEngine>();
    m_engine = m_ownEngine.get();
    m_engine->addImportPath(QStringLiteral("qrc:/"));
    recordEngineWarnings(*m_engine);
    m_ownWindow = std::make_unique<QQuickWindow>();
    m_ownWindow->setColor(Qt::white);
    m_window = m_ownWindow.get();
}

QmlWindow::QmlWindow(QQmlEngine& engine, const std::function<QQuickWindow*()>& load)
{
    chooseRenderer();
    warnings().clear();
    installRecorder();
    m_engine = &engine;
    recordEngineWarnings(engine);
    m_window = load();
    if (!m_window)
        ADD_FAILURE() << "the window did not load:\n" << warnings().join('\n').toStdString();
    else
        showAndActivate();
}

void QmlWindow::showAndActivate()
{
    m_window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window));
    // A desktop gives the shown window the keyboard; an X server without a window manager gives
    // it to no window until asked, and Qt Quick then delivers no key to any item.
    m_window->requestActivate();
    EXPECT_TRUE(QTest::qWaitForWindowActive(m_window));
}

QmlWindow::~QmlWindow()
{
    delete m_root;
    m_component.reset();
    m_ownWindow.reset();
    m_ownEngine.reset();
    qInstallMessageHandler(m_previousHandler);
    if (m_previousHandler != recordWarning)
        chained = nullptr;
}

QQuickItem* QmlWindow::root() const
{
    if (m_root)
        return m_root;
    return m_window ? m_window->contentItem() : nullptr;
}

void QmlWindow::expectNoWarnings() const
{
    EXPECT_TRUE(warnings().isEmpty()) << warnings().join('\n').toStdString();
}

QQuickItem* QmlWindow::create(QQmlComponent& component, const QVariantMap& properties, QSize size)
{
    // Qt 6.4 crashes when asked to create from a component that failed to compile.
    QObject* object = component.isReady() ? component.createWithInitialProperties(properties) : nullptr;
    if (!object) {
        for (const QQmlError& e : component.errors())
            warnings() << e.toString();
        ADD_FAILURE() << "QML did not load:\n" << component.errorString().toStdString();
        return nullptr;
    }
    m_root = qobject_cast<QQuickItem*>(object);
    if (!m_root) {
        ADD_FAILURE() << "QML root is not an item";
        delete object;
        return nullptr;
    }
    m_root->setParentItem(m_window->contentItem());
    show(size);
    return m_root;
}

QQuickItem* QmlWindow::load(const QByteArray& qml, const QVariantMap& properties, QSize size)
{
    QByteArray source = qml;
    if (!source.contains("import QtQuick"))
        source.prepend("import QtQuick\nimport QtQuick.Layouts\nimport Fellmark.Design\nimport Fellmark.State\n"
                       "import Fellmark.Field\nimport Fellmark.Pages\n");
    m_component = std::make_unique<QQmlComponent>(m_engine);
    m_component->setData(source, QUrl(QStringLiteral("qrc:/test/Inline.qml")));
    return create(*m_component, properties, size);
}

QQuickItem* QmlWindow::loadUrl(const QUrl& url, const QVariantMap& properties, QSize size)
{
    m_component = std::make_unique<QQmlComponent>(m_engine, url);
    return create(*m_component, properties, size);
}

void QmlWindow::show(QSize size)
{
    if (m_root && m_ownWindow) {
        if (size.isValid()) {
            m_root->setSize(size);
            m_window->resize(size);
        } else {
            m_window->resize(qMax(1, qCeil(m_root->width())), qMax(1, qCeil(m_root->height())));
        }
    }
    showAndActivate();
    QTest::qWait(50);
}

QQuickItem* QmlWindow::find(const QString& objectName, bool visibleOnly) const
{
    QQuickItem* from = m_window ? m_window->contentItem() : nullptr;
    if (!from)
        return nullptr;
    if (QQuickItem* found = findIn(from, objectName, visibleOnly))
        return found;
    // Items that are not (yet) in the visual tree, such as a Loader's item before it is parented.
    QQuickItem* owned = m_root ? m_root->findChild<QQuickItem*>(objectName) : nullptr;
    return owned && (!visibleOnly || shownWithAncestors(owned)) ? owned : nullptr;
}

QQuickItem* QmlWindow::waitFor(const QString& objectName, int ms) const
{
    return QTest::qWaitFor([&] { return find(objectName, true) != nullptr; }, ms) ? find(objectName, true) : nullptr;
}

void QmlWindow::click(const QString& objectName, QPointF where)
{
    QQuickItem* item = waitFor(objectName);
    ASSERT_NE(item, nullptr) << objectName.toStdString();
    ASSERT_TRUE(shownWithAncestors(item));
    clickAt(item->mapToScene(QPointF(item->width() * where.x(), item->height() * where.y())));
}

QQuickItem* QmlWindow::topmostAt(QPointF scenePoint) const
{
    return m_window ? topmostIn(m_window->contentItem(), scenePoint) : nullptr;
}

bool QmlWindow::reaches(QQuickItem* item, QPointF scenePoint) const
{
    for (QQuickItem* hit = topmostAt(scenePoint); hit; hit = hit->parentItem())
        if (hit == item)
            return true;
    return false;
}

void QmlWindow::clickAt(QPointF scenePoint)
{
    QTest::mouseClick(m_window, Qt::LeftButton, {}, scenePoint.toPoint());
}

void QmlWindow::key(Qt::Key key, Qt::KeyboardModifiers modifiers) { QTest::keyClick(m_window, key, modifiers); }

void QmlWindow::drag(QPointF from, QPointF by, int steps, int msPerStep)
{
    QTest::mousePress(m_window, Qt::LeftButton, {}, from.toPoint());
    for (int i = 1; i <= steps; ++i)
        QTest::mouseMove(m_window, (from + by * i / steps).toPoint(), msPerStep);
    QTest::mouseRelease(m_window, Qt::LeftButton, {}, (from + by).toPoint(), msPerStep);
}

void QmlWindow::swipeFromLeftEdge()
{
    const int y = m_window->height() / 2;
    QTest::mousePress(m_window, Qt::LeftButton, {}, QPoint(4, y));
    for (int x = 14; x <= 244; x += 10)
        QTest::mouseMove(m_window, QPoint(x, y), 8);
    QTest::mouseRelease(m_window, Qt::LeftButton, {}, QPoint(244, y), 8);
}

QImage QmlWindow::grab() const { return m_window->grabWindow(); }

QColor QmlWindow::pixel(QPointF scenePoint) const
{
    const QImage image = grab();
    const qreal ratio = image.devicePixelRatio();
    return image.pixelColor((scenePoint * ratio).toPoint());
}

bool QmlWindow::writeScreenshot(const QString& basePath) const
{
    const QImage image = grab();
    return !image.isNull() && image.save(basePath + ".png", "PNG") && writeVisibleItems(m_window, basePath + ".json");
}
