/*
 * Defines the core's logging category, with information as its lowest default level.
 */
#include "VtGlobalLog.h"

Q_LOGGING_CATEGORY(lcVtGlobal, "vantrel.global", QtInfoMsg)
