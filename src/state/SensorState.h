#pragma once
// The sensors and what is read from them: the heading, location and barometer providers with
// their availabilities and last reports, the pressure history, the geoid grid and the elevation
// fusion (the GPS anchor and the calibration live in the document, read and written through
// DocumentState), the reference elevation, the demonstration heading, the clock and time zone,
// and the readings derived from all that: heading, live fix, pressure, sun, fused elevation and its
// source note, the current position and the guidance to a place. Saving a place at the current
// position is here too, since it reads the live fix.
//
// Derived readings keep nothing of their own: each read computes from the fields, and each NOTIFY
// fires from every input it depends on (one table, of this part's signals and the document's).
//
// Thread rule: main thread only.

#include "model/ElevationFusion.h"
#include "model/ElevationPolicy.h"
#include "model/QSPlace.h"
#include "services/EnvironmentProviding.h"
#include "services/GeoidGrid.h"
#include "services/HeadingProviding.h"
#include "services/LocationManager.h"
#include "services/LocationProviding.h"
#include "services/SolarEvents.h"
#include "state/DocumentState.h"
#include "state/QSPosition.h"

#include <QList>
#include <QObject>
#include <QTimeZone>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>

class ShellState;

class SensorState : public QObject {
    Q_OBJECT
    QML_ANONYMOUS

public:
    static constexpr qsizetype pressureHistoryLimit = 24;
    /// Metres: the elevation shown without anchor and calibration.
    static constexpr double defaultElevationM = DocumentState::defaultElevationM;

    struct Setup {
        QString geoidPath;
        std::function<std::unique_ptr<HeadingProviding>()> makeHeadingProvider;
        /// Given the geoid lookup, so that a source reporting heights above sea level can report
        /// ellipsoidal heights.
        std::function<std::unique_ptr<LocationProviding>(UndulationFunction)> makeLocationProvider;
        std::function<std::unique_ptr<EnvironmentProviding>()> makeEnvironmentProvider;
        /// The clock of fusion judgements, anchor times and status texts ("now").
        std::function<Instant()> now = Instant::now;
        /// The device's time zone: sun times and clock texts.
        QTimeZone timeZone = QTimeZone::systemTimeZone();
    };
    /// Makes the providers (started later, by the root view) and loads the geoid grid.
    SensorState(const Setup& setup, DocumentState& document, ShellState& shell, QObject* parent = nullptr);
    ~SensorState() override;

    // ---- providers and their last reports -----------------------------------------------------
    HeadingProviding* headingProvider() const { return m_headingProvider.get(); }
    LocationProviding* locationProvider() const { return m_locationProvider.get(); }
    EnvironmentProviding* environmentProvider() const { return m_environmentProvider.get(); }
    const std::optional<GeoidGrid>& geoidGrid() const { return m_geoidGrid; }
    const ElevationPolicy& elevationPolicy() const { return m_elevationPolicy; }

    HeadingAvailability headingAvailability() const { return m_headingAvailability; }
    LocationAvailability locationAvailability() const { return m_locationAvailability; }
    void setLocationAvailability(LocationAvailability availability);
    EnvironmentAvailability environmentAvailability() const { return m_environmentAvailability; }

    double sampleHeading() const { return m_sampleHeading; }
    void setSampleHeading(double degrees);

    /// Each installs its callback (holding the part weakly) and starts the provider, but only
    /// while the part's own copy of that provider's availability is inactive.
    void startHeading();
    void startLocation();  ///< also logs "startLocation: provider=... avail=..." on every call
    void startEnvironment();
    /// Where the platform has no settings page to grant location in: asks the location provider
    /// for permission again, when it was started and has been refused. Logs
    /// "recheckLocation: provider=... avail=..." on every call.
    void recheckLocation();
    /// On return to the foreground: refreshes every provider that is not inactive; stops nothing.
    void refreshSensors();

    void handleHeadingUpdate(HeadingAvailability availability, const std::optional<HeadingReading>& reading);
    void handleLocationUpdate(LocationAvailability availability, const std::optional<LocationFix>& fix);
    void handleEnvironmentUpdate(EnvironmentAvailability availability, const std::optional<PressureReading>& reading);

    /// The last delivered values; only ever replaced, never cleared.
    const std::optional<HeadingReading>& headingReading() const { return m_headingReading; }
    const std::optional<LocationFix>& locationFix() const { return m_locationFix; }
    const std::optional<PressureReading>& environmentReading() const { return m_environmentReading; }
    /// At most the 24 latest station pressures, hPa, oldest first.
    const QList<double>& pressureHistory() const { return m_pressureHistory; }
    /// Time of the first pressure reading since the series was last cleared.
    const std::optional<Instant>& environmentSessionStart() const { return m_environmentSessionStart; }

    // ---- derived readings ------------------------------------------------------------------------
    /// Degrees in [0, 360) for the chosen north; none unless heading is active with a reading.
    std::optional<double> currentHeading() const;
    bool trueNorthUnavailable() const;
    bool hasLiveLocation() const;
    std::optional<LocationFix> liveLocationFix() const;
    /// The live fix when location is active and its position is a finite number (sample mode or not).
    std::optional<LocationFix> usableLiveFix() const;
    std::optional<double> currentPressureHPA() const;
    std::optional<double> currentRelativeAltitude() const;
    /// Today's sun events / the sun now at the kept fix; none without a location provider or an
    /// active location (no barometer needed). Both also move with the clock, which notifies nothing.
    std::optional<SolarEvents> solarEvents() const;
    std::optional<SolarEvents::SunPosition> sunPosition() const;

    /// The clock and time zone everything here reads.
    Instant now() const { return m_now(); }
    const QTimeZone& timeZone() const { return m_timeZone; }

    // ---- elevation fusion and reference elevation ------------------------------------------------
    /// Metres: the anchor carried to the current pressure, else calibration, else 1842.
    double fusedElevation() const;
    /// GPS re-anchoring is allowed and a geoid grid is loaded.
    bool fusionIsOn() const { return m_elevationPolicy.enabled && m_geoidGrid.has_value(); }
    /// Judges a delivered fix as an anchor candidate and applies the decision (fusion on only).
    void considerGPSAnchor(const LocationFix& fix);
    /// The verdict on a fix judged at `now` against the current anchor and pressure.
    ElevationFusion::Decision decideGPSAnchor(const LocationFix& fix, Instant now) const;
    /// Writes a replacing candidate unless a GPS anchor was set less than minRefreshInterval ago.
    void applyFusionDecision(const ElevationFusion::Decision& decision, Instant now);
    /// Logs when the barometer suggests the anchor has drifted; changes nothing.
    void checkElevationDrift(double pressureHPA);
    /// Where the shown elevation comes from, in the interface language; none without an anchor.
    std::optional<QString> elevationSourceNote() const;
    /// Metres, -500 to 9,000: becomes a manual anchor when fusion can hold it, else calibration.
    void setReferenceElevation(double metres);
    void restoreOriginalElevation();

    // ---- position and target guidance ------------------------------------------------------------
    /// Degrees; metres above sea level when known.
    using Position = QSPosition;
    /// Metres and degrees clockwise from north; distance 0 without bearing reads as no guidance.
    struct Guidance {
        double distance = 0;
        std::optional<double> bearing;
        friend bool operator==(const Guidance&, const Guidance&) = default;
    };
    /// The live fix outside sample mode, else the end of the active trip, else the sample position.
    Position currentPosition() const;
    /// Changes announced by targetGuidanceChanged().
    Guidance targetGuidance(const QSPlace& place) const;
    /// The place's elevation minus the current one, metres; changes announced by
    /// targetElevationDifferenceChanged().
    std::optional<double> targetElevationDifference(const QSPlace& place) const;

    // ---- saving a place here ----------------------------------------------------------------------
    /// Opens the save-place sheet, or the needs-fix dialog when there is no fix to save and the
    /// demo position is not allowed.
    void beginSavePlace(bool allowSample);
    /// Saves a place at the live fix (or the demo position where the sheet allowed it).
    void savePlace(const QString& name);

signals:
    void sampleHeadingChanged();
    void headingAvailabilityChanged();
    void locationAvailabilityChanged();
    void environmentAvailabilityChanged();
    void headingReadingChanged();
    void locationFixChanged();
    void environmentReadingChanged();
    void pressureHistoryChanged();
    void environmentSessionStartChanged();
    // Derived readings.
    void currentHeadingChanged();
    void trueNorthUnavailableChanged();
    void hasLiveLocationChanged();
    void liveLocationFixChanged();
    void currentPressureHPAChanged();
    void currentRelativeAltitudeChanged();
    void solarEventsChanged();
    void sunPositionChanged();
    void fusedElevationChanged();
    void elevationSourceNoteChanged();
    void currentPositionChanged();
    void targetGuidanceChanged();
    void targetElevationDifferenceChanged();

private:
    template <typename T> void write(T& field, const T& value, void (SensorState::*changed)());

    DocumentState& m_document;
    ShellState& m_shell;
    ElevationPolicy m_elevationPolicy;
    std::optional<GeoidGrid> m_geoidGrid;
    double m_sampleHeading = 254.0;

    std::unique_ptr<HeadingProviding> m_headingProvider;
    HeadingAvailability m_headingAvailability = HeadingAvailability::inactive;
    std::unique_ptr<LocationProviding> m_locationProvider;
    LocationAvailability m_locationAvailability = LocationAvailability::inactive;
    std::unique_ptr<EnvironmentProviding> m_environmentProvider;
    EnvironmentAvailability m_environmentAvailability = EnvironmentAvailability::inactive;

    std::optional<HeadingReading> m_headingReading;
    std::optional<LocationFix> m_locationFix;
    std::optional<PressureReading> m_environmentReading;
    QList<double> m_pressureHistory;
    std::optional<Instant> m_environmentSessionStart;
    bool m_loggedGeoidStatus = false;
    std::function<Instant()> m_now = Instant::now;
    QTimeZone m_timeZone;
};
