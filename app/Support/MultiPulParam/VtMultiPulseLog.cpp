/*
 * Defines the category object behind the declaration that the table's code includes.
 */
#include "VtMultiPulseLog.h"

Q_LOGGING_CATEGORY(lcVtMultiPulse, "vantrel.multipulse", QtInfoMsg)
