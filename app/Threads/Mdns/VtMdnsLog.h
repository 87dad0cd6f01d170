#pragma once
// The logging category of LAN auto-find (vt_threads_mdns) ("vantrel.mdns"): its diagnostics can be
// filtered with QT_LOGGING_RULES, e.g. "vantrel.mdns.debug=false".

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcVtMdns)
