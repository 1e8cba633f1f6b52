// The file pickers by keys alone, in the app's real window: real key events through the window,
// from the control that opens the picker to the file imported or the copy saved in a subfolder.
// The list is one Tab stop between the path and the name, reached both ways in every round; its
// keys move the current row, which stays in view; Return and Enter act on the buttons and the
// path's crumbs; a crumb that takes the focus is scrolled into the bar with its ring. Writes a
// screenshot of a row and of a crumb with the keyboard's ring.
#include "AppWindow.h"
#include "PickerFiles.h"

#include "design/QSFilePicker.h"
#include "model/TextTable.h"
#include "screens/field/FieldTrailViewModel.h"

#include <QDir>
#include <QFile>
#include <QQuickItem>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

/// A home of its own under a fixed name in a temporary folder (so the path is longer than the
/// picker's bar), restored after.
struct Home {
    Home() : previous(qgetenv("HOME"))
    {
        qputenv("HOME", path().toUtf8());
        QDir(path()).mkpath("Downloads");
        QDir(path()).mkpath("Pictures");
    }
    ~Home() { qputenv("HOME", previous); }
    Home(const Home&) = delete;
    Home& operator=(const Home&) = delete;
    QString path() const { return dir.path() + "/walker-home"; }
    QString downloads() const { return path() + "/Downloads"; }
    QString pictures() const { return path() + "/Pictures"; }

    QTemporaryDir dir;
    QByteArray previous;
};

QString shotPath(const QString& name)
{
    const QString dir = QStringLiteral(FELLMARK_BINARY_DIR "/screenshots/pickers");
    QDir().mkpath(dir);
    return dir + "/" + name;
}

QRectF sceneBox(const QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); }

bool contains(const QRectF& outer, const QRectF& inner) { return outer.adjusted(-0.5, -0.5, 0.5, 0.5).contains(inner); }

struct Window : AppWindow {
    using AppWindow::AppWindow;

    QQuickItem* focused() const { return ui.window()->activeFocusItem(); }
    /// The open picker (our panel, a popup of the window), or nullptr.
    QObject* picker() const
    {
        QQuickItem* list = ui.find(QStringLiteral("fileDialogListView"), true);
        for (QQuickItem* item = list; item; item = item->parentItem())
            if (QObject* popup = item->parent(); popup && popup->objectName() == u"qs.filePicker")
                return popup->property("opened").toBool() ? popup : nullptr;
        return nullptr;
    }
    bool waitForPicker() const
    {
        return QTest::qWaitFor([&] { return picker() != nullptr; }, 3000);
    }
    QUrl folder() const { return picker() ? picker()->property("currentFolder").toUrl() : QUrl(); }
    QQuickItem* panel() const { return qvariant_cast<QQuickItem*>(picker()->property("contentItem"))->parentItem(); }
    QQuickItem* list() const { return ui.find(QStringLiteral("fileDialogListView"), true); }
    /// The path bar's list of crumbs.
    QQuickItem* crumbs() const
    {
        for (QObject* o : ui.window()->findChildren<QObject*>())
            if (o->inherits("QQuickFolderBreadcrumbBar") && qobject_cast<QQuickItem*>(o)->isVisible())
                return qvariant_cast<QQuickItem*>(o->property("contentItem"));
        return nullptr;
    }
    FieldTrailViewModel* trailModel() const
    {
        QQuickItem* slot = ui.find("field.trail.importSlot");
        return slot ? qvariant_cast<FieldTrailViewModel*>(slot->parentItem()->property("viewModel")) : nullptr;
    }

    static bool isRow(const QQuickItem* item) { return item && item->inherits("QQuickFileDialogDelegate"); }
    bool isCrumb(const QQuickItem* item) const
    {
        QQuickItem* c = crumbs();
        return item && c && item->parentItem() == c->property("contentItem").value<QQuickItem*>();
    }
    /// What a stop is, to compare rounds: "list" for the list's row, "crumb <name>", or the
    /// control's class and text.
    std::string stopName(const QQuickItem* item) const
    {
        if (!item)
            return "none";
        if (isRow(item))
            return "list";
        const QString text = item->property("text").toString();
        if (isCrumb(item))
            return "crumb " + text.toStdString();
        if (item->objectName() == u"fileNameTextField")
            return "name";
        if (item->inherits("QQuickComboBox"))
            return "types";
        return text.isEmpty() ? std::string(item->inherits("QQuickAbstractButton") ? "up" : item->metaObject()->className())
                              : text.toStdString();
    }

    /// Presses `key` (Tab or Backtab) until the focus is on a stop `isTarget` accepts; whether it came there.
    template <typename Pred>
    bool tabUntil(Pred isTarget, bool back = false, int limit = 40)
    {
        for (int i = 0; i < limit; ++i) {
            if (back)
                ui.key(Qt::Key_Backtab, Qt::ShiftModifier);
            else
                ui.key(Qt::Key_Tab);
            if (isTarget(focused()))
                return true;
        }
        return false;
    }

    /// The focus is where the keyboard shows it, in the open picker: on a control with its ring
    /// (the name field with its focused border) whole in view, a row the list's current one, a
    /// crumb whole in the bar with its ring.
    void expectShownStop(const std::string& where) const
    {
        SCOPED_TRACE(where);
        QQuickItem* f = focused();
        ASSERT_NE(f, nullptr);
        ASSERT_TRUE(panel()->isAncestorOf(f)) << stopName(f);
        if (f->objectName() == u"fileNameTextField") {
            EXPECT_TRUE(f->hasActiveFocus());
            return;
        }
        EXPECT_TRUE(f->property("visualFocus").toBool()) << stopName(f) << " shows no ring";
        QQuickItem* ringItem = nullptr;
        for (QQuickItem* child : f->childItems())
            if (child->objectName() == u"qs.focusRing")
                ringItem = child;
        if (!ringItem && f->inherits("QQuickComboBox"))  // its ring lies on its background
            ringItem = f->property("background").value<QQuickItem*>()->findChild<QQuickItem*>(QStringLiteral("qs.focusRing"));
        ASSERT_NE(ringItem, nullptr) << stopName(f);
        EXPECT_TRUE(ringItem->isVisible()) << stopName(f);
        const QRectF ring = sceneBox(ringItem);
        if (isRow(f)) {
            EXPECT_EQ(list()->property("currentItem").value<QQuickItem*>(), f);
            EXPECT_TRUE(contains(sceneBox(list()), sceneBox(f))) << f->property("fileName").toString().toStdString() << " out of view";
            EXPECT_TRUE(contains(sceneBox(f), ring));
        } else if (isCrumb(f)) {
            EXPECT_TRUE(contains(sceneBox(crumbs()), ring))
                << stopName(f) << " at " << ring.left() << ".." << ring.right() << " in " << sceneBox(crumbs()).left() << ".."
                << sceneBox(crumbs()).right();
        } else {
            EXPECT_TRUE(contains(sceneBox(panel()), ring)) << stopName(f);
        }
    }

    /// Two rounds forward and two back from the focused stop, each stop checked; the stops of a
    /// forward round in order (the last is where it started).
    QList<std::string> walkRounds()
    {
        const std::string start = stopName(focused());
        QList<std::string> forward;
        for (int round = 0; round < 2; ++round) {
            QList<std::string> stops;
            for (int i = 0; i < 40 && (stops.isEmpty() || stops.last() != start); ++i) {
                ui.key(Qt::Key_Tab);
                stops << stopName(focused());
                expectShownStop("forward round " + std::to_string(round) + ", stop " + std::to_string(i) + ": " + stops.last());
            }
            EXPECT_EQ(stops.last(), start) << "the round did not come back";
            if (round == 0)
                forward = stops;
            else
                EXPECT_EQ(stops, forward);
        }
        // Back: the same stops the other way round.
        QList<std::string> expected;
        for (qsizetype i = forward.size() - 2; i >= 0; --i)
            expected << forward[i];
        expected << start;
        for (int round = 0; round < 2; ++round) {
            QList<std::string> stops;
            for (qsizetype i = 0; i < expected.size(); ++i) {
                ui.key(Qt::Key_Backtab, Qt::ShiftModifier);
                stops << stopName(focused());
                expectShownStop("backward round " + std::to_string(round) + ", stop " + std::to_string(i) + ": " + stops.last());
            }
            EXPECT_EQ(stops, expected);
        }
        return forward;
    }

    std::string currentFileName() const
    {
        QQuickItem* row = list()->property("currentItem").value<QQuickItem*>();
        return row ? row->property("fileName").toString().toStdString() : std::string();
    }
    int currentIndex() const { return list()->property("currentIndex").toInt(); }
    /// Waits for the folder's listing: its first row current (or `row` when given) with the focus.
    bool waitForListing(const std::string& row) const
    {
        return QTest::qWaitFor([&] { return isRow(focused()) && currentFileName() == row; }, 3000);
    }
};

}  // namespace

// The whole import by keys: Tab to "Import GPX" and Return, the list's keys, Return into a folder
// of many files, down to the file, Return, and the review's Import.
TEST(PickerKeys, ImportAGpxFromASubfolder)
{
    Home home;
    QDir(home.downloads()).mkpath("Older walks");
    for (int i = 0; i < 30; ++i)
        writeFile(home.downloads() + QStringLiteral("/ridge-%1.gpx").arg(i, 2, 10, QLatin1Char('0')), oneTrack);
    for (int i = 0; i < 40; ++i)
        writeFile(home.downloads() + QStringLiteral("/Older walks/walk-%1.gpx").arg(i, 3, 10, QLatin1Char('0')), oneTrack);
    StateFixture f(Env{{"QS_TAB", "trail"}});
    Window w(f);
    ASSERT_NE(w.ui.waitFor("field.trail.empty", 3000), nullptr);
    ASSERT_TRUE(w.ui.waitUntilStill());
    const QString importLabel = w.trailModel()->property("importLabel").toString();
    ASSERT_TRUE(w.tabUntil([&](QQuickItem* item) { return item && item->property("text").toString() == importLabel; }));
    w.ui.key(Qt::Key_Return);
    ASSERT_TRUE(w.waitForPicker());
    EXPECT_EQ(w.folder(), QUrl::fromLocalFile(home.downloads()));

    // Opened by keys, the first row is current with its ring; End goes to the last row, scrolled
    // into view (the folder has more rows than the list shows).
    ASSERT_TRUE(w.waitForListing("Older walks"));
    ASSERT_TRUE(w.ui.waitUntilStill());
    w.expectShownStop("opened");
    w.ui.key(Qt::Key_End);
    EXPECT_EQ(w.currentFileName(), "ridge-29.gpx");
    EXPECT_GT(w.list()->property("contentY").toReal(), w.list()->property("originY").toReal());
    w.expectShownStop("End");
    w.ui.writeScreenshot(shotPath(QStringLiteral("keys-import-row")));

    // Two rounds each way: the list is one stop, between the path and the file types, on the row
    // it was left at; every crumb is scrolled in as it takes the focus.
    const QList<std::string> round = w.walkRounds();
    const QList<std::string> expected = {"types", "Open", "Cancel", "up", "crumb /", "crumb tmp",
                                         "crumb " + QDir(home.dir.path()).dirName().toStdString(), "crumb walker-home",
                                         "crumb Downloads", "list"};
    EXPECT_EQ(round, expected);
    EXPECT_EQ(w.currentFileName(), "ridge-29.gpx");
    ASSERT_TRUE(w.tabUntil([&](QQuickItem* item) { return w.stopName(item) == "crumb /"; }, true, 8));
    w.ui.writeScreenshot(shotPath(QStringLiteral("keys-import-first-crumb")));
    ASSERT_TRUE(w.tabUntil([&](QQuickItem* item) { return Window::isRow(item); }, false, 8));

    // Home, and Return opens the folder: its first row is current and has the focus, ring and all.
    w.ui.key(Qt::Key_Home);
    EXPECT_EQ(w.currentFileName(), "Older walks");
    w.ui.key(Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.folder() == QUrl::fromLocalFile(home.downloads() + "/Older walks"); }, 2000));
    ASSERT_TRUE(w.waitForListing("walk-000.gpx"));
    w.expectShownStop("entered");

    // The keys that move the current row, each leaving it in view with the focus.
    const int perPage = int(w.list()->height() / w.focused()->height()) - 1;
    ASSERT_GE(perPage, 2);
    const struct {
        Qt::Key key;
        int index;
    } moves[] = {{Qt::Key_Down, 1}, {Qt::Key_Down, 2}, {Qt::Key_Up, 1}, {Qt::Key_PageDown, 1 + perPage}, {Qt::Key_PageDown, 1 + 2 * perPage}, {Qt::Key_End, 39}, {Qt::Key_Down, 39}, {Qt::Key_PageUp, 39 - perPage}, {Qt::Key_Home, 0}, {Qt::Key_Up, 0}, {Qt::Key_PageUp, 0}};
    for (const auto& m : moves) {
        w.ui.key(m.key);
        // QTest::toString hands over a string of its own making.
        const std::unique_ptr<char[]> key(QTest::toString(m.key));
        EXPECT_EQ(w.currentIndex(), m.index) << key.get();
        w.expectShownStop(key.get());
    }

    // Down to the file, Return: the review of its contents opens; Tab to Import and Return.
    for (int i = 0; i < 40 && w.currentFileName() != "walk-023.gpx"; ++i)
        w.ui.key(Qt::Key_Down);
    ASSERT_EQ(w.currentFileName(), "walk-023.gpx");
    w.ui.key(Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.trailModel()->showsImportReview(); }, 3000));
    EXPECT_EQ(w.picker(), nullptr);
    ASSERT_TRUE(w.ui.waitUntilStill());
    const QString importAction = w.trailModel()->property("importActionLabel").toString();
    ASSERT_TRUE(w.tabUntil([&](QQuickItem* item) { return item && item->property("text").toString() == importAction; }, false, 8));
    w.ui.key(Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.state().document().trips().size() == 1; }, 3000));
    EXPECT_FALSE(w.trailModel()->showsImportReview());
    w.ui.expectNoWarnings();
}

// The whole save by keys: Tab to Share and Return, to "Save a copy…" and Return, into a subfolder
// and out again by its crumb (the keypad's Enter) and in again, the name offered kept all along,
// Tab to Save and Return.
TEST(PickerKeys, SaveACopyIntoASubfolder)
{
    QStandardPaths::setTestModeEnabled(true);
    Home home;
    QDir(home.pictures()).mkpath("Trip");
    writeFile(home.pictures() + "/earlier.png", "png");
    writeFile(home.pictures() + "/Trip/in-trip.png", "png");
    StateFixture f;
    f.document.trips = {tripWithPoints("t1", "Ridge walk", 3)};
    Window w(f);
    w.state().shell().setCurrentPath({Route::tripShare(QStringLiteral("t1"))});
    ASSERT_NE(w.ui.waitFor("field.share.save", 3000), nullptr);
    ASSERT_TRUE(w.ui.waitUntilStill());
    const auto named = [&](const char* name) { return [&w, name](QQuickItem* item) { return item && item == w.find(QString::fromLatin1(name)); }; };
    ASSERT_TRUE(w.tabUntil(named("field.share.save")));
    w.ui.key(Qt::Key_Return);
    ASSERT_NE(w.ui.waitFor("field.share.sheet.saveCopy", 2000), nullptr);
    ASSERT_TRUE(w.ui.waitUntilStill());
    ASSERT_TRUE(w.tabUntil(named("field.share.sheet.saveCopy"), false, 8));
    w.ui.key(Qt::Key_Return);
    ASSERT_TRUE(w.waitForPicker());
    EXPECT_EQ(w.folder(), QUrl::fromLocalFile(home.pictures()));

    // Opened by keys on the list's first row, the folder, which leaves the name offered alone.
    QQuickItem* name = w.ui.find("fileNameTextField", true);
    ASSERT_NE(name, nullptr);
    const QString card = QStringLiteral("skerry-t1-trip-card.png");
    ASSERT_TRUE(w.waitForListing("Trip"));
    ASSERT_TRUE(w.ui.waitUntilStill());
    w.expectShownStop("opened");
    EXPECT_EQ(name->property("text").toString(), card);

    // The save picker's round: the name follows the list.
    const QList<std::string> round = w.walkRounds();
    ASSERT_GE(round.size(), 3);
    EXPECT_EQ(round.first(), "name");
    EXPECT_EQ(round[round.size() - 2], "crumb Pictures");
    EXPECT_EQ(round.last(), "list");

    // Return opens the folder; its first row, a file, is current and the name stays.
    w.ui.key(Qt::Key_Return);
    const QUrl trip = QUrl::fromLocalFile(home.pictures() + "/Trip");
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.folder() == trip; }, 2000));
    ASSERT_TRUE(w.waitForListing("in-trip.png"));
    w.expectShownStop("entered");
    EXPECT_EQ(name->property("text").toString(), card);

    // Back along the path to "Pictures" and the keypad's Enter: up in the folder, on the row of
    // the folder just left; Return goes in again.
    w.ui.key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(w.stopName(w.focused()), "crumb Trip");
    w.ui.key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(w.stopName(w.focused()), "crumb Pictures");
    w.expectShownStop("the crumb");
    w.ui.writeScreenshot(shotPath(QStringLiteral("keys-save-crumb")));
    w.ui.key(Qt::Key_Enter, Qt::KeypadModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.folder() == QUrl::fromLocalFile(home.pictures()); }, 2000));
    ASSERT_TRUE(w.waitForListing("Trip"));
    w.expectShownStop("up by the crumb");
    EXPECT_EQ(name->property("text").toString(), card);
    w.ui.key(Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.folder() == trip; }, 2000));
    ASSERT_TRUE(w.waitForListing("in-trip.png"));

    // Tab to Save, Return: the card is written in the subfolder, the toast says so.
    const QString saveLabel = QSFilePicker().saveLabel();
    ASSERT_TRUE(w.tabUntil([&](QQuickItem* item) { return item && item->property("text").toString() == saveLabel; }, false, 6));
    w.expectShownStop("Save");
    w.ui.key(Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(home.pictures() + "/Trip/" + card); }, 3000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.picker() == nullptr; }, 2000));
    EXPECT_EQ(w.state().shell().toastText(), ::tr(Lang::en, K::shareSaved));
    EXPECT_FALSE(QFile::exists(home.pictures() + "/" + card));
    w.ui.expectNoWarnings();
}

// An empty folder entered by keys: the focus, with nothing to list, is on the folder's crumb
// with its ring; Tab and Backtab pass over the empty list; Return on the up button goes back up,
// on the row of the folder left.
TEST(PickerKeys, AnEmptyFolderKeepsTheFocusOnItsCrumb)
{
    Home home;
    QDir(home.downloads()).mkpath("Empty");
    writeFile(home.downloads() + "/ridge.gpx", oneTrack);
    StateFixture f(Env{{"QS_TAB", "trail"}});
    Window w(f);
    ASSERT_NE(w.ui.waitFor("field.trail.empty", 3000), nullptr);
    ASSERT_TRUE(w.ui.waitUntilStill());
    const QString importLabel = w.trailModel()->property("importLabel").toString();
    ASSERT_TRUE(w.tabUntil([&](QQuickItem* item) { return item && item->property("text").toString() == importLabel; }));
    w.ui.key(Qt::Key_Return);
    ASSERT_TRUE(w.waitForPicker());
    ASSERT_TRUE(w.waitForListing("Empty"));
    w.ui.key(Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.stopName(w.focused()) == "crumb Empty"; }, 3000)) << w.stopName(w.focused());
    EXPECT_EQ(w.folder(), QUrl::fromLocalFile(home.downloads() + "/Empty"));
    w.expectShownStop("empty");
    w.ui.key(Qt::Key_Tab);
    EXPECT_EQ(w.stopName(w.focused()), "types");
    w.ui.key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(w.stopName(w.focused()), "crumb Empty");
    ASSERT_TRUE(w.tabUntil([&](QQuickItem* item) { return w.stopName(item) == "up"; }, true, 8));
    w.ui.key(Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.folder() == QUrl::fromLocalFile(home.downloads()); }, 2000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.currentFileName() == "Empty"; }, 2000)) << w.currentFileName();
    EXPECT_EQ(w.stopName(w.focused()), "up");  // the button stays, and keeps the focus
    w.expectShownStop("up");
    w.ui.expectNoWarnings();
}

TEST(QSFilePicker, TheListsKeysMoveTheCurrentRow)
{
    const struct {
        Qt::Key key;
        int current, count, perPage, expected;
    } cases[] = {
        {Qt::Key_Down, 0, 5, 3, 1},
        {Qt::Key_Down, 4, 5, 3, 4},
        {Qt::Key_Up, 2, 5, 3, 1},
        {Qt::Key_Up, 0, 5, 3, 0},
        {Qt::Key_PageDown, 1, 10, 4, 5},
        {Qt::Key_PageDown, 8, 10, 4, 9},
        {Qt::Key_PageUp, 5, 10, 4, 1},
        {Qt::Key_PageUp, 2, 10, 4, 0},
        {Qt::Key_Home, 7, 10, 4, 0},
        {Qt::Key_End, 2, 10, 4, 9},
        {Qt::Key_PageDown, 0, 10, 0, 1},  // a page is a row at least
        {Qt::Key_Down, -1, 5, 3, 0},
        {Qt::Key_Up, -1, 5, 3, 0},
        {Qt::Key_End, -1, 5, 3, 4},
        {Qt::Key_Down, 0, 0, 3, -1},
        {Qt::Key_Return, 2, 5, 3, -1},
        {Qt::Key_Left, 2, 5, 3, -1},
    };
    const QSFilePicker picker;
    for (const auto& c : cases)
        EXPECT_EQ(picker.rowAfterKey(c.key, c.current, c.count, c.perPage), c.expected)
            << QTest::toString(c.key) << " from " << c.current << " of " << c.count;
}
