// AppState: starting the three providers, what each callback keeps, the refresh on return to the
// foreground, and the live readings derived from what was kept.

#include "state/AppState.h"

#include "model/K.h"
#include "model/TextTable.h"
#include "state/TestSwitches.h"

#include <QPointer>
#include <array>
#include <cmath>

namespace {
using S = AppState;

// Every derived reading with the fields it reads. A reading that consults sample mode depends on
// prefs; the switches cannot change while the app runs, the providers' presence neither.
const std::array<AppState::ReadingDependency, 20> kDependencies{{
    {&S::isSampleModeChanged, {&S::prefsChanged}},
    {&S::currentHeadingChanged, {&S::headingAvailabilityChanged, &S::headingReadingChanged, &S::prefsChanged}},
    {&S::trueNorthUnavailableChanged, {&S::headingAvailabilityChanged, &S::headingReadingChanged, &S::prefsChanged}},
    {&S::hasLiveLocationChanged, {&S::prefsChanged, &S::locationAvailabilityChanged, &S::locationFixChanged}},
    {&S::liveLocationFixChanged, {&S::prefsChanged, &S::locationAvailabilityChanged, &S::locationFixChanged}},
    {&S::currentPressureHPAChanged, {&S::environmentAvailabilityChanged, &S::environmentReadingChanged}},
    {&S::currentRelativeAltitudeChanged, {&S::environmentAvailabilityChanged, &S::environmentReadingChanged}},
    {&S::solarEventsChanged, {&S::locationAvailabilityChanged, &S::locationFixChanged}},
    {&S::sunPositionChanged, {&S::locationAvailabilityChanged, &S::locationFixChanged}},
    {&S::activeTripChanged, {&S::activeTripIdChanged, &S::tripsChanged, &S::tripChanged}},
    {&S::fusedElevationChanged,
     {&S::gpsAnchorChanged, &S::calibrationChanged, &S::environmentAvailabilityChanged, &S::environmentReadingChanged}},
    // The aged text also moves with the clock; the page that shows it refreshes on its own.
    {&S::elevationSourceNoteChanged,
     {&S::gpsAnchorChanged, &S::prefsChanged, &S::environmentAvailabilityChanged, &S::environmentReadingChanged}},
    {&S::currentPositionChanged,
     {&S::prefsChanged, &S::locationAvailabilityChanged, &S::locationFixChanged, &S::activeTripIdChanged,
      &S::tripsChanged, &S::tripChanged, &S::calibrationChanged}},
    // Distance and bearing ignore the elevation, hence not calibration.
    {&S::targetGuidanceChanged,
     {&S::prefsChanged, &S::locationAvailabilityChanged, &S::locationFixChanged, &S::activeTripIdChanged,
      &S::tripsChanged, &S::tripChanged}},
    // Outside sample mode the difference comes from the anchor, never from the live fix.
    {&S::targetElevationDifferenceChanged,
     {&S::prefsChanged, &S::activeTripIdChanged, &S::tripsChanged, &S::tripChanged, &S::calibrationChanged, &S::gpsAnchorChanged,
      &S::environmentAvailabilityChanged, &S::environmentReadingChanged}},
    // Places, trips and recording.
    {&S::targetPlaceChanged, {&S::placesChanged, &S::placeChanged, &S::targetIdChanged}},
    {&S::nextDefaultPlaceNameChanged, {&S::placesChanged, &S::prefsChanged}},
    {&S::selectedTripChanged, {&S::selectedTripIdChanged, &S::previewTripChanged, &S::activeTripIdChanged, &S::tripsChanged, &S::tripChanged}},
    {&S::storedSampleTripChanged, {&S::tripsChanged, &S::tripChanged}},
    {&S::isRecordingInterruptedChanged, {&S::isRecordingChanged, &S::activeTripIdChanged, &S::tripsChanged, &S::tripChanged}},
}};

// Gives the text as a byte array so that the log calls can take constData() from it: the temporary
// lives until the whole statement has run.
QByteArray yesNo(bool on) { return on ? QByteArrayLiteral("true") : QByteArrayLiteral("false"); }

// Installs the provider's one callback (replacing any earlier one) and starts it. The callback
// holds the state weakly: a delivery after the state is gone does nothing.
template <typename Provider, typename Handler>
void installAndStart(AppState* state, Provider& provider, Handler handler)
{
    // The lambda is generic in both parameters, so this one template serves all three providers,
    // whose availability and reading types differ. The handler is a pointer to a member function,
    // captured by value.
    provider.setOnUpdate([self = QPointer<AppState>(state), handler](auto availability, const auto& reading) {
        if (self)
            (self.data()->*handler)(availability, reading);
    });
    // Started only once the callback is in place: a provider may answer from inside start(), and
    // that first delivery would otherwise be lost.
    provider.start();
}
}  // namespace

// The span points into the constant table above, which lives as long as the program, so callers
// may keep it.
std::span<const AppState::ReadingDependency> AppState::readingDependencies()
{
    return kDependencies;
}

// Turns the dependency table into signal-to-signal connections, so a derived reading announces a
// change whenever one of its inputs does. To be run once per state: a second run would add every
// connection again, and each change would then be announced twice.
void AppState::setUpSensors(const Setup& setup)
{
    // An empty clock in the setup leaves the present one in use; the time zone is taken over in
    // any case.
    if (setup.now)
        m_now = setup.now;
    m_timeZone = setup.timeZone;
    // Every input gets a connection of its own and nothing is merged. If one update changes both
    // the heading's availability and its reading, currentHeadingChanged is emitted twice.
    for (const ReadingDependency& dependency : kDependencies)
        for (const ChangeInput& input : dependency.inputs) {
            // An input carries one of two kinds of signal pointer. Their types differ and
            // connect() is chosen at compile time, hence a call for each.
            if (input.field)
                connect(this, input.field, this, dependency.reading);
            else
                connect(this, input.row, this, dependency.reading);
        }
}

// ---- starting and refreshing -----------------------------------------------------------------------

void AppState::startHeading()
{
    // Tests the availability kept from the callbacks, not whether start() has run: while it is
    // still inactive, another call installs the callback and starts the provider again. Once
    // anything else is kept, a call does nothing.
    if (m_headingProvider && m_headingAvailability == HeadingAvailability::inactive)
        installAndStart(this, *m_headingProvider, &AppState::handleHeadingUpdate);
}

void AppState::startLocation()
{
    // Logged before the test, so a call that starts nothing still leaves its reason in the log: no
    // provider, or an availability other than inactive.
    qCInfo(lcDiag, "startLocation: provider=%s avail=%s", yesNo(m_locationProvider != nullptr).constData(),
           qUtf8Printable(rawValue(m_locationAvailability)));
    if (m_locationProvider && m_locationAvailability == LocationAvailability::inactive)
        installAndStart(this, *m_locationProvider, &AppState::handleLocationUpdate);
}

void AppState::recheckLocation()
{
    qCInfo(lcDiag, "recheckLocation: provider=%s avail=%s", yesNo(m_locationProvider != nullptr).constData(),
           qUtf8Printable(rawValue(m_locationAvailability)));
    // Asked again: a source that was refused, and one that gave up (no fix within its bound, a
    // receiver gone), which the request restarts. A provider never started (location denied by
    // QS_LOCATION) has no callback to answer with.
    const bool again = m_locationAvailability == LocationAvailability::denied
                       || m_locationAvailability == LocationAvailability::unavailable;
    // Two availabilities are compared: the kept one decides whether asking again makes sense, the
    // provider's own one whether it was ever started. Kept denied with the provider still inactive
    // therefore sends no request.
    if (m_locationProvider && again && m_locationProvider->availability() != LocationAvailability::inactive)
        m_locationProvider->requestAuthorization();
}

void AppState::startEnvironment()
{
    if (m_environmentProvider && m_environmentAvailability == EnvironmentAvailability::inactive)
        installAndStart(this, *m_environmentProvider, &AppState::handleEnvironmentUpdate);
}

// Refreshes only what has been started. A sensor whose kept availability is inactive is left alone
// here; starting it is the task of the start functions.
void AppState::refreshSensors()
{
    // Each provider may call back at once, so every step reads the availability afresh.
    if (m_headingAvailability != HeadingAvailability::inactive && m_headingProvider)
        m_headingProvider->refresh();
    if (m_locationAvailability != LocationAvailability::inactive && m_locationProvider)
        m_locationProvider->refreshAuthorization();
    if (m_environmentAvailability != EnvironmentAvailability::inactive) {
        // As long as no reading is kept, the session start and history are emptied, and the next
        // reading opens a new session. Once there is a reading, both survive a return to the
        // foreground.
        if (!m_environmentReading) {
            write(m_environmentSessionStart, std::optional<Instant>(), &AppState::environmentSessionStartChanged, Save::no);
            write(m_pressureHistory, QList<double>(), &AppState::pressureHistoryChanged, Save::no);
        }
        // Tested again because the two writes above announce their changes, and whatever listens
        // runs before this line is reached.
        if (m_environmentAvailability != EnvironmentAvailability::inactive && m_environmentProvider)
            m_environmentProvider->restartIfStalled();
    }
}

// ---- callbacks -------------------------------------------------------------------------------------

void AppState::handleHeadingUpdate(HeadingAvailability availability, const std::optional<HeadingReading>& reading)
{
    // Availability goes first, so that a listener to the reading's signal already sees the state
    // that belongs to it. An update without a reading keeps the last one; currentHeading() hides
    // it until the availability is active again. Nothing here asks for a save, since snapshot()
    // holds no live readings.
    write(m_headingAvailability, availability, &AppState::headingAvailabilityChanged, Save::no);
    if (reading)
        write(m_headingReading, reading, &AppState::headingReadingChanged, Save::no);
}

void AppState::handleLocationUpdate(LocationAvailability availability, const std::optional<LocationFix>& fix)
{
    write(m_locationAvailability, availability, &AppState::locationAvailabilityChanged, Save::no);
    // The previous fix stays in place when none is delivered; the derived readings check the
    // availability before they use it.
    if (!fix)
        return;
    write(m_locationFix, fix, &AppState::locationFixChanged, Save::no);
    // Also an unchanged fix: a candidate's pressure and time may have moved on.
    considerGPSAnchor(*fix);
}

void AppState::handleEnvironmentUpdate(EnvironmentAvailability availability,
                                       const std::optional<PressureReading>& reading)
{
    write(m_environmentAvailability, availability, &AppState::environmentAvailabilityChanged, Save::no);
    if (!reading)
        return;
    write(m_environmentReading, reading, &AppState::environmentReadingChanged, Save::no);
    // Only the first reading of a session sets its start, and with the reading's own timestamp
    // rather than the time of delivery.
    if (!m_environmentSessionStart)
        write(m_environmentSessionStart, std::optional<Instant>(reading->timestamp),
              &AppState::environmentSessionStartChanged, Save::no);
    m_pressureHistory.append(reading->pressureHPA);
    // Drops the oldest values from the front. At a limit of n, the append makes n + 1 and one is
    // removed, so the list ends with the newest n in order of arrival.
    if (m_pressureHistory.size() > pressureHistoryLimit)
        m_pressureHistory.remove(0, m_pressureHistory.size() - pressureHistoryLimit);
    // The list was changed in place, without write(), so the signal is sent by hand, once, after
    // the trimming. It is sent for a repeated pressure too, as the history has still moved on.
    emit pressureHistoryChanged();
    // Comes last, so that the check finds the reading, session start and history already up to
    // date.
    checkElevationDrift(reading->pressureHPA);
}

// ---- derived readings ------------------------------------------------------------------------------

bool AppState::isSampleMode() const
{
    // A preference never set counts as off. Either switch keeps sample mode on whatever the
    // preference says.
    return m_prefs.showSampleData.value_or(false) || environmentValue(QStringLiteral("QS_SEED"))
        || environmentValue(QStringLiteral("QS_SAMPLE"));
}

std::optional<double> AppState::currentHeading() const
{
    if (m_headingAvailability != HeadingAvailability::active || !m_headingReading)
        return std::nullopt;
    // With true north chosen but not delivered, the magnetic value stands in;
    // trueNorthUnavailable() reports exactly that case, so the two conditions must stay in step.
    const double value = m_prefs.north == QSNorth::trueNorth
        ? m_headingReading->trueDegrees.value_or(m_headingReading->magneticDegrees)
        : m_headingReading->magneticDegrees;
    // Brings any finite angle into 0 up to but not including 360. fmod keeps the sign, hence the
    // added turn: -10 becomes 350, while 725 becomes 5, then 365, then 5 again.
    return std::fmod(std::fmod(value, 360.0) + 360.0, 360.0);
}

bool AppState::trueNorthUnavailable() const
{
    return m_prefs.north == QSNorth::trueNorth && m_headingAvailability == HeadingAvailability::active
        && m_headingReading && !m_headingReading->trueDegrees;
}

bool AppState::hasLiveLocation() const
{
    // The same conditions as in liveLocationFix(), so this is true exactly when that returns a
    // fix. Change both together.
    return !isSampleMode() && m_locationAvailability == LocationAvailability::active && m_locationFix;
}

std::optional<LocationFix> AppState::liveLocationFix() const
{
    if (isSampleMode() || m_locationAvailability != LocationAvailability::active)
        return std::nullopt;
    return m_locationFix;
}

std::optional<double> AppState::currentPressureHPA() const
{
    // Sample mode is not consulted here, which is why the table lists no prefsChanged for this
    // reading.
    if (m_environmentAvailability != EnvironmentAvailability::active || !m_environmentReading)
        return std::nullopt;
    return m_environmentReading->pressureHPA;
}

std::optional<double> AppState::currentRelativeAltitude() const
{
    if (m_environmentAvailability != EnvironmentAvailability::active || !m_environmentReading)
        return std::nullopt;
    return m_environmentReading->relativeAltitudeM;
}

std::optional<SolarEvents> AppState::solarEvents() const
{
    // Uses the kept fix directly, so sample mode does not hide it as it does in liveLocationFix().
    if (!m_locationProvider || m_locationAvailability != LocationAvailability::active || !m_locationFix)
        return std::nullopt;
    // The result also depends on the clock, yet the table announces it only for location changes;
    // whoever shows it over a longer time has to ask again.
    return SolarEvents::compute(now(), m_timeZone, m_locationFix->lat, m_locationFix->lon);
}

std::optional<SolarEvents::SunPosition> AppState::sunPosition() const
{
    if (!m_locationProvider || m_locationAvailability != LocationAvailability::active || !m_locationFix)
        return std::nullopt;
    return SolarEvents::sunPosition(now(), m_locationFix->lat, m_locationFix->lon);
}

std::optional<QSTrip> AppState::activeTrip() const
{
    if (!m_activeTripId)
        return std::nullopt;
    // The id alone is not enough: a trip that has it but is no longer active gives nothing. The
    // caller gets a copy, so changing it leaves m_trips untouched.
    for (const QSTrip& trip : m_trips)
        if (trip.id == *m_activeTripId && trip.status == QSTripStatus::active)
            return trip;
    return std::nullopt;
}

void AppState::setShowSampleData(bool on)
{
    updatePrefs([on](QSPreferences& p) { p.showSampleData = on; });
    showToast(::tr(m_prefs.language, on ? K::fieldSampleDataOn : K::fieldSampleDataOff));
}
