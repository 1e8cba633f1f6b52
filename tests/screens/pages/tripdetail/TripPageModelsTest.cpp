// The trip detail and share page models: they follow AppState, keep their own choices and
// sheet file, and notify only on real changes.
#include "../../../state/trips/TripsFixture.h"
#include "AttachParts.h"

#include "screens/pages/FieldTripDetailViewModel.h"
#include "screens/pages/FieldTripShareViewModel.h"
#include "screens/pages/ShareSheetModel.h"
#include "services/GPXImport.h"
#include "state/MainTab.h"
#include "state/Route.h"

#include <QImage>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// These tests attach the page models straight to an app state built by a fixture, with no window,
// and read what they show from content maps, cards, signal spies and shell state. Trips a test
// needs from the start go into the fixture's document before make(). After that, changes go
// through the state's document or shell, and the models must have followed by the next line; only
// the closing of pages waits for the event loop. walk gives the common trip: finished, recorded,
// named Ridge, one segment of two points an hour apart.
QSTrip walk(const char* id)
{
    QSTrip t = tripOf(id, "recorded", QSTripStatus::finished,
                      {{QSTripPoint{46.50, 9.80, 1800, QStringLiteral("2024-03-05T08:00:00Z")},
                        QSTripPoint{46.51, 9.81, 1850, QStringLiteral("2024-03-05T09:00:00Z")}}});
    t.name = QStringLiteral("Ridge");
    return t;
}

}  // namespace

TEST(TripDetailModel, FollowsTheStateAndKeepsTheSheetFile)
{
    // This test sets no share directory, and test mode keeps QStandardPaths' writable folders
    // apart from the user's own.
    QStandardPaths::setTestModeEnabled(true);
    TripsFixture f;
    f.document.trips = {walk("a")};
    auto state = f.make();
    FieldTripDetailViewModel model;
    // The id is set before the state is attached here, and after it for the share model below;
    // both orders must work.
    model.setTripId(QStringLiteral("a"));
    attachParts(model, state.get());
    EXPECT_EQ(model.contentMap().value("title").toString(), "Ridge");
    EXPECT_EQ(model.contentMap().value("pill").toString(), "Recorded");
    EXPECT_EQ(model.route().pointCount(), 2);

    QSignalSpy sheet(&model, &FieldTripDetailViewModel::shareFileChanged);
    model.shareGPX();
    ASSERT_FALSE(model.shareFilePath().isEmpty());
    const QString first = model.shareFilePath();
    model.closeShare();
    EXPECT_TRUE(model.shareFilePath().isEmpty());
    model.shareGPX();  // the same file, and the sheet opens again
    EXPECT_EQ(model.shareFilePath(), first);
    // Three changes: the path is set, cleared by closeShare, then set again. The last one counts
    // although the file is the same, because the path was empty in between.
    EXPECT_EQ(sheet.count(), 3);

    state->document().updatePrefs([](QSPreferences& p) { p.language = Lang::zh; });
    EXPECT_EQ(model.contentMap().value("pill").toString(), QString::fromUtf8("已记录"));

    // A change of this one trip in place (a rename, like a recorded fix) reaches the page too,
    // and so does it reach the share page of the same trip.
    FieldTripShareViewModel share;
    attachParts(share, state.get());
    share.setTripId(QStringLiteral("a"));
    state->document().renameTrip(state->document().trips().first(), QStringLiteral("Col"));
    EXPECT_EQ(model.contentMap().value("title").toString(), "Col");
    EXPECT_EQ(share.card().title, "Col");

    // The model keeps its id when the trip goes, so the map has to answer for a missing trip:
    // exists is false and the title becomes the untitled text, in Chinese since the switch above.
    state->document().deleteTrip(state->document().trips().first());
    EXPECT_FALSE(model.contentMap().value("exists").toBool());
    EXPECT_EQ(model.contentMap().value("title").toString(), QString::fromUtf8("未命名行程"));
}

TEST(TripShareModel, ChoicesStartAtDuskOffAndOnlyRealChangesNotify)
{
    TripsFixture f;
    f.document.trips = {walk("a")};
    auto state = f.make();
    FieldTripShareViewModel model;
    attachParts(model, state.get());
    model.setTripId(QStringLiteral("a"));
    EXPECT_EQ(model.styleName(), "dusk");
    EXPECT_FALSE(model.hideStats() || model.hideBrand() || model.hideEndpoints());

    // The spies start after attaching and setting the trip, so signals from that setup are not
    // counted.
    QSignalSpy choices(&model, &FieldTripShareViewModel::choicesChanged);
    QSignalSpy content(&model, &FieldTripShareViewModel::contentChanged);
    model.setStyleName(QStringLiteral("dusk"));  // re-tapping the selected pill
    model.setHideStats(false);
    // A name that is no style is dropped: it neither changes the choice nor notifies.
    model.setStyleName(QStringLiteral("sepia"));
    EXPECT_EQ(choices.count(), 0);
    EXPECT_EQ(content.count(), 0);

    model.setStyleName(QStringLiteral("dawn"));
    model.setHideStats(true);
    model.setHideBrand(true);
    model.setHideEndpoints(true);
    // Four setters, each given a new value, make four signals.
    EXPECT_EQ(choices.count(), 4);
    EXPECT_EQ(model.card().style, FieldShareStyle::dawn);
    // The card turns two of the choices round: hideStats true becomes showsMetrics false, and
    // hideBrand true becomes showsBrand false. hideEndpoints passes through as it is.
    EXPECT_FALSE(model.card().showsMetrics);
    EXPECT_FALSE(model.card().showsBrand);
    EXPECT_TRUE(model.card().hideEndpoints);

    // The PNG follows the same choices as the preview.
    QTemporaryDir dir;
    model.setShareDirectory(dir.path());
    model.renderAndShare();
    ASSERT_FALSE(model.shareFilePath().isEmpty());
    // 1050 by 786 is three times 350 by 262, and 262 is the preview height the page test expects
    // with stats and brand hidden. With either of them shown the picture would be taller.
    EXPECT_EQ(QImage(model.shareFilePath()).size(), QSize(1050, 786));
    model.closeShare();
    EXPECT_TRUE(model.shareFilePath().isEmpty());

    state->document().deleteTrip(state->document().trips().first());
    EXPECT_FALSE(model.exists());
}

TEST(ShareSheetModel, ReplacingAsksFirstAndFailuresToast)
{
    TripsFixture f;
    auto state = f.make();
    QTemporaryDir dir;
    const QString source = dir.path() + QStringLiteral("/a.gpx");
    const QString target = dir.path() + QStringLiteral("/b.gpx");
    for (const QString& path : {source, target}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The two files differ in content, so the last read can tell a replaced target from an
        // untouched one. Each QFile closes at the end of its round, which puts the bytes on disk
        // before the sheet reads them.
        file.write(path == source ? "<gpx/>" : "old");
    }
    ShareSheetModel sheet;
    attachParts(sheet, state.get());
    sheet.setPath(source);
    EXPECT_EQ(sheet.fileName(), "a.gpx");
    EXPECT_EQ(sheet.saveNameFilters(), QStringList{"GPX (*.gpx)"});
    // The target exists, so saveCopy only remembers it in pendingReplace; the copy is made by
    // confirmReplace, and cancelReplace forgets the target.
    sheet.saveCopy(target);
    EXPECT_EQ(sheet.pendingReplace(), target);
    sheet.cancelReplace();
    EXPECT_TRUE(sheet.pendingReplace().isEmpty());
    EXPECT_FALSE(state->shell().toast().has_value());  // asking is no outcome yet
    // The same target as a file URL: saveCopy takes both a plain path and a URL.
    sheet.saveCopy(QUrl::fromLocalFile(target).toString());
    sheet.confirmReplace();
    EXPECT_TRUE(sheet.pendingReplace().isEmpty());
    EXPECT_EQ(state->shell().toast(), "Copy saved");
    QFile written(target);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), "<gpx/>");

    sheet.open();  // offscreen: no program takes it
    EXPECT_EQ(state->shell().toast(), "No program could open the file.");
    sheet.copy();
    EXPECT_EQ(state->shell().toast(), "Copied");
    // Nothing exists at this path, so there is no question to ask; the folder is missing too, so
    // the write fails and the failure replaces the "Copied" toast.
    sheet.saveCopy(dir.path() + QStringLiteral("/missing/dir/c.gpx"));
    EXPECT_EQ(state->shell().toast(), "The copy could not be saved. Try another place.");
}

TEST(TripDetailModel, ItsMenuRaisesTheDialogsAndItsPagesCloseOnEveryTabOnceTheTripIsGone)
{
    TripsFixture f;
    f.document.trips = {walk("a"), walk("b")};
    auto state = f.make();
    // Returns a pointer because a QObject can be neither copied nor moved. a and b are declared
    // after state, so they are destroyed before it.
    const auto page = [&](const char* id) {
        auto model = std::make_unique<FieldTripDetailViewModel>();
        model->setTripId(QString::fromLatin1(id));
        attachParts(*model, state.get());
        return model;
    };
    auto a = page("a");
    auto b = page("b");
    EXPECT_TRUE(a->contentMap().value("manageable").toBool());
    a->askRename();
    ASSERT_TRUE(state->shell().dialog());
    EXPECT_EQ(state->shell().dialog()->id(), "renameTrip-a");
    // The second request replaces the dialog that is still up; it need not be closed first.
    a->askDelete();
    EXPECT_EQ(state->shell().dialog()->id(), "deleteTrip-a");
    state->shell().setDialog(std::nullopt);

    // Trip a is open on the trail tab (with its share page over it) and on the places tab over
    // b's page; the compass tab shows the altitude page.
    state->shell().setPath(MainTab::trail, {Route::tripDetail("a"), Route::tripShare("a")});
    state->shell().setPath(MainTab::places, {Route::tripDetail("b"), Route::tripDetail("a")});
    state->shell().setPath(MainTab::home, {Route::altimeter()});
    state->document().renameTrip(state->document().trips().first(), QStringLiteral("Col"));
    // Pages close from the event loop, so the queue has to run before the path is checked; without
    // this the check would pass even if a rename did close them.
    QCoreApplication::processEvents();
    EXPECT_EQ(state->shell().path(MainTab::trail).size(), 2);  // a rename closes nothing

    state->document().deleteTrip(state->document().trips().first());
    EXPECT_EQ(state->shell().path(MainTab::trail).size(), 2);  // not inside the deletion itself
    // Now the closing runs. Trail held only pages of trip a and ends empty, places goes from b, a
    // to b, and the altitude page on home stays.
    QCoreApplication::processEvents();
    EXPECT_TRUE(state->shell().path(MainTab::trail).isEmpty());
    EXPECT_EQ(state->shell().path(MainTab::places), QList<Route>{Route::tripDetail("b")});
    EXPECT_EQ(state->shell().path(MainTab::home), QList<Route>{Route::altimeter()});
    EXPECT_FALSE(a->contentMap().value("exists").toBool());
    EXPECT_TRUE(b->contentMap().value("manageable").toBool());
}

TEST(TripDetailModel, ThePreviewHasNoMenuAndItsPageStaysWhenThePreviewEnds)
{
    TripsFixture f;
    auto state = f.make();
    state->document().startSamplePreview();
    const QString id = state->document().previewTrip()->id;
    FieldTripDetailViewModel model;
    model.setTripId(id);
    attachParts(model, state.get());
    ASSERT_TRUE(model.contentMap().value("exists").toBool());
    EXPECT_FALSE(model.contentMap().value("manageable").toBool());
    // A preview is not manageable, so both requests must end without a dialog.
    model.askRename();
    model.askDelete();
    EXPECT_FALSE(state->shell().dialog());

    // An import ends the preview: the page shows its missing state, as it always did.
    const QList<Route> path = state->shell().currentPath();
    // The test sets no path itself. An empty path here would make the comparison after the import
    // prove nothing.
    ASSERT_FALSE(path.isEmpty());
    state->document().applyImport(GPXImportBundle{{walk("w")}, {}, {}});
    QCoreApplication::processEvents();
    EXPECT_FALSE(model.contentMap().value("exists").toBool());
    EXPECT_EQ(state->shell().currentPath(), path);

    // Kept, it is a stored trip like any other.
    state->document().startSamplePreview();
    FieldTripDetailViewModel kept;
    kept.setTripId(state->document().previewTrip()->id);
    attachParts(kept, state.get());
    // The kept trip is found under the id the model already holds, so the model follows without a
    // new setTripId.
    state->document().keepPreviewTrip();
    EXPECT_TRUE(kept.contentMap().value("manageable").toBool());
}
