/*
 * Maps a theme to its palette and forced colour scheme, and tracks whether the system looks dark.
 * The static queries all go through chooseTheme and keep no state. The object holds one flag, read
 * at construction and again whenever the application's palette changes.
 */
#include "design/QSAppearance.h"

#include <QEvent>
#include <QGuiApplication>

QSThemeChoice chooseTheme(QSTheme theme, bool systemDark)
{
    switch (theme) {
    case QSTheme::light: return {&QSPalette::light(), QSColorScheme::light};
    case QSTheme::dark: return {&QSPalette::dark(), QSColorScheme::dark};
    case QSTheme::red: return {&QSPalette::red(), QSColorScheme::dark};
    case QSTheme::system: break;
    }
    return {systemDark ? &QSPalette::dark() : &QSPalette::light(), std::nullopt};
}

bool paletteLooksDark(const QPalette& palette)
{
    return palette.color(QPalette::Active, QPalette::Window).lightnessF() < 0.5;
}

namespace {
QSTheme themeOf(const QString& raw)
{
    // A text that names no theme falls back to system here, so the queries below need no error
    // path.
    return fromRawValue<QSTheme>(QStringView(raw)).value_or(QSTheme::system);
}
}  // namespace

QSAppearance::QSAppearance(QObject* parent) : QObject(parent)
{
    refresh();
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
}

bool QSAppearance::eventFilter(QObject* watched, QEvent* event)
{
    // The filter sees events of other objects as well, hence the check on the receiver. The event
    // is passed on, not consumed.
    if (event->type() == QEvent::ApplicationPaletteChange && watched == QCoreApplication::instance())
        refresh();
    return QObject::eventFilter(watched, event);
}

void QSAppearance::refresh()
{
    const bool dark = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                          ? paletteLooksDark(QGuiApplication::palette())
                          : false;
    // Signals only a real flip, so a palette change that stays dark does not re-evaluate bindings.
    if (dark == m_systemDark)
        return;
    m_systemDark = dark;
    emit systemDarkChanged();
}

QSPalette QSAppearance::paletteFor(const QString& theme, bool systemDark)
{
    return *chooseTheme(themeOf(theme), systemDark).palette;
}

QString QSAppearance::forcedSchemeFor(const QString& theme)
{
    // The false is arbitrary: the system appearance affects only the palette, never the forced
    // scheme.
    const auto scheme = chooseTheme(themeOf(theme), false).forcedScheme;
    if (!scheme)
        return {};
    return *scheme == QSColorScheme::dark ? QStringLiteral("dark") : QStringLiteral("light");
}

bool QSAppearance::isDarkFor(const QString& theme, bool systemDark)
{
    const auto scheme = chooseTheme(themeOf(theme), systemDark).forcedScheme;
    return scheme ? *scheme == QSColorScheme::dark : systemDark;
}
