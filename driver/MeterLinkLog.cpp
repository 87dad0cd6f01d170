/*
 * Defines the category object that the driver's log lines share.
 */
#include "MeterLinkLog.h"

Q_LOGGING_CATEGORY(lcMeterLink, "vantrel.meterlink", QtInfoMsg)
