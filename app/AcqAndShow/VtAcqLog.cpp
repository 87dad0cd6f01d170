/*
 * Gives the declared category its single definition, with QtInfoMsg as the default threshold.
 */
#include "VtAcqLog.h"

Q_LOGGING_CATEGORY(lcVtAcq, "vantrel.acq", QtInfoMsg)
