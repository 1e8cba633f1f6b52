/*
 * Defines both categories once; the header only declares them.
 */
#include "services/Logging.h"

Q_LOGGING_CATEGORY(lcDiag, "org.fellmark.app.diag", QtInfoMsg)
Q_LOGGING_CATEGORY(lcLocation, "org.fellmark.app.location", QtInfoMsg)
