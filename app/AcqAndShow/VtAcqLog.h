#pragma once
// The logging category of the acquisition worker (vt_acq) ("vantrel.acq"): its diagnostics can be
// filtered with QT_LOGGING_RULES, e.g. "vantrel.acq.debug=false".

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcVtAcq)
