#pragma once
// The logging category of the instrument report and the multi-instrument readout (vt_instrinfo)
// ("vantrel.instrinfo"): its debug lines are off unless QT_LOGGING_RULES turns them on, e.g.
// "vantrel.instrinfo.debug=true"; information and warnings are always shown.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcVtInstrInfo)
