#pragma once
// What the sun page shows, worked out from the state at one moment: live (today's sun times at the
// live fix exist), sample mode (fixed illustrative values) or no fix (neither). Texts are in the
// interface language; clock times are "HH:mm" in the state's time zone, "—" where a time is
// missing. The details dialog shows the live sun position only when live; otherwise the
// illustrative copy with its note. Thread rule: main thread (reads the state).

#include "model/Instant.h"
#include "model/K.h"
#include "model/Vocabularies.h"
#include "services/SolarEvents.h"

#include <QString>
#include <QTimeZone>
#include <optional>

class StateParts;

struct CelestialReadings {
    enum class State {
        live,
        sample,
        noFix
    };

    State state = State::noFix;
    QString sunset;
    QString sunrise;
    QString goldenHour;
    std::optional<K> polarKey;
    QString note;
    QString chartTrailing;          ///< empty: no trailing caption text
    std::optional<QString> footer;  ///< none in sample mode
    QString detailsButton;
    QString detailsTitle;
    QString detailsBody;
    std::optional<QString> detailsNote;
    QString detailsText;  ///< the live details; empty unless live with a sun position

    bool isLive() const { return state == State::live; }
    static CelestialReadings of(const StateParts& state);

    /// Whole degrees, halves away from zero, with "°": 247.5 "248°", -0.5 "-1°", -0.4 "0°";
    /// "—" for a value that is not a finite number.
    static QString degreesText(double degrees);

    struct DetailsInput {
        Lang lang = Lang::en;
        QSCoords coords = QSCoords::DD;
        double lat = 0;
        double lon = 0;
        SolarEvents::SunPosition sun;
        std::optional<SolarEvents> events;
        QTimeZone zone;
        Instant now;
    };
    /// The live details text (the filled sunDetailsLiveCopy).
    static QString detailsTextOf(const DetailsInput& input);
};
