/*
 * Hands a path to the desktop and turns a refusal into a log line plus a message box that names
 * the absolute path.
 */
#include "CTvPmOpenLocal.h"

#include "CGlobal.h"
#include "CTvPmMsgBox.h"
#include "VtGlobalLog.h"

#include <QDir>
#include <QFileInfo>

bool CTvPmOpenLocal::open(QWidget* pParent, const QString& strPath)
{
    if (CGlobal::openLocalFile(strPath))
        return true;
    qCWarning(lcVtGlobal).noquote() << "the desktop could not open" << strPath;
    CTvPmMsgBox::showMessage(pParent, EMBK_WARN, tr("无法打开"), failureText(strPath), QDialogButtonBox::Ok);
    return false;
}

QString CTvPmOpenLocal::failureText(const QString& strPath)
{
    // isDir() asks the disk, so a path that does not exist gets the file wording.
    const QFileInfo info(strPath);
    const QString strWhole = QDir::toNativeSeparators(info.absoluteFilePath());
    return info.isDir() ? tr("没有找到能打开文件夹的程序。请手动打开：\n%1").arg(strWhole)
                        : tr("没有找到能打开此文件的程序。请手动打开：\n%1").arg(strWhole);
}
