#pragma once
// The logging category of the service tools window (vt_servicetools) ("vantrel.servicetools"): its
// debug lines are off unless QT_LOGGING_RULES turns them on, e.g.
// "vantrel.servicetools.debug=true"; information and warnings are always shown.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcVtServiceTools)
