#pragma once
// The logging category of the firmware upgrade worker (vt_threads_upgrade) ("vantrel.upgrade"): its
// diagnostics can be filtered with QT_LOGGING_RULES, e.g. "vantrel.upgrade.debug=false".

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcVtUpgrade)
