#pragma once
// The model of the altitude page (AltimeterView): its readings (AltimeterReadings) as properties,
// its static texts, and the reference elevation dialog, which it opens, applies and closes.
//
// Applying converts the typed text (ReferenceInput): text that is not a number shows the toast
// `referenceRangeError` and keeps the dialog open; a number goes to
// SensorState::setReferenceElevation, which judges the range and shows the outcome, and the dialog
// closes whatever it decided. Restoring calls SensorState::restoreOriginalElevation and closes.
// Thread rule: main thread.

#include "screens/pages/AltimeterReadings.h"
#include "screens/pages/InstrumentPageModel.h"

#include <QPointF>

// property name, text key
#define ALTIMETER_TEXTS(X)                            \
    X(navAltitude, navAltitude)                       \
    X(back, back)                                     \
    X(barometerLiveLabel, barometerLiveLabel)         \
    X(sampleElevationProfile, sampleElevationProfile) \
    X(elevationChartAria, elevationChartAria)         \
    X(sampleAscent, sampleAscent)                     \
    X(stationPressureLabel, stationPressure)          \
    X(readPressure, readPressure)                     \
    X(pressureContext, pressureContext)               \
    X(setReference, setReference)                     \
    X(calibrationNotice, calibrationNotice)           \
    X(referenceElevation, referenceElevation)         \
    X(referenceCopy, referenceCopy)                   \
    X(allowedRange, allowedRange)                     \
    X(applyReferenceLabel, applyReference)            \
    X(originalSample, originalSample)

class AltimeterViewModel : public InstrumentPageModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool sample READ sample NOTIFY readingsChanged)
    Q_PROPERTY(bool showsBarometerRow READ showsBarometerRow NOTIFY readingsChanged)
    Q_PROPERTY(bool showsNoFixRow READ showsNoFixRow NOTIFY readingsChanged)
    Q_PROPERTY(QString readout READ readout NOTIFY readingsChanged)
    /// "": no caption.
    Q_PROPERTY(QString caption READ caption NOTIFY readingsChanged)
    Q_PROPERTY(bool showsElevationBlock READ showsElevationBlock NOTIFY readingsChanged)
    Q_PROPERTY(QString ascent READ ascent NOTIFY readingsChanged)
    Q_PROPERTY(QString stationPressure READ stationPressure NOTIFY readingsChanged)
    /// "": no note.
    Q_PROPERTY(QString trendNote READ trendNote NOTIFY readingsChanged)
    Q_PROPERTY(QString relativeNote READ relativeNote NOTIFY readingsChanged)
    /// The dialog's field label, "Elevation (m)" or "Elevation (ft)".
    Q_PROPERTY(QString fieldLabel READ fieldLabel NOTIFY readingsChanged)
    Q_PROPERTY(QList<QPointF> profile READ profile CONSTANT)

public:
    explicit AltimeterViewModel(QObject* parent = nullptr);

    SCREEN_TEXTS(ALTIMETER_TEXTS)

    const AltimeterReadings& readings() const { return m_readings; }
    bool sample() const { return m_readings.sample; }
    bool showsBarometerRow() const { return m_readings.header == AltimeterReadings::Header::barometer; }
    bool showsNoFixRow() const { return m_readings.header == AltimeterReadings::Header::noFix; }
    QString readout() const { return m_readings.readout; }
    QString caption() const { return m_readings.caption.value_or(QString()); }
    bool showsElevationBlock() const { return m_readings.showsElevationBlock; }
    QString ascent() const { return m_readings.ascent; }
    QString stationPressure() const { return m_readings.stationPressure; }
    QString trendNote() const { return m_readings.trendNote.value_or(QString()); }
    QString relativeNote() const { return m_readings.relativeNote.value_or(QString()); }
    QString fieldLabel() const { return m_fieldLabel; }
    QList<QPointF> profile() const { return AltimeterReadings::sampleProfile(); }

    /// The dialog's apply button; false when the text is no number (the dialog stays open).
    Q_INVOKABLE bool applyReference(const QString& text);
    Q_INVOKABLE void restoreReference();

private:
    void recompute(const StateParts& state) override;
    AltimeterReadings m_readings;
    QString m_fieldLabel;
};
