/*
 * Takes a set of named lock files as one unit: either every name is locked and the locks are kept,
 * or none stays held. Names are turned into file names in a single folder, a new attempt first
 * drops what the previous one held, and destruction drops the rest.
 */
#include "CTvSysInstanceGuard.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

CTvSysInstanceGuard::CTvSysInstanceGuard(const QString& strDir)
    : m_strDir(strDir.isEmpty() ? defaultDir() : strDir)
{
}

CTvSysInstanceGuard::~CTvSysInstanceGuard()
{
    release();
}

QString CTvSysInstanceGuard::defaultDir()
{
    QString strDir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (strDir.isEmpty())
        strDir = QDir::tempPath();
    return strDir;
}

QString CTvSysInstanceGuard::lockFilePath(const QString& strName) const
{
    QString strSafe = strName;
    // Different names can end up sharing a lock: "a b" and "a/b" both become "a_b.lock". A '/' is
    // replaced too, so a name cannot lead out of the folder.
    for (QChar& c : strSafe)
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-')))
            c = QLatin1Char('_');
    return QDir(m_strDir).filePath(strSafe + QStringLiteral(".lock"));
}

bool CTvSysInstanceGuard::acquire(const QStringList& listNames)
{
    // Without this, asking again for a name already held would fail against this object's own
    // lock.
    release();
    QDir().mkpath(m_strDir);
    bool bAll = true;
    QList<QLockFile*> listTaken;
    for (const QString& strName : listNames) {
        auto* pLock = new QLockFile(lockFilePath(strName));
        // Staleness is judged by the holder's process alone, never by age: a
        // long-running instance must keep its lock.
        pLock->setStaleLockTime(0);
        if (pLock->tryLock(0)) {
            listTaken.append(pLock);
        } else {
            delete pLock;
            bAll = false;
        }
    }
    if (!bAll) {
        qDeleteAll(listTaken); // unlocks
        return false;
    }
    m_listLocks = listTaken;
    return true;
}

void CTvSysInstanceGuard::release()
{
    qDeleteAll(m_listLocks);
    m_listLocks.clear();
}
