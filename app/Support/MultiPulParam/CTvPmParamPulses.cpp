/*
 * Shows the pulse parameters of one channel as a table that is refilled from each block the driver
 * delivers. setCurChan must come first: until it binds a channel, incoming blocks are dropped. It
 * also asks the instrument whether per-pulse powers exist, and if so switches their statistics on
 * and prepares two compound queries. The slot turns a block into cell texts and sends those
 * queries on the way. The statistics are switched off again when the channel changes or the window
 * is destroyed, so the driver object must outlive the window.
 */
#include "CTvPmParamPulses.h"

#include "CGlobal.h"
#include "CTvPmMsgBox.h"
#include "CTvPmUsbDrv.h"
#include "VtMultiPulseLog.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLayout>
#include <QPointer>
#include <QScrollBar>
#include <QTableWidget>

#include <cstdio>

namespace {
const char* const kPowerStatCmd = "TRAC%d:MEAS:POW:STAT";
const char* const kAdvancedQuery = "DIAG:SETT? 1700";
// Below these the instrument found no pulse (it answers -999 dBm then).
constexpr double kNoPulseAvgDbm = -998.0;
constexpr double kNoPeakDbm = -998.9;
// Every other row a shade lighter, still under white text; the corner cell as the headers.
const char* const kTableStyle =
    "QTableView{alternate-background-color: #003264;}"
    "QTableCornerButton::section{background-color: #00376F; border: 1px solid #00529B;}";
constexpr int kMinWidth = 800;
// 20 pulses of 7 values: a block needs at least 140 values, and a shorter one counts as a read
// failure.
constexpr int kBlockValues = CTvPmParamPulses::kPulseCount * CTvPmParamPulses::kBlockColumns;
} // namespace

CTvPmParamPulses::CTvPmParamPulses(CTvPmUsbDrv* core, QWidget* parent)
    : CTvPmWindow(parent), m_pTable(nullptr), m_pCore(core), m_iCurChan(-1), m_iCurHost(-1),
      m_bAdvanced(false), m_szPulsePwrQuery{}, m_szPeakPwrQuery{}, m_bFailing(false)
{
    setTitleIcon(QStringLiteral(":/image/images/icon/multi_param.png"));

    m_pTable = new QTableWidget(kPulseCount, kColumnCount, m_pQWgtContent);
    m_pTable->setObjectName(QStringLiteral("m_pTable"));
    m_pTable->setShowGrid(true);
    m_pTable->setAlternatingRowColors(true);
    m_pTable->setStyleSheet(QLatin1String(kTableStyle));
    m_pTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    retranslateTexts();

    auto* pLayout = new QHBoxLayout(m_pQWgtContent);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->addWidget(m_pTable);

    setMinimumSize(kMinWidth, 450);
    // Must follow setMinimumSize, which would otherwise put the minimum width back to 800; the
    // earlier pass through retranslateTexts ran before the table had its layout.
    fitColumns();
    setAttribute(Qt::WA_DeleteOnClose);

    connect(m_pCore, &CTvPmUsbDrv::signal_sendParamPulsesData, this,
            &CTvPmParamPulses::slot_getParamPulsesData);
}

CTvPmParamPulses::~CTvPmParamPulses()
{
    if (m_bAdvanced)
        m_pCore->sendChanCmd(m_iCurChan, kPowerStatCmd, 0);
}

void CTvPmParamPulses::buildPowerQuery(char* pOut, int iPos, const char* pStat)
{
    // One compound query for the 20 pulses: ":TRAC<n>:MEAS:PULS<p>:<stat>?;" each.
    pOut[0] = '\0';
    size_t uiUsed = 0;
    for (int p = 1; p <= kPulseCount; ++p) {
        // snprintf returns the length the whole piece needs, so a sum that reaches the limit means
        // the piece was cut. For trace 1 and AVER the pieces take 24 characters for pulses 1-9 and
        // 25 for pulses 10-20, 491 in all. The 1024 must match the size of both query buffers.
        const int iLen =
            std::snprintf(pOut + uiUsed, 1024 - uiUsed, ":TRAC%d:MEAS:PULS%d:%s?;", iPos, p, pStat);
        if (iLen < 0 || uiUsed + size_t(iLen) >= 1024)
            break; // never with a position of 1-4
        uiUsed += size_t(iLen);
    }
}

void CTvPmParamPulses::setCurChan(M_INT32 iChan)
{
    if (iChan == m_iCurChan)
        return;
    // Sent while m_iCurChan still names the old channel; on the first call m_bAdvanced is false
    // and nothing goes out.
    if (m_bAdvanced)
        m_pCore->sendChanCmd(m_iCurChan, kPowerStatCmd, 0);
    m_iCurChan = iChan;
    m_iCurHost = m_pCore->chan2host(iChan);

    // Preset to 0, so that the power columns stay hidden unless the answer is 1.
    int iAdvan = 0;
    m_pCore->queryPmCmd(m_iCurHost, kAdvancedQuery, iAdvan);
    qCDebug(lcVtMultiPulse) << "iAdvan" << iAdvan;
    m_bAdvanced = iAdvan == 1;
    m_pTable->setColumnHidden(kColPulsePwr, !m_bAdvanced);
    m_pTable->setColumnHidden(kColPeakPwr, !m_bAdvanced);
    if (!m_bAdvanced)
        return;

    const int iPos = m_pCore->getChannelInHost(iChan) + 1;
    m_pCore->sendChanCmd(iChan, kPowerStatCmd, 1);
    buildPowerQuery(m_szPulsePwrQuery, iPos, "AVER");
    buildPowerQuery(m_szPeakPwrQuery, iPos, "PEAK");
}

QString CTvPmParamPulses::blockValueText(int iColumn, double dValue, int iTraceUnit)
{
    // Written as a negation so that NaN, for which the comparison is false, also shows "--".
    if (!(qAbs(dValue) < M_NO_VALUE_LIMIT))
        return QStringLiteral("--");
    // Columns 0-4 are times, 5 is the duty cycle and 6 the droop.
    if (iColumn < 5)
        return CGlobal::timeTextByResolution(dValue, 4);
    // Duty cycle in percent; droop in percent of the top power on a linear
    // trace, in dB on a logarithmic one.
    const QString strUnit = (iColumn == 6 && iTraceUnit == 0) ? QStringLiteral("dB") : QStringLiteral("%");
    return QStringLiteral("%1%2").arg(QString::number(dValue, 'g', 2), strUnit);
}

QString CTvPmParamPulses::powerText(double dValue, int iTraceUnit, double dNoPulseDbm)
{
    if (iTraceUnit == 1)
        return CGlobal::wattText(dValue, 3, false);
    // The limit depends on the kind of power: -998.5 counts as no pulse for an average (limit
    // -998) but as a value for a peak (limit -998.9).
    return CGlobal::dBmText(dValue <= dNoPulseDbm ? M_NO_VALUE : dValue, 2);
}

int CTvPmParamPulses::queryPowers(M_INT32 iChan, const char* pQuery, M_INT32 iUnit, double dNoPulseDbm,
                                  QStringList& listTexts)
{
    listTexts.clear();
    QList<double> listValues;
    const int iStatus = m_pCore->queryChanCmd(iChan, pQuery, listValues, QLatin1Char(';'));
    if (iStatus >= 0)
        for (double dValue : listValues)
            listTexts.append(powerText(dValue, iUnit, dNoPulseDbm));
    return iStatus;
}

M_INT32 CTvPmParamPulses::queryPulsePowers(M_INT32 iChan, M_INT32 iUnit)
{
    return queryPowers(iChan, m_szPulsePwrQuery, iUnit, kNoPulseAvgDbm, m_listPulsePwr);
}

M_INT32 CTvPmParamPulses::queryPeakPowers(M_INT32 iChan, M_INT32 iUnit)
{
    return queryPowers(iChan, m_szPeakPwrQuery, iUnit, kNoPeakDbm, m_listPeakPwr);
}

void CTvPmParamPulses::slot_getParamPulsesData(M_INT32 iChan, QVariant varData)
{
    if (iChan == -1 || iChan != m_iCurChan || m_bFailing)
        return;
    m_vecParams.clear();
    m_listPulsePwr.clear();
    m_listPeakPwr.clear();
    m_vecParams = varData.value<QVector<double>>();
    const int iUnit = m_pCore->getSettsValue_INT(ESI_TRAC_UNIT, m_iCurHost, iChan, 0);

    if (m_vecParams.size() < kBlockValues) {
        qCDebug(lcVtMultiPulse) << "block of" << m_vecParams.size() << "values";
        m_bFailing = true;
        // The message box runs an event loop in which the window may be destroyed; the guarded
        // pointer is null then, and close() is not called on a dead object. m_bFailing stays set,
        // as the window is on its way out.
        QPointer<CTvPmParamPulses> pSelf(this);
        CTvPmMsgBox::showMessage(this, EMBK_ERROR, tr("错误"), tr("设备读取多脉冲参数数据失败"),
                                 QDialogButtonBox::NoButton);
        if (pSelf)
            close();
        return;
    }

    // Asked before the rows are filled, since the loop below takes its texts from the two lists.
    if (m_bAdvanced) {
        queryPulsePowers(iChan, iUnit);
        queryPeakPowers(iChan, iUnit);
    }
    for (int r = 0; r < kPulseCount; ++r) {
        // The values lie pulse by pulse: the width (c = 2) of the third pulse (r = 2) is value 7 *
        // 2 + 2 = 16. setItem takes ownership of the new item and deletes the one it replaces.
        for (int c = 0; c < kBlockColumns; ++c)
            m_pTable->setItem(
                r, c, new QTableWidgetItem(blockValueText(c, m_vecParams.at(kBlockColumns * r + c), iUnit)));
        if (m_bAdvanced && r < m_listPulsePwr.size()) {
            m_pTable->setItem(r, kColPulsePwr, new QTableWidgetItem(m_listPulsePwr.at(r)));
            if (r < m_listPeakPwr.size())
                m_pTable->setItem(r, kColPeakPwr, new QTableWidgetItem(m_listPeakPwr.at(r)));
        }
    }
}

QString CTvPmParamPulses::cellText(int iRow, int iColumn) const
{
    // A cell has no item until a block has filled it.
    const QTableWidgetItem* pItem = m_pTable->item(iRow, iColumn);
    return pItem != nullptr ? pItem->text() : QString();
}

void CTvPmParamPulses::retranslateTexts()
{
    setTitle(tr("多脉冲参数窗口"));
    m_pTable->setHorizontalHeaderLabels({tr("上升时间"), tr("下降时间"), tr("脉冲宽度"), tr("脉冲周期"),
                                         tr("关闭时间"), tr("占空比"), tr("脉冲顶降"), tr("脉冲功率"),
                                         tr("峰值功率")});
    QStringList listRows;
    for (int r = 1; r <= kPulseCount; ++r)
        listRows << tr("脉冲%1").arg(r);
    m_pTable->setVerticalHeaderLabels(listRows);
    fitColumns();
}

void CTvPmParamPulses::fitColumns()
{
    // Polishing applies the style sheet and its fonts first; size hints taken before that could be
    // too small.
    m_pTable->ensurePolished();
    QHeaderView* pHeader = m_pTable->horizontalHeader();
    pHeader->ensurePolished();
    int iWidest = 0;
    for (int i = 0; i < kColumnCount; ++i)
        iWidest = qMax(iWidest, pHeader->sectionSizeHint(i));
    // The stretched columns share the width equally, so the widest header sets the minimum for
    // each of them.
    pHeader->setMinimumSectionSize(iWidest);
    // Nine columns are counted even while the two power columns are hidden, so the width still
    // suffices once they appear. With a widest header of 100 the columns alone take 900.
    m_pTable->setMinimumWidth(m_pTable->verticalHeader()->sizeHint().width() + kColumnCount * iWidest +
                              2 * m_pTable->frameWidth() + m_pTable->verticalScrollBar()->sizeHint().width());
    // The layouts keep their sizes until the event loop runs: measured afresh.
    for (QWidget* w = m_pTable->parentWidget(); w != nullptr && w != this; w = w->parentWidget())
        w->updateGeometry();
    if (layout() != nullptr)
        layout()->invalidate();
    setMinimumWidth(qMax(kMinWidth, minimumSizeHint().width()));
}

void CTvPmParamPulses::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateTexts();
    CTvPmWindow::changeEvent(event);
}
