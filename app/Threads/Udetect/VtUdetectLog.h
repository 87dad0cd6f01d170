#pragma once
// The logging category of the USB plug detector (vt_threads_udetect) ("vantrel.udetect"): its diagnostics can
// be filtered with QT_LOGGING_RULES, e.g. "vantrel.udetect.debug=false".

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcVtUdetect)
