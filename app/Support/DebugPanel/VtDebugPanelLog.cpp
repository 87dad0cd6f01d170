/*
 * Defines the category the header declares, with information as default threshold.
 */
#include "VtDebugPanelLog.h"

Q_LOGGING_CATEGORY(lcVtDebugPanel, "vantrel.debugpanel", QtInfoMsg)
