#pragma once
// Theme to palette and colour scheme, with the system appearance read from the Qt platform.
//
//   theme   palette                                colour scheme forced on the window
//   system  dark when the system is dark, else light   none (follows the system)
//   light   light                                  light
//   dark    dark                                   dark
//   red     red                                    dark
//
// Qt 6.4 reports no colour scheme, so the system counts as dark when the application palette's
// window colour is dark (lightness below one half); QSAppearance follows palette changes.
// In QML: the singleton QSAppearance
// (`pal: QSAppearance.paletteFor(prefs.theme, QSAppearance.systemDark)`).
//
// Thread rule: GUI thread.

#include "design/QSPalette.h"
#include "model/Vocabularies.h"

#include <QObject>
#include <QPalette>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

enum class QSColorScheme {
    light,
    dark
};

/// A theme's palette and the colour scheme it forces, for a given system appearance.
struct QSThemeChoice {
    const QSPalette* palette;
    std::optional<QSColorScheme> forcedScheme;
};
QSThemeChoice chooseTheme(QSTheme theme, bool systemDark);

/// Whether a platform palette describes a dark appearance.
bool paletteLooksDark(const QPalette& palette);

class QSAppearance : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool systemDark READ systemDark NOTIFY systemDarkChanged)
    Q_PROPERTY(QSPalette light READ light CONSTANT)
    Q_PROPERTY(QSPalette dark READ dark CONSTANT)
    Q_PROPERTY(QSPalette red READ red CONSTANT)

public:
    explicit QSAppearance(QObject* parent = nullptr);

    bool systemDark() const { return m_systemDark; }
    static QSPalette light() { return QSPalette::light(); }
    static QSPalette dark() { return QSPalette::dark(); }
    static QSPalette red() { return QSPalette::red(); }

    // The system appearance is an argument, not read inside, so that a QML binding such as
    // `QSAppearance.paletteFor(theme, QSAppearance.systemDark)` follows appearance changes.

    /// The palette of a theme given by its raw text; an unknown text counts as system.
    Q_INVOKABLE static QSPalette paletteFor(const QString& theme, bool systemDark);
    /// "light", "dark", or "" when the theme forces no scheme.
    Q_INVOKABLE static QString forcedSchemeFor(const QString& theme);
    /// Whether the window ends up dark under a theme (forced, or the system's).
    Q_INVOKABLE static bool isDarkFor(const QString& theme, bool systemDark);

signals:
    void systemDarkChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    bool m_systemDark = false;
};
