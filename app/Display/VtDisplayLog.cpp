/*
 * Defines the category once for the displays; QtInfoMsg is the lowest level enabled by default.
 */
#include "VtDisplayLog.h"

Q_LOGGING_CATEGORY(lcVtDisplay, "vantrel.display", QtInfoMsg)
