#pragma once
// The logging category of the system services (vt_system) ("vantrel.system"): its debug lines are
// off unless QT_LOGGING_RULES turns them on, e.g. "vantrel.system.debug=true"; information and
// warnings are always shown.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcVtSystem)
