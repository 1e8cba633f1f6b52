/*
 * Drives the altitude page's view model without a window: its readings, its clock refresh and its
 * reference dialog. The tests attach the model to the parts of a started state, change that state
 * or call the model, and read the result from the model's properties, the document and the shell's
 * toast. Changes travel both ways: the state's changes reach the model as readingsChanged, and an
 * applied or restored reference goes from the model into the document's calibration.
 */
#include "../InstrumentFixture.h"
#include "AttachParts.h"

#include "screens/pages/AltimeterViewModel.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Fixes the language, since the tests compare English captions and toasts.
std::unique_ptr<AppState> englishState(InstrumentFixture& f, QSUnits units = QSUnits::metric)
{
    auto state = f.makeStarted();
    state->document().updatePrefs([units](QSPreferences& p) {
        p.language = Lang::en;
        p.units = units;
    });
    return state;
}

}  // namespace

TEST(AltimeterViewModel, ReadingsFollowTheStateTheyRead)
{
    InstrumentFixture f;
    auto state = englishState(f);
    AltimeterViewModel model;
    QSignalSpy changed(&model, &InstrumentPageModel::readingsChanged);
    attachParts(model, state.get());
    EXPECT_EQ(model.readout(), "—");
    EXPECT_TRUE(model.showsNoFixRow());
    EXPECT_FALSE(model.showsElevationBlock());

    // Cleared before each change, so the count that follows belongs to that change alone. At least
    // one signal is asked for, because one change may announce itself more than once.
    changed.clear();
    f.barometer->send(EnvironmentAvailability::active, pressureOf(812.6));
    EXPECT_GE(changed.count(), 1);
    EXPECT_TRUE(model.showsBarometerRow());
    EXPECT_EQ(model.stationPressure(), "812.6 hPa");

    changed.clear();
    state->document().setCalibration(2000.0);
    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(model.readout(), "2,000 m");
    EXPECT_EQ(model.caption(), "Manual reference · original profile unchanged");

    changed.clear();
    // Units and language change in one update: 2000 m × 3.28084 ≈ 6,562 ft, and the labels turn
    // Chinese with it.
    state->document().updatePrefs([](QSPreferences& p) { p.units = QSUnits::imperial; p.language = Lang::zh; });
    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(model.readout(), "6,562 ft");
    EXPECT_EQ(model.fieldLabel(), "海拔 (ft)");
    EXPECT_EQ(model.navAltitude(), "海拔");
    EXPECT_EQ(model.profile().size(), 11);
}

TEST(AltimeterViewModel, TheAgedAnchorCaptionMovesWithTheClockWhileShown)
{
    InstrumentFixture f;
    auto state = englishState(f);
    ElevationAnchor anchor;
    anchor.altitudeMSL = 1500;
    anchor.timestamp = StateFixture::start + (-31 * 60);
    anchor.source = "gps";
    state->document().setGpsAnchor(anchor);
    AltimeterViewModel model;
    // Shortens the refresh from a minute to 10 ms so that the test need not wait. The timer only
    // rereads the time; the minutes in the caption come from the fixture's clock, which is moved
    // by hand.
    model.setClockRefreshInterval(10);
    attachParts(model, state.get());
    EXPECT_EQ(model.caption(), "GPS anchored 13:29 · 31 min ago, awaiting refresh");

    f.clock = f.clock + 60;
    // Four intervals pass with the clock already a minute on, enough for a running timer to have
    // changed the caption.
    QTest::qWait(40);
    EXPECT_TRUE(model.caption().contains("31 min")) << "not shown: no refresh";
    // Showing the page refreshes at once, without waiting for an interval: 31 + 1 = 32 minutes.
    // The step to 33 below has to come from the timer.
    model.setShown(true);
    EXPECT_TRUE(model.caption().contains("32 min"));
    f.clock = f.clock + 60;
    EXPECT_TRUE(QTest::qWaitFor([&] { return model.caption().contains("33 min"); }, 1000));
    model.setShown(false);
    EXPECT_EQ(AltimeterViewModel::clockRefreshMilliseconds, 60'000);
}

TEST(AltimeterViewModel, ApplyingTheTypedReference)
{
    struct Case {
        const char* text;
        QSUnits units;
        bool closes;
        const char* toast;
        std::optional<double> calibration;
    };
    const char* updated = "Reference updated.";
    const char* range = "Enter an elevation within the allowed range.";
    // Commas are dropped as grouping marks, so "12,5" is 125 and not 12.5. The range is checked in
    // metres, both ends included: 29527.56 ft / 3.28084 is exactly 9000 m and passes, 29528 ft is
    // about 9000.13 m and does not. A leading space, the typographic minus U+2212 and 1e400, too
    // large for a double, do not count as numbers.
    const Case cases[] = {
        {"1,842", QSUnits::metric, true, updated, 1842},
        {"12,5", QSUnits::metric, true, updated, 125},
        {"6043", QSUnits::imperial, true, updated, 6043 / 3.28084},
        {"-500", QSUnits::metric, true, updated, -500},
        {"9000", QSUnits::metric, true, updated, 9000},
        {"29527.56", QSUnits::imperial, true, updated, 29527.56 / 3.28084},
        {"1e3", QSUnits::metric, true, updated, 1000},
        {"+100", QSUnits::metric, true, updated, 100},
        // In range or not is AppState's call: outside it nothing is stored, and the dialog closes.
        {"-500.1", QSUnits::metric, true, range, std::nullopt},
        {"9,000.5", QSUnits::metric, true, range, std::nullopt},
        {"30000", QSUnits::imperial, true, range, std::nullopt},
        {"29528", QSUnits::imperial, true, range, std::nullopt},
        // Not a number: the toast, and the dialog stays open with its text.
        {" 100", QSUnits::metric, false, range, std::nullopt},
        {"", QSUnits::metric, false, range, std::nullopt},
        {"abc", QSUnits::metric, false, range, std::nullopt},
        {"\u22125", QSUnits::metric, false, range, std::nullopt},
        {"nan", QSUnits::metric, false, range, std::nullopt},
        {"1e400", QSUnits::metric, false, range, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        InstrumentFixture f;
        auto state = englishState(f, c.units);
        AltimeterViewModel model;
        attachParts(model, state.get());
        model.setShowsDialog(true);
        // The return value tells whether the dialog closes, not whether the reference was stored:
        // an out-of-range number returns true and stores nothing.
        EXPECT_EQ(model.applyReference(QString::fromUtf8(c.text)), c.closes);
        EXPECT_EQ(model.showsDialog(), !c.closes);
        EXPECT_EQ(state->shell().toast(), QString(c.toast));
        // Fatal on a mismatch, so the dereference below is reached only with a stored value.
        ASSERT_EQ(state->document().calibration().has_value(), c.calibration.has_value());
        if (c.calibration) {
            EXPECT_NEAR(*state->document().calibration(), *c.calibration, 1e-9);
        }
    }
}

// Restoring removes the calibration altogether; it does not store a default elevation in its
// place.
TEST(AltimeterViewModel, RestoreClearsTheReferenceAndCloses)
{
    InstrumentFixture f;
    auto state = englishState(f);
    state->document().setCalibration(2000.0);
    AltimeterViewModel model;
    attachParts(model, state.get());
    model.setShowsDialog(true);
    model.restoreReference();
    EXPECT_FALSE(model.showsDialog());
    EXPECT_FALSE(state->document().calibration());
    EXPECT_EQ(state->shell().toast(), QString("Original value restored."));
}

// The result tells the caller whether Escape was used up by the dialog.
TEST(AltimeterViewModel, CloseDialogSaysWhetherItWasOpen)
{
    InstrumentFixture f;
    auto state = englishState(f);
    AltimeterViewModel model;
    attachParts(model, state.get());
    EXPECT_FALSE(model.closeDialog()) << "nothing to close: Escape goes on to the page";
    model.setShowsDialog(true);
    EXPECT_TRUE(model.closeDialog());
    EXPECT_FALSE(model.showsDialog());
}

TEST(AltimeterViewModel, OnlyTheExactSwitchOpensTheDialog)
{
    // The comparison is exact: a capital letter, a trailing space, an empty value or another
    // dialog's name leaves it closed.
    for (auto [value, opens] : {std::pair{"reference", true}, {"Reference", false}, {"reference ", false}, {"", false}, {"sunDetails", false}}) {
        SCOPED_TRACE(value);
        InstrumentFixture f(Env{{"QS_DIALOG", value}});
        auto state = f.makeStarted();
        AltimeterViewModel model;
        attachParts(model, state.get());
        // Opening is a step of its own after attaching, since the switch is read from the attached
        // state.
        model.openRequestedDialog();
        EXPECT_EQ(model.showsDialog(), opens);
    }
}
