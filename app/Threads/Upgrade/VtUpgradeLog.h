#pragma once
// The logging category of the firmware upgrade worker (vt_threads_upgrade) ("vantrel.upgrade"): its
// debug lines are off unless QT_LOGGING_RULES turns them on, e.g. "vantrel.upgrade.debug=true";
// information and warnings are always shown.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcVtUpgrade)
