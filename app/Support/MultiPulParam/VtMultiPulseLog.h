#pragma once
// The logging category of the multi-pulse parameter table (vt_multipulse) ("vantrel.multipulse"):
// its debug lines are off unless QT_LOGGING_RULES turns them on, e.g.
// "vantrel.multipulse.debug=true"; information and warnings are always shown.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcVtMultiPulse)
