#pragma once
// The logging category of the discovery library LanScout ("vantrel.lanscout"): its diagnostics can be
// filtered with QT_LOGGING_RULES, e.g. "vantrel.lanscout.debug=false".

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcLanScout)
