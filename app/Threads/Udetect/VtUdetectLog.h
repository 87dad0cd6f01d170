#pragma once
// The logging category of the USB plug detector (vt_threads_udetect) ("vantrel.udetect"): its debug
// lines are off unless QT_LOGGING_RULES turns them on, e.g. "vantrel.udetect.debug=true";
// information and warnings are always shown.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcVtUdetect)
