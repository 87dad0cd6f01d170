#pragma once
// The logging category of the system services (vt_system) ("vantrel.system"): its diagnostics can be
// filtered with QT_LOGGING_RULES, e.g. "vantrel.system.debug=false".

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcVtSystem)
