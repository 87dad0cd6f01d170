#pragma once
// The logging category of the correction-table windows (vt_cffdo) ("vantrel.cffdo"): its debug
// lines are off unless QT_LOGGING_RULES turns them on, e.g. "vantrel.cffdo.debug=true"; information
// and warnings are always shown.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcVtCfFdo)
