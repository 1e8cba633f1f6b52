// The settings page's model without a window: the rows with their options and shown values in
// both languages, the write rule and its one save, the demo-readings switch, the reset and its
// confirmation, the links, the red-theme fix and the accessibility layout switch.
#include "StateFixture.h"
#include "AttachParts.h"

#include "model/TextTable.h"
#include "screens/pages/FieldSettingsViewModel.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// Keeps the announced texts in order, so a test can check the exact wording and also that nothing
// was said.
class RecordingAnnouncer : public Announcer {
public:
    void announce(const QString& text) override { texts << text; }
    QStringList texts;
};

/// The page model over a stored document in Chinese (the default language), with every toast kept.
struct Fixture {
    Fixture()
    {
        // The language has to be in the document before setup is called, so the state is built
        // with it and no later write is needed.
        f.document.prefs.language = Lang::zh;
        AppState::Setup setup = f.setup();
        // The state and the fixture share the announcer, which lets tests read and clear its texts
        // while the state uses it.
        setup.announcer = announcer;
        state = std::make_unique<AppState>(std::move(setup));
        attachParts(model, state.get());
        settle();
    }
    // Ends the turn first and flushes the saves after it, so changes gathered during the turn are
    // in the store before a test reads the bytes or the save count.
    void settle()
    {
        endTurn();
        state->document().flushSaves();
    }
    // A key that was never stored reads as an empty array, so two calls can be compared without
    // checking for a missing value.
    QByteArray storedBytes() const { return f.defaults().data(DocumentState::storeKey).value_or(QByteArray()); }
    // Writes past the model, straight to the document, and settles at once. Tests use it to
    // prepare a state or to see whether the model follows outside changes.
    void setPrefs(const std::function<void(QSPreferences&)>& change)
    {
        state->document().updatePrefs(change);
        settle();
    }

    // The order matters: members are destroyed from last to first, so the model goes before the
    // state it is attached to, and the state before the announcer and the fixture it was built
    // from.
    StateFixture f;
    std::shared_ptr<RecordingAnnouncer> announcer = std::make_shared<RecordingAnnouncer>();
    std::unique_ptr<AppState> state;
    FieldSettingsViewModel model;
};

// Reduces a row's option maps to their labels, so they compare with a plain list.
QStringList optionLabels(const QVariantMap& row)
{
    QStringList out;
    for (const QVariant& o : row.value("options").toList())
        out << o.toMap().value("label").toString();
    return out;
}

TEST(FieldSettingsRows, InOrderWithTheirOptionsInBothLanguages)
{
    struct Row {
        const char* name;
        QString zhLabel, enLabel;
        QStringList zh, en;
    } expected[] = {
        {"theme", "颜色主题", "Color theme", {"跟随系统", "日间", "夜间"}, {"System", "Day", "Night"}},
        {"language", "界面语言", "Interface language", {"中文", "English"}, {"中文", "English"}},
        {"north", "北方基准", "North reference", {"真北", "磁北"}, {"True", "Magnetic"}},
        {"units", "距离与海拔", "Distance & elevation", {"公制", "英制"}, {"Metric", "Imperial"}},
        {"coords", "坐标", "Coordinates", {"DD", "DDM", "DMS"}, {"DD", "DDM", "DMS"}},
        {"pressure", "气压", "Pressure", {"hPa", "inHg", "mmHg"}, {"hPa", "inHg", "mmHg"}},
    };
    Fixture f;
    QSignalSpy texts(&f.model, &ScreenModel::textsChanged);
    // Chinese comes first because the fixture starts in it; English is then reached through the
    // page's own language row.
    for (Lang lang : {Lang::zh, Lang::en}) {
        if (lang == Lang::en) {
            // The language row's own write re-labels the whole page at once.
            ASSERT_TRUE(f.model.choose(1, 1));
            EXPECT_EQ(texts.count(), 1);
            EXPECT_EQ(f.model.title(), u"Settings");
            EXPECT_EQ(f.model.links().at(1).toMap().value("title").toString(), u"User guide");
        }
        const QVariantList rows = f.model.rows();
        ASSERT_EQ(rows.size(), 6);
        for (int i = 0; i < 6; ++i) {
            SCOPED_TRACE(expected[i].name);
            const QVariantMap row = rows[i].toMap();
            EXPECT_EQ(row.value("name").toString(), QString::fromLatin1(expected[i].name));
            EXPECT_EQ(row.value("label").toString(), lang == Lang::zh ? expected[i].zhLabel : expected[i].enLabel);
            EXPECT_EQ(optionLabels(row), lang == Lang::zh ? expected[i].zh : expected[i].en);
            // An option's value is its index in the row, the number that choose expects back, so
            // labels can be translated without affecting what is written.
            const QVariantList options = row.value("options").toList();
            for (int o = 0; o < options.size(); ++o)
                EXPECT_EQ(options[o].toMap().value("value").toInt(), o);
        }
    }
    // No toast for the language row.
    EXPECT_TRUE(f.announcer->texts.isEmpty());
}

TEST(FieldSettingsRows, ShownValuesFollowTheStoredPreferences)
{
    Fixture f;
    // One index per row in page order: theme, language, north, units, coordinates, pressure. Zero
    // is the first option of each.
    EXPECT_EQ(f.model.shownOptions(), (QVariantList{0, 0, 0, 0, 0, 0}));
    QSignalSpy values(&f.model, &FieldSettingsViewModel::valuesChanged);
    f.setPrefs([](QSPreferences& p) {
        p.theme = QSTheme::red;
        p.language = Lang::en;
        p.north = QSNorth::magnetic;
        p.units = QSUnits::imperial;
        p.coords = QSCoords::DMS;
        p.pressure = QSPressure::inHg;
    });
    // Six fields change inside one update, so the page is told once and not once per field.
    EXPECT_EQ(values.count(), 1);
    // A stored red shows the Night segment.
    EXPECT_EQ(f.model.shownOptions(), (QVariantList{2, 1, 1, 1, 2, 1}));
    for (QSTheme theme : allCases<QSTheme>()) {
        // For the other themes the option index equals the enum value. Red has no segment of its
        // own and is folded onto 2.
        QSPreferences p;
        p.theme = theme;
        EXPECT_EQ(shownSettingsOption(SettingsRow::theme, p), theme == QSTheme::red ? 2 : int(theme));
    }
}

TEST(FieldSettingsWrite, EveryOptionChangesOnlyItsFieldWithOneSave)
{
    Fixture f;
    // The sample-data flag has no option row. It is set here so that the comparison of whole
    // preferences below also notices if a write drops it.
    f.setPrefs([](QSPreferences& p) { p.language = Lang::en; p.showSampleData = true; });
    for (int row = 0; row < 6; ++row) {
        const int count = settingsOptionCount(settingsRows[size_t(row)]);
        // Each option twice in a row: a tap on the chosen segment writes again.
        for (int option = 0; option < count; ++option) {
            for (int repeat = 0; repeat < 2; ++repeat) {
                SCOPED_TRACE(testing::Message() << "row " << row << " option " << option);
                // Keep the page in English while walking the language row.
                const int chosen = row == 1 ? 1 : option;
                const QSPreferences before = f.state->document().prefs();
                // Starts as a copy of the current preferences and changes one field. Comparing the
                // whole struct afterwards shows that the other fields were left alone.
                QSPreferences expected = before;
                // An option's index is its position in allCases of the matching enum. Reordering
                // such an enum would change what each segment writes.
                switch (settingsRows[size_t(row)]) {
                case SettingsRow::theme: expected.theme = allCases<QSTheme>()[size_t(chosen)]; break;
                case SettingsRow::language: expected.language = allCases<Lang>()[size_t(chosen)]; break;
                case SettingsRow::north: expected.north = allCases<QSNorth>()[size_t(chosen)]; break;
                case SettingsRow::units: expected.units = allCases<QSUnits>()[size_t(chosen)]; break;
                case SettingsRow::coords: expected.coords = allCases<QSCoords>()[size_t(chosen)]; break;
                case SettingsRow::pressure: expected.pressure = allCases<QSPressure>()[size_t(chosen)]; break;
                }
                // The texts pile up over the loop, so they are cleared before each tap to see only
                // this tap's toast.
                f.announcer->texts.clear();
                QSignalSpy prefs(&f.state->document(), &DocumentState::prefsChanged);
                // Taken right before the tap, since the saves of earlier rounds are already in the
                // count.
                const int saves = f.state->document().savesSubmitted();
                ASSERT_TRUE(f.model.choose(row, chosen));
                f.settle();
                // Holds for the second tap too: the value is the same, yet it is written,
                // signalled and saved again.
                EXPECT_EQ(prefs.count(), 1);
                EXPECT_EQ(f.state->document().prefs(), expected);
                EXPECT_EQ(f.state->document().savesSubmitted(), saves + 1);
                EXPECT_EQ(f.model.shownOptions().at(row).toInt(), chosen);
                // The theme row alone confirms with a toast. The English wording relies on the
                // page staying in English throughout.
                EXPECT_EQ(f.announcer->texts, row == 0 ? QStringList{"Preference saved."} : QStringList{});
            }
        }
    }
    // What was written is what is stored.
    const auto stored = SkerryStore::decode(f.storedBytes());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored.value().prefs, f.state->document().prefs());
}

TEST(FieldSettingsWrite, NothingOutsideTheOffersIsWritten)
{
    Fixture f;
    const QByteArray before = f.storedBytes();
    const int saves = f.state->document().savesSubmitted();
    QSignalSpy prefs(&f.state->document(), &DocumentState::prefsChanged);
    for (int row = 0; row < 6; ++row) {
        // Tries both edges of the range: -1 lies before the first option, and the option count is
        // the first index after the last.
        EXPECT_FALSE(f.model.choose(row, -1));
        EXPECT_FALSE(f.model.choose(row, settingsOptionCount(settingsRows[size_t(row)])));
    }
    // The theme row has no fourth option: red is never written.
    EXPECT_FALSE(withSettingsOption({}, SettingsRow::theme, 3));
    // Rows run from 0 to 5, so these are the nearest invalid ones on either side.
    EXPECT_FALSE(f.model.choose(-1, 0));
    EXPECT_FALSE(f.model.choose(6, 0));
    // Settled before the checks, so a write that was merely waiting for the end of the turn would
    // show up in the counts.
    f.settle();
    EXPECT_EQ(prefs.count(), 0);
    EXPECT_EQ(f.state->document().savesSubmitted(), saves);
    EXPECT_EQ(f.storedBytes(), before);
    // A model without a state has nothing to write to and refuses an otherwise valid choice.
    FieldSettingsViewModel detached;
    EXPECT_FALSE(detached.choose(0, 1));
}

TEST(FieldSettingsWrite, ManyTapsInOneTurnAreOneSave)
{
    Fixture f;
    const int saves = f.state->document().savesSubmitted();
    // Row 4 is the coordinates. Nothing settles between the taps, so all of them fall into one
    // turn. The last has i = 99, and 99 % 3 = 0 leaves DD as the value to be saved.
    for (int i = 0; i < 100; ++i)
        f.model.choose(4, i % 3);
    f.settle();
    EXPECT_EQ(f.state->document().savesSubmitted(), saves + 1);
    EXPECT_EQ(f.state->document().prefs().coords, QSCoords::DD);
}

TEST(FieldSettingsSampleData, SwitchTitleAndAbsentValue)
{
    Fixture f;
    // The flag has three states: absent, on and off. Absent shows as off, so the first toggle must
    // store an explicit true.
    f.setPrefs([](QSPreferences& p) { p.language = Lang::en; p.showSampleData.reset(); });
    EXPECT_FALSE(f.model.sampleDataOn());
    QSignalSpy values(&f.model, &FieldSettingsViewModel::valuesChanged);
    f.model.toggleSampleData();  // a tap on the title
    EXPECT_EQ(f.state->document().prefs().showSampleData, std::optional<bool>(true));
    EXPECT_TRUE(f.model.sampleDataOn());
    EXPECT_EQ(f.state->shell().toast(), std::optional<QString>(QStringLiteral("Demo readings turned on.")));
    EXPECT_GE(values.count(), 1);
    f.model.setSampleData(false);  // the switch
    // Compared as an optional, so that a stored false is told apart from an absent value, which
    // would show the same switch position.
    EXPECT_EQ(f.state->document().prefs().showSampleData, std::optional<bool>(false));
    EXPECT_EQ(f.state->shell().toast(), std::optional<QString>(QStringLiteral("Demo readings turned off.")));
    f.model.toggleSampleData();
    EXPECT_EQ(f.state->document().prefs().showSampleData, std::optional<bool>(true));
}

TEST(FieldSettingsSampleData, AttachingOrDetachingTheStateRereadsTheValues)
{
    // QML may read the switch before its model has a state: attaching one must notify.
    Fixture f;
    f.setPrefs([](QSPreferences& p) { p.showSampleData = true; p.units = QSUnits::imperial; });
    // A second model on the fixture's state, created unattached so that the attaching itself can
    // be observed.
    FieldSettingsViewModel model;
    QSignalSpy values(&model, &FieldSettingsViewModel::valuesChanged);
    EXPECT_FALSE(model.sampleDataOn());
    attachParts(model, f.state.get());
    EXPECT_EQ(values.count(), 1);
    EXPECT_TRUE(model.sampleDataOn());
    EXPECT_EQ(model.shownOptions().at(3), 1);  // imperial
    // Detaching also notifies, and the switch falls back to off although the document still holds
    // true.
    attachParts(model, nullptr);
    EXPECT_EQ(values.count(), 2);
    EXPECT_FALSE(model.sampleDataOn());
}

TEST(FieldSettingsReset, CancelKeepsTheDocumentAndConfirmResetsEverything)
{
    Fixture f;
    // Fills what the reset has to clear. The place is stored before the target that refers to its
    // id.
    f.state->document().setPlaces({placeOf("P1", "Hut")});
    f.state->document().setTargetId(QString("P1"));
    f.state->document().setCalibration(1200.0);
    f.state->shell().setPath(MainTab::home, {Route::settings()});
    f.state->shell().setSelectedTab(MainTab::home);
    // The location is running and has a fix before the recording starts. The assertion below then
    // makes sure that the later check finds a recording stopped by the reset, not one that never
    // began.
    f.state->sensors().startLocation();
    f.f.location->send(LocationAvailability::active, fixAt(46.5, 9.8));
    f.state->recording().startRecording();
    ASSERT_TRUE(f.state->recording().isRecording());
    f.setPrefs([](QSPreferences& p) { p.language = Lang::en; p.units = QSUnits::imperial; p.showSampleData = true; });
    // Taken after setPrefs has settled, so the bytes already hold everything prepared above.
    const QByteArray before = f.storedBytes();

    QSignalSpy confirming(&f.model, &FieldSettingsViewModel::confirmingResetChanged);
    EXPECT_FALSE(f.model.confirmingReset());
    f.model.askReset();
    EXPECT_TRUE(f.model.confirmingReset());
    f.model.cancelReset();
    EXPECT_FALSE(f.model.confirmingReset());
    f.model.confirmReset();  // closed: nothing happens
    f.settle();
    // One change for opening and one for cancelling. The confirm on a closed dialog added none.
    EXPECT_EQ(confirming.count(), 2);
    EXPECT_EQ(f.storedBytes(), before);
    EXPECT_TRUE(f.state->recording().isRecording());

    // Escape closes an open confirmation and says so; with none open it leaves the page to go back.
    f.model.askReset();
    EXPECT_TRUE(f.model.dismissOverlay());
    EXPECT_FALSE(f.model.confirmingReset());
    EXPECT_FALSE(f.model.dismissOverlay());

    f.model.askReset();
    f.model.confirmReset();
    f.settle();
    EXPECT_FALSE(f.model.confirmingReset());
    QSPreferences defaults = QSPreferences::defaults();
    // English was active before, so this shows that the language returns to the default as well.
    EXPECT_EQ(f.state->document().prefs().language, Lang::zh);
    EXPECT_EQ(f.state->document().prefs().units, defaults.units);
    // Tests the optional itself: after the reset the flag is absent, not stored as false.
    EXPECT_FALSE(f.state->document().prefs().showSampleData);
    EXPECT_TRUE(f.state->document().places().isEmpty());
    EXPECT_TRUE(f.state->document().trips().isEmpty());
    EXPECT_FALSE(f.state->document().targetId());
    EXPECT_FALSE(f.state->document().calibration());
    EXPECT_FALSE(f.state->document().gpsAnchor());
    EXPECT_FALSE(f.state->recording().isRecording());
    // The toast is in Chinese because its text follows the language after the reset, not the
    // English in use when it was confirmed.
    EXPECT_EQ(f.state->shell().toast(), std::optional<QString>(QStringLiteral("数据已重置。")));
    // The page stays open.
    EXPECT_EQ(f.state->shell().path(MainTab::home), (QList<Route>{Route::settings()}));
    EXPECT_EQ(f.model.shownOptions(), (QVariantList{0, 0, 0, 0, 0, 0}));
}

TEST(FieldSettingsLinks, AboutOverThePageAndTheLegalPagesOnTheCurrentTab)
{
    Fixture f;
    // The settings page is open on two tabs with trail selected, so a push onto the wrong tab
    // would show in the path of places or home.
    f.state->shell().setSelectedTab(MainTab::trail);
    f.state->shell().setPath(MainTab::trail, {Route::tripDetail("T1"), Route::settings()});
    f.state->shell().setPath(MainTab::places, {Route::settings()});

    const QVariantList links = f.model.links();
    ASSERT_EQ(links.size(), 4);
    QStringList icons;
    for (const QVariant& l : links)
        icons << l.toMap().value("icon").toString();
    EXPECT_EQ(icons, (QStringList{"info.circle", "questionmark.circle", "hand.raised", "doc.text"}));

    // The first link opens a dialog above the page and pushes no route, so the path keeps its two
    // entries.
    f.model.openLink(0);
    ASSERT_TRUE(f.state->shell().dialog());
    EXPECT_EQ(f.state->shell().dialog()->id(), u"aboutPreview");
    EXPECT_EQ(f.state->shell().path(MainTab::trail).size(), 2);

    const Route pushed[] = {Route::help(), Route::privacy(), Route::terms()};
    for (int i = 1; i <= 3; ++i) {
        f.model.openLink(i);
        EXPECT_EQ(f.state->shell().path(MainTab::trail),
                  (QList<Route>{Route::tripDetail("T1"), Route::settings(), pushed[i - 1]}));
        // Puts the path back to its two routes, so each link is measured from the same start and
        // the pushes do not pile up.
        f.state->shell().setPath(MainTab::trail, {Route::tripDetail("T1"), Route::settings()});
    }
    // Four links have indexes 0 to 3. An index on either side is ignored and pushes nothing.
    f.model.openLink(4);
    f.model.openLink(-1);
    EXPECT_EQ(f.state->shell().path(MainTab::trail).size(), 2);
    EXPECT_EQ(f.state->shell().path(MainTab::places), (QList<Route>{Route::settings()}));
    EXPECT_TRUE(f.state->shell().path(MainTab::home).isEmpty());
}

TEST(FieldSettingsRedTheme, BecomesDarkOnceWithoutAToast)
{
    Fixture f;
    // Units are set away from their default so that the check below can tell a change of one field
    // from a reset of all.
    f.setPrefs([](QSPreferences& p) { p.theme = QSTheme::red; p.units = QSUnits::imperial; });
    QSignalSpy prefs(&f.state->document(), &DocumentState::prefsChanged);
    const int saves = f.state->document().savesSubmitted();
    f.model.leaveRedTheme();
    f.settle();
    EXPECT_EQ(f.state->document().prefs().theme, QSTheme::dark);
    EXPECT_EQ(f.state->document().prefs().units, QSUnits::imperial);
    EXPECT_EQ(prefs.count(), 1);
    EXPECT_EQ(f.state->document().savesSubmitted(), saves + 1);
    // Unlike a tap on the theme row, which confirms the saved preference, this change happens
    // silently.
    EXPECT_TRUE(f.announcer->texts.isEmpty());
    // Coming on screen again changes nothing further.
    f.model.leaveRedTheme();
    f.settle();
    EXPECT_EQ(prefs.count(), 1);
    EXPECT_EQ(f.state->document().savesSubmitted(), saves + 1);
    for (QSTheme theme : {QSTheme::system, QSTheme::light, QSTheme::dark}) {
        QSPreferences p;
        p.theme = theme;
        // No replacement preferences come back for a theme other than red, which is why a repeated
        // call has nothing to write.
        EXPECT_FALSE(leavingRedTheme(p));
    }
}

TEST(FieldSettingsLayout, AccessibilitySizesStartWhereBodyTextReaches28)
{
    // The factor multiplies a 17 px body text, and 28 px is the first accessibility size: 1.6
    // gives 27.2 and stays normal, 28.0 / 17 is the boundary and counts, 1.8 gives 30.6. Zero and
    // NaN must both fall on the normal side.
    const struct {
        double factor;
        bool accessibility;
    } cases[] = {
        {1.0, false},
        {1.6, false},
        {27.9 / 17, false},
        {28.0 / 17, true},
        {1.8, true},
        {3.0, true},
        {0.0, false},
        {std::numeric_limits<double>::quiet_NaN(), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isAccessibilitySize(c.factor), c.accessibility) << c.factor;
}

}  // namespace
