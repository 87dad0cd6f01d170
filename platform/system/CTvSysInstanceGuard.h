#pragma once
// System-wide named locks that keep a program to one running instance: one
// QLockFile per name in the user's runtime folder. The lock file carries the
// holder's process id, so the lock of a crashed instance counts as stale and
// does not block the next start.

#include <QList>
#include <QString>
#include <QStringList>

class QLockFile;

class CTvSysInstanceGuard
{
public:
    // strDir: folder of the lock files; empty = the user's runtime folder
    // (XDG_RUNTIME_DIR, else the temporary folder).
    explicit CTvSysInstanceGuard(const QString& strDir = QString());
    ~CTvSysInstanceGuard();
    CTvSysInstanceGuard(const CTvSysInstanceGuard&) = delete;
    CTvSysInstanceGuard& operator=(const CTvSysInstanceGuard&) = delete;

    // Tries every name (all of them, always). true when each could be taken;
    // then the locks stay held until release() or destruction. On failure
    // nothing stays held.
    bool acquire(const QStringList& listNames);
    void release();
    bool isHeld() const { return !m_listLocks.isEmpty(); }

    QString lockFilePath(const QString& strName) const;
    static QString defaultDir();

private:
    QString m_strDir;
    QList<QLockFile*> m_listLocks;
};
