/*
 * Turns the state's signals into row updates, and QML's actions into calls on the state's parts.
 * Changes that can add, drop or regroup rows share one pending flag and a zero-delay rebuild,
 * while edits in place and position or preference changes go straight to the row model. The
 * actions fetch the state through parts() when they are called and do nothing while there is none.
 */
#include "screens/field/FieldPlacesViewModel.h"

#include "model/TypedName.h"
#include "screens/field/FieldTrailViewModel.h"
#include "screens/field/FieldTripActions.h"
#include "state/DocumentState.h"
#include "state/SensorState.h"
#include "state/ShellState.h"
#include "state/StateParts.h"

#include <QTimer>

// The row model receives a reference to an object still under construction: members declared after
// m_rows, such as m_rebuildPending, are not initialised yet.
FieldPlacesViewModel::FieldPlacesViewModel(QObject* parent) : ScreenModel(parent), m_rows(*this) {}

void FieldPlacesViewModel::partsAttached(const StateParts& state)
{
    Q_UNUSED(state);
    connectState(&state.document(), &DocumentState::placesChanged, [this] { scheduleRebuild(); });
    connectState(&state.document(), &DocumentState::placeChanged, [this](int) { scheduleRebuild(); });
    connectState(&state.document(), &DocumentState::targetIdChanged, [this] { scheduleRebuild(); });
    connectState(&state.document(), &DocumentState::tripsChanged, [this] { scheduleRebuild(); });
    // A route's name or points changed in place: its row's texts and drawing.
    connectState(&state.document(), &DocumentState::tripChanged, [this](int row) { m_rows.tripEdited(row); });
    connectState(&state.sensors(), &SensorState::targetGuidanceChanged, [this] { m_rows.positionChanged(); });
    connectState(&state.document(), &DocumentState::prefsChanged, [this] { m_rows.allChanged(); });
    // Fills the rows at once, so the page does not wait for an event-loop turn or a first signal.
    rebuildNow();
}

void FieldPlacesViewModel::scheduleRebuild()
{
    if (m_rebuildPending)
        return;
    m_rebuildPending = true;
    QTimer::singleShot(0, this, [this] {
        // A direct rebuildNow() may have run since the timer was set; it clears the flag, and the
        // timer then has nothing left to do.
        if (m_rebuildPending)
            rebuildNow();
    });
}

void FieldPlacesViewModel::rebuildNow()
{
    // Cleared before the work, so that a change signalled during the rebuild schedules another one
    // instead of being swallowed.
    m_rebuildPending = false;
    m_rows.rebuild();
}

bool FieldPlacesViewModel::positionAvailable() const
{
    const StateParts* state = parts();
    if (!state)
        return false;
    // Sample mode counts without asking the sensors. Otherwise both halves are needed: an active
    // location that has no fix yet gives false.
    return state->document().isSampleMode()
           || (state->sensors().locationAvailability() == LocationAvailability::active && state->sensors().locationFix().has_value());
}

// The pointer leads into the document's own list and is good only until that list is replaced;
// copy the record before calling anything that may change the places.
const QSPlace* FieldPlacesViewModel::placeWithId(const QString& id) const
{
    const StateParts* state = parts();
    if (!state)
        return nullptr;
    for (const QSPlace& place : state->document().places())
        if (place.id == id)
            return &place;
    return nullptr;
}

void FieldPlacesViewModel::openCompass()
{
    if (const StateParts* state = parts(); state && state->shell().selectedTab() != MainTab::home)
        state->shell().setSelectedTab(MainTab::home);
}

void FieldPlacesViewModel::beginSavePlace()
{
    if (const StateParts* state = parts())
        state->sensors().beginSavePlace(false);
}

void FieldPlacesViewModel::clearTarget()
{
    const StateParts* state = parts();
    if (!state)
        return;
    // Toggling the place that is already the target is what clears it.
    if (const std::optional<QSPlace> target = state->document().targetPlace())
        state->document().toggleTarget(*target);
}

void FieldPlacesViewModel::toggleTarget(const QString& placeId)
{
    // A copy: the toggle replaces the lists the pointer points into.
    if (const QSPlace* place = placeWithId(placeId))
        parts()->document().toggleTarget(QSPlace(*place));
}

void FieldPlacesViewModel::askRename(const QString& placeId)
{
    const QSPlace* found = placeWithId(placeId);
    if (!found)
        return;
    // Copied so that the dialog still gets the whole record if the first shell call leads to a
    // change of the places.
    const QSPlace place = *found;
    parts()->shell().setSavePlaceName(shownName(place.name));
    parts()->shell().setDialog(QSDialog::renamePlace(place));
}

void FieldPlacesViewModel::askDelete(const QString& placeId)
{
    if (const QSPlace* place = placeWithId(placeId))
        parts()->shell().setDialog(QSDialog::deletePlace(*place));
}

void FieldPlacesViewModel::openRoute(const QString& tripId)
{
    if (const StateParts* state = parts())
        FieldTrailViewModel::openTrip(*state, tripId);
}

void FieldPlacesViewModel::askRenameTrip(const QString& tripId)
{
    if (const StateParts* state = parts())
        FieldTripActions::askRename(*state, tripId);
}

void FieldPlacesViewModel::askDeleteTrip(const QString& tripId)
{
    if (const StateParts* state = parts())
        FieldTripActions::askDelete(*state, tripId);
}
