#pragma once
// A saved place. `source` is "recorded", "sample", "imported" or "starter" (an open text: other
// stored values are kept unchanged). Degrees and metres.
// Equality and hashing as QSTripPoint. Thread rule: a plain value.

#include <QHashFunctions>
#include <QString>
#include <optional>

struct QSPlace {
    QString id;
    QString name;
    double lat = 0;
    double lon = 0;
    std::optional<double> ele;
    QString source;

    friend bool operator==(const QSPlace&, const QSPlace&);
};
size_t qHash(const QSPlace& p, size_t seed = 0);
// Qt's containers may move it with memcpy: every member (doubles, Qt's implicitly shared texts and
// lists, optionals of those) stays valid when its bytes move, and long lists grow without
// touching each record.
Q_DECLARE_TYPEINFO(QSPlace, Q_RELOCATABLE_TYPE);
