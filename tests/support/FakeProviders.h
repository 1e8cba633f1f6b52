#pragma once
// Scripted heading, location and barometer providers for an AppState under test. Each hands every
// delivery straight to the installed callback, so a test can also play values a real provider would
// never pass on (NaN, a finished start). Calls are written to a shared journal ("location.start",
// "heading.refresh", ...), and hooks let a test answer a start or a refresh.
// Thread rule: main thread, like the state.

#include "services/EnvironmentProviding.h"
#include "services/HeadingProviding.h"
#include "services/LocationProviding.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

struct ProviderJournal {
    QStringList calls;
};

class ScriptedHeading final : public HeadingProviding {
public:
    explicit ScriptedHeading(std::shared_ptr<ProviderJournal> j) : journal(std::move(j)) {}
    HeadingAvailability availability() const override { return state; }
    std::optional<HeadingReading> reading() const override { return last; }
    UpdateCallback onUpdate() const override { return callback; }
    void setOnUpdate(UpdateCallback c) override { callback = std::move(c); }
    void start() override
    {
        journal->calls << "heading.start";
        if (onStart) onStart();
    }
    void refresh() override { journal->calls << "heading.refresh"; }
    void stopUpdates() override { journal->calls << "heading.stop"; }
    void send(HeadingAvailability a, std::optional<HeadingReading> r = {})
    {
        state = a;
        if (r) last = r;
        if (callback) callback(a, r);
    }

    std::shared_ptr<ProviderJournal> journal;
    std::function<void()> onStart;
    HeadingAvailability state = HeadingAvailability::inactive;
    std::optional<HeadingReading> last;
    UpdateCallback callback;
};

class ScriptedLocation final : public LocationProviding {
public:
    explicit ScriptedLocation(std::shared_ptr<ProviderJournal> j) : journal(std::move(j)) {}
    LocationAvailability availability() const override { return state; }
    std::optional<LocationFix> fix() const override { return last; }
    UpdateCallback onUpdate() const override { return callback; }
    void setOnUpdate(UpdateCallback c) override { callback = std::move(c); }
    void start() override
    {
        ++starts;
        journal->calls << "location.start";
        if (onStart) onStart();
    }
    void refreshAuthorization() override
    {
        journal->calls << "location.refreshAuthorization";
        if (onRefresh) onRefresh();
    }
    void requestAuthorization() override
    {
        ++requests;
        journal->calls << "location.requestAuthorization";
    }
    void setBackgroundUpdates(bool on) override { journal->calls << (on ? "location.background.on" : "location.background.off"); }
    void stopUpdates() override { journal->calls << "location.stop"; }
    /// Delivers a change of availability and, when given, a new fix (kept as the last one).
    void send(LocationAvailability a, std::optional<LocationFix> f = {})
    {
        state = a;
        if (f)
            last = f;
        if (auto c = callback)  // a copy: the callback may replace itself
            c(a, f);
    }

    std::shared_ptr<ProviderJournal> journal;
    std::function<void()> onStart, onRefresh;
    LocationAvailability state = LocationAvailability::inactive;
    std::optional<LocationFix> last;
    UpdateCallback callback;
    int starts = 0;
    int requests = 0;
};

class ScriptedBarometer final : public EnvironmentProviding {
public:
    explicit ScriptedBarometer(std::shared_ptr<ProviderJournal> j) : journal(std::move(j)) {}
    EnvironmentAvailability availability() const override { return state; }
    std::optional<PressureReading> reading() const override { return last; }
    UpdateCallback onUpdate() const override { return callback; }
    void setOnUpdate(UpdateCallback c) override { callback = std::move(c); }
    void start() override
    {
        journal->calls << "environment.start";
        if (onStart) onStart();
    }
    void stop() override { journal->calls << "environment.stop"; }
    void restartIfStalled() override
    {
        journal->calls << "environment.restartIfStalled";
        if (onRestart) onRestart();
    }
    void send(EnvironmentAvailability a, std::optional<PressureReading> r = {})
    {
        state = a;
        if (r) last = r;
        if (callback) callback(a, r);
    }

    std::shared_ptr<ProviderJournal> journal;
    std::function<void()> onStart, onRestart;
    EnvironmentAvailability state = EnvironmentAvailability::inactive;
    std::optional<PressureReading> last;
    UpdateCallback callback;
};
