#pragma once
// Memory of the test process as the kernel counts it, for tests that show a
// fault by what it costs (hostile input that must not make us hold much).

#include <QByteArray>
#include <QFile>

// A field of /proc/self/status in KiB ("VmRSS" now, "VmHWM" the peak); -1 when unknown.
inline long procStatusKiB(const char* pszField)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray key = QByteArray(pszField) + ':';
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// Starts a new peak ("VmHWM") from the present use.
inline void resetPeakMemory()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}
