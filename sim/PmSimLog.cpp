/*
 * Defines the category object that the header only declares for its users.
 */
#include "PmSimLog.h"

Q_LOGGING_CATEGORY(lcPmSim, "vantrel.pmsim")
