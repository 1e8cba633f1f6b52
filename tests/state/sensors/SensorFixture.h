#pragma once
// An AppState on scripted providers, a flat geoid grid (48 m everywhere), a clock the test moves
// and its own storage folder. The fakes hand every delivery straight to the installed callback,
// so a test can also play values a real provider would never pass on (NaN, a finished start).

#include "../../services/providers/LogCapture.h"
#include "services/CLLocationProvider.h"
#include "services/EnvironmentProviding.h"
#include "services/FakeLocationManager.h"
#include "services/HeadingProviding.h"
#include "services/LocationProviding.h"
#include "model/SkerryStore.h"
#include "state/AppState.h"
#include "state/TestSwitches.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

struct ProviderJournal {
    QStringList calls;
};

class FakeHeading final : public HeadingProviding {
public:
    explicit FakeHeading(std::shared_ptr<ProviderJournal> j) : journal(std::move(j)) {}
    HeadingAvailability availability() const override { return state; }
    std::optional<HeadingReading> reading() const override { return last; }
    UpdateCallback onUpdate() const override { return callback; }
    void setOnUpdate(UpdateCallback c) override { callback = std::move(c); }
    void start() override { journal->calls << "heading.start"; if (onStart) onStart(); }
    void refresh() override { journal->calls << "heading.refresh"; }
    void stopUpdates() override { journal->calls << "heading.stop"; }
    void send(HeadingAvailability a, std::optional<HeadingReading> r = {}) { state = a; if (r) last = r; if (callback) callback(a, r); }

    std::shared_ptr<ProviderJournal> journal;
    std::function<void()> onStart;
    HeadingAvailability state = HeadingAvailability::inactive;
    std::optional<HeadingReading> last;
    UpdateCallback callback;
};

class FakeLocation final : public LocationProviding {
public:
    explicit FakeLocation(std::shared_ptr<ProviderJournal> j) : journal(std::move(j)) {}
    LocationAvailability availability() const override { return state; }
    std::optional<LocationFix> fix() const override { return last; }
    UpdateCallback onUpdate() const override { return callback; }
    void setOnUpdate(UpdateCallback c) override { callback = std::move(c); }
    void start() override { journal->calls << "location.start"; if (onStart) onStart(); }
    void refreshAuthorization() override { journal->calls << "location.refreshAuthorization"; if (onRefresh) onRefresh(); }
    void setBackgroundUpdates(bool on) override { journal->calls << (on ? "location.background.on" : "location.background.off"); }
    void stopUpdates() override { journal->calls << "location.stop"; }
    void send(LocationAvailability a, std::optional<LocationFix> f = {}) { state = a; if (f) last = f; if (callback) callback(a, f); }

    std::shared_ptr<ProviderJournal> journal;
    std::function<void()> onStart, onRefresh;
    LocationAvailability state = LocationAvailability::inactive;
    std::optional<LocationFix> last;
    UpdateCallback callback;
};

class FakeBarometer final : public EnvironmentProviding {
public:
    explicit FakeBarometer(std::shared_ptr<ProviderJournal> j) : journal(std::move(j)) {}
    EnvironmentAvailability availability() const override { return state; }
    std::optional<PressureReading> reading() const override { return last; }
    UpdateCallback onUpdate() const override { return callback; }
    void setOnUpdate(UpdateCallback c) override { callback = std::move(c); }
    void start() override { journal->calls << "environment.start"; if (onStart) onStart(); }
    void stop() override { journal->calls << "environment.stop"; }
    void restartIfStalled() override { journal->calls << "environment.restartIfStalled"; if (onRestart) onRestart(); }
    void send(EnvironmentAvailability a, std::optional<PressureReading> r = {}) { state = a; if (r) last = r; if (callback) callback(a, r); }

    std::shared_ptr<ProviderJournal> journal;
    std::function<void()> onStart, onRestart;
    EnvironmentAvailability state = EnvironmentAvailability::inactive;
    std::optional<PressureReading> last;
    UpdateCallback callback;
};

using Env = QList<std::pair<QString, QString>>;

struct SensorFixture {
    static constexpr double undulationM = 48.0;
    /// 2026-07-01T12:00:00Z
    static constexpr Instant start = Instant::fromSecondsSince1970(1782907200.0);

    explicit SensorFixture(Env env = {})
        : switches(SwitchSource::fixed(std::move(env), {"fellmark"}))
    {
        QFile grid(dir.path() + "/flat.pgm");
        grid.open(QIODevice::WriteOnly);
        grid.write(QByteArray("P5\n# Offset 48\n# Scale 1\n2 2\n65535\n") + QByteArray(8, '\0'));
        // An empty document whose starter content was seeded long ago: no places, no trips, and
        // sample mode only where a test turns it on.
        SkerryStore store;
        store.version = SkerryStore::currentVersion;
        store.prefs = QSPreferences::defaults();
        store.prefs.starterContentSeeded = true;
        UserDefaults(dir.path() + "/defaults").setData(AppState::storeKey, SkerryStore::encode(store).value());
    }

    /// Builds the state; `withGeoid` false gives a grid path that does not exist.
    std::unique_ptr<AppState> make(bool withGeoid = true)
    {
        AppState::Setup setup;
        setup.defaultsDirectory = dir.path() + "/defaults";
        setup.geoidPath = withGeoid ? dir.path() + "/flat.pgm" : dir.path() + "/missing.pgm";
        setup.now = [this] { return clock; };
        setup.timeZone = zone;
        setup.makeHeadingProvider = [this] { auto p = std::make_unique<FakeHeading>(journal); heading = p.get(); return p; };
        setup.makeLocationProvider = [this](UndulationFunction) -> std::unique_ptr<LocationProviding> {
            if (realLocationProvider) {
                auto m = std::make_unique<FakeLocationManager>(AuthorizationStatus::authorizedWhenInUse);
                manager = m.get();
                return std::make_unique<CLLocationProvider>(std::move(m));
            }
            auto p = std::make_unique<FakeLocation>(journal);
            location = p.get();
            return p;
        };
        setup.makeEnvironmentProvider = [this] { auto p = std::make_unique<FakeBarometer>(journal); barometer = p.get(); return p; };
        return std::make_unique<AppState>(std::move(setup));
    }

    /// The state with its providers started and active, none with a sample yet.
    std::unique_ptr<AppState> makeStarted(bool withGeoid = true)
    {
        auto state = make(withGeoid);
        state->startHeading();
        state->startLocation();
        state->startEnvironment();
        heading->send(HeadingAvailability::active);
        if (location)
            location->send(LocationAvailability::active);
        if (barometer)
            barometer->send(EnvironmentAvailability::active);
        return state;
    }

    QTemporaryDir dir;
    SwitchOverride switches;
    std::shared_ptr<ProviderJournal> journal = std::make_shared<ProviderJournal>();
    Instant clock = start;
    QTimeZone zone = QTimeZone("Europe/Zurich");
    FakeHeading* heading = nullptr;
    FakeLocation* location = nullptr;
    FakeBarometer* barometer = nullptr;
    /// The real location provider over a scripted platform, in place of FakeLocation.
    bool realLocationProvider = false;
    FakeLocationManager* manager = nullptr;
};

inline LocationFix fixAt(double lat, double lon, std::optional<double> ellipsoidM = {}, std::optional<double> vAcc = {})
{
    LocationFix f;
    f.lat = lat;
    f.lon = lon;
    f.altitudeEllipsoid = ellipsoidM;
    f.horizontalAccuracy = 5;
    f.verticalAccuracy = vAcc;
    f.timestamp = SensorFixture::start;
    return f;
}

inline PressureReading pressureOf(double hPa, Instant at = SensorFixture::start, double relativeM = 0)
{
    return PressureReading{hPa, relativeM, at};
}
