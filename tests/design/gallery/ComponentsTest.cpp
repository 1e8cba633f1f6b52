// Behaviour of the QML components that lives in QML: line limits, widths, states, touches.
#include "InsetProbes.h"
#include "PixelDistance.h"
#include "QmlWindow.h"
#include "design/QSPalette.h"

#include <QElapsedTimer>
#include <QQmlProperty>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <gtest/gtest.h>

namespace {

// Walks the item tree depth first, parents before children, and returns the first QQuickText, or
// type derived from it, whose `text` equals the string exactly. It compares the property and not
// the drawing, so a truncated line is found by its full text and a hidden one is found too;
// callers that care about visibility check it themselves. A null root gives null, so the result of
// a failed lookup can be passed straight in.
QQuickItem* findText(QQuickItem* root, const QString& text)
{
    if (!root)
        return nullptr;
    if (root->inherits("QQuickText") && root->property("text").toString() == text)
        return root;
    for (QQuickItem* child : root->childItems())
        if (QQuickItem* found = findText(child, text))
            return found;
    return nullptr;
}

// Reads a dotted name such as "Accessible.name", which QObject::property() cannot resolve.
// QQmlProperty looks the attached type up through the object's own QML context, so the type has to
// be imported where that object is declared. A name that does not resolve reads as an invalid
// QVariant, which converts to false or an empty string.
QVariant attached(QObject* o, const char* name)
{
    return QQmlProperty(o, QString::fromLatin1(name), qmlContext(o)).read();
}

// A property the object does not have reads as 0 here, because an invalid QVariant converts to 0.
double num(QObject* o, const char* name) { return o->property(name).toDouble(); }

// Run as the last step of a test or of one of its cases, so that warnings from loading, showing
// and every interaction before it count. The list is reached through the class and not through a
// window, and a failure prints all of it, one warning per line.
void expectNoWarnings()
{
    EXPECT_TRUE(QmlWindow::warnings().isEmpty()) << QmlWindow::warnings().join('\n').toStdString();
}

// Compares a marked-up string with the bare word it would become if the tags were interpreted. The
// format alone would not show what is laid out, so the width is measured as well.
TEST(QSText, ShowsMarkupAsTypedText)
{
    QmlWindow h;
    QQuickItem* root = h.load(R"(
Column {
    QSText { objectName: "marked"; text: "<b>bold</b> <img src='http://example.invalid/x.png'>" }
    QSText { objectName: "plain"; text: "bold" }
})");
    ASSERT_NE(root, nullptr);
    QQuickItem* marked = h.find("marked");
    EXPECT_EQ(marked->property("textFormat").toInt(), 0 /* Text.PlainText */);
    // Shown as typed, the marked text has 52 characters against the 4 of "bold". Interpreted, the
    // tags would take no room and the two widths would be close, so a factor of three tells the
    // cases apart in any font.
    EXPECT_GT(num(marked, "contentWidth"), 3 * num(h.find("plain"), "contentWidth"));
    expectNoWarnings();
}

// Sets four ways of handling a text too long for 160 px side by side: the toast wraps to three
// lines and cuts, the truncating link shrinks and then cuts one line, the plain link wraps freely,
// and the page head's title gives way to its trailing item.
TEST(QSText, LineLimitsShrinkThenTruncate)
{
    QmlWindow h;
    QQuickItem* root = h.load(R"(
Column {
    width: 160
    QSToastView { objectName: "toast"; width: 160; pal: QSAppearance.light
        text: "One two three four five six seven eight nine ten eleven twelve thirteen fourteen fifteen sixteen seventeen eighteen nineteen twenty" }
    QSTextLink { objectName: "oneLine"; width: 160; pal: QSAppearance.light; truncate: true
        text: "A link far too long to fit on a single line of this width" }
    QSTextLink { objectName: "wrapping"; width: 160; pal: QSAppearance.light
        text: "A link far too long to fit on a single line of this width" }
    FieldPageHead { objectName: "head"; width: 160; pal: QSAppearance.light; title: "A title much wider than its row"
        Rectangle { objectName: "trailing"; implicitWidth: 44; implicitHeight: 30 } }
})");
    ASSERT_NE(root, nullptr);
    h.show();
    // The toast's text is looked up by its line limit, so a different limit already stops the test
    // at the assertion below, before the line count is read.
    QQuickItem* toastText = insets::itemWith(h.find("toast"), "maximumLineCount", 3);
    ASSERT_NE(toastText, nullptr);
    EXPECT_EQ(toastText->property("lineCount").toInt(), 3);
    EXPECT_TRUE(toastText->property("truncated").toBool());

    QQuickItem* oneLine = h.find<QQuickItem>("oneLine")->property("contentItem").value<QQuickItem*>();
    EXPECT_EQ(oneLine->property("lineCount").toInt(), 1);
    EXPECT_TRUE(oneLine->property("truncated").toBool());
    // The text is far wider than 160 even at 0.8 of its size, so the scale has to rest exactly on
    // the limit, with truncation doing the rest.
    EXPECT_DOUBLE_EQ(oneLine->scale(), 0.8);

    QQuickItem* wrapping = h.find<QQuickItem>("wrapping")->property("contentItem").value<QQuickItem*>();
    EXPECT_GT(wrapping->property("lineCount").toInt(), 1);
    EXPECT_FALSE(wrapping->property("truncated").toBool());
    // A link that may wrap takes more lines instead of shrinking, so its scale stays at exactly 1
    // and nothing is cut.
    EXPECT_DOUBLE_EQ(wrapping->scale(), 1);

    // The page head's title shrinks and truncates; the trailing item keeps its natural width.
    QQuickItem* title = findText(h.find("head"), "A title much wider than its row");
    EXPECT_TRUE(title->property("truncated").toBool());
    EXPECT_DOUBLE_EQ(title->scale(), 0.8);
    EXPECT_EQ(h.find("trailing")->width(), 44);
    // With 44 for the trailing item and 28 more set aside, the title may take at most 160 - 44 -
    // 28 = 88.
    EXPECT_LE(title->width() + 28 + 44, 160);
    expectNoWarnings();
}

// A line that shrinks takes any fraction down to its limit (not whole pixel sizes), is cut only
// when even the limit is too wide, and stays inside its width at its alignment edge.
TEST(QSText, ShrinksByAnyFractionToItsLimitAndCutsOnlyBelowIt)
{
    QmlWindow h;
    QQuickItem* root = h.load(R"(
Item {
    width: 300; height: 40
    QSText { objectName: "natural"; text: "Distance & elevation"; font: QSType.subheadlineSemibold14 }
    QSText { objectName: "fitted"; text: "Distance & elevation"; font: QSType.subheadlineSemibold14
        singleLine: true; shrinkTo: 0.8; color: "black" }
    QSText { objectName: "cutFromTheStart"; width: 60; horizontalAlignment: Text.AlignRight
        text: "Distance & elevation"; font: QSType.subheadlineSemibold14
        singleLine: true; shrinkTo: 0.8; color: "black"; visible: false }
})",
                              {}, {300, 40});
    ASSERT_NE(root, nullptr);
    h.show();
    const double natural = h.find("natural")->implicitWidth();
    // The cases below are fractions of this width, so it must be large against their pixel
    // allowances: at 100, a tenth too narrow is 10 px, well above the 4 px allowed for ink.
    ASSERT_GT(natural, 100);
    // Both lines stand at the item's origin, so a visible unconstrained line would be drawn over
    // the fitted one and its ink would be measured too.
    h.find("natural")->setVisible(false);
    // A line already too narrow when it is made is laid out wider like one narrowed later: its
    // ellipsis lands at the right end of its own width, not to the left of it.
    {
        QQuickItem* early = h.find("cutFromTheStart");
        ASSERT_TRUE(h.waitForFrame());
        EXPECT_TRUE(early->property("truncated").toBool());
        // The line is laid out `extraWidth` wider than the item, and a left padding of the same
        // size below zero moves its start out to the left. The right end of the layout therefore
        // stays on the item's right edge.
        EXPECT_DOUBLE_EQ(early->property("leftPadding").toDouble(), -early->property("extraWidth").toDouble());
        EXPECT_LT(early->property("leftPadding").toDouble(), 0);
    }
    QQuickItem* fitted = h.find("fitted");
    // Widths are derived from the measured line so that the cases hold for any font. With a
    // natural width of 120 they are 140, 108, 97 and 84: the second and third need scales of about
    // 0.9 and 0.81, which the limit of 0.8 allows, while the last would need 0.7 and is cut.
    const struct {
        const char* name;
        double width;
        double scale;  // 0: between the limit and 1
        bool cut;
    } cases[] = {
        {"wide enough", natural + 20, 1, false},
        {"a tenth too narrow", natural * 0.9, 0, false},
        {"just fits at the limit", natural * 0.8 + 1, 0, false},
        {"too narrow at the limit", natural * 0.7, 0.8, true},
    };
    for (const auto& c : cases) {
        // One item runs through all twelve pairs of width and alignment, so each layout starts
        // from what the pair before it left behind and not from a fresh item.
        for (const int align : {1 /* AlignLeft */, 2 /* AlignRight */, 4 /* AlignHCenter */}) {
            SCOPED_TRACE(std::string(c.name) + ", alignment " + std::to_string(align));
            fitted->setProperty("horizontalAlignment", align);
            fitted->setWidth(c.width);
            // The widening of a cut line is applied after the width change, so neither the
            // properties nor the picture are final until a frame has passed.
            ASSERT_TRUE(h.waitForFrame());
            EXPECT_EQ(fitted->property("truncated").toBool(), c.cut);
            if (c.scale > 0) {
                // At full width and at the limit the scale is a fixed number and must match
                // exactly. In between it depends on font metrics, so only the open range from 0.8
                // to 1 is checked.
                EXPECT_DOUBLE_EQ(fitted->scale(), c.scale);
            } else {
                EXPECT_GT(fitted->scale(), 0.8);
                EXPECT_LT(fitted->scale(), 1);
            }
            // The line as drawn: within the item's width, and as wide as the text at the shrunk
            // size, or when cut, as the item.
            const QImage shot = h.grab();
            // The bounds start inverted. If no dark pixel is found they stay that way, and the
            // assertion after the loop reports an empty picture instead of letting the width
            // checks run on meaningless numbers.
            int inkLeft = shot.width(), inkRight = -1;
            for (int y = 0; y < shot.height(); ++y)
                for (int x = 0; x < shot.width(); ++x)
                    if (qGray(shot.pixel(x, y)) < 128) {
                        inkLeft = std::min(inkLeft, x);
                        inkRight = std::max(inkRight, x);
                    }
            ASSERT_GE(inkRight, inkLeft) << "nothing drawn";
            // The item starts at x = 0, so its width is also its right edge in the picture. Pixels
            // are compared directly with item units, which takes a grab at one pixel per unit.
            EXPECT_LT(inkRight, std::ceil(c.width) + 1);
            // A cut line still fills its width, up to its ellipsis.
            EXPECT_GT(inkRight - inkLeft + 1, c.cut ? c.width - 12 : natural * fitted->scale() - 4);
        }
    }
    expectNoWarnings();
}

// A cut line's widening is set after the change that asks for it. A text gone by then leaves
// nothing behind, deleted or released with its list row (Qt clears the row's QML context at once
// and deletes its items later, as when a row scrolls away or its record is removed).
TEST(QSText, ACutLineGoneBeforeItsWideningIsSetLeavesNoWarning)
{
    // Two ways for a text to go: destroyed on the spot, or released by its list when the model
    // drops to 0 rows, which leaves the item alive for a while without its context. `remove` gets
    // both the root and the text because each way needs a different one.
    const struct {
        const char* name;
        const char* text;
        std::function<void(QQuickItem* root, QQuickItem* text)> remove;
    } cases[] = {
        {"deleted", "alone", [](QQuickItem*, QQuickItem* text) { delete text; }},
        {"a list row released", "row", [](QQuickItem* root, QQuickItem*) { root->setProperty("rows", 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own window, as removing the text leaves the scene unfit for the next
        // case.
        QmlWindow h;
        QQuickItem* root = h.load(R"(
Item {
    width: 300; height: 80
    property int rows: 1
    QSText { objectName: "alone"; width: 200; text: "Distance & elevation"; font: QSType.subheadlineSemibold14
        singleLine: true; shrinkTo: 0.8 }
    ListView {
        y: 40; width: 300; height: 40
        model: parent.rows
        delegate: QSText { objectName: "row"; width: 200; text: "Distance & elevation"
            font: QSType.subheadlineSemibold14; singleLine: true; shrinkTo: 0.8 }
    }
})",
                                  {}, {300, 80});
        ASSERT_NE(root, nullptr);
        ASSERT_TRUE(h.waitForFrame());
        QQuickItem* text = h.find(c.text);
        ASSERT_NE(text, nullptr);
        // Narrowed and gone in one turn.
        text->setWidth(40);
        // Confirms that the narrowing has already marked the line as cut, so there is a pending
        // widening for the removal to overtake. Without this the test could pass with nothing left
        // to go wrong.
        ASSERT_TRUE(text->property("cut").toBool());
        c.remove(root, text);
        ASSERT_TRUE(h.waitForFrame());
        // Whatever the text asked for later has run, and what was released is deleted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The order matters: Qt does not run deferred deletions in a plain processEvents() call
        // made outside an event loop, so they are sent explicitly first. This call then runs
        // whatever else is still queued, including anything the deletions posted.
        QCoreApplication::processEvents();
        expectNoWarnings();
    }
}

// A line of one style is as high as a Latin line whatever it holds, with its baseline where a
// Latin line has it: figures in Chinese beside figures in English stand on one baseline.
TEST(QSText, LinesOfOneStyleAreOneHighWithOneBaselineWhateverTheirScript)
{
    QmlWindow h;
    QQuickItem* root = h.load(R"(
Rectangle {
    width: 420; height: 80
    color: "white"
    Row {
        spacing: 12
        QSText { objectName: "latin"; text: "41 m"; font: QSType.headlineBold17; color: "black" }
        QSText { objectName: "chinese"; text: "41 分"; font: QSType.headlineBold17; color: "black" }
        QSText { objectName: "emoji"; text: "41 ⚽"; font: QSType.headlineBold17; color: "black" }
        QSText { objectName: "spaced"; text: "41 分"; font: QSType.headlineBold17; color: "black"
            lineSpacing: 4; spaceAbove: 3 }
        QSText { objectName: "twoLines"; width: 50; text: "41 分 41 分"; font: QSType.headlineBold17; color: "black" }
    }
})");
    ASSERT_NE(root, nullptr);
    h.show();
    QQuickItem* latin = h.find("latin");
    const double lineHeight = latin->implicitHeight();
    const double baseline = latin->baselineOffset();
    // Without a common line height, a glyph taken from a fallback font could make its line taller
    // and push the baseline down. Heights must be equal; baselines get 0.01 for rounding.
    for (const char* name : {"chinese", "emoji"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(h.find(name)->implicitHeight(), lineHeight);
        EXPECT_NEAR(h.find(name)->baselineOffset(), baseline, 0.01);
    }
    // Only `spaceAbove` moves the first baseline, by its 3. The `lineSpacing` of 4 must not show
    // up here.
    EXPECT_NEAR(h.find("spaced")->baselineOffset(), baseline + 3, 0.01);
    QQuickItem* twoLines = h.find("twoLines");
    EXPECT_EQ(twoLines->property("lineCount").toInt(), 2);
    // A width of 50 breaks the text into two lines, each as high as the single Latin line, so
    // fallback glyphs in both lines add nothing to the total.
    EXPECT_EQ(twoLines->implicitHeight(), 2 * lineHeight);

    // The figures "41" as drawn: the same rows of ink in each.
    const QImage shot = h.grab();
    // Returns the first and last picture rows with dark ink in a strip 14 px wide from the item's
    // left edge, where the figures stand, so the character after them stays out. The strip reaches
    // 8 px above and below the item to catch ink outside its box, and is clamped to the picture
    // because the row sits at y = 0. Without ink it returns -1 twice.
    const auto inkRows = [&](QQuickItem* item) {
        const QRectF r = item->mapRectToScene(QRectF(0, -8, 14, item->height() + 16));
        int top = -1, bottom = -1;
        for (int y = std::max(0, int(r.top())); y < std::min(shot.height(), int(r.bottom())); ++y)
            for (int x = int(r.left()); x < int(r.right()); ++x)
                if (qGray(shot.pixel(x, y)) < 100) {
                    if (top < 0)
                        top = y;
                    bottom = y;
                    break;
                }
        return std::pair{top, bottom};
    };
    const auto latinInk = inkRows(latin);
    // Two blank strips would both give -1 and compare as equal, so the reference must have ink
    // before the others are held against it.
    ASSERT_GE(latinInk.first, 0);
    // Only the top row is compared for this group: the strip over the two-line text also covers
    // its second line, so its last row of ink lies further down.
    for (const char* name : {"chinese", "emoji", "twoLines"})
        EXPECT_EQ(inkRows(h.find(name)).first, latinInk.first) << name;
    EXPECT_EQ(inkRows(h.find("chinese")).second, latinInk.second);
    EXPECT_EQ(inkRows(h.find("spaced")).first, latinInk.first + 3);
    expectNoWarnings();
}

// An emoji the system sans has no glyph for is drawn by the colour emoji font, not in outline by
// the Chinese font that also has it: the squared P is a blue tile (an outline is grey).
TEST(QSText, EmojiComeInColour)
{
    QmlWindow h;
    QQuickItem* root = h.load(R"(
Rectangle {
    width: 80; height: 40
    color: "white"
    QSText { objectName: "emoji"; text: "\u{1F17F}"; font: QSType.title2Bold24; color: "black" }
})");
    ASSERT_NE(root, nullptr);
    h.show();
    const QImage shot = h.grab();
    int blue = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            // Adds 1 for each clearly blue pixel, since a true comparison counts as 1. Grey has
            // equal channels and never passes, so an outline glyph contributes nothing, however
            // dark it is.
            blue += c.blue() > c.red() + 40 && c.blue() > c.green() + 10;
        }
    // Asking for more than 100 such pixels means a filled area, not a few tinted pixels along an
    // edge.
    EXPECT_GT(blue, 100);
    expectNoWarnings();
}

// The toast bubble in every palette: its text in `paper` on an `ink` fill, 18 in from the sides
// and 12 from top and bottom.
TEST(QSToastView, PaperTextOnInkInsideItsPadding)
{
    // The name selects the palette on the QML side and `pal` holds the expected colours on the C++
    // side, so both entries of a row must stand for the same palette.
    struct Case {
        const char* name;
        QSPalette pal;
    };
    const Case cases[] = {{"light", QSPalette::light()}, {"dark", QSPalette::dark()}, {"red", QSPalette::red()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QmlWindow h;
        QQuickItem* root = h.load(QStringLiteral(R"(
Rectangle {
    width: 240; height: 90; color: "%1"
    QSToastView { objectName: "toast"; x: 20; y: 20; pal: QSAppearance.%2; text: "Place saved." }
})")
                                      .arg(c.pal.surface.name(), QString::fromLatin1(c.name))
                                      .toUtf8());
        ASSERT_NE(root, nullptr);
        h.show();
        QQuickItem* toast = h.find("toast");
        QQuickItem* label = findIn(toast, QStringLiteral("toast.text"), true);
        ASSERT_NE(label, nullptr);
        insets::expect({"toast", insets::box(toast), insets::box(label), 18, 12, 18, 12});

        const QImage image = h.grab();
        // Picture pixels per item unit, taken from the heights: a picture 180 high for the 90 of
        // the root gives 2. The loops below then step by 1 / 2 = 0.5 units, so that no pixel of
        // the label is skipped.
        const double ratio = image.height() / double(root->height());
        const QRectF text = insets::box(label);
        // Text drawn, and at the glyphs' cores exactly in paper (edges blend into the ink).
        int textPixels = 0, closest = 255;
        for (double y = text.top(); y < text.bottom(); y += 1 / ratio)
            for (double x = text.left(); x < text.right(); x += 1 / ratio) {
                const int distance = channelDistance(image.pixelColor(int(x * ratio), int(y * ratio)), c.pal.paper);
                // Two measures are taken in one pass: the loose limit of 48 counts pixels that are
                // mostly text colour, and `closest` keeps the best match, which has to come within
                // 4.
                textPixels += distance < 48;
                closest = std::min(closest, distance);
            }
        EXPECT_GT(textPixels, 20) << "no text drawn in paper " << c.pal.paper.name().toStdString();
        EXPECT_LE(closest, 4) << "no pixel of the text is paper " << c.pal.paper.name().toStdString();
        // The sample point is 6 in from the left at half height, inside the 18 px padding, so it
        // meets the fill and no glyph.
        EXPECT_LT(channelDistance(h.pixel(toast->mapToScene(QPointF(6, toast->height() / 2))), c.pal.ink), 12)
            << "no ink behind the text";
        expectNoWarnings();
    }
}

// Offers the dialog a width and checks the card inside it. 400 less 16 on each side gives 368; 600
// would give 568 and is capped at 440; without `fillsWidth` the card follows its short texts
// instead.
TEST(QSDialogCard, WidthFollowsTheWindowUpTo440)
{
    struct Case {
        int offered;
        bool fills;
        std::function<bool(double)> ok;
        const char* what;
    };
    const Case cases[] = {
        {600, true, [](double w) { return w == 440; }, "wide window"},
        {400, true, [](double w) { return w == 368; }, "narrow window: 16 each side"},
        {600, false, [](double w) { return w < 200; }, "short texts only"},
    };
    for (const Case& c : cases) {
        QmlWindow h;
        QQuickItem* root = h.load(QStringLiteral(R"(
QSDialogCard { width: %1; pal: QSAppearance.dark; fillsWidth: %2
    QSDialogHeader { pal: QSAppearance.dark; title: "Hi"; description: "Ok" }
})")
                                      .arg(c.offered)
                                      .arg(c.fills ? "true" : "false")
                                      .toUtf8());
        ASSERT_NE(root, nullptr);
        // The root keeps the offered width, so the card has to be fetched through its own property
        // to be measured.
        QQuickItem* card = root->property("card").value<QQuickItem*>();
        EXPECT_TRUE(c.ok(card->width())) << c.what << ": " << card->width();
        EXPECT_GE(card->x(), 16) << c.what;
        expectNoWarnings();
    }
}

// Takes the label's own implicit width as the reference, so the padding of 28 is checked
// independently of the font. A tint has to reach three places: the label in full, the fill and the
// outline with reduced opacity.
TEST(FieldCompactButtonStyle, NaturalWidthIsTheLabelPlus28AndTintRecolours)
{
    QmlWindow h;
    QQuickItem* root = h.load(R"(
Row {
    FieldCompactButtonStyle { objectName: "plain"; pal: QSAppearance.light; text: "Record" }
    FieldCompactButtonStyle { objectName: "tinted"; pal: QSAppearance.light; text: "Record"; tint: "#D0342C" }
})");
    ASSERT_NE(root, nullptr);
    QQuickItem* plain = h.find("plain");
    QQuickItem* label = plain->property("contentItem").value<QQuickItem*>();
    EXPECT_DOUBLE_EQ(plain->implicitWidth(), label->implicitWidth() + 28);
    EXPECT_EQ(plain->implicitHeight(), 42);
    EXPECT_EQ(plain->property("labelColor").value<QColor>(), QColor(0x1C, 0x24, 0x20));
    QQuickItem* tinted = h.find("tinted");
    EXPECT_EQ(tinted->property("labelColor").value<QColor>(), QColor(0xD0, 0x34, 0x2C));
    QObject* fill = tinted->property("background").value<QObject*>();
    // The tolerance leaves room for colours rounded to 8 bits: 0.06 becomes 15 / 255, about
    // 0.0588, which is still within 0.005.
    EXPECT_NEAR(fill->property("fill").value<QColor>().alphaF(), 0.06, 0.005);
    EXPECT_NEAR(fill->property("stroke").value<QColor>().alphaF(), 0.55, 0.005);
    expectNoWarnings();
}

// A count of 0 is a value like any other and must be shown. Treating it as absent, as a plain
// truth test in QML would, fails here.
TEST(FieldGroupLabel, CountIsShownOnlyWhenGiven)
{
    QmlWindow h;
    QQuickItem* root = h.load(R"(
Column {
    FieldGroupLabel { objectName: "none"; width: 300; pal: QSAppearance.light; title: "saved places" }
    FieldGroupLabel { objectName: "zero"; width: 300; pal: QSAppearance.light; title: "saved places"; count: 0 }
})");
    ASSERT_NE(root, nullptr);
    EXPECT_FALSE(h.find("none")->property("hasCount").toBool());
    QQuickItem* zero = findText(h.find("zero"), "0");
    ASSERT_NE(zero, nullptr);
    EXPECT_TRUE(zero->isVisible());
    // The count ends exactly at the label's right edge, whatever the width of its digits.
    EXPECT_DOUBLE_EQ(zero->x() + zero->width(), 300);
    QQuickItem* title = findText(h.find("zero"), "saved places");
    // Capitals come from the font setting, so the `text` property keeps its lower case. That is
    // why the lookup above searches for the title as it was written.
    EXPECT_EQ(title->property("font").value<QFont>().capitalization(), QFont::AllUppercase);
    EXPECT_EQ(h.find("zero")->implicitHeight(), 18 + title->implicitHeight() + 8);
    expectNoWarnings();
}

// Starts from a selection that matches none of the options, then taps one. The control reports the
// value through `activated`, and the handler in the snippet plays the caller by writing it back to
// `selection`.
TEST(FieldSegmentedControl, SharesTheWidthAndReportsTheTappedValue)
{
    QmlWindow h;
    QQuickItem* root = h.load(R"(
FieldSegmentedControl {
    property var written: []
    width: 306; pal: QSAppearance.light
    options: [{ value: "a", label: "One" }, { value: "b", label: "Two" }, { value: "c", label: "A label far too long" }]
    selection: "z"
    onActivated: (value) => { written.push(value); selection = value }
})");
    ASSERT_NE(root, nullptr);
    h.show();
    // An unknown selection gives index -1 and no segment looks chosen, instead of falling back to
    // the first.
    EXPECT_EQ(root->property("selectedIndex").toInt(), -1);
    for (int i = 0; i < 3; ++i) {
        QQuickItem* segment = h.find(QStringLiteral("segment%1").arg(i));
        ASSERT_NE(segment, nullptr);
        // The width left after 6 and 4 is split evenly, (306 - 10) / 3 = 98.67 each, so the long
        // third label gets no more than the short ones. It has to shrink instead, down to the 0.72
        // checked further below.
        EXPECT_DOUBLE_EQ(segment->width(), (306.0 - 6 - 4) / 3);
        EXPECT_FALSE(segment->property("selected").toBool());
    }
    QQuickItem* third = h.find("segment2");
    QTest::mouseClick(h.window(), Qt::LeftButton, {}, third->mapToScene(QPointF(10, 10)).toPoint());
    EXPECT_EQ(root->property("written").toStringList(), QStringList{"c"});
    EXPECT_TRUE(third->property("selected").toBool());
    EXPECT_FALSE(h.find("segment0")->property("selected").toBool());
    QQuickItem* label = third->property("contentItem").value<QQuickItem*>();
    EXPECT_EQ(label->property("font").value<QFont>().weight(), QFont::DemiBold);
    EXPECT_DOUBLE_EQ(label->property("shrinkTo").toDouble(), 0.72);
    // Tapping the chosen segment writes the same value again.
    QTest::mouseClick(h.window(), Qt::LeftButton, {}, third->mapToScene(QPointF(10, 10)).toPoint());
    EXPECT_EQ(root->property("written").toStringList(), (QStringList{"c", "c"}));
    expectNoWarnings();
}

// The switch has no say over its own state: a tap only reports the opposite of the `on` it was
// given.
TEST(FieldSwitch, ReportsTheNewValueAndShowsOnlyWhatItIsGiven)
{
    QmlWindow h;
    QQuickItem* root = h.load(R"(
Item {
    width: 80; height: 40
    property var written: []
    FieldSwitch { objectName: "off"; x: 4; y: 4; pal: QSAppearance.light; onSwitched: (on) => written.push(on) }
})");
    ASSERT_NE(root, nullptr);
    h.show();
    QQuickItem* sw = h.find("off");
    ASSERT_NE(sw, nullptr);
    EXPECT_EQ(sw->width(), 51);
    EXPECT_EQ(sw->height(), 31);
    const QPoint middle = sw->mapToScene(QPointF(25, 15)).toPoint();
    QTest::mouseClick(h.window(), Qt::LeftButton, {}, middle);
    EXPECT_EQ(root->property("written").toList(), QVariantList{true});
    // The caller owns the value: nothing changes until it writes it.
    EXPECT_FALSE(sw->property("on").toBool());
    sw->setProperty("on", true);
    QTest::mouseClick(h.window(), Qt::LeftButton, {}, middle);
    // The second tap reports false because the caller had set `on` to true in between; the
    // reported value follows from the property and not from the number of taps.
    EXPECT_EQ(root->property("written").toList(), (QVariantList{true, false}));
    expectNoWarnings();
}

TEST(FieldSwitch, OffTrackStandsOutFromItsCardAndTheKnobIsNeverWhiteAtNight)
{
    // Each theme on the two grounds a switch sits on: a card (settings) and the page (share page).
    struct Case {
        const char* theme;
        // A pointer, so that the red case can be recognised further down by comparing addresses.
        const QSPalette* pal;
        // White in the light and dark palettes; in the red one the knob takes the palette's
        // `onAccent`, as white would be the brightest thing on a night screen.
        QColor knob;
    };
    const Case cases[] = {
        {"light", &QSPalette::light(), Qt::white},
        {"dark", &QSPalette::dark(), Qt::white},
        {"red", &QSPalette::red(), QSPalette::red().onAccent},
    };
    for (const Case& c : cases) {
        for (const char* ground : {"surface", "paper"}) {
            SCOPED_TRACE(std::string(c.theme) + " on " + ground);
            QmlWindow h;
            QQuickItem* root = h.load(QStringLiteral(R"(
Rectangle {
    width: 140; height: 40
    color: QSAppearance.%1.%2
    FieldSwitch { objectName: "off"; x: 8; y: 4; pal: QSAppearance.%1 }
    FieldSwitch { objectName: "on"; x: 80; y: 4; pal: QSAppearance.%1; on: true }
})")
                                          .arg(QLatin1String(c.theme), QLatin1String(ground))
                                          .toUtf8());
            ASSERT_NE(root, nullptr);
            h.show();
            // The colours are read from one picture, so any running animation has to end first, or
            // a blended value in between would be measured.
            ASSERT_TRUE(h.waitUntilStill());
            const QImage image = h.grab();
            // Takes a point in the switch's own coordinates and reads the pixel there, using scene
            // coordinates as pixel positions in the picture.
            auto at = [&](const char* name, double x, double y) {
                return image.pixelColor(h.find(name)->mapToScene(QPointF(x, y)).toPoint());
            };
            // At x = 2 this lies left of the first switch, which starts at 8, so it reads the bare
            // ground.
            const QColor card = image.pixelColor(2, 20);
            // The knob rests on the left when off and on the right when on. So x = 42 meets the
            // track of the off switch and x = 15 its knob, while the on switch has its knob at 36
            // and its track at 10.
            const QColor offTrack = at("off", 42, 15);
            EXPECT_GE(contrastRatio(offTrack, card), 3.0) << "off track " << qPrintable(offTrack.name());
            const QColor offKnob = at("off", 15, 15);
            const QColor onKnob = at("on", 36, 15);
            EXPECT_LE(channelDistance(offKnob, c.knob), 3) << "off knob " << qPrintable(offKnob.name());
            EXPECT_LE(channelDistance(onKnob, c.knob), 3) << "on knob " << qPrintable(onKnob.name());
            EXPECT_GE(contrastRatio(offKnob, offTrack), 3.0) << "the off knob on its track";
            EXPECT_LE(channelDistance(at("on", 10, 15), c.pal->accent), 3) << "on: the accent track";
            if (c.pal == &QSPalette::red()) {
                // Nothing of either switch near white: knobs, rims, the shadows' edges.
                for (const char* name : {"off", "on"})
                    for (int y = 0; y < 31; ++y)
                        for (int x = 0; x < 51; ++x) {
                            const QColor p = at(name, x + 0.5, y + 0.5);
                            // An assertion and not an expectation: it stops at the first bright
                            // pixel, where a white knob would otherwise report hundreds of
                            // failures.
                            ASSERT_FALSE(p.red() > 200 && p.green() > 200 && p.blue() > 200)
                                << name << " at " << x << "," << y << ": " << qPrintable(p.name());
                        }
            }
            expectNoWarnings();
        }
    }
}

// Draws text of several sizes, scripts and colours on both red grounds and then checks every pixel
// of the picture, as coloured fringes would sit beside the strokes and not at places known in
// advance.
TEST(NightText, TextInTheRedPaletteDrawsNoLevelAboveItsRed)
{
    // Every colour of the red palette has more red than green or blue, and so has grey-antialiased
    // text over it; sub-pixel antialiasing (OpenGL's default for text) put blue and green fringes
    // beside the strokes.
    QmlWindow h;
    // The fractional x offsets of 7.3 and 4.6 put glyphs between whole pixels, where sub-pixel
    // antialiasing would show its fringes most clearly.
    QQuickItem* root = h.load(R"(
Rectangle {
    width: 360; height: 150
    color: QSAppearance.red.paper
    Column {
        x: 7.3; y: 5
        QSText { text: "Distance & elevation 109 m"; font: QSType.captionSemibold12; color: QSAppearance.red.muted }
        QSText { text: "Weekend ridge 4 分 周末山径"; font: QSType.bodyRegular17; color: QSAppearance.red.ink }
        QSText { text: "Save image 保存图片"; font: QSType.titleBold27; color: QSAppearance.red.ink }
        Rectangle {
            width: 300; height: 40; color: QSAppearance.red.surface
            QSText { x: 4.6; text: "Reset data 重置数据"; font: QSType.subheadlineSemibold14; color: QSAppearance.red.signal }
        }
    }
})");
    ASSERT_NE(root, nullptr);
    h.show();
    const QImage image = h.grab();
    int fringes = 0;
    QString first;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor p = image.pixelColor(x, y);
            // Blending may round the channels differently, so green or blue may exceed red by one
            // level before the pixel counts as a fringe.
            if (p.green() > p.red() + 1 || p.blue() > p.red() + 1) {
                // Every fringe is counted but only the first is described, which keeps the failure
                // message short and still gives a place to look.
                if (fringes++ == 0)
                    first = QStringLiteral("%1,%2 %3").arg(x).arg(y).arg(p.name());
            }
        }
    EXPECT_EQ(fringes, 0) << "first at " << first.toStdString();
    expectNoWarnings();
}

// Three taps in a row go to the action, the cancel button and the scrim. The alert reports the
// first two and stays open through all of them, since closing it is up to whoever sets `shown`.
TEST(FieldAlert, DestructiveActionFirstThenCancelAndTheScrimDoesNothing)
{
    QmlWindow h;
    QQuickItem* root = h.load(R"(
Item {
    width: 393; height: 700
    property var events: []
    FieldAlert {
        objectName: "alert"; anchors.fill: parent; pal: QSAppearance.light; shown: true
        title: "Reset all data?"; message: "Gone for good."; actionText: "Reset data"; cancelText: "Cancel"
        onAction: events.push("action")
        onCancel: events.push("cancel")
    }
})");
    ASSERT_NE(root, nullptr);
    h.show();
    QQuickItem* action = h.find("alert.action");
    QQuickItem* cancel = h.find("alert.cancel");
    ASSERT_TRUE(action && cancel);
    EXPECT_LT(action->mapToScene({}).y(), cancel->mapToScene({}).y());
    EXPECT_GE(action->height(), 44);
    QQuickItem* actionLabel = findText(action, "Reset data");
    ASSERT_NE(actionLabel, nullptr);
    EXPECT_EQ(actionLabel->property("color").value<QColor>(), QSPalette::light().signal);
    EXPECT_TRUE(findText(root, "Gone for good."));
    // Tapped 24 px below its top, which is inside the button because its height was found to be at
    // least 44.
    QTest::mouseClick(h.window(), Qt::LeftButton, {}, action->mapToScene(QPointF(action->width() / 2, 24)).toPoint());
    QTest::mouseClick(h.window(), Qt::LeftButton, {}, cancel->mapToScene(QPointF(cancel->width() / 2, 24)).toPoint());
    QTest::mouseClick(h.window(), Qt::LeftButton, {}, QPoint(8, 8));
    // The tap at (8, 8) lands on the scrim near the window's corner. It must add no event, least
    // of all a cancel, and the check below confirms that it does not close the alert either.
    EXPECT_EQ(root->property("events").toStringList(), (QStringList{"action", "cancel"}));
    EXPECT_TRUE(h.find("alert")->isVisible());
    // Hidden, it takes no touches.
    h.find("alert")->setProperty("shown", false);
    // Visibility may lag behind `shown` while the alert fades, so this waits up to two seconds
    // instead of checking at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !h.find("alert")->isVisible(); }, 2000));
    expectNoWarnings();
}

// Moves one Flickable to three positions and reads the opacities that follow from it. At rest the
// dissolving heading is already at 0.5 and the compact title at 0; at 28 the heading is gone and
// the title is at 0.5.
TEST(ScrollFades, CompactTitleAndHeadingFollowTheirScrollView)
{
    QmlWindow h;
    QQuickItem* root = h.load(R"(
Item {
    width: 300; height: 300
    Flickable {
        id: page; objectName: "page"; anchors.fill: parent; contentHeight: 2000
        QSPageHeading { objectName: "dissolving"; y: 8; width: 300; pal: QSAppearance.light; title: "Places"
            dissolvesUnderToolbar: true; scrollView: page }
        QSPageHeading { objectName: "fixed"; y: 8; width: 300; pal: QSAppearance.light; title: "Places"
            scrollView: page }
    }
    QSCompactHeader { objectName: "compact"; pal: QSAppearance.light; text: "Places"; flickable: page }
})");
    ASSERT_NE(root, nullptr);
    h.show();
    QQuickItem* page = h.find("page");
    QQuickItem* compact = h.find("compact");
    EXPECT_DOUBLE_EQ(num(h.find("dissolving"), "opacity"), 0.5);
    EXPECT_DOUBLE_EQ(num(compact, "compactOpacity"), 0);
    // While fully transparent the compact title is also kept from screen readers, which would
    // otherwise announce the page's name a second time.
    EXPECT_TRUE(attached(compact, "Accessible.ignored").toBool());

    // Setting the position directly involves no flick or animation, so the values bound to it can
    // be read on the next line.
    page->setProperty("contentY", 28);
    EXPECT_DOUBLE_EQ(num(compact, "compactOpacity"), 0.5);
    EXPECT_FALSE(attached(compact, "Accessible.ignored").toBool());
    EXPECT_DOUBLE_EQ(num(h.find("dissolving"), "opacity"), 0);
    // This heading follows the same scroll view but does not ask to dissolve, so scrolling leaves
    // it opaque.
    EXPECT_DOUBLE_EQ(num(h.find("fixed"), "opacity"), 1);

    // A negative position is a page pulled down past its top. Both opacities have to stop at their
    // ends, 0 and 1, and not run beyond them.
    page->setProperty("contentY", -10);
    EXPECT_DOUBLE_EQ(num(compact, "compactOpacity"), 0);
    EXPECT_DOUBLE_EQ(num(h.find("dissolving"), "opacity"), 1);
    expectNoWarnings();
}

// The subtitle and the position line come with their texts and go with them: each under the line
// above it (9 and 8 between, inside its own box), and a heading of its title alone is that title.
TEST(QSPageHeading, SubtitleAndPositionComeAndGoWithTheirTexts)
{
    QmlWindow h;
    QQuickItem* root = h.load(R"(
QSPageHeading { width: 300; pal: QSAppearance.light; title: "Journal" })");
    ASSERT_NE(root, nullptr);
    h.show();
    QQuickItem* title = findText(root, "Journal");
    ASSERT_NE(title, nullptr);
    // Measured while the title stands alone; all later positions and heights are sums that start
    // from it.
    const double titleHeight = title->height();
    // Counts the visible texts in the tree, the root included. isVisible() also takes hidden
    // ancestors into account, so a text inside a hidden parent does not count. The inner lambda
    // receives itself as an argument because a lambda with a deduced type cannot name itself.
    const auto texts = [&] {
        int n = 0;
        const auto count = [&](QQuickItem* item, auto& self) -> void {
            if (item->isVisible() && item->inherits("QQuickText"))
                ++n;
            for (QQuickItem* child : item->childItems())
                self(child, self);
        };
        count(root, count);
        return n;
    };
    EXPECT_EQ(texts(), 1);
    EXPECT_DOUBLE_EQ(root->height(), titleHeight);

    root->setProperty("subtitle", "Your walks");
    root->setProperty("position", "46.49700° N, 9.84100° E");
    QQuickItem* subtitle = findText(root, "Your walks");
    QQuickItem* position = findText(root, "46.49700° N, 9.84100° E");
    ASSERT_TRUE(subtitle && position);
    // The column lays its lines out at its next polish.
    EXPECT_TRUE(QTest::qWaitFor([&] { return root->height() == titleHeight + subtitle->height() + position->height(); }, 2000));
    EXPECT_DOUBLE_EQ(subtitle->mapToItem(root, QPointF()).y(), titleHeight);
    // The space above the subtitle is part of its own box, which is why the box itself starts
    // exactly at the title's lower edge and the total height is a plain sum without gaps. It also
    // means the space goes away together with the line.
    EXPECT_DOUBLE_EQ(num(subtitle, "topPadding") + num(subtitle, "rise"), 9);
    EXPECT_DOUBLE_EQ(position->mapToItem(root, QPointF()).y(), titleHeight + subtitle->height());
    EXPECT_DOUBLE_EQ(num(position, "topPadding") + num(position, "rise"), 8);
    EXPECT_EQ(position->property("maximumLineCount").toInt(), 1);
    EXPECT_EQ(texts(), 3);

    root->setProperty("subtitle", "");
    EXPECT_TRUE(QTest::qWaitFor([&] { return root->height() == titleHeight + position->height(); }, 2000));
    EXPECT_DOUBLE_EQ(position->mapToItem(root, QPointF()).y(), titleHeight);
    // The lookup ignores visibility, so the old text must really be gone and not just hidden. The
    // `subtitle` pointer is not used from here on, as its item may have gone with the text.
    EXPECT_EQ(findText(root, "Your walks"), nullptr);
    EXPECT_EQ(texts(), 2);
    expectNoWarnings();
}

// Covers all four combinations of the two flags. A live location wins whether or not sample mode
// is on; sample mode without one shows nothing at all; with neither, the "No fix" pill appears.
TEST(FieldSourceLine, ShowsLiveNothingOrNoFix)
{
    struct Case {
        bool live, sample;
        bool visible, liveShown, pillShown;
    };
    const Case cases[] = {
        {true, false, true, true, false},
        {true, true, true, true, false},
        {false, true, false, false, false},
        {false, false, true, false, true},
    };
    for (const Case& c : cases) {
        QmlWindow h;
        QQuickItem* root = h.load(QStringLiteral(R"(
FieldSourceLine { width: 300; pal: QSAppearance.light; liveText: "GPS position"; noFixText: "No fix"
    hasLiveLocation: %1; isSampleMode: %2 })")
                                      .arg(c.live ? "true" : "false", c.sample ? "true" : "false")
                                      .toUtf8());
        ASSERT_NE(root, nullptr);
        const std::string what = std::to_string(c.live) + std::to_string(c.sample);
        EXPECT_EQ(root->isVisible(), c.visible) << what;
        QQuickItem* liveLine = h.find("field.source.live");
        ASSERT_NE(liveLine, nullptr);
        EXPECT_EQ(liveLine->isVisible(), c.liveShown) << what;
        EXPECT_EQ(findText(root, "No fix")->isVisible(), c.pillShown) << what;
        if (c.liveShown) {
            EXPECT_GT(root->implicitHeight(), 10) << what;
            // The live line's own colour is fully transparent, yet the item stays visible: it
            // still takes up height and carries the name for accessibility.
            EXPECT_EQ(liveLine->property("color").value<QColor>().alpha(), 0) << what;
            EXPECT_EQ(attached(liveLine, "Accessible.name").toString(), "GPS position");
        }
        if (!c.visible) {
            // Being invisible is not enough: the height has to drop to 0 as well, or a parent that
            // sizes itself by it would keep an empty strip.
            EXPECT_EQ(root->implicitHeight(), 0) << what;
        }
        expectNoWarnings();
    }
}

// An input the caller must bind is refused when left out: the component does not build and
// names it, rather than showing a default state or an empty label.
TEST(RequiredInputs, LeavingOneOutRefusesTheComponent)
{
    struct Case {
        const char* component;
        const char* inputs;  // every required input but `missing`
        const char* missing;
    } cases[] = {
        {"FieldSourceLine", "isSampleMode: false; liveText: \"GPS\"; noFixText: \"No fix\"", "hasLiveLocation"},
        {"FieldSourceLine", "hasLiveLocation: false; liveText: \"GPS\"; noFixText: \"No fix\"", "isSampleMode"},
        {"FieldSourceLine", "hasLiveLocation: false; isSampleMode: false; noFixText: \"No fix\"", "liveText"},
        {"FieldSourceLine", "hasLiveLocation: false; isSampleMode: false; liveText: \"GPS\"", "noFixText"},
        {"QSDialogFooter", "cancelText: \"Cancel\"", "actionText"},
        {"QSDialogFooter", "actionText: \"Rename\"", "cancelText"},
    };
    // A bare engine and component are used here because creation is meant to fail and the error
    // text has to be read from the component afterwards.
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.component) + " without " + c.missing);
        QQmlComponent component(&engine);
        component.setData(QStringLiteral("import QtQuick\nimport Fellmark.Design\n%1 { pal: QSAppearance.light; %2 }")
                              .arg(QLatin1String(c.component), QLatin1String(c.inputs))
                              .toUtf8(),
                          QUrl(QStringLiteral("qrc:/required.qml")));
        // A missing required property is only noticed when the object is created, so the snippet
        // must compile first. This separates a mistake in the snippet or its imports from the
        // refusal being tested.
        ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
        std::unique_ptr<QObject> object(component.create());
        EXPECT_EQ(object, nullptr);
        // A null object could have other causes, so the error also has to name the input that was
        // left out.
        EXPECT_TRUE(component.errorString().contains(QLatin1String(c.missing))) << component.errorString().toStdString();
    }
    // With every input bound the footer builds and shows both texts.
    QmlWindow h;
    QQuickItem* footer = h.load(R"(QSDialogFooter { pal: QSAppearance.light; actionText: "Rename"; cancelText: "Cancel" })");
    ASSERT_NE(footer, nullptr);
    EXPECT_NE(findText(footer, "Rename"), nullptr);
    EXPECT_NE(findText(footer, "Cancel"), nullptr);
    expectNoWarnings();
}

// Presses each button in turn, watches it settle while held, then releases it and waits for it to
// return before the next one is pressed. Tests of the primary button's rounded corner and of the
// scrim follow in the same window.
TEST(PressedFeedback, EachStyleShrinksOrDimsWithItsSpringWhileHeld)
{
    // Held: the filled and compact styles shrink to 0.97 about their centre, the text style dims
    // to 0.6; each change runs as a spring, so the first frames show a value on its way.
    struct Case {
        const char* name;
        double heldScale;
        double heldOpacity;
    };
    const Case cases[] = {
        {"primary", 0.97, 1},
        {"secondary", 0.97, 1},
        {"fieldPrimary", 0.97, 1},
        {"compact", 0.97, 1},
        {"compactWide", 0.97, 1},
        {"text", 1, 0.6},
    };
    QmlWindow h;
    QQuickItem* root = h.load(R"(
Column {
    width: 300
    property int clicks: 0
    QSButtonStyle { objectName: "primary"; width: 300; pal: QSAppearance.light; text: "Save"; onClicked: parent.clicks++ }
    QSButtonStyle { objectName: "secondary"; width: 300; pal: QSAppearance.light; kind: QSButtonKind.Secondary; text: "Later" }
    FieldPrimaryButtonStyle { objectName: "fieldPrimary"; width: 300; pal: QSAppearance.light; text: "Finish" }
    FieldCompactButtonStyle { objectName: "compact"; pal: QSAppearance.light; text: "Pause" }
    FieldCompactButtonStyle { objectName: "compactWide"; width: 300; fullWidth: true; pal: QSAppearance.red; text: "Cancel"; tint: "#D0342C" }
    FieldTextButtonStyle { objectName: "text"; pal: QSAppearance.light; text: "Details" }
    QSScrim { objectName: "scrim"; width: 300; height: 40; property int dismissed: 0; onDismiss: dismissed++ }
})");
    ASSERT_NE(root, nullptr);
    h.show();
    auto centre = [&](const char* name) {
        QQuickItem* item = h.find(name);
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    };
    for (const Case& c : cases) {
        QQuickItem* button = h.find(c.name);
        ASSERT_NE(button, nullptr) << c.name;
        const QPoint at = centre(c.name);
        // Makes sure that the point to be pressed belongs to this button and not to a neighbour in
        // the column, so a wrong layout shows up here and not as a missing animation.
        ASSERT_EQ(root->childAt(at.x(), at.y()), button) << c.name;
        const QPointF middle = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
        QTest::mousePress(h.window(), Qt::LeftButton, {}, at);
        ASSERT_TRUE(button->property("down").toBool()) << c.name;
        // Looked at every few milliseconds while it settles: some look shows it on its way.
        const char* animated = c.heldScale < 1 ? "scale" : "opacity";
        const double target = c.heldScale < 1 ? c.heldScale : c.heldOpacity;
        bool underWay = false;
        QElapsedTimer settling;
        settling.start();
        while (settling.elapsed() < 600) {
            QTest::qWait(4);
            const double now = num(button, animated);
            // Counts as under way only strictly between the ends: for a scale, below 0.9999 and
            // above 0.972. A value set at once jumps from 1 to 0.97 and never falls in that range,
            // and neither does a spring that swings past its target.
            underWay = underWay || (now < 1 - 1e-4 && now > target + 0.002);
        }
        EXPECT_TRUE(underWay) << c.name << ": animated, not set at once";
        EXPECT_NEAR(num(button, "scale"), c.heldScale, 0.002) << c.name;
        EXPECT_NEAR(num(button, "opacity"), c.heldOpacity, 0.01) << c.name;
        // About its centre: the middle stays where it was.
        const QPointF held = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
        // Shrinking about a corner would move the middle: at a width of 300 and a scale of 0.97 by
        // 300 * 0.03 / 2 = 4.5 px, far more than the 0.01 allowed.
        EXPECT_NEAR(held.x(), middle.x(), 0.01) << c.name;
        EXPECT_NEAR(held.y(), middle.y(), 0.01) << c.name;
        QTest::mouseRelease(h.window(), Qt::LeftButton, {}, at);
        EXPECT_TRUE(h.waitUntilStill());
        EXPECT_NEAR(num(button, "scale"), 1, 0.002) << c.name;
        EXPECT_NEAR(num(button, "opacity"), 1, 0.01) << c.name;
    }
    // Only the primary button has a click handler here, and it was pressed and released once in
    // the loop, so the count has to be exactly 1.
    EXPECT_EQ(root->property("clicks").toInt(), 1);

    // A tap in the corner of the capsule's bounding box misses the button.
    QQuickItem* primary = h.find("primary");
    // The point (2, 2) is inside the item's rectangle but outside its rounded end, so the button
    // has to judge touches by its shape.
    QTest::mouseClick(h.window(), Qt::LeftButton, {}, primary->mapToScene(QPointF(2, 2)).toPoint());
    QTest::qWait(50);  // a time in which the missed tap does not click
    EXPECT_EQ(root->property("clicks").toInt(), 1);

    QTest::mouseClick(h.window(), Qt::LeftButton, {}, centre("scrim"));
    EXPECT_EQ(h.find("scrim")->property("dismissed").toInt(), 1);
    expectNoWarnings();
}

// The back button takes up room on one side only, so the title has to be centred on the full width
// of 353, at 176.5, and not in the space that is left.
TEST(FieldSubhead, TitleStaysCentredAndTheWholeBackSquareTakesTouches)
{
    QmlWindow h;
    QQuickItem* root = h.load(R"(
FieldSubhead { width: 353; pal: QSAppearance.red; title: "Trip"; backLabel: "Back"
    property int backs: 0; onBack: backs++ })");
    ASSERT_NE(root, nullptr);
    h.show();
    QQuickItem* title = findText(root, "Trip");
    EXPECT_DOUBLE_EQ(title->x() + title->width() / 2, 353.0 / 2);
    QQuickItem* back = h.find("backButton");
    // The label passed as `backLabel` becomes the button's accessible name, which gives screen
    // readers something to say for it.
    EXPECT_EQ(attached(back, "Accessible.name").toString(), "Back");
    // (1, 1) lies outside the 38 px circle but inside the 44 px square.
    QTest::mouseClick(h.window(), Qt::LeftButton, {}, back->mapToScene(QPointF(1, 1)).toPoint());
    EXPECT_EQ(root->property("backs").toInt(), 1);
    EXPECT_EQ(root->implicitHeight(), 50);
    expectNoWarnings();
}

}  // namespace
