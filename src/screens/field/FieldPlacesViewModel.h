#pragma once
// The places tab's page model: the page as one list of typed rows (FieldPlacesRows) for one
// virtualised ListView, the rows' texts, and the page's actions.
//
// Rows and roles (every role is computed in data(), from the state as it is now):
//   kind                  text   "heading", "sourceLine", "targetCard", "groupLabel", "place",
//                                "route", "emptyCard"
//   rowKey                text   unique per row: the kind, and for records ":" and the id
//   recordId              text   place rows and the target card: the place's id; route rows: the
//                                trip's id; "" otherwise
//   title                 text   group label: its title; place rows and the target card: the
//                                place's display name; route rows: the trip's display name
//   count                 int    group label: the number of rows under it
//   detail                text   place rows: "coordinates · distance"; the target card: its
//                                position line ("48° · 1.25 km"); route rows: "date · length"
//   route                 FieldRouteData  route rows: the points the thumbnail draws
//   accessibleName        text   place rows: "Set as target · <name>"
//   accessibleDescription text   place rows: "Rename / Delete place"; route rows: the title, " · ",
//                                "Rename / Delete trip"
//   isFirst               bool   place and route rows: first of their group (under its label)
//   isLast                bool   place and route rows: last of their group (no hairline after it)
//
// How the rows follow the state:
//   - places, target or trips changed: one rebuild at the end of the event-loop turn, however many
//     changes arrived (an import's burst is one). Rows kept from before stay; the rows that differ
//     in the middle are removed and inserted; every kept row then changes in one dataChanged.
//     Never a reset.
//   - a new fix, a change of location availability or of sample mode (targetGuidanceChanged) or
//     of the units and formats (prefsChanged): one dataChanged of the target card and place rows.
//   - the interface language: one dataChanged of every row.
// Between a change of the state's lists and the rebuild, a row finds its record by id.
//
// Actions take ids: QML passes ids, never records. An id that names no place or trip (the record
// went while its menu was open) does nothing.
//
// Thread rule: main thread, like the state.

#include "screens/field/FieldPlacesRowModel.h"
#include "state/DocumentState.h"
#include "state/SensorState.h"
#include "state/ShellState.h"
#include "state/ScreenModel.h"

#include <QtQml/qqmlregistration.h>

// property name, text key
#define FIELD_PLACES_TEXTS(X)            \
    X(title, placesTitle)                \
    X(currentTargetText, currentTarget)  \
    X(openCompassText, openCompass)      \
    X(clearTargetText, clearTarget)      \
    X(renameText, renameAction)          \
    X(deleteText, deleteAction)          \
    X(deleteTripText, deleteTripAction)  \
    X(emptyTitle, fieldEmptyPlacesTitle) \
    X(emptyBody, fieldEmptyPlacesBody)   \
    X(savePlaceText, savePlace)          \
    X(openTripText, openTrip)

class FieldPlacesViewModel : public ScreenModel {
    Q_OBJECT
    QML_ELEMENT
    // The parts read beyond the document: sensors, shell.
    Q_PROPERTY(SensorState* sensors READ sensors WRITE setSensors NOTIFY partsChanged)
    Q_PROPERTY(ShellState* shell READ shell WRITE setShell NOTIFY partsChanged)
    Q_PROPERTY(FieldPlacesRowModel* rows READ rows CONSTANT)

public:
    using ScreenModel::setSensors;
    using ScreenModel::setShell;
    explicit FieldPlacesViewModel(QObject* parent = nullptr);

    FieldPlacesRowModel* rows() { return &m_rows; }
    SCREEN_TEXTS(FIELD_PLACES_TEXTS)

    /// A live fix (location active with a fix) or sample mode.
    bool positionAvailable() const;

    /// Shows the compass tab; nothing when it is already shown.
    Q_INVOKABLE void openCompass();
    /// Opens the save-place sheet for the live fix (the needs-fix dialog without one).
    Q_INVOKABLE void beginSavePlace();
    /// Clears the target (its toast says so).
    Q_INVOKABLE void clearTarget();
    /// Makes the place the target, or clears it when it is the target already.
    Q_INVOKABLE void toggleTarget(const QString& placeId);
    /// The rename dialog, its field starting from the stored name ("" for an unnamed place).
    Q_INVOKABLE void askRename(const QString& placeId);
    Q_INVOKABLE void askDelete(const QString& placeId);
    /// Selects the route and opens its trip page on the places tab (as the trail screen opens a trip).
    Q_INVOKABLE void openRoute(const QString& tripId);
    /// A route row's menu: the rename dialog, or the delete confirmation, of that trip.
    Q_INVOKABLE void askRenameTrip(const QString& tripId);
    Q_INVOKABLE void askDeleteTrip(const QString& tripId);

    /// Rebuilds now instead of at the end of the turn (tests, benchmarks).
    void rebuildNow();

protected:
    void partsAttached(const StateParts& state) override;

private:
    friend class FieldPlacesRowModel;
    void scheduleRebuild();
    const QSPlace* placeWithId(const QString& id) const;

    FieldPlacesRowModel m_rows;
    bool m_rebuildPending = false;
};
