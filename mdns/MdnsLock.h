#pragma once
// The one lock of the library, shared by every client of the process: it guards
// the worker's found-instrument and pair lists and each client's copies of them.

#include <QMutex>

extern QBasicMutex g_csServerList;
