/*
 * Defines the library's logging category, enabled from information level up.
 */
#include "LanScoutLog.h"

Q_LOGGING_CATEGORY(lcLanScout, "vantrel.lanscout", QtInfoMsg)
