/*
 * Defines the settings panels' logging category, with information as its lowest default level.
 */
#include "VtSettingsLog.h"

Q_LOGGING_CATEGORY(lcVtSettings, "vantrel.settings", QtInfoMsg)
