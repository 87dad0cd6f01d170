#pragma once
// The logging category of the discovery library LanScout ("vantrel.lanscout"): its debug lines are
// off unless QT_LOGGING_RULES turns them on, e.g. "vantrel.lanscout.debug=true"; information and
// warnings are always shown.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcLanScout)
