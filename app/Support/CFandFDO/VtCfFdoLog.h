#pragma once
// The logging category of the correction-table windows (vt_cffdo) ("vantrel.cffdo"): its diagnostics can be
// filtered with QT_LOGGING_RULES, e.g. "vantrel.cffdo.debug=false".

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcVtCfFdo)
