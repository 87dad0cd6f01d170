/*
 * Keeps the name, mode and open flag of one office file and turns failed loads, saves and folder
 * creation into log lines and message boxes. A derived class calls beginOpen first, does its own
 * loading, sets m_bOpened itself on success, and passes results to showLoadFailure or checkSaved.
 * Those end in showError, the one place that decides whether a box appears.
 */
#include "CPMOfficeFile.h"

#include "VtPmToolsLog.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

CPMOfficeFile::CPMOfficeFile(QObject* parent, int iInitialMode)
    : QObject(parent), m_bAvailable(true), m_bOpened(false), m_iOpenMode(iInitialMode)
{
}

CPMOfficeFile::~CPMOfficeFile() = default;

bool CPMOfficeFile::beginOpen(const QString& fileName, int mode)
{
    if (!m_bAvailable)
        return false;
    // close() is the derived class's version and may save, so it has to run while m_strFileName
    // and m_iOpenMode still describe the old file. Its result does not stop the new open.
    if (m_bOpened)
        close();
    m_strFileName = fileName;
    m_iOpenMode = mode;
    m_bOpened = false;
    return true;
}

void CPMOfficeFile::showError(const QString& text) const
{
    qCWarning(lcVtPmTools).noquote() << text;
    // A message box needs a QApplication; under a plain QCoreApplication the text goes to the log
    // alone.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QMessageBox::critical(nullptr, tr("错误"), text, QMessageBox::Ok);
}

void CPMOfficeFile::showLoadFailure(const SOfficeResult& oRes, const QString& fileName,
                                    const QString& strUnsupported, const QString& strDamaged) const
{
    qCWarning(lcVtPmTools).noquote() << oRes.strDetail;
    const QString strName = QDir::toNativeSeparators(fileName);
    // An unsupported file with an empty strUnsupported falls through to the last branch and is
    // reported with strDamaged.
    if (oRes.eStatus == OFFICE_ERR_UNSUPPORTED && !strUnsupported.isEmpty())
        showError(strUnsupported.arg(strName));
    else if (oRes.eStatus == OFFICE_ERR_TOO_LARGE)
        showError(tr("文件过大，无法打开：%1").arg(strName));
    else if (oRes.eStatus == OFFICE_ERR_READ)
        showError(tr("无法读取文件：%1").arg(strName));
    else
        showError(strDamaged.arg(strName));
}

void CPMOfficeFile::showUnkeptContent(const QString& fileName, const QStringList& lstUnkept,
                                      const QString& strMessage) const
{
    qCWarning(lcVtPmTools).noquote() << fileName << "holds content that would be lost:"
                                     << lstUnkept.join(QStringLiteral(", "));
    showError(strMessage.arg(QDir::toNativeSeparators(fileName)));
}

bool CPMOfficeFile::ensureFolderOf(const QString& fileName)
{
    const QString strDir = QFileInfo(fileName).absolutePath();
    return QDir(strDir).exists() || QDir().mkpath(strDir);
}

bool CPMOfficeFile::makeFolderOf(const QString& fileName) const
{
    if (ensureFolderOf(fileName))
        return true;
    showError(tr("无法创建文件夹：%1").arg(QDir::toNativeSeparators(QFileInfo(fileName).absolutePath())));
    return false;
}

bool CPMOfficeFile::checkSaved(const SOfficeResult& oRes, const QString& fileName) const
{
    if (oRes.ok())
        return true;
    qCWarning(lcVtPmTools).noquote() << oRes.strDetail;
    showError(tr("文件保存失败：%1").arg(QDir::toNativeSeparators(fileName)));
    return false;
}

void CPMOfficeFile::showMissingFile() const
{
    showError(tr("文件不存在！"));
}
