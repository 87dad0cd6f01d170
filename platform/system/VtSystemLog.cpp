/*
 * Defines the logging category, with information as its lowest default level.
 */
#include "VtSystemLog.h"

Q_LOGGING_CATEGORY(lcVtSystem, "vantrel.system", QtInfoMsg)
