#pragma once
// The logging category of the office export classes (vt_pmtools) ("vantrel.pmtools"): its diagnostics can be
// filtered with QT_LOGGING_RULES, e.g. "vantrel.pmtools.debug=false".

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcVtPmTools)
