#pragma once
// Whether the app can open a window at all. Without an X or Wayland display and without a chosen
// Qt platform, Qt would fail deep inside its platform plugin (or wait for a display); the app says
// so in one line instead and exits.
// Thread rule: pure.

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

/// The one-line message when no display is reachable, else nothing. `env` gives an environment
/// variable's value (empty when unset); `arguments` are the launch arguments.
std::optional<QString> missingDisplayMessage(const std::function<QString(const char*)>& env, const QStringList& arguments);
