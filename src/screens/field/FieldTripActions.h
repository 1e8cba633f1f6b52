#pragma once
// What a listed trip's menu does (the trail screen's rows and latest card, the places screen's
// route rows, the trip page's bar): it raises the state's rename or delete dialog of the stored
// trip with that id, carrying the trip as it is now; the dialog itself renames or deletes. Only a
// stored trip has the menu: the unsaved preview is not in the list that renaming and deleting act
// on. An id that names no stored trip (it went while the menu was open) raises nothing.
// Thread rule: main thread (the state).

#include <QString>

class StateParts;

namespace FieldTripActions {
/// Whether `id` names a stored trip, which renaming and deleting act on.
bool canManage(const StateParts& state, const QString& id);
/// The rename dialog; its field starts from the stored name ("" for an unnamed trip).
void askRename(const StateParts& state, const QString& id);
/// The delete confirmation.
void askDelete(const StateParts& state, const QString& id);
}  // namespace FieldTripActions
