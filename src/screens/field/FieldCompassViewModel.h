#pragma once
// The compass home screen's model: every reading, text and action of the page, as QML binds them.
//
// Readings come from FieldCompassReadings over the values of the state's parts; each NOTIFY signal here
// fires from every part signal its readings depend on (dependencies(), the one table, wired
// when a state is attached) and, for the texts, from textsChanged. A heading sample therefore
// re-reads only the heading, the target bearing and the north label.
//
// View state kept here: the page's viewport (the visible size of its scroll view), which sets
// the dial's side. Actions write only through the parts: the tiles and the chevron append one
// Route to the current tab's path; the copy button writes the pasteboard and shows a toast;
// the waiting card's button starts location, or while location is denied opens the system
// settings through the opener installed by the app (setSystemSettingsOpener). Where there is no
// settings page (a desktop, the opener says false), it asks the position source again instead
// (SensorState::recheckLocation, as the location help does), since starting location does nothing
// once the provider is denied.
//
// Values QML cannot hold as optionals are split: `showsHeading` with the heading numbers,
// `dialHasTarget` with `dialTargetBearing`, `hasRelativeBearing` with `relativeBearing`.
// Thread rule: main thread, like the state.

#include "screens/field/FieldCompassReadings.h"
#include "screens/field/FieldTargetGuidance.h"
#include "state/DocumentState.h"
#include "state/SensorState.h"
#include "state/ShellState.h"
#include "state/Route.h"
#include "state/ScreenModel.h"

#include <QSizeF>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <initializer_list>
#include <span>

// property name, text key
#define FIELD_COMPASS_TEXTS(X)                              \
    X(navCompass, navCompass)                               \
    X(navAltitude, navAltitude)                             \
    X(headingUnavailableReal, headingUnavailableReal)       \
    X(fieldHeadingUnavailable, fieldHeadingUnavailable)     \
    X(fieldLocationWaitingTitle, fieldLocationWaitingTitle) \
    X(fieldLocationWaitingBody, fieldLocationWaitingBody)   \
    X(fieldEnvironmentTitle, fieldEnvironmentTitle)         \
    X(elevation, elevation)                                 \
    X(pressure, pressure)                                   \
    X(sunset, sunset)                                       \
    X(coordinates, coordinates)                             \
    X(copyCoordinatesAction, copyCoordinatesAction)         \
    X(livePositionLabel, livePositionLabel)

class FieldCompassViewModel : public ScreenModel {
    Q_OBJECT
    QML_ELEMENT
    // The parts read beyond the document: sensors, shell.
    Q_PROPERTY(SensorState* sensors READ sensors WRITE setSensors NOTIFY partsChanged)
    Q_PROPERTY(ShellState* shell READ shell WRITE setShell NOTIFY partsChanged)

    // ---- page state
    /// The visible size of the page; the dial's side follows it.
    Q_PROPERTY(QSizeF viewport READ viewport WRITE setViewport NOTIFY viewportChanged)
    Q_PROPERTY(double dialSide READ dialSide NOTIFY viewportChanged)
    Q_PROPERTY(double readoutWidth READ readoutWidth NOTIFY viewportChanged)
    /// The no-fix source line and the waiting card show (outside sample mode without a live fix).
    Q_PROPERTY(bool showsNoFix READ showsNoFix NOTIFY sourceChanged)

    // ---- heading and dial
    Q_PROPERTY(bool showsHeading READ showsHeading NOTIFY headingChanged)
    Q_PROPERTY(bool showsHeadingNote READ showsHeadingNote NOTIFY headingChanged)
    /// Whole degrees 0...359 and the 16-wind name of the shown heading.
    Q_PROPERTY(int headingDegrees READ headingDegrees NOTIFY headingChanged)
    Q_PROPERTY(QString headingName READ headingName NOTIFY headingChanged)
    /// "254° · WSW", or "Heading unavailable": the readout's accessibility label.
    Q_PROPERTY(QString readoutLabel READ readoutLabel NOTIFY headingChanged)
    /// The unrounded heading the dial turns by (0 without a heading).
    Q_PROPERTY(double dialHeading READ dialHeading NOTIFY headingChanged)
    Q_PROPERTY(bool dialHasTarget READ dialHasTarget NOTIFY targetChanged)
    Q_PROPERTY(double dialTargetBearing READ dialTargetBearing NOTIFY targetChanged)
    /// The target's bearing relative to the heading, -180...179 (negative: to the left).
    Q_PROPERTY(bool hasRelativeBearing READ hasRelativeBearing NOTIFY targetChanged)
    Q_PROPERTY(int relativeBearing READ relativeBearing NOTIFY targetChanged)
    /// "Current heading · True north".
    Q_PROPERTY(QString readoutCaption READ readoutCaption NOTIFY northChanged)

    // ---- the target card
    /// Everything the target card shows but its bearing cell, as plain values
    /// (FieldTargetGuidance::cardValues); a heading sample leaves it as it is.
    Q_PROPERTY(QVariantMap targetCard READ targetCard NOTIFY targetCardChanged)
    /// The card's bearing cell, which turns with the heading (FieldTargetGuidance::bearingValues).
    Q_PROPERTY(QVariantMap targetBearing READ targetBearing NOTIFY targetBearingChanged)
    /// The status line under the readings; "" when there is none.
    Q_PROPERTY(QString targetStatusText READ targetStatusText NOTIFY targetCardChanged)

    // ---- the waiting card
    Q_PROPERTY(QString allowLocationLabel READ allowLocationLabel NOTIFY allowLocationChanged)

    // ---- environment and coordinates
    Q_PROPERTY(QString elevationText READ elevationText NOTIFY elevationChanged)
    Q_PROPERTY(QString pressureText READ pressureText NOTIFY pressureChanged)
    Q_PROPERTY(QString sunsetText READ sunsetText NOTIFY sunsetChanged)
    Q_PROPERTY(QString coordinatesText READ coordinatesText NOTIFY coordinatesChanged)
    /// The tiles as accessibility reads them: "Environment Elevation 1,842 m", "Pressure 812.6 hPa".
    Q_PROPERTY(QString elevationTileName READ elevationTileName NOTIFY elevationChanged)
    Q_PROPERTY(QString pressureTileName READ pressureTileName NOTIFY pressureChanged)
    Q_PROPERTY(QString sunsetTileName READ sunsetTileName NOTIFY sunsetChanged)

public:
    using ScreenModel::setSensors;
    using ScreenModel::setShell;
    explicit FieldCompassViewModel(QObject* parent = nullptr);

    /// Opens the app's page in the system settings; says whether there was one to open.
    using SystemSettingsOpener = std::function<bool()>;
    /// The opener every model uses (the app installs its platform's; none by default).
    static void setSystemSettingsOpener(SystemSettingsOpener opener);

    QSizeF viewport() const { return m_viewport; }
    void setViewport(QSizeF size);
    double dialSide() const;
    double readoutWidth() const;
    bool showsNoFix() const;

    bool showsHeading() const;
    bool showsHeadingNote() const;
    int headingDegrees() const;
    QString headingName() const;
    QString readoutLabel() const;
    double dialHeading() const;
    bool dialHasTarget() const;
    double dialTargetBearing() const;
    bool hasRelativeBearing() const;
    int relativeBearing() const;
    QString readoutCaption() const;
    QString allowLocationLabel() const;
    QVariantMap targetCard() const;
    QVariantMap targetBearing() const;
    QString targetStatusText() const;
    /// Which way to turn for a relative bearing: "Ahead", "Front left", ... "Back right".
    Q_INVOKABLE QString turnGuidance(double relativeBearing) const;

    QString elevationText() const;
    QString pressureText() const;
    QString sunsetText() const;
    QString coordinatesText() const;
    QString elevationTileName() const;
    QString pressureTileName() const;
    QString sunsetTileName() const;
    // The page's fixed texts, one string property each.
    SCREEN_TEXTS(FIELD_COMPASS_TEXTS)

    /// The dial's inputs as the page draws them.
    FieldCompassDialInput dialInput() const;
    FieldCompassReadings::HeadingInputs headingInputs() const;
    /// The great-circle bearing to the target, when there is a target and a bearing to it.
    std::optional<double> guidanceBearing() const;

    // ---- actions
    Q_INVOKABLE void allowLocation();
    /// The chevron and the elevation and pressure tiles.
    Q_INVOKABLE void openAltimeter();
    /// The sunset tile.
    Q_INVOKABLE void openCelestial();
    Q_INVOKABLE void copyCoordinates();
    /// The target card's switch button: the target is chosen again from the places tab.
    Q_INVOKABLE void switchTarget();
    /// The no-target button: with places, choose one on the places tab; without, only show it.
    Q_INVOKABLE void chooseTarget();

    using ReadingSignal = void (FieldCompassViewModel::*)();
    using StateSignal = PartSignal;
    struct Dependency {
        ReadingSignal reading;
        std::initializer_list<StateSignal> inputs;
    };
    /// Which part signals make each reading signal fire.
    static std::span<const Dependency> dependencies();

signals:
    void viewportChanged();
    void sourceChanged();
    void headingChanged();
    void targetChanged();
    void targetCardChanged();
    void targetBearingChanged();
    void northChanged();
    void allowLocationChanged();
    void elevationChanged();
    void pressureChanged();
    void sunsetChanged();
    void coordinatesChanged();

protected:
    void partsAttached(const StateParts& state) override;

private:
    FieldTargetGuidance::CardInputs cardInputs() const;
    void push(const Route& route);

    QSizeF m_viewport = FieldCompassReadings::defaultViewport;
};
