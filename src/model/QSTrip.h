#pragma once
// A trip: one or more runs ("segments") of points in time order. `source` is "recorded",
// "imported", "starter" or "sample"; `kind` is "track" or "route" (open texts). The segments are
// shared (a Qt list of chunked QSSegments), so copying a trip copies no points.
// Equality and hashing as QSTripPoint. Thread rule: a plain value.
// A gadget, so that QML reads its plain fields (registered as the value type qsTrip by
// Fellmark.State): the status as its stored text, absent times as "", the points only counted.

#include "model/OptionalText.h"
#include "model/QSSegment.h"
#include "model/QSTripPoint.h"
#include "model/Vocabularies.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <optional>

struct QSTrip {
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString status READ statusText)
    Q_PROPERTY(QString source MEMBER source)
    Q_PROPERTY(QString kind MEMBER kind)
    Q_PROPERTY(QString importedFrom MEMBER importedFrom)
    Q_PROPERTY(QString startedAt READ startedAtText)
    Q_PROPERTY(QString endedAt READ endedAtText)
    Q_PROPERTY(int pointCount READ pointCount)
    Q_PROPERTY(int segmentCount READ segmentCount)

public:
    QString id;
    QString name;
    QSTripStatus status = QSTripStatus::active;
    QString source;
    QString kind;
    QString importedFrom;
    QList<QSSegment> segments;
    OptionalText startedAt;
    OptionalText endedAt;

    QString statusText() const;
    QString startedAtText() const { return startedAt.value_or(QString()); }
    QString endedAtText() const { return endedAt.value_or(QString()); }
    /// Points over every segment.
    int pointCount() const;
    int segmentCount() const { return int(segments.size()); }

    friend bool operator==(const QSTrip&, const QSTrip&);
};
size_t qHash(const QSTrip& t, size_t seed = 0);
// Qt's containers may move it with memcpy: every member (doubles, Qt's implicitly shared texts and
// lists, optionals of those) stays valid when its bytes move, and long lists grow without
// touching each record.
Q_DECLARE_TYPEINFO(QSTrip, Q_RELOCATABLE_TYPE);
