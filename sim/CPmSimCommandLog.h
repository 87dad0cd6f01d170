#pragma once
// Every message the simulated instruments receive, in arrival order, kept in
// memory for tests and optionally appended to a log file. Thread-safe.
// Memory keeps the most recent messages only (bounded in count and text), so a
// long run or a flood of commands does not grow the process without end; the
// file, when one was asked for, gets every message.

#include "PmSimTypes.h"

#include <QFile>
#include <QMutex>
#include <QVector>

class CPmSimCommandLog
{
public:
    static const int s_iMaxEntries = 100000;
    static const qint64 s_iMaxChars = 16 << 20;

    bool setFile(const QString& path, QString* pError);
    void append(const QString& instrument, const QString& transport, const QByteArray& message);
    QVector<SPmSimLogEntry> entries(const QString& instrument = QString()) const;
    QStringList commands(const QString& instrument = QString()) const;
    void clear();

private:
    mutable QMutex m_oMutex;
    void trim();

    QVector<SPmSimLogEntry> m_vecEntries;
    qint64 m_iChars = 0; // characters of the commands kept
    QFile m_oFile;
};
