#pragma once
// Every message the simulated instruments receive, in arrival order, kept in
// memory for tests and optionally appended to a log file. Thread-safe.

#include "PmSimTypes.h"

#include <QFile>
#include <QMutex>
#include <QVector>

class CPmSimCommandLog
{
public:
    bool setFile(const QString& path, QString* pError);
    void append(const QString& instrument, const QString& transport, const QByteArray& message);
    QVector<SPmSimLogEntry> entries(const QString& instrument = QString()) const;
    QStringList commands(const QString& instrument = QString()) const;
    void clear();

private:
    mutable QMutex m_oMutex;
    QVector<SPmSimLogEntry> m_vecEntries;
    QFile m_oFile;
};
