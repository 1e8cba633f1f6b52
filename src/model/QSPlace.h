#pragma once
// A saved place. `source` is "recorded", "sample", "imported" or "starter" (an open text: other
// stored values are kept unchanged). Degrees and metres.
// Equality and hashing as QSTripPoint. Thread rule: a plain value.
// A gadget, so that QML reads its fields (registered as the value type qsPlace by Fellmark.State);
// an unknown elevation reads as NaN there.

#include <QHashFunctions>
#include <QMetaType>
#include <QString>
#include <optional>

struct QSPlace {
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(double lat MEMBER lat)
    Q_PROPERTY(double lon MEMBER lon)
    Q_PROPERTY(double ele READ elevationOrNaN)
    Q_PROPERTY(bool hasElevation READ hasElevation)
    Q_PROPERTY(QString source MEMBER source)

public:
    QString id;
    QString name;
    double lat = 0;
    double lon = 0;
    std::optional<double> ele;
    QString source;

    double elevationOrNaN() const;
    bool hasElevation() const { return ele.has_value(); }

    friend bool operator==(const QSPlace&, const QSPlace&);
};
size_t qHash(const QSPlace& p, size_t seed = 0);
// Qt's containers may move it with memcpy: every member (doubles, Qt's implicitly shared texts and
// lists, optionals of those) stays valid when its bytes move, and long lists grow without
// touching each record.
Q_DECLARE_TYPEINFO(QSPlace, Q_RELOCATABLE_TYPE);
