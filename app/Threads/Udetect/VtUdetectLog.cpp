/*
 * Defines the USB detector's logging category, with information as its lowest default level.
 */
#include "VtUdetectLog.h"

Q_LOGGING_CATEGORY(lcVtUdetect, "vantrel.udetect", QtInfoMsg)
