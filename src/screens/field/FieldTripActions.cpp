/*
 * Looks a trip up by id in the document's list on each call, and hands the match to a dialog
 * factory whose result goes to the shell.
 */
#include "screens/field/FieldTripActions.h"

#include "state/DocumentState.h"
#include "state/ShellState.h"
#include "state/StateParts.h"
#include "state/QSDialog.h"

#include <algorithm>

namespace {
// The result points into the list's storage, so use it at once and don't keep it across a change
// to the trips. Where two trips share an id, the first in list order wins.
const QSTrip* storedTrip(const StateParts& state, const QString& id)
{
    const QList<QSTrip>& trips = state.document().trips();
    const auto it = std::find_if(trips.cbegin(), trips.cend(), [&](const QSTrip& t) { return t.id == id; });
    return it == trips.cend() ? nullptr : &*it;
}
}  // namespace

namespace FieldTripActions {

bool canManage(const StateParts& state, const QString& id)
{
    return storedTrip(state, id) != nullptr;
}

void askRename(const StateParts& state, const QString& id)
{
    if (const QSTrip* trip = storedTrip(state, id))
        state.shell().setDialog(QSDialog::renameTrip(*trip));
}

void askDelete(const StateParts& state, const QString& id)
{
    if (const QSTrip* trip = storedTrip(state, id))
        state.shell().setDialog(QSDialog::deleteTrip(*trip));
}

}  // namespace FieldTripActions
