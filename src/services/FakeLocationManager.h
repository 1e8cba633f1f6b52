#pragma once
// A scripted LocationManager for tests: the test sets the permission and the compass, plays
// permission changes, deliveries, headings and failures to the delegate, and reads back every call
// the provider made, in order ("setDelegate", "setHeadingFilter", "setDesiredAccuracy",
// "authorizationStatus", "requestWhenInUseAuthorization", "startUpdatingLocation",
// "stopUpdatingLocation", "startUpdatingHeading", "stopUpdatingHeading",
// "setAllowsBackgroundLocationUpdates", "setShowsBackgroundLocationIndicator").
// Deliveries reach the delegate whether or not updates are running, so a test can also play what
// a platform does in its odd moments; isUpdatingLocation() and friends tell what was asked.
// Thread rule: one thread.

#include "services/LocationManager.h"

#include <QStringList>
#include <memory>
#include <variant>
#include <vector>

class FakeLocationManager final : public LocationManager {
public:
    /// A permission change: the status is stored, then the delegate is told.
    struct AuthorizationChange {
        AuthorizationStatus status;
    };
    struct Locations {
        std::vector<PlatformLocation> locations;
    };
    struct Failure {
        LocationError error;
    };
    using Step = std::variant<AuthorizationChange, Locations, PlatformHeading, Failure>;

    explicit FakeLocationManager(AuthorizationStatus status = AuthorizationStatus::notDetermined,
                                 bool hasCompass = true);

    // Script
    void setStatus(AuthorizationStatus status) { m_status = status; }  ///< silently, as a settings change seen later
    void setHasCompass(bool on) { m_hasCompass = on; }
    /// What isSourceAvailable() answers (true unless set; not journaled).
    void setSourceAvailable(bool on) { m_sourceAvailable = on; }
    void play(const Step& step);
    void play(std::initializer_list<Step> steps);
    void changeAuthorization(AuthorizationStatus status) { play(AuthorizationChange{status}); }
    void deliver(std::vector<PlatformLocation> locations) { play(Locations{std::move(locations)}); }
    void deliver(const PlatformHeading& heading) { play(heading); }
    void fail(LocationError error) { play(Failure{std::move(error)}); }

    // What was asked
    const QStringList& calls() const { return *m_calls; }
    void clearCalls() { m_calls->clear(); }
    /// The same list, kept alive beyond the manager (which its provider owns and destroys).
    std::shared_ptr<const QStringList> callJournal() const { return m_calls; }
    bool isUpdatingLocation() const { return m_updatingLocation; }
    bool isUpdatingHeading() const { return m_updatingHeading; }

    // LocationManager
    void setDelegate(LocationManagerDelegate* delegate) override;
    LocationManagerDelegate* delegate() const override { return m_delegate; }
    AuthorizationStatus authorizationStatus() const override;
    bool isSourceAvailable() const override { return m_sourceAvailable; }
    void requestWhenInUseAuthorization() override;
    bool headingAvailable() const override { return m_hasCompass; }
    void setDesiredAccuracy(double metres) override;
    double desiredAccuracy() const override { return m_desiredAccuracy; }
    void setHeadingFilter(double degrees) override;
    double headingFilter() const override { return m_headingFilter; }
    void startUpdatingLocation() override;
    void stopUpdatingLocation() override;
    void startUpdatingHeading() override;
    void stopUpdatingHeading() override;
    std::optional<PlatformHeading> heading() const override { return m_heading; }
    void setAllowsBackgroundLocationUpdates(bool on) override;
    bool allowsBackgroundLocationUpdates() const override { return m_allowsBackground; }
    void setShowsBackgroundLocationIndicator(bool on) override;
    bool showsBackgroundLocationIndicator() const override { return m_showsIndicator; }

private:
    AuthorizationStatus m_status;
    bool m_hasCompass;
    bool m_sourceAvailable = true;
    LocationManagerDelegate* m_delegate = nullptr;
    double m_desiredAccuracy = 0;
    double m_headingFilter = 1;
    bool m_updatingLocation = false;
    bool m_updatingHeading = false;
    bool m_allowsBackground = false;
    bool m_showsIndicator = false;
    std::optional<PlatformHeading> m_heading;
    std::shared_ptr<QStringList> m_calls = std::make_shared<QStringList>();
};
