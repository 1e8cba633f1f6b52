// The trip detail and share pages in the real window: the share page's pills and switches change
// the preview, the save opens our sheet and closing it (Escape or its button) clears the file;
// the detail page's preview card and export block. No QML warning anywhere.
#include "QmlWindow.h"
#include "StateFixture.h"

#include "app/AppShell.h"

#include <QQuickItem>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

namespace {

struct TripPage {
    explicit TripPage(StateFixture& f) : shell(f.setup()), w(shell.engine(), [this] { return shell.load(); }) {}

    QQuickItem* open(const Route& route, const QString& name)
    {
        shell.state().setCurrentPath({route});
        QQuickItem* found = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] { return (found = w.find(name, true)) != nullptr; }, 3000)) << name.toStdString();
        // The push's transition ends before anything is tapped.
        const QString stack = "stack." + MainTabs::id(shell.state().selectedTab());
        EXPECT_TRUE(QTest::qWaitFor([&] { QQuickItem* s = w.find(stack); return s && !s->property("busy").toBool(); }, 3000));
        return found;
    }

    AppShell shell;
    QmlWindow w;
};

}  // namespace

TEST(TripSharePage, PillsAndSwitchesChangeThePreviewAndSaveOpensTheSheet)
{
    QStandardPaths::setTestModeEnabled(true);
    StateFixture f;
    f.document.trips = {tripWithPoints("t1", "Ridge walk", 3)};
    TripPage p(f);
    ASSERT_TRUE(p.open(Route::tripShare("t1"), "field.share.preview"));
    QQuickItem* dusk = p.w.find("field.share.style.dusk", true);
    QQuickItem* dawn = p.w.find("field.share.style.dawn", true);
    ASSERT_TRUE(dusk && dawn);
    EXPECT_TRUE(dusk->property("selected").toBool());
    EXPECT_FALSE(dawn->property("selected").toBool());

    QQuickItem* preview = p.w.find("field.share.preview", true);
    const double fullHeight = preview->height();
    EXPECT_DOUBLE_EQ(fullHeight, 345);
    p.w.click("field.share.hideStats");
    QTest::qWait(50);
    EXPECT_DOUBLE_EQ(preview->height(), 290);
    p.w.click("field.share.hideBrand");
    QTest::qWait(50);
    EXPECT_DOUBLE_EQ(preview->height(), 262);

    p.w.click("field.share.style.dusk");  // re-tapping the selected pill changes nothing
    EXPECT_TRUE(dusk->property("selected").toBool());
    p.w.click("field.share.style.dawn");
    QTest::qWait(100);
    EXPECT_TRUE(dawn->property("selected").toBool());
    const QPointF corner = preview->mapToScene(QPointF(175, 8));
    const QColor probe = p.w.pixel(corner);
    EXPECT_LE(std::abs(probe.red() - 0xF7) + std::abs(probe.green() - 0xF1) + std::abs(probe.blue() - 0xE8), 6)
        << probe.name().toStdString();

    // Escape closes the open sheet and keeps the page; the sheet's own button closes it too.
    p.w.click("field.share.save");
    ASSERT_TRUE(p.w.waitFor("field.share.sheet"));
    p.w.key(Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return p.w.find("field.share.sheet", true) == nullptr; }, 1000));
    EXPECT_EQ(p.shell.state().currentPath().size(), 1);
    p.w.click("field.share.save");
    ASSERT_TRUE(p.w.waitFor("field.share.sheet"));
    p.w.click("field.share.sheet.close");
    EXPECT_TRUE(QTest::qWaitFor([&] { return p.w.find("field.share.sheet", true) == nullptr; }, 1000));
    p.w.expectNoWarnings();
}

TEST(TripDetailPage, PreviewCardAndExportBlock)
{
    QStandardPaths::setTestModeEnabled(true);
    StateFixture f;
    f.document.trips = {tripWithPoints("t1", "Ridge walk", 3)};
    f.document.trips[0].source = "imported";
    TripPage p(f);
    ASSERT_TRUE(p.open(Route::tripDetail("t1"), "field.detail.export"));
    EXPECT_EQ(p.w.find("field.preview.note", true), nullptr);
    EXPECT_EQ(p.w.find("field.detail.exportNote", true), nullptr);
    QQuickItem* exportButton = p.w.find("field.detail.export", true);
    EXPECT_TRUE(exportButton->isEnabled());
    EXPECT_DOUBLE_EQ(exportButton->opacity(), 1.0);

    p.shell.state().startSamplePreview();
    const QString preview = p.shell.state().previewTrip()->id;
    ASSERT_TRUE(p.open(Route::tripDetail(preview), "field.preview.keep"));
    EXPECT_TRUE(p.w.find("field.preview.note", true));
    QQuickItem* disabled = p.w.find("field.detail.export", true);
    ASSERT_TRUE(disabled);
    EXPECT_FALSE(disabled->isEnabled());
    EXPECT_DOUBLE_EQ(disabled->opacity(), 0.55);
    EXPECT_TRUE(p.w.find("field.detail.exportNote", true));
    p.w.expectNoWarnings();
}
