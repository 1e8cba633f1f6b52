/*
 * Recognises, from variables and launch arguments alone, a start with neither a display nor a
 * chosen platform; a non-empty variable is enough to pass, as no connection is tried.
 */
#include "app/DisplayCheck.h"

std::optional<QString> missingDisplayMessage(const std::function<QString(const char*)>& env, const QStringList& arguments)
{
    if (!env("DISPLAY").isEmpty() || !env("WAYLAND_DISPLAY").isEmpty() || !env("QT_QPA_PLATFORM").isEmpty())
        return std::nullopt;
    if (arguments.contains(QStringLiteral("-platform")) || arguments.contains(QStringLiteral("--platform")))
        return std::nullopt;
    return QStringLiteral("fellmark: no display found (DISPLAY and WAYLAND_DISPLAY are unset); "
                          "start it on a desktop, or set QT_QPA_PLATFORM=offscreen");
}
