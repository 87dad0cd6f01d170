#pragma once
// The logging category of the instrument report and the multi-instrument
// readout (vt_instrinfo) ("vantrel.instrinfo"): filter with QT_LOGGING_RULES,
// e.g. "vantrel.instrinfo.debug=false".

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcVtInstrInfo)
