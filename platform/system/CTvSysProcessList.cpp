/*
 * Walks the numbered entries of a /proc folder and stops at the first process whose short command
 * name or executable file name equals the asked one.
 */
#include "CTvSysProcessList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

CTvSysProcessList::CTvSysProcessList(const QString& strProcRoot) : m_strProcRoot(strProcRoot) {}

bool CTvSysProcessList::isRunning(const QString& strImage)
{
    QString strName = strImage.trimmed();
    if (strName.endsWith(QLatin1String(".exe")))
        strName.chop(4);
    if (strName.isEmpty() || strName.contains(QLatin1Char('/')))
        return false;

    const QDir root(m_strProcRoot);
    const QStringList entries = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& strPid : entries) {
        // Entries that do not read as a number, such as "sys", are not processes.
        bool bNum = false;
        strPid.toLongLong(&bNum);
        if (!bNum)
            continue;
        QFile comm(root.filePath(strPid + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly) && QString::fromLocal8Bit(comm.readAll()).trimmed() == strName)
            return true;
        // comm is cut to 15 characters; the executable's name is complete.
        const QString strExe = QFileInfo(root.filePath(strPid + QStringLiteral("/exe"))).symLinkTarget();
        // The target is empty when the link cannot be read or the process has ended meanwhile;
        // then comm alone has decided.
        if (!strExe.isEmpty() && QFileInfo(strExe).fileName() == strName)
            return true;
    }
    return false;
}
