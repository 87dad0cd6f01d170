/*
 * Defines the category; by default messages below information level are dropped.
 */
#include "VtMainWndLog.h"

Q_LOGGING_CATEGORY(lcVtMainWnd, "vantrel.mainwnd", QtInfoMsg)
