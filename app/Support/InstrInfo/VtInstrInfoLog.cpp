/*
 * Defines the category object shared by the sources that include the declaration.
 */
#include "VtInstrInfoLog.h"

Q_LOGGING_CATEGORY(lcVtInstrInfo, "vantrel.instrinfo", QtInfoMsg)
