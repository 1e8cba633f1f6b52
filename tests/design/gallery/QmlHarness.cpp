/*
 * Builds one QML root item from inline text or a URL, hosts it in a window, and gathers messages
 * while it does so. Both ways of loading end in the same creation and adoption steps, after which
 * the window is sized, shown and grabbed. Messages from Qt's handler, the engine and failed
 * components share one static list, and the handler to restore sits in a single variable, so
 * harnesses must live one after another.
 */
#include "QmlHarness.h"

#include <QSGRendererInterface>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <gtest/gtest.h>

// A statically linked QML module is registered only if its plugin is referenced, which this does.
Q_IMPORT_QML_PLUGIN(Fellmark_DesignPlugin)

namespace {
QtMessageHandler previousHandler = nullptr;

void recordWarning(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg)
        QmlHarness::warnings() << message;
    if (previousHandler)
        previousHandler(type, context, message);
}
}  // namespace

QStringList& QmlHarness::warnings()
{
    static QStringList list;
    return list;
}

QmlHarness::QmlHarness()
{
    // The graphics API must be chosen before the first window's scene graph starts; the static
    // initialiser runs once per process.
    static const bool softwareBackend = [] {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        return true;
    }();
    Q_UNUSED(softwareBackend);
    warnings().clear();
    previousHandler = qInstallMessageHandler(recordWarning);
    m_engine.addImportPath(QStringLiteral("qrc:/"));
    QObject::connect(&m_engine, &QQmlEngine::warnings, [](const QList<QQmlError>& errors) {
        for (const QQmlError& e : errors)
            warnings() << e.toString();
    });
    m_window = std::make_unique<QQuickWindow>();
    m_window->setColor(Qt::white);
}

QmlHarness::~QmlHarness()
{
    // The root's visual parent doesn't own it, so it is deleted here, before its window and
    // engine. The handler goes last, so that warnings from this teardown are still recorded.
    delete m_root;
    m_window.reset();
    qInstallMessageHandler(previousHandler);
    previousHandler = nullptr;
}

QQuickItem* QmlHarness::adopt(QObject* object, QQmlComponent& component)
{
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
    return m_root;
}

QQuickItem* QmlHarness::create(const QVariantMap& properties)
{
    // Qt 6.4 crashes when asked to create from a component that failed to compile.
    if (!m_component->isReady())
        return adopt(nullptr, *m_component);
    return adopt(m_component->createWithInitialProperties(properties), *m_component);
}

QQuickItem* QmlHarness::load(const QByteArray& qml, const QVariantMap& properties)
{
    QByteArray source = qml;
    if (!source.contains("import QtQuick"))
        source.prepend("import QtQuick\nimport QtQuick.Layouts\nimport Fellmark.Design\n");
    m_component = std::make_unique<QQmlComponent>(&m_engine);
    m_component->setData(source, QUrl(QStringLiteral("qrc:/test/Inline.qml")));
    return create(properties);
}

QQuickItem* QmlHarness::loadUrl(const QUrl& url, const QVariantMap& properties)
{
    m_component = std::make_unique<QQmlComponent>(&m_engine, url);
    return create(properties);
}

void QmlHarness::show()
{
    // Fractional sizes round up, 99.2 to 100, and an unsized root still gets a 1 by 1 window.
    if (m_root)
        m_window->resize(qMax(1, qCeil(m_root->width())), qMax(1, qCeil(m_root->height())));
    m_window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    QTest::qWait(50);
}

QImage QmlHarness::grab()
{
    return m_window->grabWindow();
}

QQuickItem* QmlHarness::findVisual(QQuickItem* item, const QString& objectName)
{
    if (item->objectName() == objectName)
        return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = findVisual(child, objectName))
            return found;
    return nullptr;
}
