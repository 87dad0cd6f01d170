/*
 * Builds and lays out the pages of a multi-path meter and links three of them. Zeroing signals
 * from the test and diagnostic pages go up through this widget to the panel. A request of the
 * diagnostic page for channel values is answered here: a column is read from the ADC page and
 * handed back as one record. Host and language changes reach the pages through the list from
 * pages().
 */
#include "CTvPmDebug5.h"

#include "CTvPmDebugChAdc.h"
#include "CTvPmDebugChip.h"
#include "CTvPmDebugDiagOut.h"
#include "CTvPmDebugMfg.h"
#include "CTvPmDebugSetTg.h"
#include "CTvPmDebugSwitch.h"
#include "CTvPmDebugTemp.h"
#include "CTvPmDebugTest.h"
#include "CTvPmDebugTgAdc.h"
#include "CTvPmDebugVersion.h"
#include "CTvPmDebugZYNQ.h"
#include "TvPmDebugPageSet.h"

CTvPmDebug5::CTvPmDebug5(CTvPmCore* core, M_INT32 host, QWidget* parent)
    : QWidget(parent), m_pCore(core), m_iHost(host)
{
    // Closing the set deletes it together with its child pages, which the panel relies on when it
    // swaps sets.
    setAttribute(Qt::WA_DeleteOnClose);
    m_pSwitch = new CTvPmDebugSwitch(core, host, this);
    m_pChip = new CTvPmDebugChip(core, host, this);
    m_pDiagOut = new CTvPmDebugDiagOut(core, host, this);
    m_pMfg = new CTvPmDebugMfg(core, host, this);
    m_pVersion = new CTvPmDebugVersion(core, host, this);
    m_pChAdc = new CTvPmDebugChAdc(core, host, this);
    m_pZYNQ = new CTvPmDebugZYNQ(core, host, this);
    m_pTemp = new CTvPmDebugTemp(core, host, this);
    m_pSetTgExt = new CTvPmDebugSetTg(core, host, CTvPmDebugSetTg::EV_EXTERNAL, this);
    m_pTgAdc = new CTvPmDebugTgAdc(core, host, this);
    m_pTest = new CTvPmDebugTest(core, host, this);

    TvPmDebugPageSet::layColumns(this, {m_pSwitch, m_pChip, m_pDiagOut, m_pMfg},
                                 {m_pChAdc, m_pZYNQ, m_pTemp, m_pSetTgExt, m_pTgAdc, m_pTest, m_pVersion});
    setMinimumSize(800, 480);
    setWindowTitle(tr("USB多路径功率计调试面板"));

    // Both zeroing sources share one slot and one outgoing signal, so the panel keeps a single
    // running flag and does not learn which page started the zeroing.
    connect(m_pTest, &CTvPmDebugTest::signal_zeroStartOrEnd, this, &CTvPmDebug5::slot_forwardZeroStartOrEnd);
    connect(m_pDiagOut, &CTvPmDebugDiagOut::signal_zeroStartOrEnd, this,
            &CTvPmDebug5::slot_forwardZeroStartOrEnd);
    connect(m_pDiagOut, &CTvPmDebugDiagOut::signal_acquireChannelAdc, this,
            &CTvPmDebug5::slot_acquireChannelAdc);
}

QList<CTvPmDebugItems*> CTvPmDebug5::pages() const
{
    return {m_pSwitch, m_pChip, m_pDiagOut,  m_pMfg,   m_pVersion, m_pChAdc,
            m_pZYNQ,   m_pTemp, m_pSetTgExt, m_pTgAdc, m_pTest};
}

void CTvPmDebug5::setDevice(M_INT32 host)
{
    m_iHost = host;
    TvPmDebugPageSet::bindAll(pages(), host);
}

void CTvPmDebug5::retranslateTexts()
{
    setWindowTitle(tr("USB多路径功率计调试面板"));
    TvPmDebugPageSet::retranslateAll(pages());
}

void CTvPmDebug5::slot_forwardZeroStartOrEnd(M_INT32 iFlag)
{
    emit signal_zeroStartOrEnd(iFlag);
}

void CTvPmDebug5::slot_acquireChannelAdc(bool afterZero)
{
    // The average after a zeroing, the zero values otherwise. A record needs a
    // reading of all four channels: an empty cell would be recorded as a 0
    // that nobody measured.
    const int iColumn = afterZero ? 0 : 3;
    // In the four-channel table column 0 holds the average and column 3 the zero value; a change
    // of the column order there must be followed here.
    const QList<double> listValues = m_pChAdc->channelValues(iColumn);
    // The size test covers the four at() calls below. The second test is needed because
    // channelValues() also gives 0 for an empty cell. If either fails, the request ends without a
    // record.
    if (listValues.size() < 4 || !m_pChAdc->columnHasReadings(iColumn))
        return;
    m_pDiagOut->appendChannelAdc(listValues.at(0), listValues.at(1), listValues.at(2), listValues.at(3));
}
