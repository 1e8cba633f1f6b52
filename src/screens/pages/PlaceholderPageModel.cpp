/*
 * Works out a page title from the route kind, the trip id and the attached state. Nothing is
 * cached: title() computes its answer at each read, and the connections made here only tell
 * bindings when to read again. Language changes arrive through textsChanged, a new kind or id
 * through routeChanged, and trip changes through the state's own signals once it is attached.
 */
#include "screens/pages/PlaceholderPageModel.h"

#include "state/AppState.h"

PlaceholderPageModel::PlaceholderPageModel(QObject* parent) : ScreenModel(parent)
{
    connect(this, &ScreenModel::textsChanged, this, &PlaceholderPageModel::titleChanged);
    connect(this, &PlaceholderPageModel::routeChanged, this, &PlaceholderPageModel::titleChanged);
}

void PlaceholderPageModel::stateAttached(AppState&)
{
    // The trip page's title is the trip's name: any change of the trips or the preview may move it.
    connectState(&AppState::tripsChanged, &PlaceholderPageModel::titleChanged);
    connectState(&AppState::tripChanged, &PlaceholderPageModel::titleChanged);
    connectState(&AppState::previewTripChanged, &PlaceholderPageModel::titleChanged);
}

void PlaceholderPageModel::setKind(const QString& kind)
{
    // std::exchange stores the new value and returns the old one, so the signal goes out only on a
    // real change, when title() already sees the new kind.
    if (std::exchange(m_kind, kind) != kind)
        emit routeChanged();
}

void PlaceholderPageModel::setTripId(const QString& id)
{
    if (std::exchange(m_tripId, id) != id)
        emit routeChanged();
}

QString PlaceholderPageModel::title() const
{
    const auto kind = Route::kindNamed(m_kind);
    if (!kind)
        return {};
    switch (*kind) {
    case Route::Kind::tripDetail: {
        // Without a state there is no trip to look up, so the title falls back to the untitled
        // text.
        const auto trip = appState() ? appState()->trip(m_tripId) : std::nullopt;
        return trip ? appState()->tripDisplayName(*trip) : text(K::fieldUntitledTrip);
    }
    case Route::Kind::tripShare: return text(K::fieldShareTitle);
    case Route::Kind::settings: return text(K::settingsTitle);
    case Route::Kind::altimeter: return text(K::navAltitude);
    case Route::Kind::celestial: return text(K::navSun);
    case Route::Kind::help: return text(K::helpTitle);
    case Route::Kind::privacy: return text(K::privacyTitle);
    case Route::Kind::terms: return text(K::termsTitle);
    }
    return {};
}
