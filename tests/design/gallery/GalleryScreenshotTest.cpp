// Renders the gallery of every design component in both languages into PNG files under the
// build folder (screenshots/), and fails on any QML warning on the way.
#include "QmlWindow.h"
#include "design/QSIcon.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

class GalleryScreenshot : public ::testing::TestWithParam<const char*> {};

TEST_P(GalleryScreenshot, RendersEveryComponentWithoutWarnings)
{
    const QString lang = QString::fromLatin1(GetParam());
    QmlWindow harness;
    QQuickItem* root = harness.loadUrl(
        QUrl::fromLocalFile(QStringLiteral(FELLMARK_SOURCE_DIR "/tests/design/gallery/Gallery.qml")),
        {{QStringLiteral("lang"), lang}, {QStringLiteral("iconNames"), iconNames()}});
    ASSERT_NE(root, nullptr);
    harness.show();
    const QImage image = harness.grab();
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), 1200);

    const QString folder = QStringLiteral(FELLMARK_BINARY_DIR "/screenshots");
    QDir().mkpath(folder);
    EXPECT_TRUE(image.save(folder + QStringLiteral("/design-gallery-") + lang + QStringLiteral(".png")));

    // Each column is painted in its palette's paper colour, so a column that failed to build
    // would show the window's white instead.
    EXPECT_EQ(image.pixelColor(5, 5), QColor(0xF1, 0xF3, 0xEE));
    EXPECT_EQ(image.pixelColor(405, 5), QColor(0x0B, 0x10, 0x0E));
    EXPECT_EQ(image.pixelColor(805, 5), QColor(0x10, 0x05, 0x04));

    EXPECT_TRUE(QmlWindow::warnings().isEmpty()) << QmlWindow::warnings().join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, GalleryScreenshot, ::testing::Values("en", "zh"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
