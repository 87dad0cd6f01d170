#pragma once
// The logging category of the main window and its dialogs (vt_mainwnd) ("vantrel.mainwnd"): its
// debug lines are off unless QT_LOGGING_RULES turns them on, e.g. "vantrel.mainwnd.debug=true";
// information and warnings are always shown.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcVtMainWnd)
