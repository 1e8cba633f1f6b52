// The onboarding as the user meets it: taps on its buttons and dots, drags across it, and the
// start-page switch, through the QML view and its model together. Any QML warning fails.
#include "design/QSPalette.h"
#include "services/CLHeadingProvider.h"
#include "services/CLLocationProvider.h"
#include "services/CMAltimeterProvider.h"
#include "services/FakeAltimeter.h"
#include "services/FakeLocationManager.h"
#include "state/AppState.h"
#include "state/TestSwitches.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <gtest/gtest.h>

Q_IMPORT_QML_PLUGIN(Fellmark_DesignPlugin)
Q_IMPORT_QML_PLUGIN(Fellmark_AppPlugin)

namespace {

QStringList warnings;
void collectWarnings(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        warnings << message;
}

struct ViewFixture {
    explicit ViewFixture(QList<std::pair<QString, QString>> env = {})
        : switches(SwitchSource::fixed(std::move(env), {"fellmark"}))
    {
        AppState::Setup setup;
        setup.defaultsDirectory = dir.path() + "/defaults";
        setup.makeHeadingProvider = [] { return std::make_unique<CLHeadingProvider>(std::make_unique<FakeLocationManager>()); };
        setup.makeLocationProvider = [](UndulationFunction) {
            return std::make_unique<CLLocationProvider>(std::make_unique<FakeLocationManager>());
        };
        setup.makeEnvironmentProvider = [] { return std::make_unique<CMAltimeterProvider>(std::make_unique<FakeAltimeter>()); };
        state = std::make_unique<AppState>(std::move(setup));
        state->updatePrefs([](QSPreferences& p) { p.language = Lang::en; });
        static bool registered = false;
        if (!std::exchange(registered, true))
            qmlRegisterSingletonInstance("Fellmark.State", 1, 0, "AppState", state.get());
        warnings.clear();
        previousHandler = qInstallMessageHandler(collectWarnings);
        view.engine()->addImportPath("qrc:/");
        view.setInitialProperties({{"pal", QVariant::fromValue(QSPalette::light())}, {"app", QVariant::fromValue<QObject*>(state.get())}});
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(393, 852);
        view.setSource(QUrl("qrc:/Fellmark/App/WelcomeView.qml"));
        view.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
    }
    ~ViewFixture()
    {
        qInstallMessageHandler(previousHandler);
        EXPECT_TRUE(warnings.isEmpty()) << warnings.join("\n").toStdString();
    }
    // Repeater delegates have no QObject parent, so the search walks the visual tree.
    static QQuickItem* find(QQuickItem* from, const QString& name)
    {
        if (from->objectName() == name)
            return from;
        for (QQuickItem* child : from->childItems())
            if (QQuickItem* found = find(child, name))
                return found;
        return nullptr;
    }
    QQuickItem* item(const char* name) const { return find(view.rootObject(), QString::fromLatin1(name)); }
    int page() const { return view.rootObject()->property("model").value<QObject*>()->property("page").toInt(); }
    QString text(const char* name) const { return item(name)->property("text").toString(); }
    void tap(const char* name)
    {
        QQuickItem* target = item(name);
        ASSERT_NE(target, nullptr) << name;
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(&view, Qt::LeftButton, {}, centre.toPoint());
        QTest::qWait(10);
    }
    void drag(QPoint from, QPoint by)
    {
        QTest::mousePress(&view, Qt::LeftButton, {}, from);
        const int steps = 8;
        for (int i = 1; i <= steps; ++i) {
            QTest::qWait(5);
            QTest::mouseMove(&view, from + by * i / steps);
        }
        QTest::mouseRelease(&view, Qt::LeftButton, {}, from + by);
        QTest::qWait(10);
    }

    QTemporaryDir dir;
    SwitchOverride switches;
    std::unique_ptr<AppState> state;
    QtMessageHandler previousHandler = nullptr;
    QQuickView view;
};

}  // namespace

TEST(WelcomeView, ButtonsAndDotsMoveThePagesAndSkipAndLastContinueFinish)
{
    ViewFixture f;
    ASSERT_NE(f.view.rootObject(), nullptr);
    QSignalSpy finished(f.view.rootObject(), SIGNAL(finished()));
    EXPECT_EQ(f.page(), 0);
    EXPECT_FALSE(f.item("welcome.back")->isEnabled());
    EXPECT_EQ(f.text("welcome.continue"), "Continue");

    f.tap("welcome.continue");
    EXPECT_EQ(f.page(), 1);
    // One cross-fade: the new page's texts and drawing are there at once and fade in while the
    // first page's fade out over them, never a blank step in between.
    const QString second = QString::fromUtf8("\u2461 Let the dial\npoint the way.");
    EXPECT_EQ(f.text("welcome.title").toStdString(), second.toStdString());
    QQuickItem* leaving = f.item("welcome.title.leaving");
    ASSERT_NE(leaving, nullptr);
    EXPECT_TRUE(leaving->property("text").toString().startsWith(QString::fromUtf8("\u2460")));
    const double turn = f.view.rootObject()->property("turn").toDouble();
    if (turn < 1) {  // a loaded machine may have let the whole fade pass already
        EXPECT_TRUE(leaving->isVisible());
        for (const char* name : {"welcome.title", "welcome.drawing"})
            EXPECT_NEAR(f.item(name)->parentItem()->opacity() * f.item(name)->opacity(), turn, 1e-9) << name;
        EXPECT_NEAR(leaving->parentItem()->opacity(), 1 - turn, 1e-9);
        EXPECT_NEAR(f.item("welcome.drawing.leaving")->opacity(), 1 - turn, 1e-9);
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return !leaving->isVisible(); }, 2000));
    EXPECT_EQ(f.view.rootObject()->property("turn").toDouble(), 1.0);

    // Set by the model without any event in between: the fade starts from the leaving page alone.
    QMetaObject::invokeMethod(f.view.rootObject()->property("model").value<QObject*>(), "showPage", Q_ARG(int, 0));
    EXPECT_EQ(f.view.rootObject()->property("turn").toDouble(), 0.0);
    EXPECT_TRUE(leaving->isVisible());
    EXPECT_EQ(leaving->property("text").toString().toStdString(), second.toStdString());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !leaving->isVisible(); }, 2000));
    f.tap("welcome.page.2");
    EXPECT_EQ(f.page(), 1);
    f.tap("welcome.page.3");
    EXPECT_EQ(f.page(), 2);
    EXPECT_EQ(f.text("welcome.continue"), "Start your first outing");
    f.tap("welcome.back");
    EXPECT_EQ(f.page(), 1);
    f.tap("welcome.page.2");
    EXPECT_EQ(f.page(), 1);
    EXPECT_EQ(finished.count(), 0);

    f.tap("welcome.skip");
    EXPECT_EQ(finished.count(), 1);
    f.tap("welcome.page.3");
    f.tap("welcome.continue");
    EXPECT_EQ(finished.count(), 2);
}

TEST(WelcomeView, DragsAcrossTheViewSwipeOnlyWhenMostlyHorizontal)
{
    ViewFixture f;
    const QPoint middle(196, 300);   // over the photo
    f.drag(middle, {-60, 10});
    EXPECT_EQ(f.page(), 1);
    f.drag(middle, {-60, -80});      // more vertical: nothing
    EXPECT_EQ(f.page(), 1);
    f.drag(middle, {-15, 0});        // too short
    EXPECT_EQ(f.page(), 1);
    f.drag({196, 763}, {-80, 0});    // starting on the continue button still swipes
    EXPECT_EQ(f.page(), 2);
    f.drag(middle, {-80, 0});
    EXPECT_EQ(f.page(), 2);
    f.drag(middle, {90, 0});
    EXPECT_EQ(f.page(), 1);
}

TEST(WelcomeView, OpensOnThePageTheSwitchNames)
{
    ViewFixture f(QList<std::pair<QString, QString>>{{"QS_WELCOME_PAGE", "+3"}});
    EXPECT_EQ(f.page(), 2);
    EXPECT_TRUE(f.item("welcome.back")->isEnabled());
}
