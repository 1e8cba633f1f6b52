// The fixed monospaced font, the accessibility-size test and the pasteboard.
#include "design/QSMotion.h"
#include "design/QSPasteboard.h"
#include "design/QSType.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <gtest/gtest.h>

namespace {

TEST(QSType, MonospacedFontIsDejaVuSansMonoAtAFixedSize)
{
    // The font's description could name a family that is not installed; QFontInfo tells which one
    // is really used, so this test needs DejaVu Sans Mono on the machine.
    const QFont font = QSType::fixedMonospacedFont(10, QFont::Normal);
    EXPECT_EQ(font.pixelSize(), 10);
    EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("DejaVu Sans Mono"));
    const QFontMetricsF metrics(font);
    // The dial's degree labels keep their columns: every digit is as wide as "0".
    for (QChar digit : QStringLiteral("123456789"))
        EXPECT_DOUBLE_EQ(metrics.horizontalAdvance(digit), metrics.horizontalAdvance(u'0')) << digit.toLatin1();
    EXPECT_EQ(QSType::monospacedFont(10.4, QFont::DemiBold).weight(), QFont::DemiBold);
    // Pixel sizes are whole numbers: 10.4 becomes 10.
    EXPECT_EQ(QSType::monospacedFont(10.4, QFont::DemiBold).pixelSize(), 10);
}

TEST(QSType, AccessibilitySizesBeginAtBodyText28)
{
    // The factor is relative to body text of 17, so the limit of 28 lies at 28 / 17, about 1.647,
    // and belongs to the accessibility sizes; 27.9 / 17, about 1.641, does not.
    const std::pair<double, bool> cases[] = {{1, false}, {1.5, false}, {27.9 / 17, false}, {28.0 / 17, true}, {2, true}, {3.1, true}};
    for (const auto& [factor, expected] : cases)
        EXPECT_EQ(QSType::isAccessibilityTextScale(factor), expected) << factor;
    EXPECT_FALSE(QSType::isAccessibilitySize());  // this program runs at the default size
}

TEST(QSMotion, ReadoutSpringHasItsOwnResponse)
{
    // The readout's two values are held to the conversion of 0.24 and 0.85, so retuning them means
    // changing these numbers too.
    const QSSpringParameters p = springAnimationParameters(0.24, 0.85);
    EXPECT_DOUBLE_EQ(QSMotion::readoutSpring(), p.spring);
    EXPECT_DOUBLE_EQ(QSMotion::readoutDamping(), p.damping);
    EXPECT_GT(QSMotion::readoutSpring(), QSMotion::pressSpring());  // quicker than a press
}

TEST(QSPasteboard, WritesAndReadsPlainText)
{
    QSPasteboard::setText(QStringLiteral("46.49700° N · 9.84100° E"));
    EXPECT_EQ(QSPasteboard::text(), QStringLiteral("46.49700° N · 9.84100° E"));
    // Text that looks like markup must come back with its tags, neither interpreted nor stripped.
    QSPasteboard::setText(QStringLiteral("<b>x</b>"));
    EXPECT_EQ(QSPasteboard::text(), QStringLiteral("<b>x</b>"));
}

}  // namespace
