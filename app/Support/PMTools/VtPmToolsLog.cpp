/*
 * Defines the export classes' logging category, with QtInfoMsg as the lowest level enabled by
 * default.
 */
#include "VtPmToolsLog.h"

Q_LOGGING_CATEGORY(lcVtPmTools, "vantrel.pmtools", QtInfoMsg)
