#pragma once
// The logging category of the acquisition worker (vt_acq) ("vantrel.acq"): its debug lines are off
// unless QT_LOGGING_RULES turns them on, e.g. "vantrel.acq.debug=true"; information and warnings
// are always shown.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcVtAcq)
