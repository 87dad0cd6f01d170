#pragma once
// The logging category of the application core (vt_global) ("vantrel.global"): its diagnostics can be
// filtered with QT_LOGGING_RULES, e.g. "vantrel.global.debug=false".

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcVtGlobal)
