/*
 * Defines the mDNS logging category, with information as its lowest default level.
 */
#include "VtMdnsLog.h"

Q_LOGGING_CATEGORY(lcVtMdns, "vantrel.mdns", QtInfoMsg)
