#pragma once
// A root view's model (or the whole window) over an AppState with a scripted location provider,
// no heading or barometer, its own storage folder and a fixed set of switches. Unless a test asks
// for a first launch, a stored document exists, so the onboarding gate is closed.

#include "app/AppShell.h"
#include "model/SkerryStore.h"
#include "services/LocationProviding.h"
#include "state/AppState.h"
#include "state/TestSwitches.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <memory>

class ScriptedLocation final : public LocationProviding {
public:
    LocationAvailability availability() const override { return state; }
    std::optional<LocationFix> fix() const override { return last; }
    UpdateCallback onUpdate() const override { return callback; }
    void setOnUpdate(UpdateCallback c) override { callback = std::move(c); }
    void start() override { ++starts; }
    void refreshAuthorization() override {}
    void requestAuthorization() override { ++requests; }
    void setBackgroundUpdates(bool) override {}
    void stopUpdates() override {}
    void send(LocationAvailability a, std::optional<LocationFix> f = {})
    {
        state = a;
        if (f)
            last = f;
        if (auto c = callback)
            c(a, f);
    }

    LocationAvailability state = LocationAvailability::inactive;
    std::optional<LocationFix> last;
    UpdateCallback callback;
    int starts = 0;
    int requests = 0;
};

using Env = QList<std::pair<QString, QString>>;

struct ShellFixture {
    explicit ShellFixture(Env env = {}) : switches(SwitchSource::fixed(std::move(env), {"fellmark"}))
    {
        document.prefs.language = Lang::en;
        document.prefs.starterContentSeeded = true;
    }

    AppState::Setup setup()
    {
        if (!firstLaunch)
            UserDefaults(defaultsDir()).setData(AppState::storeKey, SkerryStore::encode(document).value());
        AppState::Setup s;
        s.defaultsDirectory = defaultsDir();
        s.geoidPath = dir.path() + "/none.pgm";
        s.makeHeadingProvider = nullptr;
        s.makeEnvironmentProvider = nullptr;
        s.makeLocationProvider = [this](UndulationFunction) -> std::unique_ptr<LocationProviding> {
            auto p = std::make_unique<ScriptedLocation>();
            location = p.get();
            return p;
        };
        return s;
    }

    /// The state and the root view's model, without QML.
    void makeModel(std::function<bool()> openSettings = {})
    {
        state = std::make_unique<AppState>(setup());
        model = std::make_unique<ContentViewModel>(*state, UserDefaults(defaultsDir()), std::move(openSettings));
    }

    QString defaultsDir() const { return dir.path() + "/defaults"; }
    UserDefaults defaults() const { return UserDefaults(defaultsDir()); }

    QTemporaryDir dir;
    SwitchOverride switches;
    SkerryStore document;
    bool firstLaunch = false;
    ScriptedLocation* location = nullptr;
    std::unique_ptr<AppState> state;
    std::unique_ptr<ContentViewModel> model;
};

inline QSTrip tripWithPoints(const char* id, const char* name, int points)
{
    QSTrip t;
    t.id = id;
    t.name = name;
    t.source = "recorded";
    t.status = QSTripStatus::finished;
    t.kind = "track";
    QSSegment segment;
    for (int i = 0; i < points; ++i)
        segment.append(QSTripPoint{46.5 + i * 1e-5, 9.8, std::nullopt, std::nullopt});
    t.segments = {segment};
    return t;
}

inline QSPlace placeNamed(const char* id, const char* name) { return QSPlace{id, name, 46.5, 9.8, std::nullopt, "recorded"}; }
