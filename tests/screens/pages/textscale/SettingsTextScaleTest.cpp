// The settings page at an accessibility text size: every preference row stacks its label, free to
// wrap, above a control of the full row width. The text-size factor is read once per process, so
// this program sets it before anything runs.
#include "QmlWindow.h"
#include "StateFixture.h"

#include "app/AppShell.h"
#include "design/QSType.h"

#include <QQuickItem>
#include <gtest/gtest.h>

namespace {

const bool scaled = [] {
    qputenv("FELLMARK_TEXT_SCALE", "1.8");
    return true;
}();

QQuickItem* childNamed(QQuickItem* root, const QString& name)
{
    if (root->objectName() == name)
        return root;
    for (QQuickItem* child : root->childItems())
        if (QQuickItem* found = childNamed(child, name))
            return found;
    return nullptr;
}

TEST(SettingsPageTextScale, RowsStackTheirLabelAboveAFullWidthControl)
{
    ASSERT_TRUE(scaled);
    ASSERT_GE(QSType::bodyRegular17().pixelSize(), 28) << "an accessibility size";
    StateFixture f;
    AppShell shell(f.setup());
    QmlWindow w(shell.engine(), [&] { return shell.load(); });
    shell.state().shell().setCurrentPath({Route::settings()});
    ASSERT_NE(w.waitFor("page.settings", 3000), nullptr);
    for (const char* row : {"theme", "language", "north", "units", "coords", "pressure"}) {
        SCOPED_TRACE(row);
        QQuickItem* item = w.find(QStringLiteral("field.settings.%1").arg(row));
        ASSERT_NE(item, nullptr);
        QQuickItem* label = childNamed(item, "label");
        QQuickItem* control = childNamed(item, "control");
        ASSERT_TRUE(label && control);
        EXPECT_EQ(control->width(), item->width());
        EXPECT_GE(control->y(), label->y() + label->height() + 10 - 0.5);
        EXPECT_GT(label->property("maximumLineCount").toInt(), 1);
        EXPECT_DOUBLE_EQ(label->y(), 10);
    }
    w.expectNoWarnings();
}

}  // namespace
