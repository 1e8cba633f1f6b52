#pragma once
// A trip: one or more runs ("segments") of points in time order. `source` is "recorded",
// "imported", "starter" or "sample"; `kind` is "track" or "route" (open texts). The segments are
// implicitly shared Qt lists, so copying a trip copies no points.
// Equality and hashing as QSTripPoint. Thread rule: a plain value.

#include "model/QSTripPoint.h"
#include "model/Vocabularies.h"

#include <QList>
#include <QString>
#include <optional>

using QSSegment = QList<QSTripPoint>;

struct QSTrip {
    QString id;
    QString name;
    QSTripStatus status = QSTripStatus::active;
    QString source;
    QString kind;
    QString importedFrom;
    QList<QSSegment> segments;
    std::optional<QString> startedAt;
    std::optional<QString> endedAt;

    friend bool operator==(const QSTrip&, const QSTrip&);
};
size_t qHash(const QSTrip& t, size_t seed = 0);
// Qt's containers may move it with memcpy: every member (doubles, Qt's implicitly shared texts and
// lists, optionals of those) stays valid when its bytes move, and long lists grow without
// touching each record.
Q_DECLARE_TYPEINFO(QSTrip, Q_RELOCATABLE_TYPE);
