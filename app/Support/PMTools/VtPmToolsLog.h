#pragma once
// The logging category of the office export classes (vt_pmtools) ("vantrel.pmtools"): its debug
// lines are off unless QT_LOGGING_RULES turns them on, e.g. "vantrel.pmtools.debug=true";
// information and warnings are always shown.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcVtPmTools)
