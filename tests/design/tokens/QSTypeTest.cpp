#include "design/QSType.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QProcess>
#include <QRawFont>
#include <QTextLayout>
#include <gtest/gtest.h>
#include <iterator>
#include <thread>

namespace {

struct TokenCase {
    const QFont& (*token)();
    const char* name;
    int size;
    QFont::Weight weight;
};

const TokenCase kTokens[] = {
    {&QSType::largeTitleSemibold32, "largeTitleSemibold32", 32, QFont::DemiBold},
    {&QSType::titleBold27, "titleBold27", 27, QFont::Bold},
    {&QSType::title2Regular26, "title2Regular26", 26, QFont::Normal},
    {&QSType::title2Semibold26, "title2Semibold26", 26, QFont::DemiBold},
    {&QSType::title2Bold24, "title2Bold24", 24, QFont::Bold},
    {&QSType::title2Semibold24, "title2Semibold24", 24, QFont::DemiBold},
    {&QSType::title3Semibold20, "title3Semibold20", 20, QFont::DemiBold},
    {&QSType::bodyBold20, "bodyBold20", 20, QFont::Bold},
    {&QSType::headlineSemibold17, "headlineSemibold17", 17, QFont::DemiBold},
    {&QSType::headlineBold17, "headlineBold17", 17, QFont::Bold},
    {&QSType::bodyRegular17, "bodyRegular17", 17, QFont::Normal},
    {&QSType::subheadlineRegular14, "subheadlineRegular14", 14, QFont::Normal},
    {&QSType::subheadlineSemibold14, "subheadlineSemibold14", 14, QFont::DemiBold},
    {&QSType::subheadlineMedium14, "subheadlineMedium14", 14, QFont::Medium},
    {&QSType::captionRegular12, "captionRegular12", 12, QFont::Normal},
    {&QSType::captionSemibold12, "captionSemibold12", 12, QFont::DemiBold},
    {&QSType::captionMedium12, "captionMedium12", 12, QFont::Medium},
    {&QSType::captionBold12, "captionBold12", 12, QFont::Bold},
};

// The test program runs without FELLMARK_TEXT_SCALE, so every token has its base size.
TEST(QSType, EveryTokenHasItsBaseSizeAndWeightAtTheDefaultTextSize)
{
    ASSERT_EQ(QSType::textScale(), 1.0);
    for (const TokenCase& t : kTokens) {
        const QFont& font = t.token();
        EXPECT_EQ(font.pixelSize(), t.size) << t.name;
        EXPECT_EQ(font.weight(), t.weight) << t.name;
        EXPECT_TRUE(font.families().contains("Noto Sans CJK SC")) << t.name;
        EXPECT_EQ(&t.token(), &font) << t.name << " is built once";
    }
}

TEST(QSType, AliasReadFirstBuildsItsBaseAndMatchesIt)
{
    // Nothing has read captionMedium12 in this program yet; its alias comes first.
    const QFont alias = QSType::captionMedium12Alias1();
    EXPECT_EQ(alias, QSType::captionMedium12());
    const std::pair<const QFont& (*)(), const QFont& (*)()> pairs[] = {
        {&QSType::headlineSemibold17Alias1, &QSType::headlineSemibold17},
        {&QSType::headlineSemibold17Alias3, &QSType::headlineSemibold17},
        {&QSType::subheadlineRegular14Alias1, &QSType::subheadlineRegular14},
        {&QSType::subheadlineSemibold14Alias2, &QSType::subheadlineSemibold14},
        {&QSType::captionSemibold12Alias2, &QSType::captionSemibold12},
        {&QSType::captionRegular12Alias3, &QSType::captionRegular12},
        {&QSType::title2Semibold24Alias1, &QSType::title2Semibold24},
    };
    for (const auto& [aliasOf, base] : pairs)
        EXPECT_EQ(aliasOf(), base());
}

TEST(QSTextStyle, EachStyleGrowsAlongItsOwnCurve)
{
    // One step up from the default: body 17 -> 19, caption 12 -> 14, large title 34 -> 36.
    const double factor = 19.0 / 17.0;
    EXPECT_DOUBLE_EQ(scaledTextSize(QSPlatformTextStyle::body, 17, factor), 19);
    EXPECT_DOUBLE_EQ(scaledTextSize(QSPlatformTextStyle::caption1, 12, factor), 14);
    EXPECT_DOUBLE_EQ(scaledTextSize(QSPlatformTextStyle::largeTitle, 32, factor), 32.0 * 36 / 34);
    // The default factor leaves every size alone; beyond the largest step sizes stop growing.
    EXPECT_DOUBLE_EQ(scaledTextSize(QSPlatformTextStyle::caption1, 12, 1.0), 12);
    EXPECT_DOUBLE_EQ(scaledTextSize(QSPlatformTextStyle::body, 17, 10.0), 53);
    EXPECT_DOUBLE_EQ(scaledTextSize(QSPlatformTextStyle::body, 17, 0.1), 14);
    // Halfway between two steps is halfway between their sizes.
    EXPECT_DOUBLE_EQ(scaledTextSize(QSPlatformTextStyle::caption1, 12, 18.0 / 17.0), 13);

    // Styles without a curve of their own follow body.
    EXPECT_EQ(uiTextStyle(QSTextStyle::extraLargeTitle), QSPlatformTextStyle::body);
    EXPECT_EQ(uiTextStyle(QSTextStyle::caption), QSPlatformTextStyle::caption1);
    EXPECT_EQ(uiTextStyle(QSTextStyle::title), QSPlatformTextStyle::title1);
    EXPECT_EQ(QSType::scaledSystemFont(QSTextStyle::extraLargeTitle2, 20, QFont::Normal, factor).pixelSize(),
              QSType::scaledSystemFont(QSTextStyle::body, 20, QFont::Normal, factor).pixelSize());
}

TEST(QSTextStyle, ReadsTheTextScaleSetting)
{
    EXPECT_EQ(parseTextScale(u"1.25"), 1.25);
    EXPECT_EQ(parseTextScale(u" 2 "), 2.0);
    for (const char16_t* bad : {u"", u"0", u"-1", u"abc", u"1,5", u"nan", u"inf", u"1.2x"})
        EXPECT_EQ(parseTextScale(bad), std::nullopt) << QString::fromUtf16(bad).toStdString();
}

TEST(QSType, CaptionFontDiffersOnlyInWeight)
{
    const QFont emphasized = QSType::captionFont(true);
    const QFont plain = QSType::captionFont(false);
    EXPECT_EQ(emphasized.weight(), QFont::DemiBold);
    EXPECT_EQ(plain.weight(), QFont::Medium);
    QFont same = plain;
    same.setWeight(QFont::DemiBold);
    EXPECT_EQ(same, emphasized);
    EXPECT_EQ(plain.pixelSize(), 12);
}

TEST(QSType, ChineseTextIsSetInTheSimplifiedChineseFont)
{
    QTextLayout layout(QString::fromUtf8("取消 Cancel"), QSType::bodyRegular17());
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    bool sawChinese = false;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        if (run.rawFont().familyName().contains("CJK")) {
            EXPECT_EQ(run.rawFont().familyName(), "Noto Sans CJK SC");
            sawChinese = true;
        }
    }
    EXPECT_TRUE(sawChinese);
}

// A character goes to the first family that has it: the colour emoji font is asked before the
// Chinese one, which draws some emoji (a football, the squared letters) in outline.
TEST(QSType, EmojiTheSystemSansLacksComeFromTheColourFont)
{
    for (const QString& text : {QString::fromUtf8("\u26BD"), QString::fromUtf8("\U0001F17F"),
                                QString::fromUtf8("\U0001F97E")}) {
        QTextLayout layout(text, QSType::bodyRegular17());
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        const QList<QGlyphRun> runs = layout.glyphRuns();
        ASSERT_EQ(runs.size(), 1);
        EXPECT_EQ(runs.first().rawFont().familyName(), QSType::emojiFamily) << text.toStdString();
    }
}

// How far a fallback's ascent reaches above the token's own: nothing for Latin text, the Chinese
// font's extra for a line that holds Chinese, whatever else the line holds.
TEST(QSType, LineRiseIsWhatAFallbackAddsAboveTheAscent)
{
    const QFont& font = QSType::subheadlineSemibold14();
    EXPECT_EQ(QSType::lineRise(font, "109 m"), 0);
    EXPECT_EQ(QSType::lineRise(font, QString::fromUtf8("109 m \u00B7 \u00E9")), 0);
    const double chinese = QSType::lineRise(font, QString::fromUtf8("4 \u5206"));
    QFont cjk = font;
    cjk.setFamilies({QStringLiteral("Noto Sans CJK SC")});
    EXPECT_NEAR(chinese, QFontMetricsF(cjk).ascent() - QFontMetricsF(font).ascent(), 0.02);
    EXPECT_GT(chinese, 2);
    EXPECT_EQ(QSType::lineRise(font, QString::fromUtf8("109 m 4 \u5206")), chinese);
    EXPECT_EQ(QSType::lineRise(font, ""), 0);
    // Asked again, and of the same text in another size: each font's own rise.
    EXPECT_EQ(QSType::lineRise(font, QString::fromUtf8("4 \u5206")), chinese);
    QFont twice = font;
    twice.setPixelSize(2 * font.pixelSize());
    EXPECT_NEAR(QSType::lineRise(twice, QString::fromUtf8("4 \u5206")), 2 * chinese, 1.5);
}

TEST(QSType, FontListReadOnAnotherThreadServesThisOne)
{
    // The font list read on another thread serves this one: its families resolve here.
    std::thread(&QSType::readFontDatabase).join();
    EXPECT_TRUE(QFontDatabase::families().contains(QSType::systemFamilies().first()));
    EXPECT_TRUE(QFontDatabase::families().contains(QSType::systemFamilies().last()));
}

TEST(QSType, StyledKeepsTheTokenAndAddsTrackingUnderlineAndCapitals)
{
    const QFont f = QSType::styled(QSType::captionBold12(), 0.9, true, true);
    EXPECT_EQ(f.pixelSize(), 12);
    EXPECT_EQ(f.weight(), QFont::Bold);
    EXPECT_NEAR(f.letterSpacing(), 0.9, 1.0 / 64);  // QFont keeps spacing in 1/64 px
    EXPECT_EQ(f.letterSpacingType(), QFont::AbsoluteSpacing);
    EXPECT_TRUE(f.underline());
    EXPECT_EQ(f.capitalization(), QFont::AllUppercase);
}

}  // namespace

namespace {

// Run in a child process with FELLMARK_TEXT_SCALE set (see the next test); in this process the
// factor is 1 and the check is trivially true.
TEST(QSTypeScaled, TokensFollowTheProcessTextScale)
{
    const double factor = QSType::textScale();
    EXPECT_EQ(factor, parseTextScale(qEnvironmentVariable("FELLMARK_TEXT_SCALE")).value_or(1.0));
    EXPECT_EQ(QSType::bodyRegular17().pixelSize(),
              qRound(scaledTextSize(QSPlatformTextStyle::body, 17, factor)));
    EXPECT_EQ(QSType::captionBold12().pixelSize(),
              qRound(scaledTextSize(QSPlatformTextStyle::caption1, 12, factor)));
    EXPECT_EQ(QSType::largeTitleSemibold32().pixelSize(),
              qRound(scaledTextSize(QSPlatformTextStyle::largeTitle, 32, factor)));
    EXPECT_EQ(QSType::captionSemibold12Alias1(), QSType::captionSemibold12());
}

TEST(QSTypeScaled, TextScaleComesFromTheEnvironmentAtStart)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("FELLMARK_TEXT_SCALE", "1.1764705882");  // body 17 -> 20
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=QSTypeScaled.TokensFollowTheProcessTextScale"});
    ASSERT_TRUE(child.waitForFinished(30000));
    const QString output = QString::fromUtf8(child.readAllStandardOutput());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
    // At that setting body is 20 and a caption 12 grows to 15: captions grow faster.
    EXPECT_EQ(qRound(scaledTextSize(QSPlatformTextStyle::body, 17, 1.1764705882)), 20);
    EXPECT_EQ(qRound(scaledTextSize(QSPlatformTextStyle::caption1, 12, 1.1764705882)), 15);
}

}  // namespace
