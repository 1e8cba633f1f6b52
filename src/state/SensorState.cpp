// SensorState: making and starting the three providers, what each callback keeps, the refresh on
// return to the foreground, and the live readings derived from what was kept.

#include "state/SensorState.h"

#include "model/K.h"
#include "model/TextTable.h"
#include "services/Logging.h"
#include "state/ShellState.h"
#include "state/StateWiring.h"
#include "state/TestSwitches.h"

#include <QPointer>
#include <cmath>

namespace {
using S = SensorState;
using D = DocumentState;

// Every derived reading with the fields it reads: its own part's, then the document's. A reading
// that consults sample mode depends on prefs; the switches cannot change while the app runs, the
// providers' presence neither.
const ReadingDependency<SensorState> kOwnInputs[] = {
    {&S::currentHeadingChanged, {&S::headingAvailabilityChanged, &S::headingReadingChanged}},
    {&S::trueNorthUnavailableChanged, {&S::headingAvailabilityChanged, &S::headingReadingChanged}},
    {&S::hasLiveLocationChanged, {&S::locationAvailabilityChanged, &S::locationFixChanged}},
    {&S::liveLocationFixChanged, {&S::locationAvailabilityChanged, &S::locationFixChanged}},
    {&S::currentPressureHPAChanged, {&S::environmentAvailabilityChanged, &S::environmentReadingChanged}},
    {&S::currentRelativeAltitudeChanged, {&S::environmentAvailabilityChanged, &S::environmentReadingChanged}},
    {&S::solarEventsChanged, {&S::locationAvailabilityChanged, &S::locationFixChanged}},
    {&S::sunPositionChanged, {&S::locationAvailabilityChanged, &S::locationFixChanged}},
    {&S::fusedElevationChanged, {&S::environmentAvailabilityChanged, &S::environmentReadingChanged}},
    // The aged text also moves with the clock; the page that shows it refreshes on its own.
    {&S::elevationSourceNoteChanged, {&S::environmentAvailabilityChanged, &S::environmentReadingChanged}},
    {&S::currentPositionChanged, {&S::locationAvailabilityChanged, &S::locationFixChanged}},
    {&S::targetGuidanceChanged, {&S::locationAvailabilityChanged, &S::locationFixChanged}},
    {&S::targetElevationDifferenceChanged, {&S::environmentAvailabilityChanged, &S::environmentReadingChanged}},
};
const ReadingDependency<SensorState, DocumentState> kDocumentInputs[] = {
    {&S::currentHeadingChanged, {&D::prefsChanged}},
    {&S::trueNorthUnavailableChanged, {&D::prefsChanged}},
    {&S::hasLiveLocationChanged, {&D::prefsChanged}},
    {&S::liveLocationFixChanged, {&D::prefsChanged}},
    {&S::fusedElevationChanged, {&D::gpsAnchorChanged, &D::calibrationChanged}},
    {&S::elevationSourceNoteChanged, {&D::gpsAnchorChanged, &D::prefsChanged}},
    {&S::currentPositionChanged,
     {&D::prefsChanged, &D::activeTripIdChanged, &D::tripsChanged, &D::tripChanged, &D::calibrationChanged}},
    // Distance and bearing ignore the elevation, hence not calibration.
    {&S::targetGuidanceChanged, {&D::prefsChanged, &D::activeTripIdChanged, &D::tripsChanged, &D::tripChanged}},
    // Outside sample mode the difference comes from the anchor, never from the live fix.
    {&S::targetElevationDifferenceChanged,
     {&D::prefsChanged, &D::activeTripIdChanged, &D::tripsChanged, &D::tripChanged, &D::calibrationChanged,
      &D::gpsAnchorChanged}},
};

QByteArray switchText(const char* name)
{
    const auto value = environmentValue(QString::fromLatin1(name));
    return value ? value->toUtf8() : QByteArrayLiteral("nil");
}

QByteArray yesNo(bool on) { return on ? QByteArrayLiteral("true") : QByteArrayLiteral("false"); }

// Installs the provider's one callback (replacing any earlier one) and starts it. The callback
// holds the state weakly: a delivery after the state is gone does nothing.
template <typename Provider, typename Handler>
void installAndStart(SensorState* state, Provider& provider, Handler handler)
{
    provider.setOnUpdate([self = QPointer<SensorState>(state), handler](auto availability, const auto& reading) {
        if (self)
            (self.data()->*handler)(availability, reading);
    });
    provider.start();
}
}  // namespace

SensorState::SensorState(const Setup& setup, DocumentState& document, ShellState& shell, QObject* parent)
    : QObject(parent), m_document(document), m_shell(shell), m_timeZone(setup.timeZone)
{
    if (setup.now)
        m_now = setup.now;
    wireReadings(this, this, kOwnInputs);
    wireReadings(this, &m_document, kDocumentInputs);
    // A reset puts the demonstration heading back too.
    connect(&m_document, &DocumentState::resetting, this, [this] { setSampleHeading(254.0); });

    m_elevationPolicy.enabled = !environmentValue(QStringLiteral("QS_NOFUSION"));
    m_elevationPolicy.minRefreshInterval = 20;
    // Providers: created here, started later by the root view.
    if (setup.makeHeadingProvider)
        m_headingProvider = setup.makeHeadingProvider();
    if (!environmentValue(QStringLiteral("QS_NOLOCATION")) && setup.makeLocationProvider)
        m_locationProvider = setup.makeLocationProvider([this](double lat, double lon) {
            return m_geoidGrid ? m_geoidGrid->undulation(lat, lon) : std::nan("");
        });
    if (!environmentValue(QStringLiteral("QS_NOENV")) && setup.makeEnvironmentProvider)
        m_environmentProvider = setup.makeEnvironmentProvider();

    // A missing or damaged grid leaves fusion without geoid heights; nothing is shown.
    if (auto grid = GeoidGrid::load(setup.geoidPath))
        m_geoidGrid = std::move(grid).value();

    const auto yesNo = [](bool b) { return b ? "true" : "false"; };
    qCInfo(lcDiag, "providers heading=%s location=%s environment=%s QS_NOLOCATION=%s QS_NOENV=%s QS_NORECORD=%s",
           yesNo(m_headingProvider != nullptr), yesNo(m_locationProvider != nullptr),
           yesNo(m_environmentProvider != nullptr),
           switchText("QS_NOLOCATION").constData(), switchText("QS_NOENV").constData(),
           switchText("QS_NORECORD").constData());
    if (environmentValue(QStringLiteral("QS_LOCATION")) == QStringLiteral("denied"))
        setLocationAvailability(LocationAvailability::denied);
}

SensorState::~SensorState() = default;

template <typename T> void SensorState::write(T& field, const T& value, void (SensorState::*changed)())
{
    const bool differs = !(field == value);
    field = value;
    if (differs)
        emit(this->*changed)();
}

void SensorState::setLocationAvailability(LocationAvailability availability)
{
    write(m_locationAvailability, availability, &SensorState::locationAvailabilityChanged);
}

void SensorState::setSampleHeading(double degrees)
{
    write(m_sampleHeading, degrees, &SensorState::sampleHeadingChanged);
}

// ---- starting and refreshing -----------------------------------------------------------------------

void SensorState::startHeading()
{
    if (m_headingProvider && m_headingAvailability == HeadingAvailability::inactive)
        installAndStart(this, *m_headingProvider, &SensorState::handleHeadingUpdate);
}

void SensorState::startLocation()
{
    qCInfo(lcDiag, "startLocation: provider=%s avail=%s", yesNo(m_locationProvider != nullptr).constData(),
           qUtf8Printable(rawValue(m_locationAvailability)));
    if (m_locationProvider && m_locationAvailability == LocationAvailability::inactive)
        installAndStart(this, *m_locationProvider, &SensorState::handleLocationUpdate);
}

void SensorState::recheckLocation()
{
    qCInfo(lcDiag, "recheckLocation: provider=%s avail=%s", yesNo(m_locationProvider != nullptr).constData(),
           qUtf8Printable(rawValue(m_locationAvailability)));
    // Asked again: a source that was refused, and one that gave up (no fix within its bound, a
    // receiver gone), which the request restarts. A provider never started (location denied by
    // QS_LOCATION) has no callback to answer with.
    const bool again = m_locationAvailability == LocationAvailability::denied
                       || m_locationAvailability == LocationAvailability::unavailable;
    if (m_locationProvider && again && m_locationProvider->availability() != LocationAvailability::inactive)
        m_locationProvider->requestAuthorization();
}

void SensorState::startEnvironment()
{
    if (m_environmentProvider && m_environmentAvailability == EnvironmentAvailability::inactive)
        installAndStart(this, *m_environmentProvider, &SensorState::handleEnvironmentUpdate);
}

void SensorState::refreshSensors()
{
    // Each provider may call back at once, so every step reads the availability afresh.
    if (m_headingAvailability != HeadingAvailability::inactive && m_headingProvider)
        m_headingProvider->refresh();
    if (m_locationAvailability != LocationAvailability::inactive && m_locationProvider)
        m_locationProvider->refreshAuthorization();
    if (m_environmentAvailability != EnvironmentAvailability::inactive) {
        if (!m_environmentReading) {
            write(m_environmentSessionStart, std::optional<Instant>(), &SensorState::environmentSessionStartChanged);
            write(m_pressureHistory, QList<double>(), &SensorState::pressureHistoryChanged);
        }
        if (m_environmentAvailability != EnvironmentAvailability::inactive && m_environmentProvider)
            m_environmentProvider->restartIfStalled();
    }
}

// ---- callbacks -------------------------------------------------------------------------------------

void SensorState::handleHeadingUpdate(HeadingAvailability availability, const std::optional<HeadingReading>& reading)
{
    write(m_headingAvailability, availability, &SensorState::headingAvailabilityChanged);
    if (reading)
        write(m_headingReading, reading, &SensorState::headingReadingChanged);
}

void SensorState::handleLocationUpdate(LocationAvailability availability, const std::optional<LocationFix>& fix)
{
    write(m_locationAvailability, availability, &SensorState::locationAvailabilityChanged);
    if (!fix)
        return;
    write(m_locationFix, fix, &SensorState::locationFixChanged);
    // Also an unchanged fix: a candidate's pressure and time may have moved on.
    considerGPSAnchor(*fix);
}

void SensorState::handleEnvironmentUpdate(EnvironmentAvailability availability,
                                          const std::optional<PressureReading>& reading)
{
    write(m_environmentAvailability, availability, &SensorState::environmentAvailabilityChanged);
    if (!reading)
        return;
    write(m_environmentReading, reading, &SensorState::environmentReadingChanged);
    if (!m_environmentSessionStart)
        write(m_environmentSessionStart, std::optional<Instant>(reading->timestamp),
              &SensorState::environmentSessionStartChanged);
    m_pressureHistory.append(reading->pressureHPA);
    if (m_pressureHistory.size() > pressureHistoryLimit)
        m_pressureHistory.remove(0, m_pressureHistory.size() - pressureHistoryLimit);
    emit pressureHistoryChanged();
    checkElevationDrift(reading->pressureHPA);
}

// ---- derived readings ------------------------------------------------------------------------------

std::optional<double> SensorState::currentHeading() const
{
    if (m_headingAvailability != HeadingAvailability::active || !m_headingReading)
        return std::nullopt;
    const double value = m_document.prefs().north == QSNorth::trueNorth
                             ? m_headingReading->trueDegrees.value_or(m_headingReading->magneticDegrees)
                             : m_headingReading->magneticDegrees;
    return std::fmod(std::fmod(value, 360.0) + 360.0, 360.0);
}

bool SensorState::trueNorthUnavailable() const
{
    return m_document.prefs().north == QSNorth::trueNorth && m_headingAvailability == HeadingAvailability::active
           && m_headingReading && !m_headingReading->trueDegrees;
}

bool SensorState::hasLiveLocation() const
{
    return !m_document.isSampleMode() && m_locationAvailability == LocationAvailability::active && m_locationFix;
}

std::optional<LocationFix> SensorState::liveLocationFix() const
{
    if (m_document.isSampleMode() || m_locationAvailability != LocationAvailability::active)
        return std::nullopt;
    return m_locationFix;
}

std::optional<double> SensorState::currentPressureHPA() const
{
    if (m_environmentAvailability != EnvironmentAvailability::active || !m_environmentReading)
        return std::nullopt;
    return m_environmentReading->pressureHPA;
}

std::optional<double> SensorState::currentRelativeAltitude() const
{
    if (m_environmentAvailability != EnvironmentAvailability::active || !m_environmentReading)
        return std::nullopt;
    return m_environmentReading->relativeAltitudeM;
}

std::optional<SolarEvents> SensorState::solarEvents() const
{
    if (!m_locationProvider || m_locationAvailability != LocationAvailability::active || !m_locationFix)
        return std::nullopt;
    return SolarEvents::compute(now(), m_timeZone, m_locationFix->lat, m_locationFix->lon);
}

std::optional<SolarEvents::SunPosition> SensorState::sunPosition() const
{
    if (!m_locationProvider || m_locationAvailability != LocationAvailability::active || !m_locationFix)
        return std::nullopt;
    return SolarEvents::sunPosition(now(), m_locationFix->lat, m_locationFix->lon);
}
