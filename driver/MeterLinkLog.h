#pragma once
// The logging category of the driver library MeterLink ("vantrel.meterlink"): its diagnostics can be
// filtered with QT_LOGGING_RULES, e.g. "vantrel.meterlink.debug=false".

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcMeterLink)
