#pragma once
// The logging category of the multi-pulse parameter table (vt_multipulse)
// ("vantrel.multipulse"): filter with QT_LOGGING_RULES, e.g.
// "vantrel.multipulse.debug=false".

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcVtMultiPulse)
