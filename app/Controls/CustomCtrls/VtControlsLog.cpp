/*
 * Defines the one category object behind the header's declaration.
 */
#include "VtControlsLog.h"

Q_LOGGING_CATEGORY(lcVtControls, "vantrel.controls", QtInfoMsg)
