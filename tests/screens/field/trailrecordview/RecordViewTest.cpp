// The trail screen's recording controls and import layer in the app's real window, off screen:
// no QML warning, the identifiers and texts of each recording state, the buttons' operations,
// the real file picker opened once per request, and the review dialog over its scrim (pixel
// probes, scrim tap cancels, Import stores). Writes a screenshot of each state.
#include "AppWindow.h"
#include "PixelDistance.h"
#include "WindowProbes.h"
#include "../../../services/gpx/GPXTestSupport.h"

#include "design/QSPalette.h"
#include "model/TextTable.h"
#include "screens/field/FieldImportWorker.h"
#include "screens/field/FieldTrailViewModel.h"
#include "state/MainTab.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QQuickItem>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QString shotPath(const QString& name)
{
    const QString dir = QStringLiteral(FELLMARK_BINARY_DIR "/screenshots/trail-record");
    QDir().mkpath(dir);
    return dir + "/" + name;
}

struct Window : AppWindow {
    using AppWindow::AppWindow;
    FieldTrailViewModel* model() const
    {
        QQuickItem* slot = ui.find("field.trail.importSlot");
        return slot ? qvariant_cast<FieldTrailViewModel*>(slot->parentItem()->property("viewModel")) : nullptr;
    }
    /// The visible item showing `text` (the review's controls carry no identifiers).
    QQuickItem* withText(const QString& text) const { return withText(ui.window()->contentItem(), text); }
    static QQuickItem* withText(QQuickItem* item, const QString& text)
    {
        if (!item->isVisible() || item->opacity() == 0)
            return nullptr;
        if (item->property("text").toString() == text)
            return item;
        for (QQuickItem* child : item->childItems())
            if (QQuickItem* found = withText(child, text))
                return found;
        return nullptr;
    }
    void tap(QQuickItem* item) { ui.clickAt(item->mapToScene(QPointF(item->width() / 2, item->height() / 2))); }
};

QSTrip storedActive(const char* id, const char* source)
{
    QSTrip t = tripWithPoints(id, "", 4);
    t.source = QString::fromLatin1(source);
    t.status = QSTripStatus::active;
    return t;
}

int colourDistance(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

TEST(RecordView, RecordPauseResumeAndFinishWithALiveFix)
{
    StateFixture f(Env{{"QS_TAB", "trail"}});
    f.document.trips = {tripWithPoints("old", "Ridge", 3)};
    Window w(f);
    AppState& state = w.state();
    state.sensors().startLocation();
    f.location->send(LocationAvailability::active, fixAt(46.5, 9.8));

    ASSERT_NE(w.find("field.trail.record"), nullptr);
    EXPECT_EQ(w.find("field.trail.pause"), nullptr);
    w.ui.click("field.trail.record");
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.recording().isRecording(); }, 2000));
    ASSERT_NE(w.ui.waitFor("field.trail.pause"), nullptr);
    EXPECT_EQ(w.find("field.trail.record"), nullptr);
    EXPECT_EQ(w.find("field.trail.pause")->property("text").toString(), "Pause recording");
    EXPECT_EQ(w.find("field.trail.pause")->property("symbol").toString(), "pause.fill");
    // The finish button is the accent capsule, once the controls have come in (a window that
    // draws slowly, a loaded machine under OpenGL, may show a frame of their way in first).
    QQuickItem* finish = w.find("field.trail.finish");
    ASSERT_NE(finish, nullptr);
    int distance = 0;
    EXPECT_TRUE(QTest::qWaitFor([&] {
        distance = colourDistance(w.ui.pixel(finish->mapToScene(QPointF(12, finish->height() / 2))), QSPalette::light().accent);
        return distance < 40;
    },
                                2000))
        << "the finish button's colour is " << distance << " from the accent";
    // Neither label is cut on a phone-wide window: each button has at least its natural width.
    const auto expectLabelsWhole = [&] {
        for (const char* id : {"field.trail.pause", "field.trail.finish"}) {
            QQuickItem* button = w.find(id);
            EXPECT_GE(button->width() + 0.5, button->implicitWidth()) << id;
        }
    };
    expectLabelsWhole();
    w.ui.writeScreenshot(shotPath("recording_en"));

    w.ui.click("field.trail.pause");
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.recording().recordingPaused(); }, 1000));
    ASSERT_TRUE(w.ui.waitUntilStill());
    EXPECT_EQ(w.find("field.trail.pause")->property("text").toString(), "Resume recording");
    EXPECT_EQ(w.find("field.trail.pause")->property("symbol").toString(), "play.fill");
    EXPECT_NE(w.withText(::tr(Lang::en, K::recordingPausedNote)), nullptr);
    expectLabelsWhole();
    w.ui.writeScreenshot(shotPath("paused_en"));

    w.ui.click("field.trail.pause");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !state.recording().recordingPaused(); }, 1000));
    w.ui.click("field.trail.finish");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !state.document().activeTrip(); }, 1000));
    EXPECT_NE(w.ui.waitFor("field.trail.record"), nullptr);
    EXPECT_EQ(state.document().trips().size(), 2);
    w.ui.expectNoWarnings();
}

TEST(RecordView, InterruptedUnderNoRecordAndSampleWalk)
{
    const struct {
        const char* name;
        Env env;
        Lang lang;
        const char* source;
        const char* pauseText;  ///< nullptr: the sample walk's buttons
        std::optional<K> note;
    } cases[] = {
        {"interrupted", {{"QS_TAB", "trail"}}, Lang::zh, "recorded", "继续记录", K::recordingInterruptedNote},
        {"norecord", {{"QS_TAB", "trail"}, {"QS_NORECORD", "1"}}, Lang::en, "recorded", "Pause recording", std::nullopt},
        {"samplewalk", {{"QS_TAB", "trail"}}, Lang::en, "imported", nullptr, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StateFixture f(c.env);
        f.document.prefs.language = c.lang;
        f.document.trips = {storedActive("act", c.source), tripWithPoints("old", "", 3)};
        f.document.activeTripId = QStringLiteral("act");
        Window w(f);
        w.state().sensors().startLocation();
        f.location->send(LocationAvailability::active, fixAt(46.5, 9.8));
        const Lang lang = c.lang;
        EXPECT_EQ(w.find("field.trail.record"), nullptr);
        if (c.pauseText) {
            QQuickItem* pause = w.ui.waitFor("field.trail.pause");
            ASSERT_NE(pause, nullptr);
            EXPECT_EQ(pause->property("text").toString(), QString::fromUtf8(c.pauseText));
            EXPECT_NE(w.find("field.trail.finish"), nullptr);
        } else {
            EXPECT_EQ(w.find("field.trail.pause"), nullptr);
            EXPECT_EQ(w.find("field.trail.finish"), nullptr);
            ASSERT_NE(w.withText(::tr(lang, K::addNext)), nullptr);
            ASSERT_NE(w.withText(::tr(lang, K::finishWalk)), nullptr);
        }
        EXPECT_EQ(w.withText(::tr(lang, K::recordingInterruptedNote)) != nullptr, c.note == K::recordingInterruptedNote);
        w.ui.writeScreenshot(shotPath(QString::fromLatin1(c.name)));
        if (c.note) {
            // Resuming an interrupted trip starts a recording again.
            w.ui.click("field.trail.pause");
            EXPECT_TRUE(QTest::qWaitFor([&] { return w.state().recording().isRecording(); }, 1000));
        }
        w.ui.expectNoWarnings();
    }
}

TEST(RecordView, TheRealPickerOpensOncePerRequestWithoutAWarning)
{
    StateFixture f(Env{{"QS_TAB", "places"}});
    Window w(f);
    // The trail screen is made when its tab is first shown: a request from another tab makes it,
    // and it must still open the picker for that very request.
    EXPECT_EQ(w.model(), nullptr);
    w.state().shell().requestGPXImport();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.state().shell().selectedTab() == MainTab::trail; }, 1000));
    FieldTrailViewModel* model = w.model();
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE(model->showsImporter());
    QObject* layer = w.ui.find("field.trail.importSlot")->property("item").value<QObject*>();
    ASSERT_NE(layer, nullptr);
    QObject* dialog = layer->findChild<QObject*>("field.trail.picker");
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog->property("visible").toBool(); }, 2000));
    EXPECT_EQ(dialog->property("nameFilters").toStringList(), QStringList({"GPX (*.gpx)", "XML (*.xml)"}));
    w.ui.writeScreenshot(shotPath("picker"));
    QMetaObject::invokeMethod(dialog, "reject");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !model->showsImporter(); }, 1000));

    // The screen, made already, answers the next request (a tab change and a new counter) once.
    QSignalSpy picker(model, &FieldTrailViewModel::pickerRequested);
    w.state().shell().setSelectedTab(MainTab::places);
    w.state().shell().requestGPXImport();
    EXPECT_TRUE(QTest::qWaitFor([&] { return picker.count() >= 1; }, 2000));
    QTest::qWait(100);  // a time in which a second request would have come
    EXPECT_EQ(picker.count(), 1);
    EXPECT_TRUE(model->showsImporter());
    QMetaObject::invokeMethod(dialog, "reject");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !model->showsImporter(); }, 1000));
    QTest::qWait(50);  // a time in which no request comes
    EXPECT_EQ(picker.count(), 1);
    EXPECT_TRUE(w.state().shell().toastText().isEmpty());
    w.ui.expectNoWarnings();
}

TEST(RecordView, TheReviewCoversTheTrailScreenAndLeavesTheTabBar)
{
    StateFixture f(Env{{"QS_TAB", "trail"}});
    Window w(f);
    FieldTrailViewModel* model = w.model();
    ASSERT_NE(model, nullptr);
    QTemporaryDir dir;
    const QString path = dir.filePath("walk.gpx");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"(<gpx version="1.1"><trk><trkseg><trkpt lat="46.5" lon="9.8"/><trkpt lat="46.51" lon="9.8"/>)"
               R"(</trkseg></trk></gpx>)");
    file.close();
    model->handleImportResult(QUrl::fromLocalFile(path));
    QQuickItem* review = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (review = w.find("field.trail.importReview")) != nullptr; }, 1000));
    QQuickItem* screen = w.find("tabRoot.trail");
    QQuickItem* tabBar = w.find("tabBar");
    ASSERT_TRUE(screen && tabBar);
    const QRectF covered = review->mapRectToScene(review->boundingRect());
    EXPECT_EQ(covered, screen->mapRectToScene(screen->boundingRect()));
    const QRectF bar = tabBar->mapRectToScene(tabBar->boundingRect());
    EXPECT_LE(covered.bottom(), bar.top());
    w.ui.expectNoWarnings();
}

TEST(RecordView, TheReviewDialogOverTheScreen)
{
    SKIP_WITHOUT_GPX_CORPUS();
    const struct {
        const char* file;
        Lang lang;
        QString firstLine;
    } files[] = {
        {"tkrajina__gpxpy__test_files_gpx1.1_with_all_fields.gpx", Lang::en, "2 routes"},
        {"tkrajina__gpxpy__test_files_korita-zbevnica.gpx", Lang::zh, "3 条轨迹"},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.file);
        StateFixture f(Env{{"QS_TAB", "trail"}});
        f.document.prefs.language = file.lang;
        f.document.prefs.theme = file.lang == Lang::en ? QSTheme::light : QSTheme::dark;
        Window w(f);
        FieldTrailViewModel* model = w.model();
        ASSERT_NE(model, nullptr);
        const QUrl url = QUrl::fromLocalFile(gpxtest::corpusPath(file.file));

        // While the file is read the screen shows it is working; a scrim tap cancels: nothing stored.
        QQuickItem* busy = w.ui.find("field.trail.importBusy");
        ASSERT_NE(busy, nullptr);
        EXPECT_FALSE(busy->isVisible());
        model->handleImportResult(url);
        EXPECT_TRUE(busy->isVisible());
        QQuickItem* line = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (line = w.withText(file.firstLine)) != nullptr; }, 1000));
        EXPECT_FALSE(busy->isVisible());
        ASSERT_TRUE(w.ui.waitUntilStill());
        const QColor paper = file.lang == Lang::en ? QSPalette::light().paper : QSPalette::dark().paper;
        const QColor corner = w.ui.pixel(QPointF(4, 4));
        EXPECT_LT(corner.lightness(), paper.lightness() + 1) << corner.name().toStdString();
        EXPECT_GT(colourDistance(corner, paper), 6) << corner.name().toStdString();
        w.ui.writeScreenshot(shotPath(QStringLiteral("review_%1").arg(file.lang == Lang::en ? "en" : "zh")));
        w.ui.clickAt(QPointF(8, 120));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !model->showsImportReview(); }, 1000));
        EXPECT_TRUE(w.state().document().trips().isEmpty());

        // Import stores the file's trips and places and closes the dialog.
        model->handleImportResult(url);
        QQuickItem* import = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (import = w.withText(::tr(file.lang, K::importAction))) != nullptr; }, 1000));
        ASSERT_TRUE(w.ui.waitUntilStill());
        // The review's controls and texts carry no identifiers.
        QQuickItem* layer = import;
        while (layer->objectName() != "field.trail.importReview")
            layer = layer->parentItem();
        QList<QQuickItem*> items{layer};
        for (qsizetype i = 0; i < items.size(); ++i) {
            if (items[i]->inherits("QQuickAbstractButton") || items[i]->property("text").isValid()) {
                EXPECT_TRUE(items[i]->objectName().isEmpty()) << items[i]->objectName().toStdString();
            }
            items << items[i]->childItems();
        }
        w.tap(import);
        EXPECT_FALSE(model->showsImportReview());
        // The records are built away from the window's thread, then arrive at once.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !model->importBusy(); }, 5000));
        EXPECT_FALSE(busy->isVisible());
        EXPECT_FALSE(w.state().document().trips().isEmpty());
        EXPECT_EQ(w.state().document().places().size(), 2);
        // Gone once its fade has ended, however long a loaded machine takes to run it.
        EXPECT_TRUE(QTest::qWaitFor([&] { return w.withText(::tr(file.lang, K::importAction)) == nullptr; }, 3000));
        w.ui.expectNoWarnings();
    }
}

/// Holds every thread of the import pool until released, so that a file picked meanwhile waits
/// to be read: the test decides what the user does while the read is under way.
struct ImportGate {
    ImportGate()
    {
        for (int i = 0; i < FieldImportWorker::pool().maxThreadCount(); ++i)
            FieldImportWorker::pool().start([held = held] { held->acquire(); });
    }
    ~ImportGate() { held->release(FieldImportWorker::pool().maxThreadCount()); }
    // Shared with the held threads, which may still be waking when the gate is gone.
    std::shared_ptr<QSemaphore> held = std::make_shared<QSemaphore>();
};

/// A home folder of its own, whose downloads (where the import picker opens) hold `files`.
struct Downloads {
    explicit Downloads(std::initializer_list<std::pair<const char*, QByteArray>> files)
    {
        previous = qgetenv("HOME");
        qputenv("HOME", home.path().toUtf8());
        QDir(home.path()).mkpath("Downloads");
        for (const auto& [name, bytes] : files) {
            QFile file(home.path() + "/Downloads/" + name);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
    }
    ~Downloads() { qputenv("HOME", previous); }
    QTemporaryDir home;
    QByteArray previous;
};

/// Picks `fileName` as a user does: the top bar's import menu, then a tap on the file's row of
/// the picker and Return.
void pickThroughTheImportMenu(Window& w, const QString& fileName)
{
    ASSERT_TRUE(tap(w.ui, "field.trail.import"));
    ASSERT_TRUE(tap(w.ui, "field.trail.import.menu"));
    QQuickItem* row = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (int i = 0; i < 16 && !row; ++i)
            if (QQuickItem* r = w.ui.find(QStringLiteral("fileDialogDelegate%1").arg(i), true);
                r && r->property("fileName").toString() == fileName)
                row = r;
        return row != nullptr;
    },
                                3000));
    ASSERT_TRUE(w.ui.waitUntilStill());
    const std::optional<QPointF> centre = visibleCentre(row);
    ASSERT_TRUE(centre && w.ui.reaches(row, *centre));
    w.ui.clickAt(*centre);
    w.ui.key(Qt::Key_Return);
}

TEST(RecordView, APickedFileIsReadOnWhileTheUserLooksAtAnotherTab)
{
    const Downloads downloads{
        {"walk.gpx", R"(<gpx version="1.1" xmlns="http://www.topografix.com/GPX/1/1"><trk><trkseg>)"
                     R"(<trkpt lat="46.5" lon="9.8"/><trkpt lat="46.51" lon="9.8"/></trkseg><trkseg>)"
                     R"(<trkpt lat="46.52" lon="9.8"><ele>1900</ele></trkpt></trkseg></trk></gpx>)"},
        {"broken.gpx", "<gpx><trk>"}};
    StateFixture f(Env{{"QS_TAB", "trail"}});
    f.fixedClock = false;
    f.document.trips = {tripWithPoints("t1", "Ridge walk", 3)};
    Window w(f);
    FieldTrailViewModel* model = w.model();
    ASSERT_NE(model, nullptr);

    // Picked, then the user goes to the places tab before the file has been read.
    auto gate = std::make_unique<ImportGate>();
    pickThroughTheImportMenu(w, "walk.gpx");
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->importBusy(); }, 1000));
    QQuickItem* busy = w.find("field.trail.importBusy");
    ASSERT_NE(busy, nullptr);
    {
        // On a plate of the raised colour, the spinner turning in the accent, whatever is under it.
        ASSERT_TRUE(w.ui.waitUntilStill());
        const QSPalette& pal = QSPalette::light();
        const QRectF plate = busy->mapRectToScene(QRectF(0, 0, busy->width(), busy->height()));
        const QImage frame = w.ui.grab();
        const double dpr = frame.devicePixelRatio();
        const QColor edge = frame.pixelColor((QPointF(plate.center().x(), plate.top() + 4) * dpr).toPoint());
        EXPECT_LE(channelDistance(edge, pal.raised), 3) << edge.name().toStdString();
        int closest = 256;
        for (int y = int(plate.top() + 16); y < int(plate.bottom() - 16); ++y)
            for (int x = int(plate.left() + 16); x < int(plate.right() - 16); ++x)
                closest = std::min(closest, channelDistance(frame.pixelColor((QPointF(x, y) * dpr).toPoint()), pal.accent));
        EXPECT_LE(closest, 24);
    }
    ASSERT_TRUE(tap(w.ui, "field.tab.places"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.find("field.places.list") != nullptr; }, 1000));
    EXPECT_EQ(w.find("field.trail.importBusy"), nullptr);  // the journal's own spinner
    gate.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model->importBusy(); }, 5000));
    // The review is ready, and the window has settled without opening it on this tab.
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->showsImportReview(); }, 5000));
    ASSERT_TRUE(w.ui.waitUntilStill());
    EXPECT_EQ(w.find("field.trail.importReview"), nullptr);  // it waits for the journal
    EXPECT_TRUE(w.state().shell().toastText().isEmpty()) << w.state().shell().toastText().toStdString();
    // Back on the journal: the review of that file, with its counts.
    ASSERT_TRUE(tap(w.ui, "field.tab.trail"));
    ASSERT_NE(w.ui.waitFor("field.trail.importReview"), nullptr);
    for (const char* line : {"1 tracks", "2 segments", "3 points", "No time · duration is not calculated"})
        EXPECT_NE(w.withText(QString::fromUtf8(line)), nullptr) << line;
    ASSERT_TRUE(w.ui.waitUntilStill());
    w.tap(w.withText(::tr(Lang::en, K::importAction)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.state().document().trips().size() == 2; }, 5000));

    // An unreadable file picked before going to the compass: its toast shows there.
    gate = std::make_unique<ImportGate>();
    pickThroughTheImportMenu(w, "broken.gpx");
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->importBusy(); }, 1000));
    ASSERT_TRUE(tap(w.ui, "field.tab.home"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.find("field.dial") != nullptr; }, 1000));
    gate.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.text("toast.text") == ::tr(Lang::en, K::invalidGpx); }, 5000));
    EXPECT_EQ(w.state().shell().selectedTab(), MainTab::home);
    EXPECT_EQ(w.state().document().trips().size(), 2);
    w.ui.expectNoWarnings();
}

}  // namespace
