// Export of the plotted points of a graph to its history folder (the context
// menu's "导出至文件"): a workbook when the spreadsheet object is available,
// else CSV text. The file format lives in CTvPmHistoryFile.
#include "CGlobal.h"
#include "CTvPmCore.h"
#include "CTvPmHistoryFile.h"
#include "CTvPmMsgBox.h"
#include "CTvPmOpenLocal.h"
#include "CTvPmPlot.h"
#include "CTvPmProgress.h"

#include <QDateTime>
#include <QDir>

void CTvPmPlot::slot_saveAsFormFile()
{
    const bool bWasRunning = m_bAcquiring;
    markAcquiring(false);

    const QString strDir = QDir(m_strHistoryDir).absolutePath();
    const QDateTime oWhen = m_fnNow ? m_fnNow() : QDateTime::currentDateTime();
    const bool bDirOk = QDir(strDir).exists() || QDir().mkpath(strDir);
    const bool bWorkbook = m_pCore && m_pCore->m_oExcel.m_bAvailable;
    const QString strSuffix = bWorkbook ? QStringLiteral(".xlsx") : QStringLiteral(".csv");
    // Chosen before anything is written: an earlier export is never replaced.
    const QString strFile =
        bDirOk ? CTvPmHistoryFile::freeFilePath(strDir, m_strHostIDN, oWhen, strSuffix) : QString();

    auto* pProgress = new CTvPmProgress(tr("数据保存"), QStringLiteral(":/image/images/icon/data_log.png"),
                                        tr("数据保存中……"), 0, 100, this);
    pProgress->setMinimumDuration(0);
    pProgress->setWindowModality(Qt::ApplicationModal);
    pProgress->show();

    // The progress window lets display steps run, which may change the
    // vectors: the export writes the points as they were when it started.
    const QVector<double> vecX = m_vecX;
    QVector<double> vecY = m_vecY;
    if (m_bSingleY)
        CTvPmHistoryFile::toSingleDecimals(vecY);
    const QVariantList listCaptions = m_listAxisLabels;
    const CTvPmHistoryFile::ProgressFn fnProgress = [pProgress](int iValue) { pProgress->setValue(iValue); };

    bool bWritten = false;
    QString strError;
    if (!bDirOk) {
        strError = tr("无法创建文件夹：%1").arg(QDir::toNativeSeparators(strDir));
    } else if (strFile.isEmpty()) {
        strError = tr("文件保存失败：%1\n%2")
                       .arg(QDir::toNativeSeparators(
                                CTvPmHistoryFile::fileBaseName(strDir, m_strHostIDN, oWhen) + strSuffix),
                            tr("同一时间的导出文件过多"));
    } else if (bWorkbook) {
        // Counted before the rows are built: a graph too long for one sheet
        // would otherwise cost a value object per cell for nothing.
        const qint64 iRows = qMin(vecX.size(), vecY.size()) + (listCaptions.size() == 2 ? 1 : 0);
        if (CTvPmHistoryFile::fitsSheet(iRows, strFile, strError)) {
            const QVariantList listRows = CTvPmHistoryFile::sheetRows(listCaptions, vecX, vecY, fnProgress);
            pProgress->setValue(99);
            bWritten = CTvPmHistoryFile::writeXlsx(m_pCore->m_oExcel, strFile, listRows, strError);
        }
    } else {
        bWritten = CTvPmHistoryFile::writeCsv(strFile, listCaptions, vecX, vecY, fnProgress, strError);
        if (!bWritten)
            strError = tr("文件保存失败：%1\n%2").arg(QDir::toNativeSeparators(strFile), strError);
    }
    pProgress->close();

    if (bWritten) {
        CTvPmMsgBox::showMessage(this, EMBK_INFO, tr("提示"), tr("数据导出完成！"),
                                 QDialogButtonBox::NoButton);
        CTvPmOpenLocal::open(this, strDir);
    } else if (!strError.isEmpty()) {
        // A workbook that failed to open or save has already told the user.
        CTvPmMsgBox::showMessage(this, EMBK_ERROR, tr("错误"), strError, QDialogButtonBox::Ok);
    }

    if (bWasRunning)
        markAcquiring(true);
    delete pProgress;
}
