/*
 * Defines the category object once; users of the header only declare it.
 */
#include "VtUpgradeLog.h"

Q_LOGGING_CATEGORY(lcVtUpgrade, "vantrel.upgrade", QtInfoMsg)
