#pragma once
// The logging category of save and recall of states (vt_saveandload) ("vantrel.saveandload"): its
// debug lines are off unless QT_LOGGING_RULES turns them on, e.g. "vantrel.saveandload.debug=true";
// information and warnings are always shown.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcVtSaveAndLoad)
