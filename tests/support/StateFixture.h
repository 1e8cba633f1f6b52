#pragma once
// An AppState over scripted providers (FakeProviders.h), its own storage folder, fixed switches, a
// clock the test moves, and the document it starts from. Unless a test asks for a first launch the
// document is stored before the state is made, and it says the starter content was seeded, so the
// state starts with exactly the lists the test gives it (none by default), in English.
//
//   StateFixture f;                         // or f(Env{{"QS_SEED", "..."}})
//   f.document.places = {placeOf("p1", "Summit")};
//   auto state = f.make();                  // providers made, nothing started
//   auto live = f.makeLive(fixAt(46.5, 9.8)); // location started and active with that fix
//   f.location->send(LocationAvailability::active, fixNorth(10, 5));
//
// Which providers exist: location always (ScriptedLocation, unless locationFactory or
// realLocationProvider says otherwise); heading and barometer when withHeading / withBarometer.

#include "FakeProviders.h"
#include "RecordBuilders.h"

#include "model/SkerryStore.h"
#include "services/CLLocationProvider.h"
#include "services/FakeLocationManager.h"
#include "state/AppState.h"
#include "state/ScreenModel.h"
#include "state/TestSwitches.h"

#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <stdexcept>

using Env = QList<std::pair<QString, QString>>;

/// A spy on a change signal of whichever part of `state` tells it.
inline std::unique_ptr<QSignalSpy> spyOn(AppState& state, const PartSignal& signal)
{
    if (signal.document)
        return std::make_unique<QSignalSpy>(&state.document(), signal.document);
    if (signal.sensors)
        return std::make_unique<QSignalSpy>(&state.sensors(), signal.sensors);
    if (signal.recording)
        return std::make_unique<QSignalSpy>(&state.recording(), signal.recording);
    return std::make_unique<QSignalSpy>(&state.shell(), signal.shell);
}

/// Lets queued work of this event-loop turn run (merged saves, the recording's queued fixes).
inline void endTurn() { QCoreApplication::processEvents(); }

struct StateFixture {
    static constexpr Instant start = records::start;

    explicit StateFixture(Env env = {}) : switches(SwitchSource::fixed(std::move(env), {"fellmark"}))
    {
        document.version = SkerryStore::currentVersion;
        document.prefs.language = Lang::en;
        document.prefs.starterContentSeeded = true;
    }

    /// Writes a flat geoid grid (48 m everywhere) and makes the state load it.
    void useFlatGeoid()
    {
        QFile grid(dir.path() + "/flat.pgm");
        grid.open(QIODevice::WriteOnly);
        grid.write(QByteArray("P5\n# Offset 48\n# Scale 1\n2 2\n65535\n") + QByteArray(8, '\0'));
        geoidPath = grid.fileName();
    }

    /// Stores `document` as the saved document. A write that fails fails the test and ends it (the
    /// exception reaches the test runner): a state made without the document would start as a first
    /// launch, and the test would fail later for the wrong reason, or crash.
    void storeDocument()
    {
        QString why;
        if (!defaults().setData(DocumentState::storeKey, SkerryStore::encode(document).value(), &why)) {
            ADD_FAILURE() << "the document was not stored: " << why.toStdString();
            throw std::runtime_error("the test's document was not stored");
        }
    }

    /// What the state is built from; stores `document` first unless this is a first launch (or
    /// storeOnEachMake is off).
    AppState::Setup setup()
    {
        if (!firstLaunch && storeOnEachMake)
            storeDocument();
        AppState::Setup s;
        s.defaultsDirectory = defaultsDir();
        if (deferTrips)
            s.storeRead = DocumentState::readStoreInBackground(defaults(), /*deferTrips=*/true);
        s.toastMilliseconds = toastMilliseconds;
        s.geoidPath = geoidPath.isEmpty() ? dir.path() + "/none.pgm" : geoidPath;
        if (fixedClock)
            s.now = [this] { return clock; };
        if (timeZone)
            s.timeZone = *timeZone;
        s.makeHeadingProvider = nullptr;
        if (withHeading)
            s.makeHeadingProvider = [this] {
                auto p = std::make_unique<ScriptedHeading>(journal);
                heading = p.get();
                return p;
            };
        s.makeEnvironmentProvider = nullptr;
        if (withBarometer)
            s.makeEnvironmentProvider = [this] {
                auto p = std::make_unique<ScriptedBarometer>(journal);
                barometer = p.get();
                return p;
            };
        if (locationFactory) {
            s.makeLocationProvider = locationFactory;
        } else {
            s.makeLocationProvider = [this](UndulationFunction) -> std::unique_ptr<LocationProviding> {
                if (realLocationProvider) {
                    auto m = std::make_unique<FakeLocationManager>(AuthorizationStatus::authorizedWhenInUse);
                    manager = m.get();
                    return std::make_unique<CLLocationProvider>(std::move(m));
                }
                auto p = std::make_unique<ScriptedLocation>(journal);
                location = p.get();
                return p;
            };
        }
        return s;
    }

    /// The state; nothing started.
    std::unique_ptr<AppState> make() { return std::make_unique<AppState>(setup()); }

    /// The state with location started and active, keeping `fix`.
    std::unique_ptr<AppState> makeLive(const LocationFix& fix)
    {
        auto state = make();
        state->sensors().startLocation();
        location->send(LocationAvailability::active, fix);
        return state;
    }

    QString defaultsDir() const { return dir.path() + "/defaults"; }
    UserDefaults defaults() const { return UserDefaults(defaultsDir()); }
    /// The document as stored now (after the state flushed its saves); an empty one, and a failed
    /// test, when nothing is stored.
    SkerryStore stored() const
    {
        const std::optional<QByteArray> bytes = defaults().data(DocumentState::storeKey);
        if (!bytes) {
            ADD_FAILURE() << "no document is stored";
            return {};
        }
        return SkerryStore::decode(*bytes).value();
    }

    QTemporaryDir dir;
    SwitchOverride switches;
    SkerryStore document;
    bool firstLaunch = false;
    bool storeOnEachMake = true;
    /// The stored document read as the app reads it: in the background, its trips left for later.
    bool deferTrips = false;
    Instant clock = start;
    bool fixedClock = true;  ///< false: the state reads the real clock
    int toastMilliseconds = ShellState::toastMilliseconds;
    std::optional<QTimeZone> timeZone;
    QString geoidPath;  ///< "" : a grid that does not exist
    bool withHeading = false;
    bool withBarometer = false;
    std::shared_ptr<ProviderJournal> journal = std::make_shared<ProviderJournal>();
    ScriptedHeading* heading = nullptr;
    ScriptedLocation* location = nullptr;
    ScriptedBarometer* barometer = nullptr;
    /// The real location provider over a scripted platform, in place of ScriptedLocation.
    bool realLocationProvider = false;
    FakeLocationManager* manager = nullptr;
    /// In place of the scripted provider (then `location` stays null).
    std::function<std::unique_ptr<LocationProviding>(UndulationFunction)> locationFactory;
};
