#pragma once
// The user's settings. The two optional Booleans are tri-state: absent, false or true.
// Thread rule: a plain value.

#include "model/Vocabularies.h"

#include <QHashFunctions>
#include <optional>

struct QSPreferences {
    Lang language = Lang::zh;
    QSTheme theme = QSTheme::system;
    QSUnits units = QSUnits::metric;
    QSPressure pressure = QSPressure::hPa;
    QSCoords coords = QSCoords::DD;
    QSNorth north = QSNorth::trueNorth;
    std::optional<bool> showSampleData;
    std::optional<bool> starterContentSeeded;

    /// The preferences of a new or reset installation.
    static const QSPreferences& defaults();

    friend bool operator==(const QSPreferences&, const QSPreferences&) = default;
};
size_t qHash(const QSPreferences& p, size_t seed = 0);
