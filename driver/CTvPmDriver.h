#pragma once
// Lowest layer of the driver: VISA sessions, the locked write-then-read
// exchange, the instrument search and the running log "./running.log".
// Abstract: CTvPmUsbDrv fills in the type checks and record creation.

#include "CTvPmInfos.h"
#include "CTvPmSessionSync.h"
#include "MeterLink_global.h"
#include "TvPmDrvTypes.h"
#include "TvPmStatus.h"
#include "TvPmTypes.h"

#include <QFile>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <mutex>

class QThread;

class METERLINK_EXPORT CTvPmDriver : public QObject, public CTvPmInfos
{
    Q_OBJECT

public:
    // Size of the shared command buffer and of the formatting of chanWriteRead.
    static constexpr int CMD_BUF_SIZE = 1024000;
    // Size above which the running log is rotated when the driver opens it.
    static constexpr qint64 LOG_MAX_SIZE = 10485760;
    // Pause between a command's write and the read of its reply, microseconds.
    static constexpr int WRITE_READ_PAUSE_US = 2000;

    explicit CTvPmDriver(QObject* parent = nullptr);
    ~CTvPmDriver() override;

    // --- Operations the search relies on (implemented by CTvPmUsbDrv) -------
    // Instrument type (EPmHostType) of a model text; 0 or negative: unsupported.
    virtual int checkHostType(const char* pModel) = 0;
    // Channel type (EPmChanType) of a sensor type text; 0 or negative: none.
    virtual int checkChanType(const char* pType) = 0;
    // Creates the host's settings and result records.
    virtual int createHostSettsAndData(int iHost) = 0;
    // Creates the channel's settings and result records.
    virtual int createChanSettsAndData(int iHost, int iChan) = 0;
    // Asks the instrument for the channel's setting ranges.
    virtual int queryChanSettsRange(int iChan) = 0;

    // --- Instrument search and identification ---------------------------------
    // Empties the table and searches the resources matching a VISA expression.
    int findAllInstr(const char* pExpr);
    // Searches further resources, skipping repeated IP addresses.
    int findAllTcpipInstr(const char* pExpr);
    // Opens one resource text and appends it to the table.
    int openLANInstr(const char* pRsrc);
    // openLANInstr in two steps. The open alone (up to 10 s for an address
    // that never answers) touches no table: any thread may run it, side by
    // side with others. Entering the session into the table and identifying
    // the instrument is then the table's (data mutex held); a failed open
    // (iOpenStatus < 0) is logged and reserves the host id as openLANInstr does.
    int openLANSession(const char* pRsrc, M_UINT32* puiSession) const;
    int addLANInstr(const char* pRsrc, int iOpenStatus, M_UINT32 uiSession);
    // Identifies a freshly opened host; true when recognised.
    bool checkDevice(int iHost);
    // Reads the channel mask of a host ("STAT:DEV:COND?").
    int checkChanConnection(int iHost, int* pMask);
    // Creates and fills a channel record.
    void getChanInfo(int iHost, int iChan);
    // Splits an identification text into the host's record.
    void getInfoFromIDN(const char* pIdn, int iHost);
    // Stores remote way and address of a host from its resource text.
    void getRemoteFromDesc(const char* pRsrc, int iHost);
    // ERemoteWay of a resource prefix.
    int checkRemoteWay(const char* pPrefix);
    // Fills up to four built-in instruments (simulation mode).
    int simulateFind(int iCount);
    // Closes the session of a valid host and marks it not connected.
    void closeDevice(int iHost);
    // Closes a raw session.
    void closeDevice(M_UINT32 uiSession);
    // Closes every host and the resource manager, empties the table.
    void clearDevices();
    // 0 opened, 1 valid, 2 invalid count; 0 for any other value.
    int getDrvDevCnt(int iWhich);

    // --- Locked exchanges ---------------------------------------------------------
    // pCmd: zero-terminated command without line end. iReplySize: bytes pReply
    // can take; 0 or less, or a null pReply, makes the exchange write-only.
    // pCount (optional) receives the bytes written (no read) or read. The reply
    // is always closed with a zero byte inside the buffer.
    int hostWriteRead(int iHost, const char* pCmd, int iReplySize, char* pReply, M_UINT32* pCount);
    // The same for a refresh the caller may leave out (the window's thread):
    // it never waits for another exchange or for an instrument that stopped
    // answering. M_ERROR_BUSY at once, nothing sent, while another exchange
    // holds the driver or the host's last exchange failed (the acquisition
    // worker's examination brings the session back in step or finds the
    // instrument gone); the reply is waited for at most uiTimeoutMs.
    int tryHostWriteRead(int iHost, const char* pCmd, int iReplySize, char* pReply, M_UINT32* pCount,
                         M_UINT32 uiTimeoutMs);
    // Every "%d" in pCmd becomes the channel's 1-based position in its instrument.
    int chanWriteRead(int iChan, const char* pCmd, int iReplySize, char* pReply, M_UINT32* pCount);
    int tvWriteRead(M_UINT32 uiSession, const char* pCmd, int iReplySize, char* pReply, M_UINT32* pCount);

    // --- Unlocked and single-call accesses ------------------------------------
    // Writes exactly uiLength bytes; no lock, no line feed.
    static int sendCommand(M_UINT32 uiSession, const char* pBuf, M_UINT32 uiLength);
    // One read of up to uiSize bytes; no lock, the text is not closed.
    static int receiveValue(M_UINT32 uiSession, char* pBuf, M_UINT32 uiSize, M_UINT32* pCount);
    // The same for callers that keep the count in an unsigned long.
    static int receiveValue(M_UINT32 uiSession, char* pBuf, M_UINT32 uiSize, unsigned long* pCount);
    // A reply on the session did not fit its query (text where a number was
    // asked for): it was meant for another query, and the session is out of
    // step until the next exchange on it has brought it back (under the mutex).
    void markReplyOutOfStep(M_UINT32 uiSession);
    // Serial poll under the mutex; *pStatusByte written only on success.
    int readSTB(M_UINT32 uiSession, unsigned int* pStatusByte);
    // Session time-out under the mutex.
    int setTimeout(M_UINT32 uiSession, M_UINT32 uiMilliseconds);
    // Block-aware read of a reply (no lock); uiCount = bytes in the buffer.
    int networkRead(M_UINT32 uiSession, M_UINT32 uiSize, char* pBuf, M_UINT32& uiCount);

    // --- Running log ----------------------------------------------------------------
    // Appends "time : operation(argument)extra, status=n" to "./running.log".
    void runninglog(M_INT32 iStatus, const QString& strOp, const QString& strArg, const QString& strExtra);

    // The thread that may not wait for an instrument (the window's). Its
    // locked exchanges and status-byte reads wait at most WAIT_BOUND_MS for
    // the mutex, and never bring a session out of step back (that waits for
    // the instrument): M_ERROR_BUSY, nothing sent, and signal_exchangeRefused.
    // After such a refusal its next ones do not wait at all while the mutex
    // stays held, for WAIT_BOUND_MS * 3. Null (the default): every thread waits.
    void setWaitBoundThread(QThread* pThread) { m_pWaitBoundThread = pThread; }
    static constexpr int WAIT_BOUND_MS = 100;

    // Simulation mode: no instrument I/O, built-in instruments. Off by default.
    void setSimulate(bool bSimulate) { m_bSimulate = bSimulate; }
    bool isSimulate() const { return m_bSimulate; }

signals:
    // Negative VISA status of a failed write or read, and the session.
    void signal_sendVisaError(M_INT32 iStatus, M_UINT32 uiHandle);
    // An exchange of the wait-bound thread was left out (setWaitBoundThread).
    void signal_exchangeRefused(M_UINT32 uiHandle);

protected:
    // The single exchange under which the public forms rest: write the command
    // with a line feed, pause, read the reply (a longer reply is read away); the
    // mutex is held throughout and released before signal_sendVisaError is
    // emitted. bReportErrors false: failures only come back as the status.
    int lockedWriteRead(M_UINT32 uiSession, const char* pCmd, int iReplySize, char* pReply, M_UINT32* pCount,
                        bool bReportErrors = true);
    // Its body, with the mutex held by lock (released before an error is
    // reported); uiTimeoutMs other than 0 bounds this exchange alone.
    int exchange(std::unique_lock<QMutex>& lock, M_UINT32 uiSession, const char* pCmd, int iReplySize,
                 char* pReply, M_UINT32* pCount, bool bReportErrors, M_UINT32 uiTimeoutMs);
    // Reads away the rest of a reply that filled the caller's buffer; the
    // caller holds the mutex. False when the reply did not end within the bound.
    static bool drainReply(M_UINT32 uiSession);
    // Takes the mutex for an exchange on uiSession: at once on any thread but
    // the wait-bound one, which gets it only within the bound and only for a
    // session in step. False (lock not owned, refusal signalled) otherwise.
    bool lockForExchange(std::unique_lock<QMutex>& lock, M_UINT32 uiSession);
    // Opens "./running.log", rotating it when larger than LOG_MAX_SIZE.
    void openRunningLog();

    M_UINT32 m_uiDefaultRM;       // VISA resource manager session, 0 when not open
    M_INT32 m_iOpenedCnt;         // resources opened and kept; next host id
    M_INT32 m_iValidCnt;          // opened instruments whose model was recognised
    M_INT32 m_iInvalidCnt;        // opened resources not recognised or silent
    M_UINT32 m_uiFindList;        // VISA find list of the last search
    M_INT32 m_iNextChanId;        // next free channel id
    char* m_pCmdBuf;              // command buffer (CMD_BUF_SIZE bytes, grows for longer commands)
    // The SCPI recorder, under m_oRecMutex: the window's thread marks and
    // sends user commands while the acquisition worker sends its own.
    M_INT32 m_iScpiRecState;      // SCPI recorder state: bit 1 on, bit 2 mark
    QStringList m_listScpiRecord; // commands kept by the SCPI recorder
    QThread* m_pRecMarkThread;    // the thread that set the mark: only its commands are the user's
    // Guards the three above; taken alone, never around instrument I/O or a
    // signal, so that the window never waits behind an exchange for it.
    mutable QMutex m_oRecMutex;

public:
    // Read directly by the program; the program's core also locks the mutex
    // around its own raw exchanges (sendCommand, receiveValue).
    bool m_bSimulate; // simulation mode
    QMutex m_oMutex;  // serialises instrument I/O (not recursive)

protected:
    QFile m_oLogFile; // "./running.log"

private:
    CTvPmSessionSync m_oSync; // sessions out of step with their instrument (under m_oMutex)
    QThread* m_pWaitBoundThread = nullptr;
    std::atomic<qint64> m_iRefusedAtMs{0}; // monotonic time of the last refusal
};
