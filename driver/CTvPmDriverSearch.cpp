// Instrument search and identification: VISA resource search, opening,
// "*IDN?" identification, channel mask and channel records, closing, and the
// built-in instruments of simulation mode.

#include "CTvPmDriver.h"
#include "MeterLinkLog.h"
#include "TvPmScpiCommands.h"

#include "pmtv.h"

#include <visa.h>

#include <QMutexLocker>
#include <QStringList>
#include <QThread>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// Open time-outs of the three ways to add instruments, in milliseconds.
constexpr ViUInt32 kOpenTmoFirstSearch = 5000;
constexpr ViUInt32 kOpenTmoLanSearch = 5;
constexpr ViUInt32 kOpenTmoLanOpen = 60000;
// Pause before every resource of a search.
constexpr unsigned long kResourcePauseMs = 100;

constexpr int kIdnReplySize = 128;
constexpr int kQueryReplySize = 512;
// Length to which the prefix and the address of a resource text are cut.
constexpr int kRsrcFieldLen = 16;

// Channel positions 1 to 4 in the mask of "STAT:DEV:COND?".
const int kChanBits[4] = {0x02, 0x04, 0x20, 0x40};

// Identification texts of the four built-in instruments of simulation mode.
const char* const kSimIdn[4] = {
    "Tarvek Technology,R313S,ZKPR013111,1.0.1",
    "Tarvek Technology,R314Q,ZKPR013112,1.0.1",
    "Tarvek Technology,R315TK,ZKPR013122,1.0.1",
    "Tarvek Technology,R314S,ZKPR013222,1.0.1",
};

// Decimal integer at the start of a reply; false when there is none or it does
// not fit 32 bits.
bool parseMask(const char* pText, int& iMask)
{
    errno = 0;
    char* pEnd = nullptr;
    const long long llValue = std::strtoll(pText, &pEnd, 10);
    if (pEnd == pText || errno == ERANGE || llValue < INT_MIN || llValue > INT_MAX)
        return false;
    iMask = static_cast<int>(llValue);
    return true;
}

// Counters and find list of one search, owned by the driver.
struct SSearchState
{
    ViSession uiRM;
    ViFindList uiFindList;
    M_INT32& iOpenedCnt;
    M_INT32& iValidCnt;
    M_INT32& iInvalidCnt;
};

// The loop of a search over iCount resources. Each resource that opens takes
// the host id m_iOpenedCnt; a failed open or a skipped repeated IP address
// leaves it for the next resource. Returns the status of the last
// viFindNext or viOpen (the search's own status when none was made).
int runResourceLoop(CTvPmDriver& drv, SSearchState& st, int iCount, int iFindStatus, char* pRsrc,
                    ViUInt32 uiOpenTmo, bool bSkipRepeatedIp)
{
    // IP addresses met by this loop; an address found by an earlier search is not compared.
    QStringList listIpSeen;
    int iLast = iFindStatus;
    for (int i = 0; i < iCount; ++i) {
        const int iHost = st.iOpenedCnt;
        if (!drv.m_mapPmInfo.contains(iHost))
            drv.m_mapPmInfo.insert(iHost, STvPmInfo());
        QThread::msleep(kResourcePauseMs);

        ViStatus status = iFindStatus;
        if (i > 0) {
            std::memset(pRsrc, 0, VI_FIND_BUFLEN);
            status = viFindNext(st.uiFindList, pRsrc);
            iLast = status;
        }
        if (status != VI_SUCCESS)
            continue;
        pRsrc[VI_FIND_BUFLEN - 1] = '\0';

        ViSession uiSession = drv.m_mapPmInfo[iHost].uiHandle;
        status = viOpen(st.uiRM, pRsrc, VI_NULL, uiOpenTmo, &uiSession);
        drv.m_mapPmInfo[iHost].uiHandle = uiSession;
        drv.runninglog(status, QStringLiteral("viOpen"), QString::fromLatin1(pRsrc), QString());
        iLast = status;
        if (status != VI_SUCCESS)
            continue; // the host id stays for the next resource

        ++st.iOpenedCnt;
        drv.getRemoteFromDesc(pRsrc, iHost);
        if (bSkipRepeatedIp) {
            const QString strIp = drv.m_mapPmInfo.value(iHost).strIpAddr;
            if (listIpSeen.contains(strIp)) {
                --st.iOpenedCnt; // a second way to an instrument already taken
                continue;
            }
            listIpSeen.append(strIp);
        }
        if (drv.checkDevice(iHost))
            ++st.iValidCnt;
        else
            ++st.iInvalidCnt;
    }
    return iLast;
}

} // namespace

int CTvPmDriver::findAllInstr(const char* pExpr)
{
    clearDevices();
    m_iValidCnt = 0;
    m_iInvalidCnt = 0;
    m_iOpenedCnt = 0;
    m_iNextChanId = 0;
    m_mapPmInfo.clear();

    if (m_bSimulate)
        return simulateFind(4);
    if (pExpr == nullptr)
        return M_ERROR_NULL_POINTER;

    ViSession uiRM = 0;
    ViStatus status = viOpenDefaultRM(&uiRM);
    m_uiDefaultRM = uiRM;
    runninglog(status, QStringLiteral("viOpenDefaultRM"), QString(), QString());

    ViFindList uiFind = 0;
    ViUInt32 uiCount = 0;
    char szRsrc[VI_FIND_BUFLEN] = {0};
    status = viFindRsrc(m_uiDefaultRM, pExpr, &uiFind, &uiCount, szRsrc);
    m_uiFindList = uiFind;
    runninglog(status, QStringLiteral("viFindRsrc"), QString::fromLatin1(pExpr), QString());
    if (status < VI_SUCCESS)
        uiCount = 0;

    SSearchState st{m_uiDefaultRM, m_uiFindList, m_iOpenedCnt, m_iValidCnt, m_iInvalidCnt};
    const int iLast =
        runResourceLoop(*this, st, static_cast<int>(uiCount), status, szRsrc, kOpenTmoFirstSearch, false);
    if (m_iValidCnt <= 0)
        return M_ERROR_NO_INSTRUMENT;
    return iLast < 0 ? 0 : iLast;
}

int CTvPmDriver::findAllTcpipInstr(const char* pExpr)
{
    if (m_uiDefaultRM == 0)
        return M_ERROR_NO_INSTRUMENT;
    if (pExpr == nullptr)
        return M_ERROR_NULL_POINTER;

    ViFindList uiFind = 0;
    ViUInt32 uiCount = 0;
    char szRsrc[VI_FIND_BUFLEN] = {0};
    const ViStatus status = viFindRsrc(m_uiDefaultRM, pExpr, &uiFind, &uiCount, szRsrc);
    m_uiFindList = uiFind;
    runninglog(status, QStringLiteral("viFindRsrc"), QString::fromLatin1(pExpr), QString());

    SSearchState st{m_uiDefaultRM, m_uiFindList, m_iOpenedCnt, m_iValidCnt, m_iInvalidCnt};
    const int iLast = runResourceLoop(*this, st, status < VI_SUCCESS ? 0 : static_cast<int>(uiCount), status,
                                      szRsrc, kOpenTmoLanSearch, true);
    if (m_iValidCnt <= 0)
        return M_ERROR_NO_INSTRUMENT;
    return iLast < 0 ? 0 : iLast;
}

int CTvPmDriver::openLANInstr(const char* pRsrc)
{
    if (pRsrc == nullptr) {
        if (!m_mapPmInfo.contains(m_iOpenedCnt))
            m_mapPmInfo.insert(m_iOpenedCnt, STvPmInfo());
        return M_ERROR_NULL_POINTER;
    }
    M_UINT32 uiSession = 0;
    const int iStatus = openLANSession(pRsrc, &uiSession);
    return addLANInstr(pRsrc, iStatus, uiSession);
}

int CTvPmDriver::openLANSession(const char* pRsrc, M_UINT32* puiSession) const
{
    if (pRsrc == nullptr || puiSession == nullptr)
        return M_ERROR_NULL_POINTER;
    ViSession uiSession = VI_NULL;
    const ViStatus status = viOpen(m_uiDefaultRM, pRsrc, VI_NULL, kOpenTmoLanOpen, &uiSession);
    *puiSession = static_cast<M_UINT32>(uiSession);
    return status;
}

int CTvPmDriver::addLANInstr(const char* pRsrc, int iOpenStatus, M_UINT32 uiSession)
{
    const int iHost = m_iOpenedCnt;
    if (!m_mapPmInfo.contains(iHost))
        m_mapPmInfo.insert(iHost, STvPmInfo());
    if (pRsrc == nullptr)
        return M_ERROR_NULL_POINTER;

    const int iValidBefore = m_iValidCnt;
    m_mapPmInfo[iHost].uiHandle = uiSession;
    runninglog(iOpenStatus, QStringLiteral("viOpen"), QString::fromLatin1(pRsrc), QString());
    if (iOpenStatus == VI_SUCCESS) {
        ++m_iOpenedCnt;
        getRemoteFromDesc(pRsrc, iHost);
        // A raw socket has no message end of its own: replies end at the line feed.
        if (std::strstr(pRsrc, "SOCKET") != nullptr) {
            viSetAttribute(uiSession, VI_ATTR_TERMCHAR, 10);
            viSetAttribute(uiSession, VI_ATTR_TERMCHAR_EN, VI_TRUE);
        }
        if (checkDevice(iHost))
            ++m_iValidCnt;
        else
            ++m_iInvalidCnt;
    }
    if (m_iValidCnt <= iValidBefore)
        return M_ERROR_NO_INSTRUMENT;
    return iOpenStatus;
}

bool CTvPmDriver::checkDevice(int iHost)
{
    if (iHost < 0)
        return false;
    if (!m_mapPmInfo.contains(iHost))
        m_mapPmInfo.insert(iHost, STvPmInfo());
    if (m_bSimulate)
        return m_mapPmInfo.value(iHost).bValid;

    char szIdn[kIdnReplySize] = {0};
    M_UINT32 uiCount = 0;
    const int iStatus = hostWriteRead(iHost, TvPmScpi::IDN, kIdnReplySize, szIdn, &uiCount);
    const M_UINT32 uiSession = host2handle(iHost);
    if (iStatus < 0 || uiCount == 0)
        return m_mapPmInfo.value(iHost).bValid; // silent: left open, not recognised

    // The exchange closed the text after the bytes read; only the line end goes.
    // (A reply without a line end keeps its last character.)
    szIdn[qMin<M_UINT32>(uiCount, kIdnReplySize - 1)] = '\0';
    M_RemoveLf(szIdn);
    qCDebug(lcMeterLink).noquote() << QStringLiteral("已检测到设备:") << QString::fromLatin1(szIdn)
                                   << uiSession;

    getInfoFromIDN(szIdn, iHost);
    const QByteArray baModel = m_mapPmInfo.value(iHost).strModel.toLatin1();
    const int iType = checkHostType(baModel.constData());
    if (iType <= 0) {
        closeDevice(uiSession);
        // The closed session's number may be issued again by VISA; a stale copy
        // here would let handle2host map the new session to this record.
        m_mapPmInfo[iHost].uiHandle = 0;
        m_mapPmInfo[iHost].bValid = false;
        return false;
    }

    {
        STvPmInfo& info = m_mapPmInfo[iHost];
        info.iHostType = iType;
        info.bValid = true;
        info.iFirstChan = m_iNextChanId;
    }
    createHostSettsAndData(iHost);
    int iMask = m_mapPmInfo.value(iHost).iChanMask;
    checkChanConnection(iHost, &iMask);
    m_mapPmInfo[iHost].iChanMask = iMask;
    if (iMask == 0)
        return true;

    // Any other mask reserves the four ids from the first channel id; records
    // exist only for the positions present.
    for (int iBit : kChanBits) {
        if (iMask & iBit) {
            getChanInfo(iHost, m_iNextChanId);
            createChanSettsAndData(iHost, m_iNextChanId);
            queryChanSettsRange(m_iNextChanId);
        }
        ++m_iNextChanId;
    }
    return true;
}

int CTvPmDriver::checkChanConnection(int iHost, int* pMask)
{
    if (!m_mapPmInfo.contains(iHost))
        return M_ERROR_INVALID_HOST;
    if (pMask == nullptr)
        return M_ERROR_NULL_POINTER;

    char szReply[kQueryReplySize] = {0};
    int iStatus = M_SUCCESS_SIMULATED;
    if (!m_bSimulate) {
        iStatus = hostWriteRead(iHost, TvPmScpi::CHAN_MASK, kQueryReplySize, szReply, nullptr);
        if (iStatus < 0)
            return iStatus;
    }
    szReply[kQueryReplySize - 1] = '\0';
    int iMask = 0;
    if (parseMask(szReply, iMask))
        *pMask = iMask;
    else if (!m_bSimulate)
        qCDebug(lcMeterLink) << "STAT:DEV:COND?" << QStringLiteral("应答不是数字:")
                             << QString::fromLatin1(szReply);
    return iStatus;
}

void CTvPmDriver::getChanInfo(int iHost, int iChan)
{
    if (!m_mapPmInfo.contains(iHost))
        return;
    m_mapPmInfo[iHost].mapChans[iChan].bConnected = true;

    char szType[kQueryReplySize] = {0};
    int iStatus = chanWriteRead(iChan, TvPmScpi::SENSOR_TYPE, kQueryReplySize, szType, nullptr);
    if (iStatus < 0)
        szType[0] = '\0'; // a failed read may leave partial bytes behind
    szType[kQueryReplySize - 1] = '\0';
    M_RemoveLf(szType);

    char szSerial[kQueryReplySize] = {0};
    iStatus = chanWriteRead(iChan, TvPmScpi::SENSOR_SERIAL, kQueryReplySize, szSerial, nullptr);
    if (iStatus < 0)
        szSerial[0] = '\0';
    szSerial[kQueryReplySize - 1] = '\0';
    M_RemoveLf(szSerial);

    const int iType = checkChanType(szType);
    SSensorInfo& sensor = m_mapPmInfo[iHost].mapChans[iChan];
    sensor.strType = QString::fromUtf8(szType);
    sensor.strSerialNo = QString::fromUtf8(szSerial);
    sensor.iChanType = iType < 0 ? 0 : iType;
    sensor.strName = caption(QString::fromLatin1(szType), QString::fromLatin1(szSerial));
}

void CTvPmDriver::getInfoFromIDN(const char* pIdn, int iHost)
{
    if (pIdn == nullptr || iHost < 0)
        return;
    QString strField[4];
    int iField = 0;
    for (const char* p = pIdn; *p != '\0'; ++p) {
        if (*p == ',') {
            ++iField;
            continue;
        }
        if (iField < 4)
            strField[iField].append(QChar(static_cast<uchar>(*p))); // one Latin-1 character per byte
    }
    STvPmInfo& info = m_mapPmInfo[iHost];
    info.strManufacturer = strField[0];
    info.strModel = strField[1];
    info.strModel.remove(QStringLiteral("QZV"), Qt::CaseSensitive);
    info.strSerialNo = strField[2].toUpper();
    info.strVersion = strField[3];
    info.strName = caption(info.strModel, info.strSerialNo);
}

void CTvPmDriver::getRemoteFromDesc(const char* pRsrc, int iHost)
{
    if (pRsrc == nullptr || iHost < 0)
        return;
    // Prefix: before the first colon. Address: between the second and the
    // third colon (to the end when there is no third).
    const QByteArray baRsrc(pRsrc);
    const QList<QByteArray> listParts = baRsrc.split(':');
    const QByteArray baPrefix = listParts.value(0).left(kRsrcFieldLen);
    const QByteArray baAddr = listParts.value(2).left(kRsrcFieldLen);

    STvPmInfo& info = m_mapPmInfo[iHost];
    info.iRemoteWay = checkRemoteWay(baPrefix.constData());
    if (info.iRemoteWay == ERW_TCPIP)
        info.strIpAddr = QString::fromLatin1(baAddr);
    else if (info.iRemoteWay == ERW_GPIB)
        info.strGpibAddr = QString::fromLatin1(baAddr);
}

int CTvPmDriver::checkRemoteWay(const char* pPrefix)
{
    if (pPrefix == nullptr)
        return ERW_NONE;
    if (std::strstr(pPrefix, "USB") != nullptr)
        return ERW_USB;
    if (std::strstr(pPrefix, "TCPIP") != nullptr)
        return ERW_TCPIP;
    if (std::strstr(pPrefix, "GPIB") != nullptr)
        return ERW_GPIB;
    return ERW_NONE;
}

int CTvPmDriver::simulateFind(int iCount)
{
    const int n = qMin(iCount, 4);
    m_iOpenedCnt = n;
    m_iValidCnt = n;
    for (int k = 0; k < n; ++k) {
        getInfoFromIDN(kSimIdn[k], k);
        const QByteArray baModel = m_mapPmInfo.value(k).strModel.toLatin1();
        const int iHostType = checkHostType(baModel.constData());
        {
            STvPmInfo& info = m_mapPmInfo[k];
            info.uiHandle = static_cast<M_UINT32>(k + 1);
            info.iHostType = iHostType;
            info.bValid = true;
            info.iChanMask = 0x02;
            info.iFirstChan = k;
        }
        createHostSettsAndData(k);

        // One channel per host, at position 1, whose id equals the host id.
        const int iChanType = checkChanType(baModel.constData());
        {
            STvPmInfo& info = m_mapPmInfo[k];
            SSensorInfo& sensor = info.mapChans[k];
            sensor.bConnected = true;
            sensor.strType = info.strModel;
            sensor.strSerialNo = info.strSerialNo;
            sensor.iChanType = iChanType;
            sensor.strName = caption(info.strModel, info.strSerialNo);
        }
        createChanSettsAndData(k, k);
        queryChanSettsRange(k);
    }
    return M_SUCCESS_SIMULATED;
}

void CTvPmDriver::closeDevice(int iHost)
{
    auto it = m_mapPmInfo.constFind(iHost);
    if (it == m_mapPmInfo.constEnd() || !it.value().bValid)
        return;
    // Simulated hosts hold made-up session numbers that VISA never issued.
    if (!m_bSimulate)
        closeDevice(it.value().uiHandle);
    setPmConnState(iHost, false);
}

void CTvPmDriver::closeDevice(M_UINT32 uiSession)
{
    if (uiSession == 0)
        return;
    viClose(static_cast<ViSession>(uiSession));
    QMutexLocker locker(&m_oMutex);
    m_oSync.forget(uiSession);
}

void CTvPmDriver::clearDevices()
{
    for (int iHost = 0; iHost < m_iOpenedCnt; ++iHost)
        closeDevice(iHost);
    if (m_uiDefaultRM != 0) {
        // Closing the resource manager also closes every session opened through it.
        viClose(static_cast<ViSession>(m_uiDefaultRM));
        m_uiDefaultRM = 0;
        m_uiFindList = 0;
        runninglog(0, QStringLiteral("viClose"), QString(), QString());
    }
    m_iOpenedCnt = 0;
    m_iValidCnt = 0;
    m_mapPmInfo.clear();
}

int CTvPmDriver::getDrvDevCnt(int iWhich)
{
    switch (iWhich) {
    case 0:
        return m_iOpenedCnt;
    case 1:
        return m_iValidCnt;
    case 2:
        return m_iInvalidCnt;
    default:
        return 0;
    }
}
