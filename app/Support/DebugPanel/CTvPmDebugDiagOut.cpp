/*
 * Collects records of four channel values, converts them to offsets and writes them to a workbook.
 * A record is requested by a signal, and the receiver answers by calling appendChannelAdc() before
 * the emit returns. The zeroing variant first runs an external zeroing in nested event loops, so
 * it works on local copies and checks that the page still exists before touching it again.
 * Calculation replaces the records in place, and a successful export empties them.
 */
#include "CTvPmDebugDiagOut.h"

#include "CTvSysSaveFile.h"

#include "CPMExcel.h"
#include "CTvPmCore.h"
#include "CTvPmMsgBox.h"
#include "CTvPmProgress.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTime>

#include <cmath>

CTvPmDebugDiagOut::CTvPmDebugDiagOut(CTvPmCore* core, M_INT32 host, QWidget* parent)
    : CTvPmDebugItems(core, host, parent)
{
    m_pLblCount = new QLabel(this);
    m_pSpinCount = new QSpinBox(this);
    m_pSpinCount->setButtonSymbols(QAbstractSpinBox::NoButtons);
    m_pSpinCount->setRange(0, 99);
    m_pBtnRecord = new QPushButton(this);
    m_pBtnRecordZero = new QPushButton(this);
    m_pBtnClear = new QPushButton(this);
    m_pBtnCalc = new QPushButton(this);
    m_pBtnExport = new QPushButton(this);
    m_pExcel = new CPMExcel(this);
    retranslateTexts();

    auto* pLayout = new QGridLayout(this);
    pLayout->addWidget(m_pLblCount, 0, 0);
    pLayout->addWidget(m_pSpinCount, 0, 1);
    pLayout->addWidget(m_pBtnRecord, 1, 0);
    pLayout->addWidget(m_pBtnRecordZero, 1, 1);
    pLayout->addWidget(m_pBtnClear, 2, 0);
    pLayout->addWidget(m_pBtnCalc, 2, 1);
    pLayout->addWidget(m_pBtnExport, 2, 2);

    connect(m_pBtnRecord, &QPushButton::clicked, this, &CTvPmDebugDiagOut::slot_saveDiagData);
    connect(m_pBtnRecordZero, &QPushButton::clicked, this, &CTvPmDebugDiagOut::slot_saveDataAfterZero);
    connect(m_pBtnClear, &QPushButton::clicked, this, &CTvPmDebugDiagOut::slot_clearDataList);
    connect(m_pBtnCalc, &QPushButton::clicked, this, &CTvPmDebugDiagOut::slot_calculateDiagData);
    connect(m_pBtnExport, &QPushButton::clicked, this, &CTvPmDebugDiagOut::slot_exportDataToFile);
}

void CTvPmDebugDiagOut::retranslateTexts()
{
    setTitle(tr("调试数据导出"));
    m_pLblCount->setText(tr("次数:"));
    m_pBtnRecord->setText(tr("记录"));
    m_pBtnRecordZero->setText(tr("记录(Z)"));
    m_pBtnClear->setText(tr("清空"));
    m_pBtnCalc->setText(tr("计算"));
    m_pBtnExport->setText(tr("导出"));
}

QList<double> CTvPmDebugDiagOut::series(int iChannel) const
{
    switch (iChannel) {
    case 0:
        return m_listA;
    case 1:
        return m_listB;
    case 2:
        return m_listC;
    case 3:
        return m_listD;
    default:
        return QList<double>();
    }
}

// Appends to all four lists together, so that one index means the same record in every channel.
// The count box mirrors the length of channel A.
void CTvPmDebugDiagOut::appendChannelAdc(double a, double b, double c, double d)
{
    m_listA << a;
    m_listB << b;
    m_listC << c;
    m_listD << d;
    m_pSpinCount->setValue(m_listA.size());
}

void CTvPmDebugDiagOut::acquireRecord(bool bAfterZero)
{
    // The list length before and after the emit is the only sign of success, so the receiver has
    // to append synchronously; a queued connection would raise the warning even if a record came
    // later.
    const int iBefore = m_listA.size();
    emit signal_acquireChannelAdc(bAfterZero);
    // Channels without a reading give no record: a 0 in their place would
    // read as a measured value in the export.
    if (m_listA.size() == iBefore)
        CTvPmMsgBox::showMessage(this, EMBK_WARN, tr("警告"), tr("采样ADC没有四个通道的有效数据，未记录！"),
                                 QDialogButtonBox::Ok);
}

void CTvPmDebugDiagOut::slot_saveDiagData()
{
    acquireRecord(false);
}

void CTvPmDebugDiagOut::slot_saveDataAfterZero()
{
    // The waits below handle events, so this slot can be entered again before it has finished; the
    // flag turns such a second start away.
    if (m_bRunning)
        return;
    m_bRunning = true;
    // Kept here: the page may go away while events are handled in the waits.
    CTvPmCore* const pCore = m_pCore;
    const int iHost = m_iHost;
    const int iLimitMs = m_iZeroLimitMs;
    QPointer<CTvPmDebugDiagOut> pAlive(this);
    // Paired with the 0 sent after the wait, on success, cancel and failure alike, unless the page
    // was destroyed meanwhile.
    emit signal_zeroStartOrEnd(1);

    const std::unique_ptr<CTvPmProgress> pProgress = makeRunProgress(tr("校零中"), tr("正在进行校零..."));
    // The zeroing type is selected before the run is started, with a short pause between the two
    // commands.
    pCore->sendPmCmd(iHost, "CAL:ZERO:TYPE EXT");
    waitWithEvents(5);
    pCore->sendPmCmd(iHost, "CAL:ZERO:AUTO ONCE");
    // The bar counts polls, not real progress: it climbs from 1 to 96 and stays there, which takes
    // about six seconds at 60 ms a poll. 100 is left for the real end.
    int iBar = 1;
    CTvPmProgress* pBar = pProgress.get();
    const EZeroEnd eEnd = waitZeroDone(pCore, iHost, pBar, iLimitMs, [pBar, &iBar] {
        pBar->setValue(iBar);
        if (iBar < 96)
            ++iBar;
    });
    // Must come before any member is used: the page may have been deleted during the wait. The
    // progress window is owned by this function and is released on every return.
    if (!pAlive)
        return;
    m_bRunning = false;
    emit signal_zeroStartOrEnd(0);
    // No record is taken unless the zeroing finished. A cancel ends silently because the user
    // asked for it; a timeout and a silent instrument get different messages.
    if (eEnd != EZE_DONE) {
        pProgress->close();
        if (eEnd != EZE_CANCELED)
            CTvPmMsgBox::showMessage(this, EMBK_ERROR, tr("错误"),
                                     eEnd == EZE_TIMEOUT ? tr("仪器未在规定时间内完成校零，未记录！")
                                                         : tr("仪器无响应，未记录！"),
                                     QDialogButtonBox::Ok);
        return;
    }
    // The zero values of channels A to D reach the sampling ADC page.
    pCore->queryDiagData(iHost, 116, 4, 2);
    // Lets pending events run before the record is requested. The page can vanish here too, hence
    // the second check.
    waitWithEvents(5);
    if (!pAlive)
        return;
    pProgress->setValue(100);
    pProgress->close();
    acquireRecord(true);
}

void CTvPmDebugDiagOut::slot_clearDataList()
{
    m_listA.clear();
    m_listB.clear();
    m_listC.clear();
    m_listD.clear();
    m_pSpinCount->setValue(0);
}

void CTvPmDebugDiagOut::slot_calculateDiagData()
{
    // Each series is handled on its own, with its first record as the reference. Empty series are
    // skipped because at(0) needs an element.
    for (QList<double>* pList : {&m_listA, &m_listB, &m_listC, &m_listD}) {
        QList<double>& list = *pList;
        if (list.isEmpty())
            continue;
        // Gives the offset from the first record, shifted by 5000, in tenths and rounded half up.
        // Records 12.0, 12.3 and 11.0 become 50003 and 49990.
        for (int i = 1; i < list.size(); ++i)
            list[i] = std::floor((list.at(i) - list.at(0) + 5000.0) * 10.0 + 0.5);
        // The reference goes only after the loop, which reads it in every pass. A series with a
        // single record ends up empty.
        list.removeFirst();
    }
}

QString CTvPmDebugDiagOut::exportFolder(const QString& strDevName)
{
    // Path separators are replaced as well, so a name cannot lead into another folder. Different
    // names can share one: "A 1" and "A/1" both give "DiagData_A_1".
    QString strSafe = strDevName;
    for (QChar& c : strSafe) {
        const bool bKeep = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                           (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                           (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || c == QLatin1Char('.') ||
                           c == QLatin1Char('_') || c == QLatin1Char('-');
        if (!bKeep)
            c = QLatin1Char('_');
    }
    return QDir::current().absoluteFilePath(QStringLiteral("DiagData_") + strSafe);
}

QString CTvPmDebugDiagOut::freeExportFile(const QString& strFolder, const QTime& oTime)
{
    // The numbers are not padded and the seconds are left out, so different times can collide:
    // 1:23 and 12:3, both at millisecond 7, give "data_1237". The loop below resolves this by
    // trying "_2", "_3" and so on until a name is free.
    const QString strBase =
        QStringLiteral("data_%1%2%3").arg(oTime.hour()).arg(oTime.minute()).arg(oTime.msec());
    const QDir oDir(strFolder);
    QString strFile = oDir.filePath(strBase + QStringLiteral(".xlsx"));
    for (int i = 2; CTvSysSaveFile::isTaken(strFile); ++i)
        strFile = oDir.filePath(QStringLiteral("%1_%2.xlsx").arg(strBase).arg(i));
    return strFile;
}

void CTvPmDebugDiagOut::slot_exportDataToFile()
{
    // Checked before anything is created, so an empty export leaves no folder or file behind.
    if (m_listA.isEmpty() && m_listB.isEmpty() && m_listC.isEmpty() && m_listD.isEmpty()) {
        CTvPmMsgBox::showMessage(this, EMBK_ERROR, tr("错误"), tr("当前无记录数据！"), QDialogButtonBox::Ok);
        return;
    }
    const QString strFolder = exportFolder(m_pCore->getPmIDN(m_iHost));
    if (!QDir().mkpath(strFolder)) {
        CTvPmMsgBox::showMessage(this, EMBK_ERROR, tr("错误"), tr("无法创建文件夹：%1").arg(strFolder),
                                 QDialogButtonBox::Ok);
        return;
    }
    const QString strFile = freeExportFile(strFolder, QTime::currentTime());
    // The workbook component reports its own failures; the records stay until
    // they are written.
    if (!m_pExcel->open(strFile, 3))
        return;
    bool bWritten = true;
    // Each channel fills one column, A to D from column 0, and each record one row from row 0.
    const QList<double>* apSeries[4] = {&m_listA, &m_listB, &m_listC, &m_listD};
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i < apSeries[c]->size(); ++i)
            bWritten = m_pExcel->setCellContent(i, c, apSeries[c]->at(i), CPMExcel::NF_GENERAL) && bWritten;
    // The call stands left of && so that it runs even after a failed cell; otherwise the workbook
    // would stay open. The same order above keeps later cells being written.
    bWritten = m_pExcel->close() && bWritten;
    if (!bWritten)
        return;
    // Reached only when every cell and the close succeeded; an earlier return keeps the records
    // for another try.
    m_strLastExport = strFile;
    slot_clearDataList();
}
