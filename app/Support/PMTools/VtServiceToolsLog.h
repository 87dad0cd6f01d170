#pragma once
// The logging category of the service tools window (vt_servicetools) ("vantrel.servicetools"): its
// diagnostics can be filtered with QT_LOGGING_RULES, e.g. "vantrel.servicetools.debug=false".

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcVtServiceTools)
