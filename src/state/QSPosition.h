#pragma once
// A position as the screens show it: degrees, and metres above sea level when known. In QML it is
// the value type qsPosition, whose `ele` reads NaN when the elevation is unknown.
// Thread rule: a plain value.

#include <QMetaType>
#include <QtQml/qqmlregistration.h>
#include <limits>
#include <optional>

struct QSPosition {
    Q_GADGET
    QML_VALUE_TYPE(qsPosition)
    Q_PROPERTY(double lat MEMBER lat)
    Q_PROPERTY(double lon MEMBER lon)
    Q_PROPERTY(double ele READ elevationOrNaN)
    Q_PROPERTY(bool hasElevation READ hasElevation)

public:
    double lat = 0;
    double lon = 0;
    std::optional<double> ele;

    double elevationOrNaN() const { return ele.value_or(std::numeric_limits<double>::quiet_NaN()); }
    bool hasElevation() const { return ele.has_value(); }
    friend bool operator==(const QSPosition&, const QSPosition&) = default;
};
