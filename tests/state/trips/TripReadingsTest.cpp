// The derived readings of places, trips and recording notify from exactly the fields they read.
#include "TripsFixture.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <set>

// Runs a table of writes against one shared state and records which of the five readings signal a
// change. The expected sets are compared for equality, so a missing notification fails as surely
// as a needless one. Rows depend on those before them: the target needs place "p", and resuming
// needs trip "t" to be stored and active. Moving or removing a row can therefore change what later
// rows notify.
TEST(TripReadings, EachInputNotifiesExactlyTheReadingsThatDependOnIt)
{
    using Signal = PartSignal;
    // The names serve as keys in the expected sets, so they must match the text used in the rows
    // below.
    const std::vector<std::pair<std::string, Signal>> readings = {
        {"targetPlace", &DocumentState::targetPlaceChanged},
        {"nextDefaultPlaceName", &DocumentState::nextDefaultPlaceNameChanged},
        {"selectedTrip", &DocumentState::selectedTripChanged},
        {"storedSampleTrip", &DocumentState::storedSampleTripChanged},
        {"isRecordingInterrupted", &RecordingState::isRecordingInterruptedChanged},
    };
    using Set = std::set<std::string>;
    struct Row {
        const char* input;
        // The fixture is passed along with the state because the location rows act through its
        // scripted provider.
        std::function<void(AppState&, TripsFixture&)> write;
        Set expected;
    };
    const Row rows[] = {
        {"places", [](AppState& s, TripsFixture&) { s.document().setPlaces({placeOf("p", "P")}); }, {"targetPlace", "nextDefaultPlaceName"}},
        {"target", [](AppState& s, TripsFixture&) { s.document().setTargetId(QString("p")); }, {"targetPlace"}},
        {"place renamed", [](AppState& s, TripsFixture&) { s.document().renamePlace(s.document().places().first(), "Q"); }, {"targetPlace"}},
        {"prefs", [](AppState& s, TripsFixture&) { s.document().updatePrefs([](QSPreferences& p) { p.language = Lang::zh; }); }, {"nextDefaultPlaceName"}},
        {"trips", [](AppState& s, TripsFixture&) { s.document().setTrips({tripOf("t", "recorded", QSTripStatus::active)}); }, {"selectedTrip", "storedSampleTrip", "isRecordingInterrupted"}},
        {"active trip id", [](AppState& s, TripsFixture&) { s.document().setActiveTripId(QString("t")); }, {"selectedTrip", "isRecordingInterrupted"}},
        {"selected trip id", [](AppState& s, TripsFixture&) { s.document().setSelectedTripId(QString("t")); }, {"selectedTrip"}},
        {"trip renamed", [](AppState& s, TripsFixture&) { s.document().renameTrip(s.document().trips().first(), "T"); }, {"selectedTrip", "storedSampleTrip", "isRecordingInterrupted"}},
        {"preview", [](AppState& s, TripsFixture&) { s.document().startSamplePreview(); }, {}},  // refused: a trip is active
        {"recording resumed", [](AppState& s, TripsFixture& f) {
             // The fix arrives before recording resumes. The expected set leaves out selectedTrip,
             // so neither step may change the trips yet.
             f.location->send(LocationAvailability::active, fixNorth(0, 0));
             s.recording().resumeRecording();
         },
         {"isRecordingInterrupted"}},
        {"fix recorded", [](AppState&, TripsFixture& f) {
             // The turn is ended inside the write because the spies are counted as soon as it
             // returns.
             f.location->send(LocationAvailability::active, fixNorth(10, 5));
             endTurn();
         },
         {"selectedTrip", "storedSampleTrip", "isRecordingInterrupted"}},
        {"location availability", [](AppState&, TripsFixture& f) { f.location->send(LocationAvailability::denied); }, {}},
    };

    TripsFixture f;
    auto state = f.make();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.input);
        // New spies are attached before each write, so signals from earlier rows or from building
        // the state are not counted.
        std::vector<std::unique_ptr<QSignalSpy>> spies;
        for (const auto& reading : readings)
            spies.push_back(spyOn(*state, reading.second));
        row.write(*state, f);
        Set notified;
        // Any count above zero is enough; a reading that signals twice during one write still
        // enters the set once.
        for (std::size_t i = 0; i < readings.size(); ++i)
            if (spies[i]->count() > 0)
                notified.insert(readings[i].first);
        EXPECT_EQ(notified, row.expected);
    }
}
