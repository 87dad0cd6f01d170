/*
 * Holds the one definition of the service tools logging category that the header's declaration
 * links to.
 */
#include "VtServiceToolsLog.h"

Q_LOGGING_CATEGORY(lcVtServiceTools, "vantrel.servicetools", QtInfoMsg)
