#pragma once
// Threads of the test process as the system lists them (/proc/self/task).

#include <QByteArray>

// All threads, or with a name only those that carry it: Qt names each
// QThread after its class (or object name) when it starts.
int vtThreadCount(const QByteArray& name = QByteArray());
