/*
 * Puts QML into a real window, drives it with synthetic mouse and key events, and waits for it to
 * settle. The window is either its own, filled through load(), loadUrl() or create(), or one that
 * a caller's function loads on the caller's engine; both ways choose the renderer first and have
 * MessageRecorder listen before any QML loads. Items are found by objectName from the window's
 * content item down. The waits run the event loop and build on each other: waitUntilStill() joins
 * moving(), waitForFrame() and a snapshot of the layout.
 */
#include "QmlWindow.h"

#include "MessageRecorder.h"

#include "app/ScreenshotHook.h"
#include "design/TextAntialiasing.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlProperty>
#include <QSet>
#include <QSGRendererInterface>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>

// References the statically linked QML plugins by name; without that the linker may drop them and
// the imports in load() would find no types.
Q_IMPORT_QML_PLUGIN(Fellmark_DesignPlugin)
Q_IMPORT_QML_PLUGIN(Fellmark_StatePlugin)
Q_IMPORT_QML_PLUGIN(Fellmark_FieldPlugin)
Q_IMPORT_QML_PLUGIN(Fellmark_PagesPlugin)
Q_IMPORT_QML_PLUGIN(Fellmark_AppPlugin)

namespace {

void chooseRenderer()
{
    // The graphics API has to be set before the first window starts its scene graph and holds for
    // the whole process, so a function-local static does it once, however many QmlWindows are
    // made.
    static const bool once = [] {
        chooseGreyTextAntialiasing();
        QQuickWindow::setGraphicsApi(QmlWindow::drawsWithOpenGL() ? QSGRendererInterface::OpenGL
                                                                  : QSGRendererInterface::Software);
        return true;
    }();
    Q_UNUSED(once);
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
    // Pointer handlers such as TapHandler are child objects, not items, and do not have to show in
    // the item's accepted buttons, so they are looked for by class name.
    for (const QObject* child : item->children())
        if (child->inherits("QQuickPointerHandler"))
            return true;
    return false;
}

// Finds the item that would get a press at the point: children are tried before their parent, and
// those in front before those behind. A hidden or disabled item rules out its whole subtree.
QQuickItem* topmostIn(QQuickItem* item, QPointF scenePoint)
{
    if (!item->isVisible() || !item->isEnabled())
        return nullptr;
    const bool inside = item->contains(item->mapFromScene(scenePoint));
    // Only a clipping item ends the search when the point is outside it; children of others may
    // reach beyond their parent's box.
    if (item->clip() && !inside)
        return nullptr;
    QList<QQuickItem*> children = item->childItems();
    // The stable sort keeps siblings of equal z in their order, where the later one is drawn on
    // top. Children A (z 0), B (z 1), C (z 0) sort to A, C, B and are tried as B, C, A.
    std::stable_sort(children.begin(), children.end(), [](QQuickItem* a, QQuickItem* b) { return a->z() < b->z(); });
    for (auto child = children.crbegin(); child != children.crend(); ++child)
        if (QQuickItem* hit = topmostIn(*child, scenePoint))
            return hit;
    return inside && takesPointerInput(item) ? item : nullptr;
}

}  // namespace

// Depth first, an item before its children, so the first match in that order wins when a name
// occurs twice. With visibleOnly a hidden item cuts off everything below it.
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
    // Both are needed: the variable asks for OpenGL, and on a platform other than xcb the software
    // renderer is used regardless.
    return qEnvironmentVariableIsSet("FELLMARK_TEST_GL") && QGuiApplication::platformName() == QLatin1String("xcb");
}

QStringList& QmlWindow::warnings() { return MessageRecorder::unexpected(); }

void QmlWindow::expectWarning(const QString& part) { MessageRecorder::expect(part); }

QmlWindow::QmlWindow()
{
    chooseRenderer();
    m_ownEngine = std::make_unique<QQmlEngine>();
    m_engine = m_ownEngine.get();
    m_engine->addImportPath(QStringLiteral("qrc:/"));
    MessageRecorder::listenTo(*m_engine);
    m_ownWindow = std::make_unique<QQuickWindow>();
    m_ownWindow->setColor(Qt::white);
    m_window = m_ownWindow.get();
}

// The engine and the window stay the caller's: m_ownEngine and m_ownWindow remain empty, so the
// destructor does not touch them and show() does not resize the window.
QmlWindow::QmlWindow(QQmlEngine& engine, const std::function<QQuickWindow*()>& load)
{
    chooseRenderer();
    m_engine = &engine;
    MessageRecorder::listenTo(engine);
    m_window = load();
    if (!m_window)
        ADD_FAILURE() << "the window did not load:\n"
                      << warnings().join('\n').toStdString();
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
    // Order matters: the root goes before the window whose content item holds it, and the engine
    // goes last because the QML objects and the component depend on it.
    delete m_root;
    m_component.reset();
    m_ownWindow.reset();
    m_ownEngine.reset();
}

QQuickItem* QmlWindow::root() const
{
    // A window loaded by the caller has no m_root, so its content item stands in.
    if (m_root)
        return m_root;
    return m_window ? m_window->contentItem() : nullptr;
}

void QmlWindow::expectNoWarnings() const
{
    EXPECT_TRUE(warnings().isEmpty()) << warnings().join('\n').toStdString();
    // Emptied after the check, so that the recorder does not report the same messages again at the
    // test's end.
    warnings().clear();
}

QQuickItem* QmlWindow::create(QQmlComponent& component, const QVariantMap& properties, QSize size)
{
    // Qt 6.4 crashes when asked to create from a component that failed to compile.
    QObject* object = component.isReady() ? component.createWithInitialProperties(properties) : nullptr;
    if (!object) {
        // The errors join the recorded messages, where a test can read them through warnings().
        // Unless it takes them out, the test's end reports them as well.
        for (const QQmlError& e : component.errors())
            warnings() << e.toString();
        ADD_FAILURE() << "QML did not load:\n"
                      << component.errorString().toStdString();
        return nullptr;
    }
    m_root = qobject_cast<QQuickItem*>(object);
    if (!m_root) {
        ADD_FAILURE() << "QML root is not an item";
        // Nothing owns this object yet, so it is deleted here.
        delete object;
        return nullptr;
    }
    // This sets the visual parent alone; the destructor still deletes the root itself.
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
    // The made-up address is the base for relative URLs in the source, which resolve under
    // qrc:/test/.
    m_component->setData(source, QUrl(QStringLiteral("qrc:/test/Inline.qml")));
    return create(*m_component, properties, size);
}

QQuickItem* QmlWindow::loadUrl(const QUrl& url, const QVariantMap& properties, QSize size)
{
    // create() needs the component ready at once and does not wait for loading, so the URL should
    // be a local one (qrc: or file:).
    m_component = std::make_unique<QQmlComponent>(m_engine, url);
    return create(*m_component, properties, size);
}

void QmlWindow::show(QSize size)
{
    // Only a root in the harness's own window is sized; otherwise the size is ignored and the
    // window is just shown.
    if (m_root && m_ownWindow) {
        if (size.isValid()) {
            m_root->setSize(size);
            m_window->resize(size);
        } else {
            // Without a valid size the window follows the root, rounded up and never empty: a root
            // of 320.4 by 0 gives a window of 321 by 1.
            m_window->resize(qMax(1, qCeil(m_root->width())), qMax(1, qCeil(m_root->height())));
        }
    }
    showAndActivate();
    EXPECT_TRUE(waitForFrame());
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
    // findChild() follows object ownership and knows nothing of visibility, so that is checked
    // here up to the top. It yields one match; if that is hidden, no other is tried.
    return owned && (!visibleOnly || shownWithAncestors(owned)) ? owned : nullptr;
}

QQuickItem* QmlWindow::waitFor(const QString& objectName, int ms) const
{
    // Hidden items do not count as found. The item is looked up anew after the wait, so the
    // pointer is current; it is nullptr when the time runs out.
    return QTest::qWaitFor([&] { return find(objectName, true) != nullptr; }, ms) ? find(objectName, true) : nullptr;
}

namespace {

/// The nearest objectName at or above `object`, to say where a movement is.
QString placeOf(const QObject* object)
{
    for (const QObject* o = object; o; o = o->parent()) {
        if (!o->objectName().isEmpty())
            return o->objectName();
        // An item without an object parent is followed through its visual parent instead, so that
        // the search for a name does not end there.
        if (const auto* item = qobject_cast<const QQuickItem*>(o); item && item->parentItem() && !o->parent())
            return placeOf(item->parentItem());
    }
    return QStringLiteral("the window");
}

bool near(const QVariant& a, const QVariant& b)
{
    // Values that both convert to numbers may differ by less than 0.0001, which absorbs rounding
    // in the stored property. Others, such as colours, must be equal.
    bool numberA = false, numberB = false;
    const double x = a.toDouble(&numberA), y = b.toDouble(&numberB);
    if (numberA && numberB)
        return std::abs(x - y) < 1e-4;
    return a == b;
}

/// Why `object` moves now, or nothing.
QString movement(const QObject* object)
{
    // These Qt Quick types have no public C++ headers, so they are told apart by class name and
    // read through their properties.
    const char* type = object->metaObject()->className();
    if (object->inherits("QQuickAbstractAnimation")) {
        // An endless animation (a spinner's turn) never ends; its item's fade is what a test waits for.
        if (object->property("running").toBool() && !object->property("paused").toBool()
            && object->property("loops").toInt() != -1)
            return QStringLiteral("%1 (%2) in %3").arg(type, object->property("properties").toString(), placeOf(object));
    } else if (object->inherits("QQuickTransition")) {
        // A StackView's own transitions: its busy says (an interrupted one can stay "running").
        if (object->property("running").toBool() && !(object->parent() && object->parent()->inherits("QQuickStackView")))
            return QStringLiteral("%1 in %2").arg(type, placeOf(object));
    } else if (object->inherits("QQuickBehavior")) {
        // A Behavior counts as moving while its property is away from the value it heads for.
        // Opacity 0.4 with target 1 moves; 0.99995 is within the tolerance and does not.
        const QVariant target = object->property("targetValue");
        const QQmlProperty property = object->property("targetProperty").value<QQmlProperty>();
        if (object->property("enabled").toBool() && target.isValid() && property.isValid() && !near(property.read(), target))
            return QStringLiteral("Behavior on %1 in %2").arg(property.name(), placeOf(property.object()));
    } else if (object->inherits("QQuickStackView")) {
        if (object->property("busy").toBool())
            return QStringLiteral("StackView %1").arg(placeOf(object));
    } else if (object->inherits("QQuickFlickable")) {
        if (object->property("moving").toBool())
            return QStringLiteral("Flickable %1").arg(placeOf(object));
    }
    return {};
}

}  // namespace

QStringList QmlWindow::moving() const
{
    QStringList out;
    if (!m_window)
        return out;
    // The window's object tree and its visual tree: popups' contents live under the overlay, their
    // transitions under the popup.
    QList<QObject*> pending{m_window, m_window->contentItem()};
    // An object can be reached through both trees, and the set makes sure it is reported once.
    QSet<QObject*> seen;
    while (!pending.isEmpty()) {
        QObject* object = pending.takeLast();
        if (!object || seen.contains(object))
            continue;
        seen.insert(object);
        pending << object->children();
        if (const auto* item = qobject_cast<QQuickItem*>(object))
            for (QQuickItem* child : item->childItems())
                pending << child;
        if (const QString why = movement(object); !why.isEmpty())
            out << why;
    }
    return out;
}

testing::AssertionResult QmlWindow::waitForFrame(int ms) const
{
    if (!m_window)
        return testing::AssertionFailure() << "no window";
    // Swapped on the render thread where there is one.
    auto swapped = std::make_shared<std::atomic<bool>>(false);
    // A direct connection sets the flag in whichever thread swaps. The lambda shares ownership of
    // the flag, so a swap still being handled as this method returns writes to live memory.
    const QMetaObject::Connection connection = QObject::connect(
        m_window, &QQuickWindow::frameSwapped, m_window, [swapped] { *swapped = true; }, Qt::DirectConnection);
    // An unchanged scene draws no frame by itself, so one is requested, after connecting so that
    // its swap is not missed.
    m_window->update();
    const bool drawn = QTest::qWaitFor([&] { return swapped->load(); }, ms);
    QObject::disconnect(connection);
    if (!drawn)
        return testing::AssertionFailure() << "no frame was drawn within " << ms << " ms";
    return testing::AssertionSuccess();
}

namespace {

/// Where every visible item is laid out (its offset from the window, its transforms aside: an
/// endless turn is no change of layout), how large and how opaque: a layout that settles over a
/// few turns of the event loop (a list that places itself after each change, a path bar that
/// scrolls to its end later) moves no animation but changes this.
QByteArray sceneLayout(const QQuickItem* item, QPointF offset = {})
{
    QByteArray out;
    if (!item || !item->isVisible())
        return out;
    const QPointF at = offset + item->position();
    // Each visible item adds five doubles, 40 bytes, and hidden ones add nothing, so an item that
    // appears or vanishes changes the length. The comparison is exact, to the last bit.
    for (const double value : {at.x(), at.y(), item->width(), item->height(), item->opacity()})
        out.append(reinterpret_cast<const char*>(&value), sizeof value);
    for (const QQuickItem* child : item->childItems())
        out += sceneLayout(child, at);
    return out;
}

}  // namespace

testing::AssertionResult QmlWindow::waitUntilStill(int ms) const
{
    if (!m_window)
        return testing::AssertionFailure() << "no window";
    // Still: no motion under way, and the same layout in two frames drawn one after the other.
    QElapsedTimer clock;
    clock.start();
    QByteArray before;
    bool first = true;
    // Success takes at least two frames, since the first has no layout to compare with: layouts A,
    // B, B succeed at the third. With ms at 0 the loop is not entered and the result is a failure.
    while (clock.elapsed() < ms) {
        const bool quiet = moving().isEmpty();
        // Each frame gets only the time that is left, at least 1 ms: after 4990 of 5000 ms it gets
        // 10. A frame that fails while nothing moves is reported as such.
        if (testing::AssertionResult drawn = waitForFrame(std::max<int>(1, ms - int(clock.elapsed()))); !drawn) {
            if (moving().isEmpty())
                return drawn;
            break;  // the time is up while something moves: say what
        }
        const QByteArray layout = sceneLayout(m_window->contentItem());
        // Motion is looked for both before the frame and after it, so an animation that starts or
        // ends in between does not pass as stillness.
        if (quiet && !first && layout == before && moving().isEmpty())
            return testing::AssertionSuccess();
        before = layout;
        first = false;
    }
    const QStringList still = moving();
    return testing::AssertionFailure() << "still moving after " << ms << " ms: "
                                       << (still.isEmpty() ? std::string("the layout changes from frame to frame")
                                                           : still.join(", ").toStdString());
}

testing::AssertionResult QmlWindow::waitForOpacity(const QQuickItem* item, qreal opacity, int ms) const
{
    // The event loop runs during the wait and may destroy the item. The guarded pointer then turns
    // null, and the name taken beforehand still serves the failure message.
    QPointer<QQuickItem> watched(const_cast<QQuickItem*>(item));
    const QString name = item ? placeOf(item) : QString();
    QElapsedTimer clock;
    clock.start();
    qreal effective = -1;
    const auto shownAt = [&] {
        effective = -1;
        if (!watched)
            return false;
        // Opacity multiplies down the tree: 0.5 inside a parent at 0.8 shows as 0.4. A hidden item
        // or ancestor never matches, not even when 0 is awaited.
        qreal product = 1;
        for (const QQuickItem* i = watched; i; i = i->parentItem()) {
            if (!i->isVisible())
                return false;
            product *= i->opacity();
        }
        effective = product;
        return std::abs(effective - opacity) < 1e-3;
    };
    if (!QTest::qWaitFor(shownAt, ms))
        return testing::AssertionFailure() << name.toStdString() << " is at opacity " << effective << " (-1: gone or hidden), not "
                                           << opacity << ", after " << ms << " ms";
    // The opacity is set before it is drawn, so one more frame is awaited in the time left, for a
    // grab that follows to show it.
    return waitForFrame(std::max<int>(1, ms - int(clock.elapsed())));
}

testing::AssertionResult QmlWindow::waitUntilGone(const QString& objectName, int ms) const
{
    // An item that still exists but is hidden counts as gone.
    if (!QTest::qWaitFor([&] { return find(objectName, true) == nullptr; }, ms))
        return testing::AssertionFailure() << objectName.toStdString() << " still shows after " << ms << " ms";
    return testing::AssertionSuccess();
}

void QmlWindow::click(const QString& objectName, QPointF where)
{
    QQuickItem* item = waitFor(objectName);
    ASSERT_NE(item, nullptr) << objectName.toStdString();
    ASSERT_TRUE(shownWithAncestors(item));
    // The position is a share of the item's size: (0.5, 0.25) in an item of 80 by 40 is its point
    // (40, 10). The click goes to the window, so whatever lies on top there receives it.
    clickAt(item->mapToScene(QPointF(item->width() * where.x(), item->height() * where.y())));
}

QQuickItem* QmlWindow::topmostAt(QPointF scenePoint) const
{
    return m_window ? topmostIn(m_window->contentItem(), scenePoint) : nullptr;
}

// Climbs from the item that is hit, so a press on a MouseArea inside a button reaches the button,
// while one on something covering it does not.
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
    // Multiplying the point before dividing avoids integer division. From y 300 by -200 in 4
    // steps, the moves go to 250, 200, 150 and 100, each after msPerStep.
    for (int i = 1; i <= steps; ++i)
        QTest::mouseMove(m_window, (from + by * i / steps).toPoint(), msPerStep);
    QTest::mouseRelease(m_window, Qt::LeftButton, {}, (from + by).toPoint(), msPerStep);
}

void QmlWindow::swipeFromLeftEdge()
{
    const int y = m_window->height() / 2;
    QTest::mousePress(m_window, Qt::LeftButton, {}, QPoint(4, y));
    // Twenty-four moves of 10 pixels, from x 14 to 244, with 8 ms before each: a steady pull of
    // about 0.2 s at half height.
    for (int x = 14; x <= 244; x += 10)
        QTest::mouseMove(m_window, QPoint(x, y), 8);
    QTest::mouseRelease(m_window, Qt::LeftButton, {}, QPoint(244, y), 8);
}

QImage QmlWindow::grab() const { return m_window->grabWindow(); }

QColor QmlWindow::pixel(QPointF scenePoint) const
{
    // Each call grabs the whole window, so a test that reads many points does better with one
    // grab(). The point is scaled to image pixels: at ratio 2, (10, 5) reads (20, 10).
    const QImage image = grab();
    const qreal ratio = image.devicePixelRatio();
    return image.pixelColor((scenePoint * ratio).toPoint());
}

bool QmlWindow::writeScreenshot(const QString& basePath) const
{
    const QImage image = grab();
    // basePath carries no extension: "out/a" gives out/a.png and out/a.json. The second is
    // attempted only once the image has been saved, and a failure at any step returns false.
    return !image.isNull() && image.save(basePath + ".png", "PNG") && writeVisibleItems(m_window, basePath + ".json");
}
