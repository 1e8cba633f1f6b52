#pragma once
// What the altitude page shows, worked out from the state at one moment: the page's whole logic,
// apart from layout. Texts are in the interface language (prefs.language) and the chosen units.
//
// Sample mode (preference or the QS_SEED / QS_SAMPLE switch, looked up at every call) shows the
// calibration or 1842 m and 812.6 hPa, without header, caption or notes. Live mode shows the fused
// elevation when an anchor or a calibration exists, else "—"; the barometer pill when a pressure
// reading exists, else the no-fix pill. The ascent tile shows a fixed 32 m whenever an elevation
// shows, in both modes, like the profile card, which draws the same sample profile in both.
// Thread rule: main thread (reads the state).

#include "model/K.h"

#include <QList>
#include <QPointF>
#include <QString>
#include <optional>

class StateParts;

struct AltimeterReadings {
    enum class Header {
        none,
        barometer,
        noFix
    };

    static constexpr double sampleElevationM = 1842;
    static constexpr double samplePressureHPA = 812.6;
    static constexpr double sampleAscentM = 32;

    bool sample = false;
    bool hasElevation = false;
    Header header = Header::none;
    QString readout;
    std::optional<QString> caption;
    bool showsElevationBlock = false;
    QString ascent;
    QString stationPressure;
    std::optional<K> trendKey;
    std::optional<QString> trendNote;     ///< the trend, else the missing barometer
    std::optional<QString> relativeNote;  ///< barometric relative altitude since the session start

    static AltimeterReadings of(const StateParts& state);
    /// The profile the card draws, in the chart's 400 x 210 design units.
    static QList<QPointF> sampleProfile();
};
