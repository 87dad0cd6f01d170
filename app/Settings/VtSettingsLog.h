#pragma once
// The logging category of the settings panels (vt_settings) ("vantrel.settings"): its debug lines
// are off unless QT_LOGGING_RULES turns them on, e.g. "vantrel.settings.debug=true"; information
// and warnings are always shown.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcVtSettings)
