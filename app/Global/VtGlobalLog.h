#pragma once
// The logging category of the application core (vt_global) ("vantrel.global"): its debug lines are
// off unless QT_LOGGING_RULES turns them on, e.g. "vantrel.global.debug=true"; information and
// warnings are always shown.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcVtGlobal)
