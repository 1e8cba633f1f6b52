#pragma once
// The model of the trail screen (FieldTrailView): every trip newest first, the totals over the
// user's own trips, the latest trip as a card and the others as rows, or the invitation to record
// or import when there is no trip.
//
// What it shows is derived from AppState's trips, active trip and preferences (units, language)
// and from the QS_NORECORD switch; every derived value notifies through contentChanged, which the
// table in stateAttached() fires for each of those inputs. Texts notify through textsChanged.
// Statistics are kept per trip (FieldTripStatsCache): a recorded fix recomputes one trip.
// Slots for the recording and import features: showsRecordRow and showsRecordingCard say when the
// screen shows the record row and the recording card.
// Thread rule: main thread.

#include "model/QSTrip.h"
#include "screens/field/FieldOlderTripList.h"
#include "screens/field/FieldRoutePaintedItem.h"
#include "screens/field/FieldTrailSummary.h"
#include "screens/field/FieldTripStatsCache.h"
#include "screens/field/FieldTripText.h"
#include "state/ScreenModel.h"

#include <QtQml/qqmlregistration.h>

// property name, text key
#define FIELD_TRAIL_TEXTS(X)                                   \
    X(title, trailTitleDevice)                                 \
    X(starterNoteText, starterTripNotCounted)                  \
    X(recentTripLabel, fieldRecentTrip)                        \
    X(olderTripsLabel, fieldOlderTrips)                        \
    X(totalDistanceLabel, fieldTotalDistance)                  \
    X(tripCountLabel, fieldTripCount)                          \
    X(totalAscentLabel, fieldTotalAscent)                      \
    X(highestPointLabel, fieldHighestPoint)                    \
    X(emptyTitle, fieldEmptyTrailTitle)                        \
    X(emptyBody, fieldEmptyTrailBody)                          \
    X(recordLabel, recordTripAction)                           \
    X(importLabel, importGpx)                                  \
    X(openTripLabel, openTrip)                                 \
    X(statDistanceLabel, fieldStatDistance)                    \
    X(statAscentLabel, fieldStatAscent)                        \
    X(statDurationLabel, fieldStatDuration)

class FieldTrailViewModel : public ScreenModel {
    Q_OBJECT
    QML_ELEMENT

#define FIELD_TRAIL_TEXT_PROPERTY(name, key) Q_PROPERTY(QString name READ name NOTIFY textsChanged)
    FIELD_TRAIL_TEXTS(FIELD_TRAIL_TEXT_PROPERTY)

    Q_PROPERTY(bool hasTrips READ hasTrips NOTIFY contentChanged)
    Q_PROPERTY(bool showsStarterNote READ showsStarterNote NOTIFY contentChanged)
    /// The record button (empty state) and the record row exist only without QS_NORECORD.
    Q_PROPERTY(bool showsRecordButton READ showsRecordButton NOTIFY contentChanged)
    Q_PROPERTY(bool showsRecordRow READ showsRecordRow NOTIFY contentChanged)
    Q_PROPERTY(bool showsRecordingCard READ showsRecordingCard NOTIFY contentChanged)

    Q_PROPERTY(QString totalDistanceText READ totalDistanceText NOTIFY contentChanged)
    Q_PROPERTY(int tripCount READ tripCount NOTIFY contentChanged)
    Q_PROPERTY(QString tripCountText READ tripCountText NOTIFY contentChanged)
    Q_PROPERTY(QString totalAscentText READ totalAscentText NOTIFY contentChanged)
    Q_PROPERTY(QString highestPointText READ highestPointText NOTIFY contentChanged)

    Q_PROPERTY(QString latestTripId READ latestTripId NOTIFY contentChanged)
    Q_PROPERTY(QString latestTitle READ latestTitle NOTIFY contentChanged)
    Q_PROPERTY(QString latestCaption READ latestCaption NOTIFY contentChanged)
    Q_PROPERTY(QString latestDistance READ latestDistance NOTIFY contentChanged)
    Q_PROPERTY(QString latestAscent READ latestAscent NOTIFY contentChanged)
    Q_PROPERTY(QString latestDuration READ latestDuration NOTIFY contentChanged)
    Q_PROPERTY(FieldRouteData latestRoute READ latestRoute NOTIFY contentChanged)

    /// The trips after the latest one, in screen order.
    Q_PROPERTY(FieldOlderTripList* olderTrips READ olderTrips CONSTANT)
    Q_PROPERTY(int olderTripCount READ olderTripCount NOTIFY contentChanged)

public:
    explicit FieldTrailViewModel(QObject* parent = nullptr);

#define FIELD_TRAIL_TEXT_GETTER(name, key) QString name() const { return text(K::key); }
    FIELD_TRAIL_TEXTS(FIELD_TRAIL_TEXT_GETTER)

    bool hasTrips() const { return m_latestRow >= 0; }
    bool showsStarterNote() const { return m_showsStarterNote; }
    bool showsRecordButton() const;
    bool showsRecordRow() const { return showsRecordButton() && !m_hasActiveTrip; }
    bool showsRecordingCard() const { return m_hasActiveTrip; }

    FieldTrailTotals totals() const { return m_totals; }
    QString totalDistanceText() const;
    int tripCount() const { return m_totals.tripCount; }
    QString tripCountText() const { return QString::number(m_totals.tripCount); }
    QString totalAscentText() const;
    QString highestPointText() const;

    QString latestTripId() const;
    QString latestTitle() const;
    QString latestCaption() const;
    QString latestDistance() const { return m_latestFigures.distance; }
    QString latestAscent() const { return m_latestFigures.ascent; }
    QString latestDuration() const { return m_latestFigures.duration; }
    FieldRouteData latestRoute() const;

    FieldOlderTripList* olderTrips() { return &m_older; }
    int olderTripCount() const { return m_older.count(); }

    /// Selects the trip and opens its detail page on the current tab (the places screen's route
    /// rows call it too). An id that names no trip opens nothing.
    Q_INVOKABLE void openTrip(const QString& id);
    /// The text of a key (by its name) in the interface language: the label of full-width buttons.
    Q_INVOKABLE QString localizedButtonTitle(const QString& key) const;
    QString localizedButtonTitle(K key) const { return text(key); }
    Q_INVOKABLE void startRecording();
    Q_INVOKABLE void requestGPXImport();

signals:
    void contentChanged();

protected:
    void stateAttached(AppState& state) override;

private:
    void refresh();
    const QSTrip* latestTrip() const;
    QSUnits units() const;

    FieldTripStatsCache m_cache;
    FieldOlderTripList m_older{m_cache};
    qsizetype m_latestRow = -1;
    bool m_showsStarterNote = false;
    bool m_hasActiveTrip = false;
    FieldTrailTotals m_totals;
    FieldTripFigures m_latestFigures;
};
