#pragma once
// The logging category of the driver library MeterLink ("vantrel.meterlink"): its debug lines are
// off unless QT_LOGGING_RULES turns them on, e.g. "vantrel.meterlink.debug=true"; information and
// warnings are always shown.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcMeterLink)
