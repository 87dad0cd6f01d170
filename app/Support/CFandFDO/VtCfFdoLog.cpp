/*
 * Defines the logging category, with information as its lowest default level.
 */
#include "VtCfFdoLog.h"

Q_LOGGING_CATEGORY(lcVtCfFdo, "vantrel.cffdo", QtInfoMsg)
