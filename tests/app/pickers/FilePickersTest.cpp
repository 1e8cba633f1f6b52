// The file pickers in the app's real window, where no native dialog is offered (offscreen): our
// panel in place of Qt's built-in dialog, inside the window in every theme and language, rows
// that never overlap, Qt's own labels in the interface language; import starts in the downloads
// and remembers the folder, save suggests the share file's name in the pictures folder and says
// when it could not write; Return confirms. Writes a screenshot of each picker.
#include "AppWindow.h"
#include "PickerFiles.h"
#include "PixelDistance.h"

#include "design/QSFilePicker.h"
#include "design/QSPalette.h"
#include "model/QSPreferences.h"
#include "model/TextTable.h"
#include "screens/field/FieldTrailViewModel.h"
#include "state/MainTab.h"

#include <QCoreApplication>
#include <algorithm>
#include <QDir>
#include <QFile>
#include <QQuickItem>
#include <QSet>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <cstring>
#include <gtest/gtest.h>

namespace {

QString shotPath(const QString& name)
{
    const QString dir = QStringLiteral(FELLMARK_BINARY_DIR "/screenshots/pickers");
    QDir().mkpath(dir);
    return dir + "/" + name;
}

/// A home folder of its own for the pickers (downloads with a few files, pictures), restored after.
struct Home {
    Home()
    {
        previous = qgetenv("HOME");
        qputenv("HOME", path().toUtf8());
        QDir(path()).mkpath("Downloads/Older walks");
        QDir(path()).mkpath("Pictures");
        writeFile(downloads() + "/ridge.gpx", oneTrack);
        writeFile(downloads() + "/a-very-long-name-of-a-recorded-track-from-a-watch-2026-08-14.gpx", oneTrack);
        writeFile(downloads() + "/waypoints.xml", "<gpx/>");
        writeFile(downloads() + "/notes.txt", "not shown");
    }
    ~Home() { qputenv("HOME", previous); }
    /// A folder of a fixed name inside the temporary one: the path bar ends in crumbs of known
    /// widths, so whether the randomly named folder before them is cut or hidden does not depend
    /// on how wide its random letters happen to draw.
    QString path() const { return dir.path() + "/walker-home"; }
    QString downloads() const { return path() + "/Downloads"; }
    QString pictures() const { return path() + "/Pictures"; }

    QTemporaryDir dir;
    QByteArray previous;
};

struct Window : AppWindow {
    using AppWindow::AppWindow;

    /// The open picker (our panel, a popup of the window), or nullptr.
    QObject* picker() const
    {
        // The popup owns the item that holds its list.
        QQuickItem* list = ui.find(QStringLiteral("fileDialogListView"), true);
        for (QQuickItem* item = list; item; item = item->parentItem())
            if (QObject* popup = item->parent(); popup && popup->objectName() == u"qs.filePicker")
                return popup->property("opened").toBool() ? popup : nullptr;
        return nullptr;
    }
    QObject* waitForPicker() const
    {
        QObject* p = nullptr;
        if (!QTest::qWaitFor([&] { return (p = picker()) != nullptr; }, 3000))
            ADD_FAILURE() << "no picker opened:\n"
                          << QmlWindow::warnings().join('\n').toStdString();
        return p;
    }
    QQuickItem* pickerItem() const { return qvariant_cast<QQuickItem*>(picker()->property("contentItem"))->parentItem(); }

    static void visibleWithText(QQuickItem* item, const QString& text, QList<QQuickItem*>& out)
    {
        if (!item->isVisible() || item->opacity() == 0)
            return;
        if (item->property("text").toString() == text)
            out << item;
        for (QQuickItem* child : item->childItems())
            visibleWithText(child, text, out);
    }
    /// The visible item showing `text` that is an item of `type` (a class name), or nullptr.
    QQuickItem* withText(const QString& text, const char* type = "QQuickItem") const
    {
        QList<QQuickItem*> all;
        visibleWithText(ui.window()->contentItem(), text, all);
        for (QQuickItem* item : all)
            if (item->inherits(type))
                return item;
        return nullptr;
    }
    /// The deepest visible item at a scene point that takes mouse presses.
    static QQuickItem* topmostAt(QQuickItem* item, QPointF scene)
    {
        const QList<QQuickItem*> children = item->childItems();
        QList<QQuickItem*> ordered = children;
        std::stable_sort(ordered.begin(), ordered.end(), [](QQuickItem* a, QQuickItem* b) { return a->z() < b->z(); });
        for (auto it = ordered.rbegin(); it != ordered.rend(); ++it) {
            QQuickItem* child = *it;
            if (!child->isVisible() || !child->isEnabled())
                continue;
            const QPointF local = child->mapFromScene(scene);
            if (!child->clip() || child->contains(local))
                if (QQuickItem* found = topmostAt(child, scene))
                    return found;
        }
        return item->acceptedMouseButtons() != Qt::NoButton && item->contains(item->mapFromScene(scene)) ? item : nullptr;
    }
    /// A real press and release at the item's visible centre, once it is the topmost there.
    void tap(QQuickItem* item)
    {
        ASSERT_NE(item, nullptr);
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QQuickItem* top = topmostAt(ui.window()->contentItem(), centre);
        ASSERT_TRUE(top == item || item->isAncestorOf(top)) << (top ? top->metaObject()->className() : "nothing");
        ui.clickAt(centre);
    }
    QQuickItem* row(const QString& fileName) const
    {
        for (int i = 0; i < 64; ++i)
            if (QQuickItem* r = ui.find(QStringLiteral("fileDialogDelegate%1").arg(i), true))
                if (r->property("fileName").toString() == fileName)
                    return r;
        return nullptr;
    }
    QList<QQuickItem*> rows() const
    {
        QList<QQuickItem*> out;
        for (int i = 0; i < 64; ++i)
            if (QQuickItem* r = ui.find(QStringLiteral("fileDialogDelegate%1").arg(i), true))
                out << r;
        return out;
    }
    FieldTrailViewModel* trailModel() const
    {
        QQuickItem* slot = ui.find("field.trail.importSlot");
        return slot ? qvariant_cast<FieldTrailViewModel*>(slot->parentItem()->property("viewModel")) : nullptr;
    }
};

QRectF sceneRect(QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); }

/// The visible texts inside `item`, as scene rectangles of their painted text.
QList<QRectF> textRects(QQuickItem* item)
{
    QList<QRectF> out;
    if (!item->isVisible())
        return out;
    if (item->inherits("QQuickText") && !item->property("text").toString().isEmpty()) {
        const double w = std::min(item->width(), item->property("contentWidth").toDouble());
        out << item->mapRectToScene(QRectF(0, 0, w, item->property("contentHeight").toDouble()));
    }
    for (QQuickItem* child : item->childItems())
        out << textRects(child);
    return out;
}

/// The visible text items under `item`.
void visibleTexts(QQuickItem* item, QList<QQuickItem*>& out)
{
    if (!item->isVisible())
        return;
    if (item->inherits("QQuickText"))
        out << item;
    for (QQuickItem* child : item->childItems())
        visibleTexts(child, out);
}

QRectF windowRect(const Window& w) { return QRectF(0, 0, w.ui.window()->width(), w.ui.window()->height()); }

QColor colorOf(QObject* o) { return o->property("color").value<QColor>(); }

struct Look {
    QSTheme theme;
    Lang lang;
    const char* name;
};

class ImportPickerLook : public ::testing::TestWithParam<Look> {};

}  // namespace

TEST_P(ImportPickerLook, FitsTheWindowWithRowsApartInTheThemesColours)
{
    const Look look = GetParam();
    Home home;
    StateFixture f(Env{{"QS_TAB", "trail"}});
    f.document.prefs.theme = look.theme;
    f.document.prefs.language = look.lang;
    Window w(f);
    w.state().shell().requestGPXImport();
    QObject* picker = w.waitForPicker();
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.row("ridge.gpx") != nullptr; }, 2000));
    ASSERT_TRUE(w.ui.waitUntilStill());

    // Our panel, inside the window with a margin, opened in the downloads.
    const QRectF window(0, 0, w.ui.window()->width(), w.ui.window()->height());
    const QRectF panel = sceneRect(w.pickerItem());
    EXPECT_TRUE(window.contains(panel)) << panel.x() << "," << panel.y() << " " << panel.width() << "x" << panel.height();
    EXPECT_GE(panel.width(), window.width() - 24);
    EXPECT_EQ(picker->property("currentFolder").toUrl(), QUrl::fromLocalFile(home.downloads()));

    // Each row holds its name and its details on two lines that do not meet; rows do not overlap;
    // a .txt is filtered out and the folder is listed first.
    const QList<QQuickItem*> rows = w.rows();
    ASSERT_EQ(rows.size(), 3);  // "Older walks", and the two .gpx files
    EXPECT_EQ(rows.first()->property("fileName").toString(), "Older walks");
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QRectF r = sceneRect(rows[i]);
        if (i > 0) {
            EXPECT_LE(sceneRect(rows[i - 1]).bottom(), r.top() + 0.5);
        }
        const QList<QRectF> texts = textRects(rows[i]);
        ASSERT_EQ(texts.size(), 2) << rows[i]->property("fileName").toString().toStdString();
        EXPECT_FALSE(texts[0].intersects(texts[1]));
        for (const QRectF& t : texts)
            EXPECT_TRUE(r.adjusted(-0.5, -0.5, 0.5, 0.5).contains(t));
    }

    // The filter shows its whole name; the labels are Qt's, in the interface language.
    QQuickItem* filter = w.withText(QStringLiteral("GPX (*.gpx)"), "QQuickTextInput");
    ASSERT_NE(filter, nullptr);
    EXPECT_LE(filter->property("contentWidth").toDouble(), filter->width() + 0.5);
    const bool zh = look.lang == Lang::zh;
    EXPECT_NE(w.withText(zh ? QStringLiteral("文件类型：") : QStringLiteral("Files of type:")), nullptr);
    EXPECT_NE(w.withText(zh ? QStringLiteral("打开") : QStringLiteral("Open"), "QQuickAbstractButton"), nullptr);
    EXPECT_NE(w.withText(zh ? QStringLiteral("取消") : QStringLiteral("Cancel"), "QQuickAbstractButton"), nullptr);

    // The panel and its path bar in the theme's colours, not the platform's white.
    const QSPalette& pal = look.theme == QSTheme::dark  ? QSPalette::dark()
                           : look.theme == QSTheme::red ? QSPalette::red()
                                                        : QSPalette::light();
    QQuickItem* background = qvariant_cast<QQuickItem*>(picker->property("background"));
    EXPECT_EQ(colorOf(background), pal.surface);
    QObject* bar = nullptr;
    for (QObject* o : w.ui.window()->findChildren<QObject*>())
        if (o->inherits("QQuickFolderBreadcrumbBar") && qobject_cast<QQuickItem*>(o)->isVisible())
            bar = o;
    ASSERT_NE(bar, nullptr);
    const QRectF barRect = sceneRect(qobject_cast<QQuickItem*>(bar));
    const QColor probe = w.ui.pixel(QPointF(barRect.right() - 6, barRect.center().y()));
    EXPECT_LE(channelDistance(probe, pal.surface2), 4) << probe.name().toStdString();

    // Every crumb of the path shows whole or not at all (the path is longer than the bar here),
    // and the folder shown, the last, shows.
    QQuickItem* crumbs = qvariant_cast<QQuickItem*>(bar->property("contentItem"));
    ASSERT_NE(crumbs, nullptr);
    const QRectF shown = sceneRect(crumbs);
    QList<QRectF> crumbRects;
    for (QQuickItem* item : qvariant_cast<QQuickItem*>(crumbs->property("contentItem"))->childItems())
        if (item->isVisible() && item->inherits("QQuickAbstractButton"))
            crumbRects << sceneRect(item);
    ASSERT_GE(crumbRects.size(), 3);
    std::sort(crumbRects.begin(), crumbRects.end(), [](const QRectF& a, const QRectF& b) { return a.x() < b.x(); });
    const auto visibleWidth = [&](const QRectF& c) { return std::max(0.0, std::min(c.right(), shown.right()) - std::max(c.left(), shown.left())); };
    for (const QRectF& c : crumbRects)
        EXPECT_TRUE(visibleWidth(c) <= 1 || visibleWidth(c) >= c.width() - 1)
            << c.x() << "+" << c.width() << " in " << shown.x() << "+" << shown.width();
    EXPECT_GE(visibleWidth(crumbRects.last()), crumbRects.last().width() - 1);
    EXPECT_LE(visibleWidth(crumbRects.first()), 1);  // the path is longer than the bar here

    // The design system's dialog buttons: the main one filled with the accent, each label
    // readable on its button.
    const std::pair<QString, bool> buttons[] = {{zh ? QStringLiteral("打开") : QStringLiteral("Open"), true},
                                                {zh ? QStringLiteral("取消") : QStringLiteral("Cancel"), false}};
    for (const auto& [label, main] : buttons) {
        QQuickItem* button = w.withText(label, "QQuickAbstractButton");
        ASSERT_NE(button, nullptr);
        const QRectF b = sceneRect(button);
        const QColor fill = w.ui.pixel(QPointF(b.left() + b.width() / 4 - 8, b.center().y()));
        QList<QQuickItem*> texts;
        visibleTexts(button, texts);
        ASSERT_FALSE(texts.isEmpty());
        EXPECT_GE(contrastRatio(colorOf(texts.first()), fill), 4.5) << label.toStdString() << " on " << fill.name().toStdString();
        if (main) {
            EXPECT_LE(channelDistance(fill, pal.accent), 3) << fill.name().toStdString();
        }
    }

    // The file types open in a list above their box, inside the panel (never over the tab bar),
    // the chosen one readable on its row; Escape closes the list and leaves the picker open.
    QQuickItem* combo = filter->parentItem();
    ASSERT_TRUE(combo->inherits("QQuickComboBox"));
    w.tap(combo);
    QObject* list = qvariant_cast<QObject*>(combo->property("popup"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->property("opened").toBool(); }, 1000));
    ASSERT_TRUE(w.ui.waitUntilStill());
    QQuickItem* listItem = qvariant_cast<QQuickItem*>(list->property("contentItem"))->parentItem();
    const QRectF listRect = sceneRect(listItem);
    EXPECT_TRUE(panel.contains(listRect)) << listRect.y() << "+" << listRect.height() << " in " << panel.y() << "+" << panel.height();
    EXPECT_LE(listRect.bottom(), sceneRect(combo).top());
    QQuickItem* current = nullptr;
    for (QQuickItem* t : [&] { QList<QQuickItem*> all; visibleTexts(listItem, all); return all; }())
        if (t->property("text").toString() == u"GPX (*.gpx)")
            current = t;
    ASSERT_NE(current, nullptr);
    const QRectF currentRect = sceneRect(current);
    const QColor ink = colorOf(current);
    const QColor behind = w.ui.pixel(QPointF(currentRect.left() - 4, currentRect.center().y()));
    EXPECT_GE(contrastRatio(ink, behind), 4.5) << ink.name().toStdString() << " on " << behind.name().toStdString();
    w.ui.writeScreenshot(shotPath(QStringLiteral("import-types-%1").arg(QString::fromLatin1(look.name))));
    w.ui.key(Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !list->property("visible").toBool(); }, 1000));
    EXPECT_NE(w.picker(), nullptr);

    w.ui.writeScreenshot(shotPath(QStringLiteral("import-%1").arg(QString::fromLatin1(look.name))));
    w.tap(w.withText(zh ? QStringLiteral("取消") : QStringLiteral("Cancel"), "QQuickAbstractButton"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.picker() == nullptr; }, 2000));
    w.ui.expectNoWarnings();
}

INSTANTIATE_TEST_SUITE_P(ThemesAndLanguages, ImportPickerLook,
                         ::testing::Values(Look{QSTheme::light, Lang::en, "light-en"}, Look{QSTheme::dark, Lang::en, "dark-en"},
                                           Look{QSTheme::red, Lang::en, "red-en"}, Look{QSTheme::light, Lang::zh, "light-zh"},
                                           Look{QSTheme::dark, Lang::zh, "dark-zh"}, Look{QSTheme::red, Lang::zh, "red-zh"}),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             std::replace(n.begin(), n.end(), '-', '_');
                             return n;
                         });

TEST(ImportPicker, RemembersTheFolderAndReturnPicksTheFile)
{
    Home home;
    StateFixture f(Env{{"QS_TAB", "trail"}});
    Window w(f);
    w.state().shell().requestGPXImport();
    ASSERT_NE(w.waitForPicker(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.row("Older walks") != nullptr; }, 2000));
    ASSERT_TRUE(w.ui.waitUntilStill());
    // A tap selects the folder and Return opens it; Cancel keeps it for the next import.
    writeFile(home.downloads() + "/Older walks/older.gpx", oneTrack);
    w.tap(w.row("Older walks"));
    w.ui.key(Qt::Key_Return);
    const QUrl older = QUrl::fromLocalFile(home.downloads() + "/Older walks");
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.picker()->property("currentFolder").toUrl() == older; }, 2000));
    w.tap(w.withText(QStringLiteral("Cancel"), "QQuickAbstractButton"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.picker() == nullptr; }, 2000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.trailModel()->showsImporter(); }, 1000));

    w.state().shell().requestGPXImport();
    QObject* picker = w.waitForPicker();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->property("currentFolder").toUrl(), older);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.row("older.gpx") != nullptr; }, 2000));
    ASSERT_TRUE(w.ui.waitUntilStill());
    // The keypad's Enter picks the selected file: the review of its contents opens.
    w.tap(w.row("older.gpx"));
    w.ui.key(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.trailModel()->showsImportReview(); }, 3000));
    EXPECT_EQ(w.picker(), nullptr);
    w.ui.expectNoWarnings();
}

TEST(ImportPicker, AFileOrFolderThatGoesWhileItIsOpenImportsNothing)
{
    Home home;
    StateFixture f(Env{{"QS_TAB", "trail"}});
    Window w(f);
    w.state().shell().requestGPXImport();
    ASSERT_NE(w.waitForPicker(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.row("ridge.gpx") != nullptr; }, 2000));
    ASSERT_TRUE(w.ui.waitUntilStill());
    // The file is chosen after it was deleted: nothing is imported, a toast says why.
    w.tap(w.row("ridge.gpx"));
    ASSERT_TRUE(QFile::remove(home.downloads() + "/ridge.gpx"));
    w.tap(w.withText(QStringLiteral("Open"), "QQuickAbstractButton"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.state().shell().toastText().isEmpty(); }, 3000));
    EXPECT_FALSE(w.trailModel()->showsImportReview());
    EXPECT_TRUE(w.state().document().trips().isEmpty());

    // The folder itself goes while the picker shows it: the picker stays, empty, and opens nothing.
    w.state().shell().requestGPXImport();
    ASSERT_NE(w.waitForPicker(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.row("Older walks") != nullptr; }, 2000));
    ASSERT_TRUE(w.ui.waitUntilStill());
    w.tap(w.row("Older walks"));
    w.ui.key(Qt::Key_Return);
    const QUrl older = QUrl::fromLocalFile(home.downloads() + "/Older walks");
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.picker()->property("currentFolder").toUrl() == older; }, 2000));
    // The listing follows the folder a moment later: until its rows are gone (the folder is
    // empty), Return would still act on the row of the folder above that was left.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.rows().isEmpty(); }, 2000));
    ASSERT_TRUE(QDir(home.downloads() + "/Older walks").removeRecursively());
    w.ui.key(Qt::Key_Return);
    QQuickItem* open = w.withText(QStringLiteral("Open"), "QQuickAbstractButton");
    ASSERT_NE(open, nullptr);
    if (open->isEnabled())
        w.tap(open);
    QTest::qWait(200);  // a time in which nothing opens
    EXPECT_NE(w.picker(), nullptr);
    EXPECT_FALSE(w.trailModel()->showsImportReview());
    EXPECT_TRUE(w.state().document().trips().isEmpty());
    w.tap(w.withText(QStringLiteral("Cancel"), "QQuickAbstractButton"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.picker() == nullptr; }, 2000));
    w.ui.expectNoWarnings();
}

// Found by the input soak: going up out of a long folder right after a scroll made Qt Quick
// print "DelegateModel::cancel: index out range": the list had asked for a row of the long listing
// to be made in the background, and the listing of the folder above had already replaced it.
TEST(ImportPicker, GoingUpOutOfALongFolderWhileItScrollsWarnsOfNothing)
{
    Home home;
    QDir(home.downloads()).mkpath("Many");
    for (int i = 0; i < 150; ++i)
        writeFile(home.downloads() + QStringLiteral("/Many/walk-%1.gpx").arg(i, 3, 10, QLatin1Char('0')), oneTrack);
    StateFixture f(Env{{"QS_TAB", "trail"}});
    Window w(f);
    w.state().shell().requestGPXImport();
    ASSERT_NE(w.waitForPicker(), nullptr);
    const QUrl many = QUrl::fromLocalFile(home.downloads() + "/Many");
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.row("Many") != nullptr; }, 2000));
        ASSERT_TRUE(w.ui.waitUntilStill());
        w.tap(w.row("Many"));
        w.ui.key(Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.row("walk-000.gpx") != nullptr; }, 2000));
        QQuickItem* list = w.ui.find(QStringLiteral("fileDialogListView"), true);
        ASSERT_NE(list, nullptr);
        const QPointF middle = list->mapToScene(QPointF(list->width() / 2, list->height() / 2));
        QTest::mousePress(w.ui.window(), Qt::LeftButton, {}, middle.toPoint());
        for (int step = 1; step <= 6; ++step)
            QTest::mouseMove(w.ui.window(), (middle - QPointF(0, 60 * step)).toPoint(), 10);
        QTest::mouseRelease(w.ui.window(), Qt::LeftButton, {}, (middle - QPointF(0, 360)).toPoint(), 10);
        QTest::qWait(round * 20);  // each round lets the flick run a different time before the tap
        QQuickItem* up = nullptr;
        for (QObject* o : w.ui.window()->findChildren<QObject*>())
            if (o->inherits("QQuickFolderBreadcrumbBar") && qobject_cast<QQuickItem*>(o)->isVisible())
                up = qvariant_cast<QQuickItem*>(o->property("upButton"));
        ASSERT_NE(up, nullptr);
        w.tap(up);
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.picker()->property("currentFolder").toUrl() != many; }, 2000));
    }
    w.ui.expectNoWarnings();
}

namespace {

struct SaveLook {
    QSTheme theme;
    Lang lang;
    const char* name;
};
class SavePickerLook : public ::testing::TestWithParam<SaveLook> {};

/// The trip's share page with its sheet open over the card it wrote.
void openShareSheet(Window& w, const QString& tripId = QStringLiteral("t1"), bool overDetail = false)
{
    if (overDetail)
        w.state().shell().setCurrentPath({Route::tripDetail(tripId), Route::tripShare(tripId)});
    else
        w.state().shell().setCurrentPath({Route::tripShare(tripId)});
    ASSERT_NE(w.ui.waitFor("field.share.save", 3000), nullptr);
    // The push's transition ends before anything is tapped.
    const QString stack = "stack." + MainTabs::id(w.state().shell().selectedTab());
    ASSERT_TRUE(QTest::qWaitFor([&] { QQuickItem* s = w.ui.find(stack); return s && !s->property("busy").toBool(); }, 3000));
    ASSERT_TRUE(w.ui.waitUntilStill());
    w.tap(w.ui.find("field.share.save", true));
    ASSERT_NE(w.ui.waitFor("field.share.sheet.saveCopy", 2000), nullptr);
    ASSERT_TRUE(w.ui.waitUntilStill());
}

QString cardPath(const QString& tripId = QStringLiteral("t1")) { return QStringLiteral("skerry-%1-trip-card.png").arg(tripId); }

}  // namespace

TEST_P(SavePickerLook, SuggestsTheNameInPicturesAndSaves)
{
    const SaveLook look = GetParam();
    QStandardPaths::setTestModeEnabled(true);
    Home home;
    writeFile(home.pictures() + "/earlier.png", "png");
    StateFixture f;
    // An id long enough that the suggested name is wider than its field.
    const QString id = QStringLiteral("t1-recorded-on-the-long-ridge-walk");
    f.document.trips = {tripWithPoints(qPrintable(id), "Ridge walk", 3)};
    f.document.prefs.theme = look.theme;
    f.document.prefs.language = look.lang;
    Window w(f);
    openShareSheet(w, id);
    w.tap(w.ui.find("field.share.sheet.saveCopy", true));
    QObject* picker = w.waitForPicker();
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(w.ui.waitUntilStill());

    const bool zh = look.lang == Lang::zh;
    EXPECT_EQ(picker->property("currentFolder").toUrl(), QUrl::fromLocalFile(home.pictures()));
    QQuickItem* name = w.ui.find("fileNameTextField", true);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->property("text").toString(), cardPath(id));
    EXPECT_GE(name->width(), 200);
    QQuickItem* save = w.withText(zh ? QStringLiteral("保存") : QStringLiteral("Save"), "QQuickAbstractButton");
    ASSERT_NE(save, nullptr);
    EXPECT_NE(w.withText(zh ? QStringLiteral("文件名称：") : QStringLiteral("File name:")), nullptr);
    EXPECT_NE(w.withText(QStringLiteral("PNG (*.png)"), "QQuickTextInput"), nullptr);
    EXPECT_NE(w.row("earlier.png"), nullptr);
    EXPECT_TRUE(windowRect(w).contains(sceneRect(w.pickerItem())));
    // The suggested name shows from its start, with the field as wide as the panel allows.
    QRectF start;
    ASSERT_TRUE(QMetaObject::invokeMethod(name, "positionToRectangle", Q_RETURN_ARG(QRectF, start), Q_ARG(int, 0)));
    EXPECT_NEAR(start.x(), 0, 0.5);  // a name scrolled to its end starts left of the field
    EXPECT_GE(name->width(), sceneRect(w.pickerItem()).width() - 30);
    w.ui.writeScreenshot(shotPath(QStringLiteral("save-%1").arg(QString::fromLatin1(look.name))));

    // Saved: a toast says so, in the interface language.
    w.tap(save);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(home.pictures() + "/" + cardPath(id)); }, 2000));
    EXPECT_EQ(w.picker(), nullptr);
    EXPECT_EQ(w.state().shell().toastText(), ::tr(look.lang, K::shareSaved));
    w.ui.expectNoWarnings();
}

INSTANTIATE_TEST_SUITE_P(ThemesAndLanguages, SavePickerLook,
                         ::testing::Values(SaveLook{QSTheme::light, Lang::en, "light-en"}, SaveLook{QSTheme::dark, Lang::en, "dark-en"},
                                           SaveLook{QSTheme::red, Lang::en, "red-en"}, SaveLook{QSTheme::light, Lang::zh, "light-zh"},
                                           SaveLook{QSTheme::dark, Lang::zh, "dark-zh"}, SaveLook{QSTheme::red, Lang::zh, "red-zh"}),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             std::replace(n.begin(), n.end(), '-', '_');
                             return n;
                         });

namespace {

/// A home of its own and a state with one trip, made before the window.
struct OneTrip {
    OneTrip()
    {
        QStandardPaths::setTestModeEnabled(true);
        f.document.trips = {tripWithPoints("t1", "Ridge walk", 3)};
    }
    Home home;
    StateFixture f;
};

/// That trip's share page with its sheet open.
struct OpenSheet : OneTrip {
    OpenSheet() : w(f) { openShareSheet(w); }
    Window w;
};

}  // namespace

TEST(SavePicker, ReturnSavesATypedNameAndEveryFailureIsTold)
{
    OpenSheet sheet;
    Home& home = sheet.home;
    Window& w = sheet.w;

    const auto openPicker = [&] {
        w.tap(w.ui.find("field.share.sheet.saveCopy", true));
        EXPECT_NE(w.waitForPicker(), nullptr);
        EXPECT_TRUE(w.ui.waitUntilStill());
    };
    const auto typeName = [&](const QString& text) {
        QQuickItem* name = w.ui.find("fileNameTextField", true);
        ASSERT_NE(name, nullptr);
        w.tap(name);
        w.ui.key(Qt::Key_A, Qt::ControlModifier);
        QTest::sendKeyEvent(QTest::KeyAction::Click, w.ui.window(), Qt::Key_unknown, text, {});
    };

    // A typed name, confirmed with Return, comes back as a bare path and is written.
    openPicker();
    typeName(QStringLiteral("ridge card.png"));
    w.ui.key(Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(home.pictures() + "/ridge card.png"); }, 2000));
    EXPECT_EQ(w.picker(), nullptr);
    EXPECT_EQ(w.state().shell().toastText(), ::tr(Lang::en, K::shareSaved));

    // The same name again: the sheet asks before replacing, and tells of no new outcome (the
    // earlier toast may still show).
    openPicker();
    QSignalSpy toasts(&w.state().shell(), &ShellState::toastChanged);
    typeName(QStringLiteral("ridge card.png"));
    w.ui.key(Qt::Key_Return);
    EXPECT_NE(w.ui.waitFor("field.share.replace", 2000), nullptr);
    EXPECT_TRUE(toasts.isEmpty() || w.state().shell().toastText().isEmpty()) << w.state().shell().toastText().toStdString();
    w.tap(w.withText(::tr(Lang::en, K::cancel), "QQuickAbstractButton"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.ui.find("field.share.replace", true) == nullptr; }, 2000));

    // The folder went while the picker was open: a toast says the copy was not saved.
    QDir(home.path()).mkpath("Pictures/Trip");
    openPicker();
    w.tap(w.row("Trip"));
    w.ui.key(Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return w.picker()->property("currentFolder").toUrl() == QUrl::fromLocalFile(home.pictures() + "/Trip");
    },
                                2000));
    ASSERT_TRUE(QDir(home.pictures() + "/Trip").removeRecursively());
    typeName(QStringLiteral("gone.png"));
    w.ui.key(Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.state().shell().toastText() == ::tr(Lang::en, K::shareSaveCopyError); }, 2000));
    EXPECT_FALSE(QFile::exists(home.pictures() + "/Trip/gone.png"));
    // The one warning is the log's account of it, with the cause.
    ASSERT_EQ(QmlWindow::warnings().size(), 1) << QmlWindow::warnings().join('\n').toStdString();
    EXPECT_TRUE(QmlWindow::warnings().first().startsWith("copy not saved: could not open the folder"));
    EXPECT_TRUE(QmlWindow::warnings().first().contains(std::strerror(ENOENT))) << QmlWindow::warnings().first().toStdString();
    QmlWindow::warnings().clear();
}

// Opened from the keyboard, the picker takes the focus, keeps Tab and Backtab among its own
// controls, closes on Escape without saving, and the focus is back on "Save a copy…", showing.
TEST(SavePicker, TheKeyboardStaysInsideAndEscapeGivesTheFocusBack)
{
    OpenSheet sheet;
    Window& w = sheet.w;
    QQuickItem* saveCopy = w.ui.find("field.share.sheet.saveCopy", true);
    ASSERT_NE(saveCopy, nullptr);
    saveCopy->forceActiveFocus(Qt::TabFocusReason);
    w.ui.key(Qt::Key_Space);
    ASSERT_NE(w.waitForPicker(), nullptr);
    ASSERT_TRUE(w.ui.waitUntilStill());
    QQuickItem* panel = w.pickerItem();
    const auto focusInside = [&] {
        for (QQuickItem* item = w.ui.window()->activeFocusItem(); item; item = item->parentItem())
            if (item == panel)
                return true;
        return false;
    };
    EXPECT_TRUE(focusInside());
    QSet<QQuickItem*> stops;
    for (int i = 0; i < 12; ++i) {
        const bool back = i >= 8;
        w.ui.key(back ? Qt::Key_Backtab : Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
        EXPECT_TRUE(focusInside()) << "after key " << i;
        stops << w.ui.window()->activeFocusItem();
    }
    EXPECT_GE(stops.size(), 4);  // the path, the list, the name, the file types, the buttons
    w.ui.key(Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.picker() == nullptr; }, 2000));
    EXPECT_TRUE(w.ui.waitUntilStill());
    EXPECT_EQ(w.ui.window()->activeFocusItem(), saveCopy);
    EXPECT_TRUE(saveCopy->property("visualFocus").toBool());
    EXPECT_FALSE(QFile::exists(sheet.home.pictures() + "/" + cardPath()));
    EXPECT_NE(w.ui.find("field.share.sheet", true), nullptr);  // Escape closed the picker only
    w.ui.expectNoWarnings();
}

// A toast while the share sheet is open stands above its buttons ("Copied" used to cover them),
// and back in its usual place once the sheet has closed.
TEST(ShareSheet, ItsToastsStandAboveItsButtons)
{
    OpenSheet sheet;
    Window& w = sheet.w;
    const auto toastShowing = [&](const QString& text) -> QQuickItem* {
        QQuickItem* label = nullptr;
        if (!QTest::qWaitFor([&] { return (label = w.withText(text, "QQuickText")) != nullptr; }, 2000))
            return nullptr;
        EXPECT_TRUE(w.ui.waitUntilStill());
        return label->parentItem();
    };

    w.tap(w.ui.find("field.share.sheet.copy", true));
    QQuickItem* toast = toastShowing(::tr(Lang::en, K::shareCopied));
    ASSERT_NE(toast, nullptr);
    const QRectF t = sceneRect(toast);
    EXPECT_LE(t.bottom(), sceneRect(w.ui.find("field.share.sheet", true)).top() - 11.5);
    for (const char* name : {"field.share.sheet.saveCopy", "field.share.sheet.open", "field.share.sheet.copy", "field.share.sheet.close"})
        EXPECT_FALSE(t.intersects(sceneRect(w.ui.find(QString::fromLatin1(name), true)))) << name;
    w.ui.writeScreenshot(shotPath(QStringLiteral("share-sheet-toast")));

    w.tap(w.ui.find("field.share.sheet.close", true));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.ui.find("field.share.sheet", true) == nullptr; }, 2000));
    w.state().shell().showToast(QStringLiteral("Later"));
    QQuickItem* later = toastShowing(QStringLiteral("Later"));
    ASSERT_NE(later, nullptr);
    EXPECT_NEAR(sceneRect(later).bottom(), w.ui.window()->height() - 110, 0.5);
    w.ui.expectNoWarnings();
}

// The page closes with its sheet still up (its trip deleted meanwhile, which closes the trip's
// pages): the toasts go back down.
TEST(ShareSheet, ThePageClosingWithTheSheetUpGivesTheToastsTheirPlaceBack)
{
    OneTrip trip;
    Window w(trip.f);
    openShareSheet(w, QStringLiteral("t1"), true);
    w.state().document().deleteTrip(w.state().document().trips().first());
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.ui.find("page.tripShare", true) == nullptr; }, 3000));
    ASSERT_TRUE(w.ui.waitUntilStill());
    w.state().shell().showToast(QStringLiteral("Later"));
    QQuickItem* label = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (label = w.withText(QStringLiteral("Later"), "QQuickText")) != nullptr; }, 2000));
    ASSERT_TRUE(w.ui.waitUntilStill());
    EXPECT_NEAR(sceneRect(label->parentItem()).bottom(), w.ui.window()->height() - 110, 0.5);
    w.ui.expectNoWarnings();
}

// The launch switches that show a picker (for screenshots and by hand) show it as a tap would:
// the import picker on the downloads, the save picker on the pictures with the card's name.
TEST(LaunchSwitches, OpenThePickerTheyName)
{
    QStandardPaths::setTestModeEnabled(true);
    Home home;
    const struct {
        const char* dialog;
        Env env;
        bool save;
    } cases[] = {
        {"importPicker", Env{{"QS_TAB", "trail"}, {"QS_DIALOG", "importPicker"}}, false},
        {"savePicker", Env{{"QS_TAB", "trail"}, {"QS_PUSH", "tripShare"}, {"QS_DIALOG", "savePicker"}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dialog);
        StateFixture f(c.env);
        f.document.trips = {tripWithPoints("t1", "Ridge walk", 3)};
        Window w(f);
        QObject* picker = w.waitForPicker();
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->property("currentFolder").toUrl(), QUrl::fromLocalFile(c.save ? home.pictures() : home.downloads()));
        if (c.save) {
            QQuickItem* name = w.ui.find("fileNameTextField", true);
            ASSERT_NE(name, nullptr);
            EXPECT_EQ(name->property("text").toString(), cardPath());
        } else {
            EXPECT_TRUE(QTest::qWaitFor([&] { return w.row("ridge.gpx") != nullptr; }, 2000));
        }
        w.ui.expectNoWarnings();
    }
}

TEST(QtTexts, FollowTheInterfaceLanguage)
{
    StateFixture f;
    f.document.prefs.language = Lang::zh;
    Window w(f);
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Open"), QStringLiteral("打开"));
    QSFilePicker texts;
    EXPECT_EQ(texts.fileNameLabel(), QStringLiteral("文件名称："));
    QSignalSpy changed(&texts, &QSFilePicker::textsChanged);
    QSPreferences prefs = w.state().document().prefs();
    prefs.language = Lang::en;
    w.state().document().setPrefs(prefs);
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Open"), QStringLiteral("Open"));
    EXPECT_EQ(texts.fileNameLabel(), QStringLiteral("File name:"));
    EXPECT_GE(changed.count(), 1);
}

TEST(QSFilePicker, LabelsLoseTheirMnemonicAndFoldersFallBackToHome)
{
    const std::pair<const char*, const char*> labels[] = {
        {"File &name:", "File name:"}, {"文件名称(&N)：", "文件名称："}, {"Save && quit", "Save & quit"}, {"Plain", "Plain"}};
    for (const auto& [in, out] : labels)
        EXPECT_EQ(QSFilePicker::withoutMnemonic(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;

    Home home;
    EXPECT_EQ(QSFilePicker::folderOrHome(QStandardPaths::DownloadLocation), home.downloads());
    QDir(home.downloads()).removeRecursively();
    EXPECT_EQ(QSFilePicker::folderOrHome(QStandardPaths::DownloadLocation), home.path());
    QSFilePicker picker;
    EXPECT_EQ(picker.importFolder(), QUrl::fromLocalFile(home.path()));
    picker.setImportFolder(QUrl::fromLocalFile(home.pictures()));
    EXPECT_EQ(picker.importFolder(), QUrl::fromLocalFile(home.pictures()));
    EXPECT_EQ(picker.fileIn(picker.saveFolder(), "a b.png"), QUrl::fromLocalFile(home.pictures() + "/a b.png"));
}
