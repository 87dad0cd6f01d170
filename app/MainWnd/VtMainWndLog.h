#pragma once
// The logging category of the main window and its dialogs (vt_mainwnd) ("vantrel.mainwnd"): its
// diagnostics can be filtered with QT_LOGGING_RULES, e.g. "vantrel.mainwnd.debug=false".

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcVtMainWnd)
