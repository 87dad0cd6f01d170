#pragma once
// The logging category of LAN auto-find (vt_threads_mdns) ("vantrel.mdns"): its debug lines are off
// unless QT_LOGGING_RULES turns them on, e.g. "vantrel.mdns.debug=true"; information and warnings
// are always shown.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcVtMdns)
