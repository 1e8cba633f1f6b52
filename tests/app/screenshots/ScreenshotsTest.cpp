// Every tab, every launch dialog and every onboarding page, rendered by the real app in both
// languages and across the themes. A case fails when the app does not exit cleanly, prints any QML
// warning, or did not show the identifiers, texts and background colour the case expects.
#include "../../support/IsolatedAppEnvironment.h"
#include "design/QSPalette.h"
#include "model/TextTable.h"

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A table of cases is built while the suite is registered, and one parameterised test turns each
// entry into a separate run of the app. The run gets its state through environment variables alone
// and leaves two files behind, a picture and a JSON list of the items on screen. Names, texts and
// positions are checked against the list, colours against the picture, and the item positions tell
// the test which pixels to read. Most entries are filled by position, so the order of the members
// here is part of every table row's meaning; a new member belongs at the end, with a default.
struct Case {
    // Serves as the test's name and as the picture's file name, so it must be unique in the table
    // and hold only letters, digits and underscores, as GoogleTest demands. Two equal names would
    // also write over the same picture.
    std::string name;
    // Environment variables for the app. They are set in list order after the language and the
    // theme, so a later pair with the same name replaces an earlier one.
    QList<std::pair<QString, QString>> switches;
    Lang lang;
    // One of the names in themes. It is handed to the app as it stands and also picks the palette
    // for the colour checks, unless paperTheme is set.
    QString theme;
    QStringList present;         ///< objectNames that must show
    QStringList absent;          ///< objectNames that must not show
    // Compared with an item's whole text, so a longer text that merely contains the expected one
    // does not count.
    QList<K> texts;              ///< texts (in the case's language) that must show
    QStringList literals;        ///< texts that are the same in both languages
    bool scrim = false;          ///< a dialog's scrim darkens the whole window
    bool tilesWrap = false;      ///< the home screen's environment tiles take more than one row
    QString paperTheme = {};     ///< the theme whose paper shows, when the page changes the theme
    // Holds the index of the segment as text, "0" to "2"; when it is empty the theme row is not
    // probed at all.
    QString selectedTheme = {};  ///< the settings page: the segment the theme row selects
    /// Pixels that must have a colour (±2 per channel): an item's objectName and a point in it.
    QList<std::tuple<QString, QPointF, QColor>> probes = {};
};

// GoogleTest finds this by its name and signature and uses it to show the parameter in its
// messages; without it a failure would print the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

QString langText(Lang lang) { return lang == Lang::en ? "en" : "zh"; }

// The order matters. The position of a name is the number of its segment on the settings page
// (system 0, light 1, dark 2), and red stands last because that page has no segment for it, which
// lets an index taken modulo 3 skip it.
const QStringList themes{"system", "light", "dark", "red"};
const QStringList tabs{"places", "home", "trail"};

// Each language gives 12 tab cases (3 tabs in 4 themes) and 41 others, 53 in all, so the table has
// 106 entries. The test adds the language and theme variables itself, so the switches here only
// describe the state to show.
QList<Case> allCases()
{
    QList<Case> cases;
    // Deals out themes to the groups that do not run in every theme. It is not reset for the
    // second language: after 41 steps it stands at 41, and 41 % 4 is 1, so the about dialog is
    // rendered in system for Chinese and in light for English. Adding or removing a row shifts the
    // themes, and with them the test names, of the rows after it.
    int cycle = 0;
    for (Lang lang : {Lang::zh, Lang::en}) {
        // Each tab in every theme.
        for (const QString& tab : tabs)
            for (const QString& theme : themes) {
                // The name comes out as, for example, tab_places_system_zh. What is listed here
                // holds for all three tabs; the branches below add what tells one tab from
                // another.
                Case c{QStringLiteral("tab_%1_%2_%3").arg(tab, theme, langText(lang)).toStdString(),
                       {{"QS_RESET", "1"}, {"QS_TAB", tab}},
                       lang,
                       theme,
                       {"field.topbar.settings"},
                       {"welcome"},
                       {K::navPlaces, K::navCompass, K::navTrailDevice},
                       {}};
                if (tab == "places") {
                    c.present << "field.places.add";
                    c.texts << K::placesTitle;
                } else if (tab == "home") {
                    c.present << "field.home.save";
                    c.texts << K::homeTitle;
                } else {
                    c.absent << "field.trail.import";  // no trips after a reset
                    c.texts << K::trailTitleDevice;
                }
                cases << c;
            }
        // The launch dialogs, over seeded places and trips.
        const struct {
            const char* value;
            // May be empty. The texts and the darkened corner are then what shows that the dialog
            // opened.
            QStringList present;
            QList<K> texts;
        } dialogs[] = {
            {"about", {"about.dialog"}, {K::aboutPreviewTitle, K::close}},
            {"recordingNeedsFix", {"location.help.dialog", "recording.retry"}, {K::fieldRecordingNeedsFixTitle, K::close}},
            {"saveNeedsFix", {"location.help.dialog", "recording.retry"}, {K::fieldSaveNeedsFixTitle, K::close}},
            {"savePlace", {}, {K::addPlaceTitle}},
            {"renamePlace", {}, {K::renamePlaceTitle, K::renameAction}},
            {"deleteTrip", {}, {K::deleteTripTitle, K::deleteTripAction}},
        };
        for (const auto& d : dialogs) {
            // The theme is taken and the counter moved in one step, so four rows in succession get
            // four different themes.
            const QString theme = themes[cycle++ % themes.size()];
            // The closing true lands on scrim, which is why the empty list of literals before it
            // has to be written out.
            cases << Case{QStringLiteral("dialog_%1_%2_%3").arg(d.value, theme, langText(lang)).toStdString(),
                          {{"QS_RESET", "1"}, {"QS_SEED", "mixed"}, {"QS_DIALOG", d.value}},
                          lang,
                          theme,
                          d.present,
                          {"welcome"},
                          d.texts,
                          {},
                          true};
        }
        // The compass home screen in its states: sample, no fix, denied, no location provider, and
        // sample at a large text size (the tiles wrap).
        const QStringList homeAlways{"field.dial", "field.dial.readout", "field.home.environmentTiles",
                                     "field.home.copyCoordinates"};
        // The rows list only what differs between the states; homeAlways and the welcome check are
        // joined on when the case is made. The variables for the language and theme do not belong
        // here.
        const struct {
            const char* name;
            QList<std::pair<QString, QString>> switches;
            QStringList present, absent;
            QList<K> texts;
            QStringList literals;
            bool wrap;
        } homes[] = {
            {"sample", {{"QS_RESET", "1"}, {"QS_SEED", "1"}, {"QS_TAB", "home"}}, {}, {"field.home.locationWaiting", "field.source.live"}, {K::fieldEnvironmentTitle, K::elevation, K::pressure, K::sunset, K::coordinates}, {"254", "WSW", "1,842 m", "812.6 hPa", "19:54", "46.49700° N · 9.84100° E"}, false},
            {"nofix", {{"QS_RESET", "1"}, {"QS_TAB", "home"}}, {"field.home.locationWaiting", "field.home.allowLocation"}, {"field.source.live"},
             // The button's label follows what the platform says of the permission.
             {K::fieldLocationWaitingTitle, K::fieldLocationWaitingBody, K::fieldNoFixBadge},
             {},
             false},
            {"denied", {{"QS_RESET", "1"}, {"QS_TAB", "home"}, {"QS_LOCATION", "denied"}}, {"field.home.locationWaiting", "field.home.allowLocation"}, {"field.source.live"}, {K::fieldLocationWaitingTitle, K::fieldOpenSystemSettings}, {}, false},
            {"noprovider", {{"QS_RESET", "1"}, {"QS_TAB", "home"}, {"QS_NOLOCATION", "1"}}, {"field.home.locationWaiting", "field.home.allowLocation"}, {"field.source.live"}, {K::fieldLocationWaitingTitle, K::fieldLocationAllow}, {}, false},
            {"largetext", {{"QS_RESET", "1"}, {"QS_SEED", "1"}, {"QS_TAB", "home"}, {"FELLMARK_TEXT_SCALE", "2"}}, {}, {"field.home.locationWaiting"}, {K::elevation, K::sunset}, {"254"}, true},
        };
        for (const auto& h : homes) {
            const QString theme = themes[cycle++ % themes.size()];
            // Every state, even one without a position, must still show the dial, its readout, the
            // tiles and the copy button, so those names are put in front of the row's own.
            Case c{QStringLiteral("home_%1_%2_%3").arg(h.name, theme, langText(lang)).toStdString(),
                   h.switches, lang, theme, homeAlways + h.present, h.absent + QStringList{"welcome"},
                   h.texts, h.literals};
            // Set by name because scrim comes before it in the struct, and passing it by position
            // would mean spelling out scrim as well.
            c.tilesWrap = h.wrap;
            cases << c;
        }
        // The trail screen: empty, first launch with the starter trips, the seeded scenarios, and
        // the empty state without recording.
        const struct {
            const char* name;
            QList<std::pair<QString, QString>> switches;
            QStringList present, absent;
            QList<K> texts;
        } trails[] = {
            {"empty", {{"QS_RESET", "1"}, {"QS_TAB", "trail"}}, {"field.trail.empty", "field.trail.record"}, {"field.trip.latest", "field.trail.tripcount"}, {K::fieldEmptyTrailTitle, K::recordTripAction, K::importGpx}},
            // (The starter trips without the onboarding that a first launch opens over them.)
            {"starter", {{"QS_RESET", "1"}, {"QS_STARTER", "1"}, {"QS_TAB", "trail"}}, {"field.trip.latest", "field.trail.tripcount"}, {"field.trail.empty"}, {K::fieldRecentTrip, K::fieldOlderTrips, K::starterTripNotCounted, K::fieldTripCount}},
            {"mixed", {{"QS_RESET", "1"}, {"QS_TAB", "trail"}, {"QS_SEED", "mixed"}}, {"field.trip.latest", "field.trail.tripcount", "field.trip.row.seed-mixed-sample"}, {"field.trail.empty"}, {K::fieldRecentTrip, K::fieldOlderTrips, K::fieldTotalDistance, K::fieldStatDuration}},
            {"scroll", {{"QS_RESET", "1"}, {"QS_TAB", "trail"}, {"QS_SEED", "scroll"}}, {"field.trip.latest", "field.trip.row.seed-scroll-trip-2"}, {"field.trail.empty"}, {K::fieldOlderTrips, K::fieldStatDistance}},
            {"single", {{"QS_RESET", "1"}, {"QS_TAB", "trail"}, {"QS_SEED", "single"}}, {"field.trip.latest"}, {"field.trail.empty", "field.trail.older"}, {K::fieldRecentTrip, K::fieldStatAscent}},
            {"norecord", {{"QS_RESET", "1"}, {"QS_TAB", "trail"}, {"QS_NORECORD", "1"}}, {"field.trail.empty"}, {"field.trail.record"}, {K::importGpx}},
            // The recording controls: a sample walk's two buttons (no identifiers), and no record
            // row under QS_NORECORD.
            {"samplewalk", {{"QS_RESET", "1"}, {"QS_TAB", "trail"}, {"QS_SEED", "active"}}, {"field.trip.latest"}, {"field.trail.record", "field.trail.pause", "field.trail.finish"}, {K::addNext, K::finishWalk}},
            {"norecord_mixed", {{"QS_RESET", "1"}, {"QS_TAB", "trail"}, {"QS_NORECORD", "1"}, {"QS_SEED", "mixed"}}, {"field.trip.latest"}, {"field.trail.record", "field.trail.empty"}, {K::fieldRecentTrip}},
        };
        for (const auto& t : trails) {
            const QString theme = themes[cycle++ % themes.size()];
            // The row's name is prefixed with its group, so that names such as scroll or empty can
            // be used again by the places group without two tests sharing a name.
            cases << Case{QStringLiteral("trail_%1_%2_%3").arg(t.name, theme, langText(lang)).toStdString(),
                          t.switches,
                          lang,
                          theme,
                          t.present,
                          t.absent,
                          t.texts,
                          {}};
        }
        // The settings page: in two themes, a stored red that the page turns into dark (Night
        // selected), and at an accessibility text size.
        const QList<K> settingsTexts{K::settingsTitle, K::appearanceTitle, K::colorTheme, K::themeSystem, K::themeLight,
                                     K::themeDark, K::northTrueShort, K::unitsMetricShort, K::fieldSampleDataTitle,
                                     K::resetPreview, K::reset, K::aboutPreviewLink, K::usingPreview};
        // These labels are not looked up in the text table, so the same spelling is required in
        // the Chinese and the English run. Both language names must show whichever language is
        // active.
        const QStringList settingsLiterals{"中文", "English", "DD", "DDM", "DMS", "hPa", "inHg", "mmHg"};
        const QStringList settingsRows{"field.settings.theme", "field.settings.language", "field.settings.north",
                                       "field.settings.units", "field.settings.coords", "field.settings.pressure",
                                       "field.settings.sampleData", "field.settings.reset", "backButton", "page.settings"};
        const struct {
            const char* name;
            QList<std::pair<QString, QString>> extra;
            // paperTheme and selected stay empty when the page keeps the theme it was given. Only
            // the stored red needs them, since the page then shows dark paper and selects segment
            // 2.
            QString theme, paperTheme, selected;
        } settingsCases[] = {
            {"settings", {}, themes[cycle % themes.size()] == "red" ? "light" : themes[cycle % themes.size()], {}, {}},
            {"settings", {}, "red", "dark", "2"},
            {"settings_textscale", {{"FELLMARK_TEXT_SCALE", "1.8"}}, themes[(cycle + 1) % 3], {}, {}},
        };
        for (const auto& sc : settingsCases) {
            // The themes were settled when the table was built, before this loop, so the step does
            // not alter these three cases. It only moves the rotation on for the groups that
            // follow.
            ++cycle;
            Case c{QStringLiteral("%1_%2_%3").arg(sc.name, sc.theme, langText(lang)).toStdString(),
                   {{"QS_RESET", "1"}, {"QS_PUSH", "settings"}},
                   lang,
                   sc.theme,
                   settingsRows,
                   {"welcome", "field.topbar.settings", "field.settings.resetConfirm.action"},
                   settingsTexts,
                   settingsLiterals};
            c.switches << sc.extra;
            c.paperTheme = sc.paperTheme;
            // With no explicit segment the theme's own index is used, so light becomes "1". The
            // red row must name its segment, because red's index 3 matches none of the three.
            c.selectedTheme = sc.selected.isEmpty() ? QStringLiteral("%1").arg(themes.indexOf(sc.theme)) : sc.selected;
            cases << c;
        }
        // The static text pages.
        const struct {
            // One word does three jobs: it begins the test name, is the value of QS_PUSH, and
            // completes the page's identifier, so help expects an item called page.help.
            const char* push;
            QList<K> texts;
        } legalPages[] = {
            {"help", {K::helpTitle, K::helpSubtitle, K::tryInstruments, K::helpInstruments}},
            {"privacy", {K::privacyTitle, K::privacySubtitleDevice, K::storedWhat, K::storedWhatCopyDevice}},
            {"terms", {K::termsTitle, K::termsSubtitle, K::prototypeTerms, K::prototypeTermsCopyDevice}},
        };
        for (const auto& l : legalPages) {
            const QString theme = themes[cycle++ % themes.size()];
            cases << Case{QStringLiteral("%1_%2_%3").arg(l.push, theme, langText(lang)).toStdString(),
                          {{"QS_RESET", "1"}, {"QS_PUSH", l.push}},
                          lang,
                          theme,
                          {QStringLiteral("page.%1").arg(l.push), "backButton", "legal.subtitle"},
                          {"welcome", "field.topbar.settings"},
                          l.texts,
                          {}};
        }
        // The places tab: empty, the sample with a target, standing on the target, a long list,
        // trips without places (heading and source line only), the home screen's no-target row,
        // and large text.
        const struct {
            // The prefix added later is places for every row, including homenotarget, which opens
            // the home tab to look at the same missing target from there.
            const char* name;
            QList<std::pair<QString, QString>> switches;
            QStringList present, absent;
            QList<K> texts;
        } places[] = {
            {"empty", {{"QS_RESET", "1"}, {"QS_TAB", "places"}}, {"field.places.savePlace"}, {"field.places.openCompass"}, {K::placesTitle, K::fieldEmptyPlacesTitle, K::savePlace}},
            {"target", {{"QS_RESET", "1"}, {"QS_TAB", "places"}, {"QS_SEED", "1"}}, {"field.places.openCompass", "field.places.clearTarget"}, {"field.places.savePlace"}, {K::currentTarget, K::clearTarget, K::fieldOtherPlaces}},
            {"samepoint", {{"QS_RESET", "1"}, {"QS_TAB", "places"}, {"QS_SEED", "samepoint"}}, {"field.places.openCompass"}, {"field.places.savePlace"}, {K::fieldAtPosition}},
            {"scroll", {{"QS_RESET", "1"}, {"QS_TAB", "places"}, {"QS_SEED", "scroll"}}, {"field.places.list", "field.places.openCompass"}, {"field.places.savePlace"}, {K::fieldOtherPlaces}},
            {"tripsonly", {{"QS_RESET", "1"}, {"QS_TAB", "places"}, {"QS_SEED", "tripsonly"}}, {}, {"field.places.savePlace", "field.places.openCompass"}, {K::placesTitle}},
            {"homenotarget", {{"QS_RESET", "1"}, {"QS_TAB", "home"}, {"QS_SEED", "tripsonly"}}, {"field.home.chooseTarget"}, {"field.home.switchTarget"}, {K::targetNone}},
            {"largetext", {{"QS_RESET", "1"}, {"QS_TAB", "places"}, {"QS_SEED", "1"}, {"FELLMARK_TEXT_SCALE", "2"}}, {"field.places.openCompass"}, {"field.places.savePlace"}, {K::currentTarget}},
        };
        for (const auto& p : places) {
            const QString theme = themes[cycle++ % themes.size()];
            cases << Case{QStringLiteral("places_%1_%2_%3").arg(p.name, theme, langText(lang)).toStdString(),
                          p.switches,
                          lang,
                          theme,
                          p.present,
                          p.absent + QStringList{"welcome"},
                          p.texts,
                          {}};
        }
        // The trip pages: a recorded trip, the unsaved preview, the running sample walk, the starter
        // trip whose export is disabled, and the share page of a stored trip and of the preview.
        const QStringList shareNames{"page.tripShare", "field.share.preview", "field.share.save",
                                     "field.share.style.dusk", "field.share.style.dawn", "field.share.hideStats",
                                     "field.share.hideBrand", "field.share.hideEndpoints", "field.share.summary"};
        const struct {
            // QS_RESET is left out of these rows because the loop puts it in front of each row's
            // switches.
            const char* name;
            QList<std::pair<QString, QString>> switches;
            QStringList present, absent;
            QList<K> texts;
        } tripPages[] = {
            {"tripDetail", {{"QS_SEED", "mixed"}, {"QS_PUSH", "tripDetail"}}, {"page.tripDetail", "field.detail.cover", "field.detail.route", "field.detail.points", "field.detail.createCard"}, {"field.preview.note"}, {K::fieldStatDistance, K::fieldStatAscent, K::createTripCard, K::fieldRouteNote}},
            {"tripDetail_preview", {{"QS_PUSH", "sampleTrip"}}, {"page.tripDetail", "field.preview.note", "field.preview.keep", "field.detail.exportNote"}, {}, {K::fieldPreviewBanner, K::fieldKeepPreview, K::recordedExportOnly}},
            {"tripDetail_active", {{"QS_SEED", "active"}, {"QS_PUSH", "tripDetail"}}, {"page.tripDetail", "field.detail.addPoint", "field.detail.finishWalk"}, {"field.detail.toggle"}, {K::addNext, K::finishWalk}},
            {"tripDetail_starter", {{"QS_STARTER", "1"}, {"QS_PUSH", "tripDetail"}}, {"page.tripDetail", "field.detail.export", "field.detail.exportNote"}, {}, {K::recordedExportOnly}},
            {"tripShare", {{"QS_SEED", "mixed"}, {"QS_PUSH", "tripShare"}}, shareNames, {"field.share.sheet"}, {K::fieldShareSubtitle, K::fieldSaveImage, K::fieldShareHideStatsHint}},
            {"tripShare_preview", {{"QS_SEED", "preview"}, {"QS_PUSH", "tripShare"}}, shareNames, {}, {K::fieldShareSubtitlePreview}},
        };
        for (const auto& t : tripPages) {
            const QString theme = themes[cycle++ % themes.size()];
            Case c{QStringLiteral("%1_%2_%3").arg(t.name, theme, langText(lang)).toStdString(),
                   {{"QS_RESET", "1"}},
                   lang,
                   theme,
                   t.present,
                   t.absent,
                   t.texts,
                   {}};
            // Appended after the reset pair, so the environment receives both; the order between
            // them matters only if a row names QS_RESET itself, in which case the row wins.
            c.switches << t.switches;
            c.absent << "welcome";
            // The card's own colours in every theme: its dusk background inside the padding.
            if (c.present.contains("field.share.preview"))
                c.probes << std::tuple{QStringLiteral("field.share.preview"), QPointF(175, 8), QColor("#211A16")};
            // Both share rows use shareNames and so get the colour probe, whatever theme they were
            // dealt; the detail rows have no card preview and get none.
            cases << c;
        }
        // The onboarding pages; the back button shows from the second page on.
        const K titles[] = {K::welcomePlaceTitle, K::welcomeCompassTitle, K::welcomeTrailTitle};
        const K copies[] = {K::welcomePlaceCopy, K::welcomeCompassCopy, K::welcomeTrailCopy};
        const K continues[] = {K::welcomeStepSave, K::welcomeStepTarget, K::welcomeStepGo};
        // Counts from 0 for the arrays, while the app's switch and the test name count from 1:
        // index 0 becomes QS_WELCOME_PAGE=1 and a name beginning welcome_1.
        for (int page = 0; page < 3; ++page) {
            const QString theme = themes[cycle++ % themes.size()];
            // The number needs an arg call of its own, which fills %1; the second call then fills
            // the two lowest markers left, %2 with the theme and %3 with the language.
            Case c{QStringLiteral("welcome_%1_%2_%3").arg(page + 1).arg(theme, langText(lang)).toStdString(),
                   {{"QS_WELCOME", ""}, {"QS_WELCOME_PAGE", QString::number(page + 1)}},
                   lang,
                   theme,
                   {"welcome", "welcome.skip", "welcome.continue", "welcome.page.1", "welcome.page.2", "welcome.page.3"},
                   {},
                   {titles[page], copies[page], continues[page], K::welcomeSkip},
                   {"FELLMARK"}};
            (page == 0 ? c.absent : c.present) << "welcome.back";
            cases << c;
        }
    }
    return cases;
}

// The pictures go to the build folder and not to the temporary home, so they are still there to
// look at after the tests. Making a folder that already exists counts as success, so each case can
// call this.
QString outputDir()
{
    const QString dir = QStringLiteral(FELLMARK_BINARY_DIR "/screenshots");
    QDir().mkpath(dir);
    return dir;
}

const QSPalette& paletteOf(const QString& theme)
{
    // The offscreen platform's own palette is light, so "system" is light here.
    if (theme == "dark")
        return QSPalette::dark();
    if (theme == "red")
        return QSPalette::red();
    // Whatever is neither dark nor red ends up here, including an unknown name.
    return QSPalette::light();
}

// The fixture holds no state. Each case makes its own home folder and process, so cases do not
// depend on the order they run in.
class Screenshots : public testing::TestWithParam<Case> {};

}  // namespace

// Checks go from the process to the picture to the items, since the later ones mean nothing if the
// earlier ones fail. ASSERT is used where the test cannot go on, such as an unreadable picture,
// and EXPECT elsewhere, so that one run reports all the missing names and wrong colours together.
TEST_P(Screenshots, RendersWithoutWarningsAndShowsWhatItShould)
{
    const Case& c = GetParam();
    const QString png = outputDir() + "/" + QString::fromStdString(c.name) + ".png";
    const QString json = png + ".json";
    // The output folder outlives a run. Without these removals, files left by an earlier run could
    // satisfy the checks below when the app wrote nothing this time.
    QFile::remove(png);
    QFile::remove(json);

    // Declared before the process so that it is destroyed after it: if the test returns early,
    // QProcess first kills the app, and only then is the folder under it removed.
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcessEnvironment env = isolatedAppEnvironment(home.path());
    env.insert("FELLMARK_SCREENSHOT", png);
    env.insert("FELLMARK_SCREENSHOT_ITEMS", json);
    env.insert("QS_LANG", langText(c.lang));
    env.insert("QS_THEME", c.theme);
    // Comes last on purpose, so a case can replace any variable set above, the theme and language
    // included.
    for (const auto& [name, value] : c.switches)
        env.insert(name, value);

    QProcess app;
    app.setProcessEnvironment(env);
    app.start(QStringLiteral(FELLMARK_BINARY_DIR "/src/app/fellmark"), {});
    // Kept apart from the wait below so that a binary that is missing or cannot be run is reported
    // as such, with the system's reason, and not as an app that did not quit.
    ASSERT_TRUE(app.waitForStarted(10000)) << app.errorString().toStdString();
    // The app has to end by itself within 60 seconds. QProcess keeps reading its output while
    // waiting, so a long list of messages cannot fill the pipe and block it.
    ASSERT_TRUE(app.waitForFinished(60000)) << "the app did not quit";
    const QString errors = QString::fromUtf8(app.readAllStandardError());
    // Checked before the exit code, because after a crash the code has no meaning.
    ASSERT_EQ(app.exitStatus(), QProcess::NormalExit) << errors.toStdString();
    ASSERT_EQ(app.exitCode(), 0) << errors.toStdString();

    // Static, so the pattern is compiled once for all cases. The first part wants a line number
    // after the file name: "Main.qml:12:5: ..." matches, while a message that only mentions
    // Main.qml does not.
    static const QRegularExpression qmlWarning(
        QStringLiteral(R"(\.qml(:\d+)+|qt\.qml|Binding loop|ReferenceError|TypeError|is not a type|failed to load)"),
        QRegularExpression::CaseInsensitiveOption);
    // Tested line by line so that each failure quotes just the offending line, and several
    // warnings are all reported.
    for (const QString& line : errors.split('\n'))
        EXPECT_FALSE(qmlWarning.match(line).hasMatch()) << "QML warning: " << line.toStdString();

    const QImage image(png);
    ASSERT_FALSE(image.isNull()) << png.toStdString();
    // The fixed size also backs the probes further down, which use item coordinates directly as
    // pixel positions. That works only while one unit of the scene is one pixel of the picture.
    EXPECT_EQ(image.size(), QSize(393, 852));
    // The bar behind the top-left corner is paper in every screen shown here, darkened by the
    // scrim while a dialog shows.
    const QColor corner = image.pixelColor(4, 4);
    const QColor paper = paletteOf(c.paperTheme.isEmpty() ? c.theme : c.paperTheme).paper;
    // The differences of the three channels are added up. Off by 2 in each gives 6 and still
    // counts as paper; a single channel off by 7 does not.
    const int difference = std::abs(corner.red() - paper.red()) + std::abs(corner.green() - paper.green())
                           + std::abs(corner.blue() - paper.blue());
    // Being darker is not enough: the total must also exceed the tolerance used for plain paper,
    // so a rounding difference cannot pass for a scrim.
    if (c.scrim) {
        EXPECT_LT(corner.lightness(), paper.lightness()) << corner.name().toStdString() << " over " << paper.name().toStdString();
        EXPECT_GT(difference, 6);
    } else {
        EXPECT_LE(difference, 6) << corner.name().toStdString() << " instead of " << paper.name().toStdString();
    }

    QFile file(json);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Broken JSON gives an empty array here and no error of its own; it shows up below as every
    // expected text missing.
    const QJsonArray items = QJsonDocument::fromJson(file.readAll()).object().value("items").toArray();
    // Only whether a name or text occurs is kept, not how often or on which item. Items without a
    // name add an empty string, which no expectation asks for.
    QSet<QString> names, texts;
    QHash<QString, double> tops;
    for (const QJsonValue& item : items) {
        names << item["objectName"].toString();
        texts << item["text"].toString();
        // If several items share a name, the last one's position is kept.
        tops.insert(item["objectName"].toString(), item["y"].toDouble());
    }
    // Tiles in one row share the same top, so the strict comparison fails for 300 and 300 but
    // passes once the sunset tile has dropped to, say, 390.
    if (c.tilesWrap) {
        EXPECT_GT(tops.value("field.home.sunsetTile"), tops.value("field.home.elevationTile"));
    }
    for (const QString& name : c.present)
        EXPECT_TRUE(names.contains(name)) << "missing " << name.toStdString();
    for (const QString& name : c.absent)
        EXPECT_FALSE(names.contains(name)) << "unexpected " << name.toStdString();
    // Looked up in the case's own language, so a Chinese run that shows the English text fails.
    for (K key : c.texts)
        EXPECT_TRUE(texts.contains(::tr(c.lang, key))) << "missing text " << ::tr(c.lang, key).toStdString();
    for (const QString& literal : c.literals)
        EXPECT_TRUE(texts.contains(literal)) << "missing text " << literal.toStdString();

    for (const auto& [name, at, expected] : c.probes) {
        // Without this flag an absent item would leave the loop with nothing checked and the probe
        // would pass unnoticed.
        bool found = false;
        for (const QJsonValue& item : items) {
            if (item["objectName"].toString() != name)
                continue;
            found = true;
            // The offset counts from the item's top-left corner and the sum is rounded to a whole
            // pixel: an item at (24, 100) with the offset (175, 8) is read at (199, 108).
            const QColor probe = image.pixelColor(
                QPointF(item["x"].toDouble() + at.x(), item["y"].toDouble() + at.y()).toPoint());
            // The largest single channel counts here, not the sum used for the corner: 2, 2 and 2
            // pass, while 3, 0 and 0 fail.
            const int off = std::max({std::abs(probe.red() - expected.red()), std::abs(probe.green() - expected.green()),
                                      std::abs(probe.blue() - expected.blue())});
            EXPECT_LE(off, 2) << name.toStdString() << ": " << probe.name().toStdString();
        }
        EXPECT_TRUE(found) << "no item " << name.toStdString() << " to probe";
    }

    // The settings page's theme row: the selected segment is raised off the soft track, the
    // others are the track itself. Probed on the segment's middle column 3 px below its top,
    // clear of the label.
    if (!c.selectedTheme.isEmpty()) {
        // Starts as an empty rectangle, which contains nothing, so segments are collected only
        // after the row itself has been met. This relies on the list naming the row before its
        // segments.
        QRectF row;
        QList<std::pair<QString, QRectF>> segments;
        for (const QJsonValue& item : items) {
            // The box decides which segments belong to the theme row, because the name alone does
            // not say which row a segment sits in.
            const QRectF box(item["x"].toDouble(), item["y"].toDouble(), item["width"].toDouble(), item["height"].toDouble());
            const QString name = item["objectName"].toString();
            if (name == "field.settings.theme")
                row = box;
            else if (name.startsWith("segment") && row.contains(box))
                segments << std::pair{name, box};
        }
        // Stops the test here, since with a segment missing or one too many the loop below could
        // pass without having looked at the right three.
        ASSERT_EQ(segments.size(), 3) << "the theme row offers system, light and dark";
        // Follows the theme the page ends up in, as the paper check does: for a stored red the
        // track is compared with the dark palette.
        const QColor soft = paletteOf(c.paperTheme.isEmpty() ? c.theme : c.paperTheme).bgSoft;
        for (const auto& [name, box] : segments) {
            const QColor probe = image.pixelColor(QPointF(box.center().x(), box.top() + 3).toPoint());
            const int off = std::abs(probe.red() - soft.red()) + std::abs(probe.green() - soft.green())
                            + std::abs(probe.blue() - soft.blue());
            // The names carry the index, so "2" selects segment2. The other two must match the
            // track within the same total of 6, which also catches a second segment being raised.
            if (name == "segment" + c.selectedTheme)
                EXPECT_GT(off, 6) << name.toStdString() << " is selected: " << probe.name().toStdString();
            else
                EXPECT_LE(off, 6) << name.toStdString() << ": " << probe.name().toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(App, Screenshots, testing::ValuesIn(allCases()),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });
