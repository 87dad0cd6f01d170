/*
 * Counts the process's threads by listing /proc/self/task and, given a name, comparing each one's
 * comm file.
 */
#include "TestThreads.h"

#include <QDir>
#include <QFile>

int vtThreadCount(const QByteArray& name)
{
    int n = 0;
    const QDir tasks("/proc/self/task");
    for (const QString& tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(tid + "/comm"));
        // The kernel cuts comm to 15 bytes, so a longer name matches nothing.
        if (name.isEmpty() || (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == name))
            ++n;
    }
    return n;
}
