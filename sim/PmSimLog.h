#pragma once
// The logging category of the simulated power meters (pmsim_core) ("vantrel.pmsim"): its diagnostics can be
// filtered with QT_LOGGING_RULES, e.g. "vantrel.pmsim.debug=false".

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcPmSim)
