#pragma once
// One recorded, imported or built-in position of a track. Degrees (WGS84), metres, and the time as
// ISO-8601 text ("2026-09-05T09:00:00Z") read and written by ISO8601Formatter, held compactly
// (PointTime): 40 bytes a point, with no allocation for a time of the usual form.
// Equality: numbers compare as numbers (0 == -0, NaN equals nothing); texts by canonical Unicode
// equivalence. Hashing is consistent with equality. Thread rule: a plain value.

#include "model/OptionalNumber.h"
#include "model/PointTime.h"

#include <QHashFunctions>
#include <QString>
#include <optional>

struct QSTripPoint {
    double lat = 0;
    double lon = 0;
    OptionalNumber ele;
    PointTime time;

    friend bool operator==(const QSTripPoint&, const QSTripPoint&);
};
size_t qHash(const QSTripPoint& p, size_t seed = 0);
// Qt's containers may move it with memcpy: every member (doubles, the time) stays valid when its
// bytes move, and long lists grow without touching each record.
Q_DECLARE_TYPEINFO(QSTripPoint, Q_RELOCATABLE_TYPE);
static_assert(sizeof(QSTripPoint) == 40);
