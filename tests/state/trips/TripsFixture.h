#pragma once
// An AppState on the scripted location provider of the sensor tests (heading and barometer left
// out), its own storage folder, a clock the test sets, and an optional stored document to start from. Unless a test asks
// for a first launch, the stored document says the starter content was seeded, so the state starts
// with exactly the lists the test gives it.

#include "../sensors/SensorFixture.h"
#include "model/SkerryStore.h"
#include "services/LocationProviding.h"
#include "state/AppState.h"
#include "state/TestSwitches.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

using Env = QList<std::pair<QString, QString>>;

struct TripsFixture {
    /// 2026-07-01T12:00:00Z
    static constexpr Instant start = Instant::fromSecondsSince1970(1782907200.0);

    explicit TripsFixture(Env env = {})
        : switches(SwitchSource::fixed(std::move(env), {"fellmark"}))
    {
        document.prefs.language = Lang::en;
        document.prefs.starterContentSeeded = true;
    }

    /// Builds the state from `document` (or from nothing when firstLaunch) and starts location.
    std::unique_ptr<AppState> make(bool startLocation = true)
    {
        if (!firstLaunch)
            UserDefaults(defaultsDir()).setData(AppState::storeKey, SkerryStore::encode(document).value());
        AppState::Setup setup;
        setup.defaultsDirectory = defaultsDir();
        setup.geoidPath = geoidPath.isEmpty() ? dir.path() + "/none.pgm" : geoidPath;
        setup.now = [this] { return clock; };
        setup.makeHeadingProvider = nullptr;
        setup.makeEnvironmentProvider = nullptr;
        if (locationFactory)
            setup.makeLocationProvider = locationFactory;
        else
          setup.makeLocationProvider = [this](UndulationFunction) -> std::unique_ptr<LocationProviding> {
            auto p = std::make_unique<FakeLocation>(journal);
            location = p.get();
            return p;
        };
        auto state = std::make_unique<AppState>(std::move(setup));
        if (startLocation)
            state->startLocation();
        return state;
    }

    /// The state with location active and a fix kept.
    std::unique_ptr<AppState> makeLive(const LocationFix& fix)
    {
        auto state = make();
        location->send(LocationAvailability::active, fix);
        return state;
    }

    QString defaultsDir() const { return dir.path() + "/defaults"; }
    /// The document as stored now (after the state flushed its saves).
    SkerryStore stored() const
    {
        return SkerryStore::decode(*UserDefaults(defaultsDir()).data(AppState::storeKey)).value();
    }

    QTemporaryDir dir;
    SwitchOverride switches;
    SkerryStore document;
    bool firstLaunch = false;
    Instant clock = start;
    std::shared_ptr<ProviderJournal> journal = std::make_shared<ProviderJournal>();
    FakeLocation* location = nullptr;
    /// In place of the scripted provider (then `location` stays null).
    std::function<std::unique_ptr<LocationProviding>(UndulationFunction)> locationFactory;
    QString geoidPath;
};

inline void endTurn() { QCoreApplication::processEvents(); }

/// A fix `northM` metres north of 46.5 N 9.8 E, taken `seconds` after the fixture's start.
inline LocationFix fixNorth(double northM, double seconds, double accuracyM = 5, std::optional<double> ele = 1900)
{
    LocationFix f;
    f.lat = 46.5 + northM / 6371000.0 * 180.0 / M_PI;
    f.lon = 9.8;
    f.altitudeEllipsoid = ele;
    f.horizontalAccuracy = accuracyM;
    f.verticalAccuracy = ele ? std::optional<double>(4) : std::nullopt;
    f.timestamp = TripsFixture::start + seconds;
    return f;
}

inline QSTrip tripOf(const char* id, const char* source, QSTripStatus status, QList<QSSegment> segments = {{}})
{
    QSTrip t;
    t.id = id;
    t.source = source;
    t.status = status;
    t.kind = "track";
    t.segments = std::move(segments);
    return t;
}

inline QSPlace placeOf(const char* id, const char* name, const char* source = "recorded")
{
    return QSPlace{id, name, 46.5, 9.8, std::nullopt, source};
}

inline qsizetype pointCount(const QSTrip& trip)
{
    qsizetype n = 0;
    for (const QSSegment& s : trip.segments)
        n += s.size();
    return n;
}
