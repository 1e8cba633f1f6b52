#include "screens/field/FieldTrailViewModel.h"

#include "model/Formatters.h"
#include "state/AppState.h"
#include "state/TestSwitches.h"

#include <QTimeZone>

FieldTrailViewModel::FieldTrailViewModel(QObject* parent) : ScreenModel(parent)
{
    // The language moves dates, "—" and the default trip names.
    connect(this, &ScreenModel::textsChanged, this, [this] { refresh(); m_older.detailsChanged(); });
    connect(this, &ScreenModel::appStateChanged, this, [this] {
        m_older.setState(appState());
        refresh();
    });
}

void FieldTrailViewModel::stateAttached(AppState& state)
{
    // What the screen shows depends on these inputs, and on nothing else of the state.
    connectState(&AppState::tripsChanged, [this] { refresh(); });
    connectState(&AppState::tripChanged, [this](int) { refresh(); });
    connectState(&AppState::activeTripChanged, [this] { refresh(); });
    connectState(&AppState::prefsChanged, [this, units = state.prefs().units]() mutable {
        if (std::exchange(units, appState()->prefs().units) == appState()->prefs().units)
            return;
        refresh();
        m_older.detailsChanged();
    });
}

QSUnits FieldTrailViewModel::units() const
{
    return appState() ? appState()->prefs().units : QSUnits::metric;
}

bool FieldTrailViewModel::showsRecordButton() const
{
    return !environmentValue(QStringLiteral("QS_NORECORD")).has_value();
}

void FieldTrailViewModel::refresh()
{
    AppState* state = appState();
    static const QList<QSTrip> none;
    const QList<QSTrip>& trips = state ? state->trips() : none;
    m_cache.update(trips);
    m_latestRow = FieldTrailSummary::newestRow(trips);
    m_older.setLatestRow(m_latestRow);
    m_showsStarterNote = FieldTrailSummary::showsStarterNote(trips);
    m_hasActiveTrip = state && state->activeTrip().has_value();
    m_totals = FieldTrailSummary::totals(trips, m_cache.facts());
    m_latestFigures = m_latestRow >= 0
                          ? FieldTripText::figures(m_cache.stats(m_latestRow), language(), units())
                          : FieldTripFigures{};
    emit contentChanged();
}

const QSTrip* FieldTrailViewModel::latestTrip() const
{
    const AppState* state = appState();
    if (!state || m_latestRow < 0 || m_latestRow >= state->trips().size())
        return nullptr;
    return &state->trips().at(m_latestRow);
}

QString FieldTrailViewModel::totalDistanceText() const
{
    return formatDistance(units(), m_totals.totalDistance);
}

QString FieldTrailViewModel::totalAscentText() const
{
    return m_totals.totalAscent ? formatElevation(units(), *m_totals.totalAscent) : text(K::unknownValue);
}

QString FieldTrailViewModel::highestPointText() const
{
    return m_totals.highestPoint ? formatElevation(units(), *m_totals.highestPoint) : text(K::unknownValue);
}

QString FieldTrailViewModel::latestTripId() const
{
    const QSTrip* trip = latestTrip();
    return trip ? trip->id : QString();
}

QString FieldTrailViewModel::latestTitle() const
{
    const QSTrip* trip = latestTrip();
    return trip ? appState()->tripDisplayName(*trip) : QString();
}

QString FieldTrailViewModel::latestCaption() const
{
    const QSTrip* trip = latestTrip();
    return trip ? FieldTripText::caption(*trip, language(), QTimeZone::systemTimeZone()) : QString();
}

FieldRouteData FieldTrailViewModel::latestRoute() const
{
    const QSTrip* trip = latestTrip();
    return trip ? FieldRouteData{trip->segments} : FieldRouteData{};
}

void FieldTrailViewModel::openTrip(const QString& id)
{
    AppState* state = appState();
    if (!state || !state->trip(id))
        return;
    state->setSelectedTripId(id);
    QList<Route> path = state->currentPath();
    path.append(Route::tripDetail(id));
    state->setCurrentPath(path);
}

QString FieldTrailViewModel::localizedButtonTitle(const QString& key) const
{
    const std::optional<K> k = fromRawValue<K>(QStringView(key));
    return k ? text(*k) : key;
}

void FieldTrailViewModel::startRecording()
{
    if (appState())
        appState()->startRecording();
}

void FieldTrailViewModel::requestGPXImport()
{
    if (appState())
        appState()->requestGPXImport();
}
