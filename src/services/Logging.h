#pragma once
// The app's log categories. Both sit under the app's identifier, so a filter such as
// QT_LOGGING_RULES="org.fellmark.app.*=true" shows exactly the app's own lines:
//   lcDiag      "org.fellmark.app.diag"      the application state's start-up and sensor lines
//   lcLocation  "org.fellmark.app.location"  the location provider's delegate trace
// Each category has info level and above enabled by default (debug is off).
// Thread rule: the categories are created once, on first use, safely from any thread.

#include <QLoggingCategory>

/// The app's identifier, the prefix of every category name.
inline constexpr char kAppIdentifier[] = "org.fellmark.app";

Q_DECLARE_LOGGING_CATEGORY(lcDiag)
Q_DECLARE_LOGGING_CATEGORY(lcLocation)
