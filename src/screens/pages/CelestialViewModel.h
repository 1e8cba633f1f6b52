/*
 * Exposes one cached CelestialReadings value to QML as flat, read-only properties. recompute()
 * replaces that value as a whole, and the getters only copy fields out of it or compare its state,
 * so they do no calculation of their own. All the reading properties share the readingsChanged
 * signal, so QML reads them again together and does not mix old and new values.
 */
#pragma once
// The model of the sun page (CelestialView): its readings (CelestialReadings) as properties, the
// chart's label texts, its static texts, and the sun details dialog (`showsDialog`).
// Thread rule: main thread.

#include "screens/pages/CelestialReadings.h"
#include "screens/pages/InstrumentPageModel.h"

// property name, text key
#define CELESTIAL_TEXTS(X)                  \
    X(navSun, navSun)                       \
    X(back, back)                           \
    X(livePositionLabel, livePositionLabel) \
    X(illustratedPath, illustratedPath)     \
    X(sunChart, sunChart)                   \
    X(sunriseLabel, sunrise)                \
    X(goldenHourLabel, goldenHour)          \
    X(makeTime, makeTime)                   \
    X(daylightContext, daylightContext)     \
    X(close, close)                         \
    X(sunriseEast, sunriseEast)             \
    X(sunsetWest, sunsetWest)               \
    X(sunElevationLabel, sunElevationLabel)

// A new reading needs a field in CelestialReadings, a getter here and a property notified by
// readingsChanged; without that signal QML would keep showing the old value. Fixed labels belong
// in CELESTIAL_TEXTS instead.
class CelestialViewModel : public InstrumentPageModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isLive READ isLive NOTIFY readingsChanged)
    Q_PROPERTY(bool isNoFix READ isNoFix NOTIFY readingsChanged)
    Q_PROPERTY(bool sample READ sample NOTIFY readingsChanged)
    Q_PROPERTY(QString sunset READ sunset NOTIFY readingsChanged)
    Q_PROPERTY(QString sunrise READ sunrise NOTIFY readingsChanged)
    Q_PROPERTY(QString goldenHour READ goldenHour NOTIFY readingsChanged)
    Q_PROPERTY(QString note READ note NOTIFY readingsChanged)
    /// "": no trailing caption text.
    Q_PROPERTY(QString chartTrailing READ chartTrailing NOTIFY readingsChanged)
    /// "": no footer note.
    Q_PROPERTY(QString footer READ footer NOTIFY readingsChanged)
    Q_PROPERTY(QString detailsButton READ detailsButton NOTIFY readingsChanged)
    Q_PROPERTY(QString detailsTitle READ detailsTitle NOTIFY readingsChanged)
    Q_PROPERTY(QString detailsBody READ detailsBody NOTIFY readingsChanged)
    /// "": no note in the dialog.
    Q_PROPERTY(QString detailsNote READ detailsNote NOTIFY readingsChanged)
    Q_PROPERTY(QString detailsText READ detailsText NOTIFY readingsChanged)

public:
    explicit CelestialViewModel(QObject* parent = nullptr);

    SCREEN_TEXTS(CELESTIAL_TEXTS)

    const CelestialReadings& readings() const { return m_readings; }
    bool isLive() const { return m_readings.isLive(); }
    // noFix and sample are two values of the same state field, so isNoFix and sample are never
    // both true, though both can be false.
    bool isNoFix() const { return m_readings.state == CelestialReadings::State::noFix; }
    bool sample() const { return m_readings.state == CelestialReadings::State::sample; }
    QString sunset() const { return m_readings.sunset; }
    QString sunrise() const { return m_readings.sunrise; }
    QString goldenHour() const { return m_readings.goldenHour; }
    QString note() const { return m_readings.note; }
    QString chartTrailing() const { return m_readings.chartTrailing; }
    // QML cannot hold an optional, so a missing footer becomes an empty string; an absent footer
    // and an empty one look the same to the page.
    QString footer() const { return m_readings.footer.value_or(QString()); }
    QString detailsButton() const { return m_readings.detailsButton; }
    QString detailsTitle() const { return m_readings.detailsTitle; }
    QString detailsBody() const { return m_readings.detailsBody; }
    QString detailsNote() const { return m_readings.detailsNote.value_or(QString()); }
    QString detailsText() const { return m_readings.detailsText; }

private:
    void recompute(const StateParts& state) override;
    // Until the first recompute() this holds a default-constructed value, which is what the
    // getters return to bindings that run early.
    CelestialReadings m_readings;
};
