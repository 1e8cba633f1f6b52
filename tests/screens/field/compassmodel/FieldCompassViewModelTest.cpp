// The compass home screen's model over an AppState on scripted providers: which AppState signals
// reach which readings, the readings in each page state, and the actions.
#include "StateFixture.h"
#include "AttachParts.h"
#include "design/QSPasteboard.h"
#include "screens/field/FieldCompassViewModel.h"

#include <QMetaProperty>
#include <QSignalSpy>
#include <functional>
#include <map>
#include <gtest/gtest.h>

namespace {

// Leaving out trueDegrees keeps the optional empty, which plays a source that knows only magnetic
// north. The last two fields are the same for every reading, so two samples differ in their
// degrees alone.
HeadingReading headingOf(double magnetic, std::optional<double> trueDegrees = {})
{
    return HeadingReading{magnetic, trueDegrees, 5.0, records::start};
}

struct CompassModel : testing::Test {
    // The two flags are set here, before attach() calls fixture.make(), because attach() goes on
    // to send through the heading and barometer providers. The Env parameter lets a derived
    // fixture choose its environment before the state exists.
    explicit CompassModel(Env env = {}) : fixture(std::move(env))
    {
        fixture.withHeading = true;
        fixture.withBarometer = true;
    }
    /// The state in English with every provider started and active, none with a reading yet.
    void attach()
    {
        // The order matters: the state has to exist before its sensors can be started, and the
        // providers report active after that. The model gets its parts last, so it starts from a
        // settled state, and spies made after attach() count nothing from the set-up.
        state = fixture.make();
        state->sensors().startHeading();
        state->sensors().startLocation();
        state->sensors().startEnvironment();
        fixture.heading->send(HeadingAvailability::active);
        fixture.location->send(LocationAvailability::active);
        fixture.barometer->send(EnvironmentAvailability::active);
        attachParts(model, state.get());
    }
    // Members are destroyed in reverse order: the model goes first, then the state whose parts it
    // was given, then the fixture that made the state. Moving the model above the state would
    // leave it holding parts of a destroyed AppState.
    StateFixture fixture;
    std::unique_ptr<AppState> state;
    FieldCompassViewModel model;
};

/// Every property of the model as QML reads it now, by name.
QVariantMap readings(const QObject& model)
{
    QVariantMap values;
    const QMetaObject* meta = model.metaObject();
    // Starting at propertyOffset() leaves out the properties inherited from base classes, so the
    // map holds those the model's own class declares. The spies below walk the same range, so each
    // key here has a spy.
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i)
        values.insert(QString::fromLatin1(meta->property(i).name()), meta->property(i).read(&model));
    return values;
}

// Each input is played as the user or a provider makes it, and every property whose value moved
// must have said so through its own NOTIFY signal: a reading that changes without telling leaves
// QML showing the old value. Each step names a reading it must move, so that no step is idle.
TEST_F(CompassModel, EveryReadingThatAnInputChangesSaysSo)
{
    attach();
    // A first pressure is in place before the steps begin, so the later sample of 790 is a change
    // from one value to another and not from the dash shown without a reading.
    fixture.barometer->send(EnvironmentAvailability::active, pressureOf(812));
    const QSPlace east{"p1", "East", 46.497, 9.941, 1900.0, "recorded"};
    // The steps share one state and build on each other, so their order is part of the test. The
    // heading step gives 120 magnetic and 122 true, which lets the switch to magnetic north move
    // 122 to 120 and the switch back undo it. The target starts due east of the position and is
    // then moved due north, so its bearing goes from about 90 to 0. The position moved to 46.397
    // also keeps the live coordinates different from the sample ones. Insert a step only where its
    // reading really changes.
    const struct {
        const char* input;
        std::function<void()> play;
        // The name of a property of the model. A misspelt name reads as an invalid value both
        // before and after, so the step fails instead of passing unnoticed.
        const char* moves;
    } steps[] = {
        {"a heading", [&] { fixture.heading->send(HeadingAvailability::active, headingOf(120, 122)); }, "headingDegrees"},
        {"magnetic north", [&] { state->document().updatePrefs([](QSPreferences& p) { p.north = QSNorth::magnetic; }); }, "headingDegrees"},
        {"true north", [&] { state->document().updatePrefs([](QSPreferences& p) { p.north = QSNorth::trueNorth; }); }, "headingDegrees"},
        {"a heading without true north", [&] { fixture.heading->send(HeadingAvailability::active, headingOf(120)); }, "readoutCaption"},
        {"a first fix", [&] { fixture.location->send(LocationAvailability::active, fixAt(46.497, 9.841, 1948)); }, "coordinatesText"},
        {"places and a target", [&] { state->document().setPlaces({east}); state->document().setTargetId(QStringLiteral("p1")); }, "dialHasTarget"},
        {"the target moved", [&] { state->document().setPlaces({QSPlace{"p1", "East", 46.597, 9.841, 1900.0, "recorded"}}); }, "dialTargetBearing"},
        {"the target renamed", [&] { state->document().setPlaces({QSPlace{"p1", "North", 46.597, 9.841, 1900.0, "recorded"}}); }, "targetCard"},
        {"a fix elsewhere", [&] { fixture.location->send(LocationAvailability::active, fixAt(46.397, 9.841, 1948)); }, "coordinatesText"},
        {"a pressure sample", [&] { fixture.barometer->send(EnvironmentAvailability::active, pressureOf(790)); }, "pressureText"},
        {"a reference elevation", [&] { state->document().setCalibration(2100.0); }, "elevationText"},
        {"imperial units", [&] { state->document().updatePrefs([](QSPreferences& p) { p.units = QSUnits::imperial; }); }, "elevationText"},
        {"inches of mercury", [&] { state->document().updatePrefs([](QSPreferences& p) { p.pressure = QSPressure::inHg; }); }, "pressureText"},
        {"no target", [&] { state->document().setTargetId(std::nullopt); }, "dialHasTarget"},
        {"the target again", [&] { state->document().setTargetId(QStringLiteral("p1")); }, "dialHasTarget"},
        {"sample data on", [&] { state->document().setShowSampleData(true); }, "coordinatesText"},
        {"sample data off", [&] { state->document().setShowSampleData(false); }, "coordinatesText"},
        {"location denied", [&] { fixture.location->send(LocationAvailability::denied); }, "allowLocationLabel"},
        {"the heading lost", [&] { fixture.heading->send(HeadingAvailability::unavailable); }, "showsHeading"},
        {"Chinese", [&] { state->document().updatePrefs([](QSPreferences& p) { p.language = Lang::zh; }); }, "navCompass"},
    };
    const QMetaObject* meta = model.metaObject();
    for (const auto& step : steps) {
        SCOPED_TRACE(step.input);
        // New spies for each step, so a signal from an earlier step can't excuse a silent change
        // in this one. A property without a NOTIFY signal gets an invalid spy that stays at 0, so
        // it fails as soon as its value moves.
        std::map<QString, std::unique_ptr<QSignalSpy>> told;
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
            const QMetaProperty p = meta->property(i);
            told[QString::fromLatin1(p.name())] = std::make_unique<QSignalSpy>(&model, p.notifySignal());
        }
        const QVariantMap before = readings(model);
        step.play();
        // Read straight after the input, with no event loop in between: both the new values and
        // their signals have to be there when play() returns.
        const QVariantMap after = readings(model);
        const QString moved = QString::fromLatin1(step.moves);
        EXPECT_NE(before.value(moved), after.value(moved)) << "the step left " << step.moves << " as it was";
        for (auto it = after.cbegin(); it != after.cend(); ++it) {
            // A signal without a change of value is allowed here; the next test checks which
            // signals a heading sample must not send.
            if (it.value() == before.value(it.key()))
                continue;
            EXPECT_GE(told.at(it.key())->count(), 1) << it.key().toStdString() << " changed without its signal";
        }
    }
}

TEST_F(CompassModel, AHeadingSampleReReadsOnlyTheHeadingReadings)
{
    attach();
    QSignalSpy heading(&model, &FieldCompassViewModel::headingChanged);
    QSignalSpy target(&model, &FieldCompassViewModel::targetChanged);
    QSignalSpy bearing(&model, &FieldCompassViewModel::targetBearingChanged);
    // Held by pointer because a QSignalSpy is a QObject and can't be copied or moved into the
    // vector.
    std::vector<std::unique_ptr<QSignalSpy>> quiet;
    // The target card but its bearing cell stays as it is.
    for (auto reading : {&FieldCompassViewModel::elevationChanged, &FieldCompassViewModel::pressureChanged,
                         &FieldCompassViewModel::sunsetChanged, &FieldCompassViewModel::coordinatesChanged,
                         &FieldCompassViewModel::sourceChanged, &FieldCompassViewModel::allowLocationChanged,
                         &FieldCompassViewModel::targetCardChanged})
        quiet.push_back(std::make_unique<QSignalSpy>(&model, reading));
    fixture.heading->send(HeadingAvailability::active, headingOf(120, 122));
    EXPECT_GE(heading.count(), 1);
    // Both target signals are expected although this test sets no target: they follow the heading
    // sample, not a change in the target's value.
    EXPECT_GE(target.count(), 1);
    EXPECT_GE(bearing.count(), 1);
    for (const auto& spy : quiet)
        EXPECT_EQ(spy->count(), 0);
    // The true heading wins over the magnetic 120. For the label, 122 / 22.5 is about 5.4, which
    // rounds to the fifth of the sixteen points after north: N, NNE, NE, ENE, E, ESE.
    EXPECT_EQ(model.headingDegrees(), 122);
    EXPECT_EQ(model.readoutLabel(), "122° · ESE");
}

TEST_F(CompassModel, NoFixNoHeading)
{
    // attach() reports the providers as active but sends no reading, so this shows that
    // availability alone counts neither as a position nor as a heading.
    attach();
    EXPECT_TRUE(model.showsNoFix());
    EXPECT_FALSE(model.showsHeading());
    EXPECT_TRUE(model.showsHeadingNote());
    EXPECT_EQ(model.readoutLabel(), "Heading unavailable");
    // The dial still gets a complete input to draw from: 320 is the side used before a viewport is
    // set.
    EXPECT_EQ(model.dialInput(), (FieldCompassDialInput{320, 0, std::nullopt, false}));
    EXPECT_EQ(model.coordinatesText(), "—");
    EXPECT_EQ(model.elevationText(), "—");
    EXPECT_EQ(model.pressureText(), "—");
    EXPECT_EQ(model.sunsetText(), "—");
    EXPECT_EQ(model.allowLocationLabel(), "Allow location");
    fixture.location->send(LocationAvailability::denied);
    EXPECT_EQ(model.allowLocationLabel(), "Open Settings");
}

TEST_F(CompassModel, LiveFixHeadingAndTarget)
{
    attach();
    QSPlace east{"p1", "East", 46.497, 9.941, std::nullopt, "recorded"};
    state->document().setPlaces({east});
    state->document().setTargetId(QStringLiteral("p1"));
    fixture.location->send(LocationAvailability::active, fixAt(46.497, 9.841));
    // The position and the target are both known here, but the wedge is drawn relative to the
    // heading, so it has to wait for one.
    EXPECT_FALSE(model.dialHasTarget());  // no heading yet
    fixture.heading->send(HeadingAvailability::active, headingOf(350, 350));
    EXPECT_FALSE(model.showsNoFix());
    EXPECT_TRUE(model.showsHeading());
    EXPECT_TRUE(model.dialHasTarget());
    // Due east along the parallel: the initial bearing is just under 90.
    EXPECT_EQ(model.dialTargetBearing(), 90);
    // The bearing seen from the direction of travel, brought into one turn: 90 - 350 = -260, and
    // -260 + 360 = 100.
    EXPECT_EQ(model.relativeBearing(), 100);
    EXPECT_EQ(model.coordinatesText(), "46.49700° N · 9.84100° E");
    EXPECT_EQ(model.readoutCaption(), "Current heading · True north");
    // Without a true heading the label says magnetic, the bearing stays uncorrected.
    fixture.heading->send(HeadingAvailability::active, headingOf(350));
    EXPECT_EQ(model.readoutCaption(), "Current heading · Magnetic north");
    EXPECT_EQ(model.dialTargetBearing(), 90);
    // A target closer than 1 m: the heading stays, the wedge goes.
    state->document().setPlaces({QSPlace{"p1", "Here", 46.497, 9.841, std::nullopt, "recorded"}});
    // The place now lies exactly on the position, so no direction leads to it. It keeps the id p1,
    // so the target is still set and it is the distance that takes the wedge away.
    EXPECT_TRUE(model.showsHeading());
    EXPECT_FALSE(model.dialHasTarget());
    EXPECT_FALSE(model.hasRelativeBearing());
}

TEST_F(CompassModel, ViewportSetsTheDialSide)
{
    // No attach() here: the dial's measures come from the viewport alone and work before the model
    // has its parts.
    QSignalSpy spy(&model, &FieldCompassViewModel::viewportChanged);
    EXPECT_EQ(model.dialSide(), 320);
    model.setViewport(QSizeF(320, 568));
    EXPECT_EQ(model.dialSide(), 238);
    EXPECT_EQ(model.readoutWidth(), 120);
    // The same size again must not signal, which is why the count below stays at 1.
    model.setViewport(QSizeF(320, 568));
    EXPECT_EQ(spy.count(), 1);
    model.setViewport(QSizeF(0, 0));
    // An empty viewport gives the smallest side, 200, and not zero or a negative one.
    EXPECT_EQ(model.dialSide(), 200);
}

TEST_F(CompassModel, TapsPushExactlyOneRouteEach)
{
    attach();
    state->shell().setSelectedTab(MainTab::home);
    model.openAltimeter();
    // The second tap is deliberate: a route equal to the one on top is pushed again, not merged
    // with it.
    model.openAltimeter();
    model.openCelestial();
    EXPECT_EQ(state->shell().path(MainTab::home), (QList<Route>{Route::altimeter(), Route::altimeter(), Route::celestial()}));
    EXPECT_TRUE(state->shell().path(MainTab::places).isEmpty());
}

TEST_F(CompassModel, CopyWithoutCoordinatesLeavesTheClipboardAlone)
{
    attach();
    // Text put there beforehand makes an unwanted write visible, even one of the dash that stands
    // for missing coordinates.
    QSPasteboard::setText(QStringLiteral("the user's own text"));
    model.copyCoordinates();
    EXPECT_EQ(QSPasteboard::text(), "the user's own text");
    EXPECT_EQ(state->shell().toast(), QStringLiteral("Location unavailable"));

    fixture.location->send(LocationAvailability::active, fixAt(-33.5, -70.25));
    model.copyCoordinates();
    // The signs turn into the letters S and W and the numbers lose their minus: -33.5 becomes
    // 33.50000° S, always with five decimals.
    EXPECT_EQ(QSPasteboard::text(), "33.50000° S · 70.25000° W");
    EXPECT_EQ(state->shell().toast(), QStringLiteral("Coordinates copied."));
}

TEST_F(CompassModel, AllowLocationStartsOrAsksAgain)
{
    // Not denied: starting location (from inactive) is the whole action.
    state = fixture.make();
    // attach() isn't used because it would start location itself, and location.start would then be
    // in the journal before the action ran.
    attachParts(model, state.get());
    model.allowLocation();
    EXPECT_TRUE(fixture.journal->calls.contains("location.start"));

    // Denied, no settings page: the position source is asked again.
    fixture.location->send(LocationAvailability::denied);
    // Cleared after the availability is sent, so the exact comparison below sees the calls of
    // allowLocation() and no others.
    fixture.journal->calls.clear();
    model.allowLocation();
    EXPECT_EQ(fixture.journal->calls, QStringList{"location.requestAuthorization"});

    // Unavailable (a source that gave no fix within its bound, a receiver gone): asked again.
    fixture.location->send(LocationAvailability::unavailable);
    fixture.journal->calls.clear();
    model.allowLocation();
    EXPECT_EQ(fixture.journal->calls, QStringList{"location.requestAuthorization"});
    fixture.location->send(LocationAvailability::denied);

    // Denied, with a settings page that opened: nothing else.
    int opened = 0;
    // The opener is static and so shared by all models. Its result says whether a settings page
    // opened; this one returns true each time, as the count is at least 1 after the increment.
    FieldCompassViewModel::setSystemSettingsOpener([&] { return ++opened > 0; });
    fixture.journal->calls.clear();
    model.allowLocation();
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(fixture.journal->calls.isEmpty());
    // The lambda refers to the local counter, so it has to be removed before the test returns. The
    // checks above are EXPECTs, which carry on after a failure; an ASSERT could return early and
    // leave it installed.
    FieldCompassViewModel::setSystemSettingsOpener({});
}

TEST_F(CompassModel, LanguageChangeReTextsEverything)
{
    attach();
    QSignalSpy texts(&model, &ScreenModel::textsChanged);
    QSignalSpy elevation(&model, &FieldCompassViewModel::elevationChanged);
    state->document().updatePrefs([](QSPreferences& p) { p.language = Lang::zh; });
    // Exactly one signal: the language change re-reads the texts in a single pass. Readings such
    // as the elevation have their own signals and must send them too.
    EXPECT_EQ(texts.count(), 1);
    EXPECT_GE(elevation.count(), 1);
    EXPECT_EQ(model.readoutLabel(), "方向不可用");
    EXPECT_EQ(model.navCompass(), "指南针");
}

struct SampleCompassModel : CompassModel {
    // The environment goes through the base constructor because the state is made from the fixture
    // later. The stored sample-data preference is not touched, so the variable is what selects the
    // sample values here.
    SampleCompassModel() : CompassModel(Env{{"QS_SAMPLE", ""}}) {}
};

TEST_F(SampleCompassModel, ShowsTheFixedValuesEvenWithLocationDenied)
{
    attach();
    fixture.location->send(LocationAvailability::denied);
    EXPECT_FALSE(model.showsNoFix());
    EXPECT_FALSE(model.showsHeadingNote());
    EXPECT_EQ(model.readoutLabel(), "254° · WSW");
    EXPECT_EQ(model.elevationText(), "1,842 m");
    EXPECT_EQ(model.elevationTileName(), "Environment Elevation 1,842 m");
    EXPECT_EQ(model.pressureTileName(), "Pressure 812.6 hPa");
    EXPECT_EQ(model.sunsetTileName(), "Sunset 19:54");
    EXPECT_EQ(model.coordinatesText(), "46.49700° N · 9.84100° E");
    // A reference elevation replaces the sample one: 1500 m is 4921.3 ft, shown as 4,921. The
    // pressure keeps its sample value and only changes unit: 812.6 hPa x 0.02953 is 23.996, shown
    // as 24.00. Magnetic north moves the sample heading from 254 to 251, which is still within
    // WSW.
    state->document().setCalibration(1500.0);
    state->document().updatePrefs([](QSPreferences& p) {
        p.units = QSUnits::imperial;
        p.pressure = QSPressure::inHg;
        p.north = QSNorth::magnetic;
    });
    EXPECT_EQ(model.elevationText(), "4,921 ft");
    EXPECT_EQ(model.pressureText(), "24.00 inHg");
    EXPECT_EQ(model.readoutLabel(), "251° · WSW");
    // Emptied first, so that the text found below can only come from this copy.
    QSPasteboard::setText(QString());
    model.copyCoordinates();
    EXPECT_EQ(QSPasteboard::text(), "46.49700° N · 9.84100° E");
    EXPECT_EQ(state->shell().toast(), QStringLiteral("Coordinates copied."));
}

}  // namespace

// QML sets the parts one after another: the model follows a part's signals only once it has every
// part it reads, and a replaced part is no longer heard.
TEST(CompassModelParts, FollowsThePartsOnceAllAreGivenAndOnlyTheNewestOfEach)
{
    // Two fixtures with separate providers, so that a heading sample reaches one AppState and not
    // the other.
    StateFixture first, second;
    first.withHeading = second.withHeading = true;
    auto a = first.make();
    auto b = second.make();
    // Both are started up front, so a count of 0 below can't be put down to a sensor that was not
    // running.
    for (AppState* s : {a.get(), b.get()})
        s->sensors().startHeading();
    const auto turn = [](StateFixture& f, double degrees) { f.heading->send(HeadingAvailability::active, headingOf(degrees)); };

    FieldCompassViewModel model;
    QSignalSpy heading(&model, &FieldCompassViewModel::headingChanged);
    model.setDocument(&a->document());
    model.setShell(&a->shell());
    // Setting parts may itself signal, so the spy is cleared after each change of parts and before
    // the sample. The degrees differ every time, so each sample is a real change.
    heading.clear();
    turn(first, 10);
    EXPECT_EQ(heading.count(), 0) << "no sensors yet";

    model.setSensors(&a->sensors());
    heading.clear();
    turn(first, 20);
    EXPECT_GT(heading.count(), 0);

    // The document and shell stay those of the first state: one part can be replaced without the
    // others.
    model.setSensors(&b->sensors());
    heading.clear();
    turn(first, 30);
    EXPECT_EQ(heading.count(), 0) << "the replaced sensors still reach the model";
    // The new sensors have to be heard as well, which shows that the silence above came from
    // dropping the old part and not from a model that had stopped listening.
    turn(second, 40);
    EXPECT_GT(heading.count(), 0);
}
