#include "CTvPmDriver.h"

#include <visa.h>

#include <QDateTime>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QMutexLocker>
#include <QTextStream>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <new>

namespace {

const char* const kLogName = "./running.log";
const char* const kLogOldName = "./running.log.1";

// Sleeps until lMicros after the moment of the call on the monotonic clock,
// resuming after signals, so the pause neither spins nor ends early.
void preciseSleep(long lMicros)
{
    timespec deadline{};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += lMicros / 1000000;
    deadline.tv_nsec += (lMicros % 1000000) * 1000;
    if (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
    }
}

} // namespace

CTvPmDriver::CTvPmDriver(QObject* parent)
    : QObject(parent), CTvPmInfos(), m_uiDefaultRM(0), m_iOpenedCnt(0), m_iValidCnt(0), m_iInvalidCnt(0),
      m_uiFindList(0), m_iNextChanId(0), m_pCmdBuf(nullptr), m_iScpiRecState(0),
      m_pRecMarkThread(nullptr), m_bSimulate(false)
{
    m_pCmdBuf = new char[CMD_BUF_SIZE];
    openRunningLog();
    runninglog(0, QStringLiteral("start"), QString(), QString());
}

CTvPmDriver::~CTvPmDriver()
{
    {
        QMutexLocker locker(&m_oMutex);
        delete[] m_pCmdBuf;
        m_pCmdBuf = nullptr;
    }
    clearDevices();
    runninglog(0, QStringLiteral("close"), QString(), QString());
    if (m_oLogFile.isOpen())
        m_oLogFile.close();
}

void CTvPmDriver::openRunningLog()
{
    // A log over the size limit is moved aside to "running.log.1" (replacing
    // an older one) so the new session starts a clean file; writing over the
    // old text in place would leave a mix of old and new lines.
    QIODevice::OpenMode mode = QIODevice::ReadWrite | QIODevice::Text;
    const QFileInfo info(QString::fromLatin1(kLogName));
    if (info.exists() && info.isFile() && info.size() > LOG_MAX_SIZE) {
        QFile::remove(QString::fromLatin1(kLogOldName));
        if (!QFile::rename(QString::fromLatin1(kLogName), QString::fromLatin1(kLogOldName)))
            mode |= QIODevice::Truncate;
    }
    m_oLogFile.setFileName(QString::fromLatin1(kLogName));
    if (!m_oLogFile.open(mode))
        return;
    m_oLogFile.seek(m_oLogFile.size());
}

void CTvPmDriver::runninglog(M_INT32 iStatus, const QString& strOp, const QString& strArg,
                             const QString& strExtra)
{
    if (!m_oLogFile.isOpen())
        return;
    // Built by concatenation: operation texts may themselves hold "%n".
    const QString strLine = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) +
                            QStringLiteral(" : ") + strOp + QLatin1Char('(') + strArg + QLatin1Char(')') +
                            strExtra + QStringLiteral(", status=") + QString::number(iStatus) +
                            QLatin1Char('\n');
    QTextStream stream(&m_oLogFile);
    stream << strLine;
    stream.flush();
}

bool CTvPmDriver::lockForExchange(std::unique_lock<QMutex>& lock, M_UINT32 uiSession)
{
    if (m_pWaitBoundThread == nullptr || QThread::currentThread() != m_pWaitBoundThread) {
        lock.lock();
        return true;
    }
    const qint64 iNow = QDeadlineTimer::current().deadline();
    const bool bRecentlyRefused = iNow - m_iRefusedAtMs.load() < qint64(WAIT_BOUND_MS) * 3;
    QMutex* pMutex = lock.mutex();
    if (pMutex->tryLock(bRecentlyRefused ? 0 : WAIT_BOUND_MS)) {
        lock = std::unique_lock<QMutex>(*pMutex, std::adopt_lock);
        // Bringing a session back in step waits for its instrument: that is
        // the acquisition worker's part.
        if (!m_oSync.isOutOfStep(uiSession))
            return true;
        lock.unlock();
    }
    m_iRefusedAtMs.store(iNow);
    emit signal_exchangeRefused(uiSession);
    return false;
}

int CTvPmDriver::lockedWriteRead(M_UINT32 uiSession, const char* pCmd, int iReplySize, char* pReply,
                                 M_UINT32* pCount, bool bReportErrors)
{
    std::unique_lock<QMutex> lock(m_oMutex, std::defer_lock);
    if (!lockForExchange(lock, uiSession))
        return M_ERROR_BUSY;
    return exchange(lock, uiSession, pCmd, iReplySize, pReply, pCount, bReportErrors, 0);
}

int CTvPmDriver::tryHostWriteRead(int iHost, const char* pCmd, int iReplySize, char* pReply, M_UINT32* pCount,
                                  M_UINT32 uiTimeoutMs)
{
    if (!m_mapPmInfo.contains(iHost))
        return M_ERROR_INVALID_HOST;
    if (m_bSimulate)
        return M_SUCCESS_SIMULATED;
    const M_UINT32 uiSession = host2handle(iHost);
    std::unique_lock<QMutex> lock(m_oMutex, std::try_to_lock);
    // A session out of step would first be cleared, which waits for an
    // instrument that may have stopped answering altogether.
    if (!lock.owns_lock() || m_oSync.isOutOfStep(uiSession) || m_oSync.checkNothingWaiting(uiSession))
        return M_ERROR_BUSY;
    return exchange(lock, uiSession, pCmd, iReplySize, pReply, pCount, true, uiTimeoutMs);
}

int CTvPmDriver::exchange(std::unique_lock<QMutex>& locker, M_UINT32 uiSession, const char* pCmd, int iReplySize,
                          char* pReply, M_UINT32* pCount, bool bReportErrors, M_UINT32 uiTimeoutMs)
{
    if (pCmd == nullptr)
        return M_ERROR_NULL_POINTER;
    const size_t n = std::strlen(pCmd);
    if (n >= 0x7FFFFFF0u)
        return M_ERROR_OUT_OF_RANGE;

    if (n + 2 > static_cast<size_t>(CMD_BUF_SIZE) || m_pCmdBuf == nullptr) {
        const size_t size = n + 2 > static_cast<size_t>(CMD_BUF_SIZE) ? n + 2 : CMD_BUF_SIZE;
        char* pNew = new (std::nothrow) char[size];
        if (pNew == nullptr)
            return M_ERROR_OUT_OF_RANGE;
        delete[] m_pCmdBuf;
        m_pCmdBuf = pNew;
    }
    std::memcpy(m_pCmdBuf, pCmd, n);
    m_pCmdBuf[n] = '\n';
    m_pCmdBuf[n + 1] = '\0';

    ViUInt32 oldTimeout = 0;
    const bool bOwnTimeout =
        uiTimeoutMs != 0 &&
        viGetAttribute(static_cast<ViSession>(uiSession), VI_ATTR_TMO_VALUE, &oldTimeout) >= VI_SUCCESS &&
        viSetAttribute(static_cast<ViSession>(uiSession), VI_ATTR_TMO_VALUE, uiTimeoutMs) >= VI_SUCCESS;
    // Every way out: the session's own time-out comes back, the mutex is
    // released before the count is handed back and a VISA failure is reported.
    auto finish = [&](int st, ViUInt32 uiCount, bool bVisaStatus = true) {
        if (bOwnTimeout)
            viSetAttribute(static_cast<ViSession>(uiSession), VI_ATTR_TMO_VALUE, oldTimeout);
        locker.unlock();
        if (pCount)
            *pCount = uiCount;
        if (st < VI_SUCCESS && bReportErrors && bVisaStatus)
            emit signal_sendVisaError(st, uiSession);
        return st;
    };

    ViStatus status = VI_SUCCESS;
    ViUInt32 uiRead = 0;
    // A reply that does not fit its query was meant for another one: the
    // session is brought back in step and the query asked once more.
    for (int iAttempt = 0;; ++iAttempt) {
        // A session whose last exchange failed may still receive that reply,
        // and input waiting now is a reply no query asked for: nothing is
        // sent before the session is back in step.
        status = m_oSync.resync(uiSession);
        if (status < VI_SUCCESS)
            return finish(status, 0);

        ViUInt32 uiWritten = 0;
        status = viWrite(static_cast<ViSession>(uiSession), reinterpret_cast<ViBuf>(m_pCmdBuf),
                         static_cast<ViUInt32>(n + 1), &uiWritten);
        if (status < VI_SUCCESS)
            m_oSync.markOutOfStep(uiSession, pCmd, false);
        if (status < VI_SUCCESS || iReplySize <= 0 || pReply == nullptr)
            return finish(status, uiWritten);

        // Give the instrument time to parse the command before asking for the reply.
        preciseSleep(WRITE_READ_PAUSE_US);

        uiRead = 0;
        status = viRead(static_cast<ViSession>(uiSession), reinterpret_cast<ViBuf>(pReply),
                        static_cast<ViUInt32>(iReplySize), &uiRead);
        if (status < VI_SUCCESS) {
            m_oSync.markOutOfStep(uiSession, pCmd, true);
            return finish(status, 0);
        }
        // A reply longer than the buffer: read its tail away while the session is
        // still ours, or the next query would receive it as its own reply.
        if (status == VI_SUCCESS_MAX_CNT && !drainReply(uiSession))
            m_oSync.markOutOfStep(uiSession, pCmd, false);
        // The closing zero must stay inside the caller's buffer: a reply that
        // fills it loses its last byte (as a rule the line feed) to the zero.
        if (uiRead >= static_cast<ViUInt32>(iReplySize))
            uiRead = static_cast<ViUInt32>(iReplySize - 1);
        pReply[uiRead] = '\0';
        if (CTvPmSessionSync::replyFits(pCmd, QByteArray::fromRawData(pReply, static_cast<int>(uiRead))))
            break;
        m_oSync.markOutOfStep(uiSession, pCmd, false);
        if (iAttempt > 0) {
            pReply[0] = '\0';
            return finish(M_ERROR_INVALID_REPLY, 0, false);
        }
    }
    m_oSync.noteReply(uiSession, pCmd, pReply, uiRead);
    return finish(status, uiRead);
}

void CTvPmDriver::markReplyOutOfStep(M_UINT32 uiSession)
{
    QMutexLocker locker(&m_oMutex);
    m_oSync.markOutOfStep(uiSession, nullptr, false);
}

bool CTvPmDriver::drainReply(M_UINT32 uiSession)
{
    // Bounded: stops at the reply's end, at an error or time-out, or after 64 KiB.
    char buf[1024];
    for (int i = 0; i < 64; ++i) {
        M_UINT32 uiCount = 0;
        const int iStatus = receiveValue(uiSession, buf, sizeof(buf), &uiCount);
        if (iStatus != VI_SUCCESS_MAX_CNT)
            return iStatus >= VI_SUCCESS;
    }
    return false;
}

int CTvPmDriver::hostWriteRead(int iHost, const char* pCmd, int iReplySize, char* pReply, M_UINT32* pCount)
{
    if (!m_mapPmInfo.contains(iHost))
        return M_ERROR_INVALID_HOST;
    if (m_bSimulate)
        return M_SUCCESS_SIMULATED;
    return lockedWriteRead(host2handle(iHost), pCmd, iReplySize, pReply, pCount);
}

int CTvPmDriver::chanWriteRead(int iChan, const char* pCmd, int iReplySize, char* pReply, M_UINT32* pCount)
{
    const int iHost = chan2host(iChan);
    if (iHost == -1)
        return M_ERROR_INVALID_HOST;
    if (pCmd == nullptr)
        return M_ERROR_NULL_POINTER;
    // The command may carry user text: "%d" is replaced literally, it is never
    // used as a format.
    QByteArray cmd(pCmd);
    if (cmd.contains("%d"))
        cmd.replace("%d", QByteArray::number(getChannelInHost(iChan) + 1));
    return hostWriteRead(iHost, cmd.constData(), iReplySize, pReply, pCount);
}

int CTvPmDriver::tvWriteRead(M_UINT32 uiSession, const char* pCmd, int iReplySize, char* pReply,
                             M_UINT32* pCount)
{
    if (m_bSimulate)
        return M_SUCCESS_SIMULATED;
    return lockedWriteRead(uiSession, pCmd, iReplySize, pReply, pCount);
}

int CTvPmDriver::sendCommand(M_UINT32 uiSession, const char* pBuf, M_UINT32 uiLength)
{
    if (pBuf == nullptr && uiLength > 0)
        return M_ERROR_NULL_POINTER;
    ViUInt32 uiWritten = 0;
    return viWrite(static_cast<ViSession>(uiSession), reinterpret_cast<ViBuf>(const_cast<char*>(pBuf)),
                   uiLength, &uiWritten);
}

int CTvPmDriver::receiveValue(M_UINT32 uiSession, char* pBuf, M_UINT32 uiSize, M_UINT32* pCount)
{
    if (pBuf == nullptr && uiSize > 0)
        return M_ERROR_NULL_POINTER;
    ViUInt32 uiRead = 0;
    const ViStatus status =
        viRead(static_cast<ViSession>(uiSession), reinterpret_cast<ViBuf>(pBuf), uiSize, &uiRead);
    if (pCount)
        *pCount = uiRead;
    return status;
}

int CTvPmDriver::receiveValue(M_UINT32 uiSession, char* pBuf, M_UINT32 uiSize, unsigned long* pCount)
{
    M_UINT32 uiCount = 0;
    const int iStatus = receiveValue(uiSession, pBuf, uiSize, &uiCount);
    if (pCount)
        *pCount = uiCount;
    return iStatus;
}

int CTvPmDriver::readSTB(M_UINT32 uiSession, unsigned int* pStatusByte)
{
    ViUInt16 usStb = 0xFFFF;
    ViStatus status;
    {
        std::unique_lock<QMutex> locker(m_oMutex, std::defer_lock);
        if (!lockForExchange(locker, uiSession))
            return M_ERROR_BUSY;
        // On a raw socket the status byte is itself a query and reply.
        status = m_oSync.resync(uiSession);
        if (status >= VI_SUCCESS)
            status = viReadSTB(static_cast<ViSession>(uiSession), &usStb);
        if (status < VI_SUCCESS)
            m_oSync.markOutOfStep(uiSession, nullptr, true);
    }
    if (status >= VI_SUCCESS && pStatusByte)
        *pStatusByte = usStb;
    return status;
}

int CTvPmDriver::setTimeout(M_UINT32 uiSession, M_UINT32 uiMilliseconds)
{
    QMutexLocker locker(&m_oMutex);
    return viSetAttribute(static_cast<ViSession>(uiSession), VI_ATTR_TMO_VALUE,
                          static_cast<ViAttrState>(uiMilliseconds));
}

int CTvPmDriver::networkRead(M_UINT32 uiSession, M_UINT32 uiSize, char* pBuf, M_UINT32& uiCount)
{
    uiCount = 0;
    if (pBuf == nullptr || uiSize == 0)
        return M_ERROR_NULL_POINTER;
    const ViSession vi = static_cast<ViSession>(uiSession);
    auto readInto = [vi](char* p, ViUInt32 uiWant, ViUInt32& uiGot) {
        uiGot = 0;
        if (uiWant == 0)
            return static_cast<ViStatus>(VI_SUCCESS);
        return viRead(vi, reinterpret_cast<ViBuf>(p), uiWant, &uiGot);
    };

    // First byte, with up to ten attempts 100 ms apart.
    ViStatus status = VI_SUCCESS;
    ViUInt32 uiGot = 0;
    for (int i = 0; i < 10; ++i) {
        ViUInt32 uiAvail = 0;
        viGetAttribute(vi, VI_ATTR_ASRL_AVAIL_NUM, &uiAvail);
        status = readInto(pBuf, 1, uiGot);
        if (status >= VI_SUCCESS)
            break;
        if (i < 9)
            preciseSleep(100000);
    }
    if (status < VI_SUCCESS)
        return status;
    if (uiGot == 0)
        pBuf[0] = '\0';
    uiCount = uiGot;

    if (pBuf[0] != '#') {
        // A plain text reply: the rest up to the line feed.
        viSetAttribute(vi, VI_ATTR_TERMCHAR_EN, VI_TRUE);
        const ViStatus st = readInto(pBuf + 1, uiSize - 1, uiGot);
        uiCount = (st >= VI_SUCCESS ? uiGot : 0) + 1;
        return st;
    }

    ViStatus result = status;
    if (uiSize >= 3) {
        viSetAttribute(vi, VI_ATTR_TERMCHAR_EN, VI_FALSE);
        const ViStatus st = readInto(pBuf + 1, 1, uiGot);
        if (st < VI_SUCCESS || uiGot != 1) {
            viSetAttribute(vi, VI_ATTR_TERMCHAR_EN, VI_TRUE);
            return st < VI_SUCCESS ? st : result;
        }
        uiCount = 2;
        const char cDigits = pBuf[1];
        if (cDigits >= '1' && cDigits <= '9') {
            const ViUInt32 d = static_cast<ViUInt32>(cDigits - '0');
            // The length digits and their closing zero must fit the buffer.
            if (2 + d + 1 <= uiSize) {
                const ViStatus stLen = readInto(pBuf + 2, d, uiGot);
                if (stLen < VI_SUCCESS || uiGot != d) {
                    uiCount = (stLen < VI_SUCCESS ? 0 : uiGot) + 2;
                } else {
                    pBuf[2 + d] = '\0';
                    unsigned long long ullLen = 0;
                    bool bDigits = true;
                    for (ViUInt32 k = 0; k < d; ++k) {
                        const char c = pBuf[2 + k];
                        if (c < '0' || c > '9') {
                            bDigits = false;
                            break;
                        }
                        ullLen = ullLen * 10 + static_cast<unsigned>(c - '0');
                    }
                    uiCount = d + 2;
                    // Header, data and closing line feed must fit the buffer.
                    if (bDigits && 2ull + d + ullLen + 1 <= uiSize) {
                        const ViStatus stData =
                            readInto(pBuf + 2 + d, static_cast<ViUInt32>(ullLen + 1), uiGot);
                        uiCount = (stData < VI_SUCCESS ? 0 : uiGot) + d + 2;
                        result = stData;
                    }
                }
            }
        } else {
            // Indefinite block: read up to the line feed.
            viSetAttribute(vi, VI_ATTR_TERMCHAR_EN, VI_TRUE);
            const ViStatus stData = readInto(pBuf + 2, uiSize - 2, uiGot);
            uiCount = (stData < VI_SUCCESS ? 0 : uiGot) + 2;
        }
    }
    viSetAttribute(vi, VI_ATTR_TERMCHAR_EN, VI_TRUE);
    return result;
}
