/*
 * Defines the category object with QtInfoMsg as its default threshold.
 */
#include "VtSaveAndLoadLog.h"

Q_LOGGING_CATEGORY(lcVtSaveAndLoad, "vantrel.saveandload", QtInfoMsg)
