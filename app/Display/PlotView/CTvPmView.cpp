/*
 * Binds a measurement window to an instrument and channel and tracks whether its data are being
 * acquired. The assign functions call setChan, setHost and setDevice only for numbers that
 * changed; the first two look up types and names in the core and call the subclass's
 * updateFromSetts, the last calls its showTitle. A change to paused reaches the subclass through a
 * signal.
 */
#include "CTvPmView.h"

#include "CTvPmCore.h"
#include "TvGlobalTypes.h"
#include "TvPmStyleFile.h"

CTvPmView::CTvPmView(CTvPmCore* pCore, QWidget* parent)
    : QWidget(parent, Qt::WindowFlags()), m_pCore(pCore), m_iHost(-1), m_iHostType(0), m_iChan(-1),
      m_iChanType(0), m_iDevNum(-1), m_iMeasIndex(-1), m_iTickCount(5), m_bLampEnabled(true),
      m_bAcquiring(true), m_bActive(true), m_iViewType(EPVT_POWER), m_pSettings(nullptr)
{
    // The worker marks views from its own thread; the automatic connection
    // brings the pause to the view's thread.
    connect(this, &CTvPmView::signal_pausePilopLamp, this, &CTvPmView::slot_pausePilopLamp);
}

CTvPmView::~CTvPmView() = default;

QString CTvPmView::importedFile()
{
    return QString();
}

void CTvPmView::setDevice(int iDevNum)
{
    m_iDevNum = iDevNum;
    // The letter is an offset from A, so device 2 reads C; the channel name is whatever setChan or
    // setHost stored last.
    m_strTitle = tr("设备%1 : %2").arg(QChar(QLatin1Char('A').unicode() + iDevNum)).arg(m_strChanIDN);
    showTitle();
}

void CTvPmView::setChan(M_INT32 iChan)
{
    m_iChan = iChan;
    m_iChanType = m_pCore ? m_pCore->getChanType(iChan) : 0;
    m_strChanIDN = m_pCore ? m_pCore->getChanIDN(iChan) : QString();
    m_iHost = m_pCore ? m_pCore->chan2host(iChan) : -1;
    const STvPmInfo info = m_pCore ? m_pCore->m_mapPmInfo.value(m_iHost) : STvPmInfo();
    m_iHostType = info.iHostType;
    m_strHostIDN = info.strName;
    // -1 means unbound: the fields are still overwritten, but nothing is rebuilt.
    if (m_iChan != -1)
        updateFromSetts();
}

void CTvPmView::setHost(M_INT32 iHost)
{
    m_iHost = iHost;
    const STvPmInfo info = m_pCore ? m_pCore->m_mapPmInfo.value(iHost) : STvPmInfo();
    m_iHostType = info.iHostType;
    m_strHostIDN = info.strName;
    m_iChan = m_pCore ? m_pCore->getHostCurChan(iHost) : -1;
    m_iChanType = m_pCore ? m_pCore->getChanType(m_iChan) : 0;
    m_strChanIDN = m_pCore ? m_pCore->getChanIDN(m_iChan) : QString();
    if (m_iHost != -1)
        updateFromSetts();
}

void CTvPmView::assignChan(M_INT32 iChan, int iDevNum)
{
    // The channel goes first because setDevice builds the title from the m_strChanIDN that setChan
    // stores.
    if (iChan != m_iChan)
        setChan(iChan);
    if (iDevNum != m_iDevNum)
        setDevice(iDevNum);
}

void CTvPmView::assignHost(M_INT32 iHost, int iDevNum, M_INT32 iMeasIndex)
{
    if (iDevNum != m_iDevNum)
        setDevice(iDevNum);
    // Stored before setHost, so that its updateFromSetts call runs with the new index.
    m_iMeasIndex = iMeasIndex;
    if (iHost != m_iHost)
        setHost(iHost);
}

void CTvPmView::markAcquiring(bool bRunning)
{
    // With the lamp disabled the flag keeps its last value and no pause is signalled.
    if (!m_bLampEnabled)
        return;
    if (bRunning) {
        m_bAcquiring = true;
        return;
    }
    // Test and clear in one step: two threads pausing at once emit once.
    if (m_bAcquiring.exchange(false))
        emit signal_pausePilopLamp();
}

void CTvPmView::markNotRefreshed()
{
    // Repeated calls between two refreshes redraw the lamp only once.
    if (m_iTickCount == NOT_REFRESHED_TICK)
        return;
    m_iTickCount = NOT_REFRESHED_TICK;
    redrawLamp();
}

void CTvPmView::slot_timerStartOrStop(bool bOn)
{
    markAcquiring(bOn);
}

void CTvPmView::applyStyleFile(const QString& strPath)
{
    appendStyleFile(this, strPath);
}

int CTvPmView::dirHostFlag(int iHostType)
{
    return iHostType == EPHT_R304 || iHostType == EPHT_R303 || iHostType == EPHT_R305 ? 1 : 0;
}

int CTvPmView::measValueKind(int iHost, int iMeas, int iDirHost) const
{
    return m_pSettings ? m_pSettings->getMeasValueKind(iHost, iMeas, iDirHost) : 0;
}
