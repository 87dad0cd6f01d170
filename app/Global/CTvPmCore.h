#pragma once
// The program's single instrument object: the driver (first base) joined with
// the program-wide state. Every window, panel and worker reaches instruments,
// stored settings and results and the shared state through one pointer to it.

#include "CGlobal.h"
#include "CTvPmUsbDrv.h"

#include <QList>
#include <QMap>

#include <mutex>

class QMutex;

class CTvPmCore : public CTvPmUsbDrv, public CGlobal
{
    Q_OBJECT

public:
    explicit CTvPmCore(QObject* parent = nullptr);
    ~CTvPmCore() override;

    // The main window's data mutex (CGlobal::dataMutex), also named to the
    // driver's stores, whose writers assert it in Debug builds.
    void setDataMutex(QMutex* pMutex);

    // The only override: the host of a channel as the instrument table gives it.
    int chan2pmindex(int iChan) override;

    // Lowest channel id of the host, -1 when it has none.
    int getHostFirstChan(int iHost);
    // The channel behind input 1 of the host's current measurement; -1 for a
    // host without settings record or an absent channel.
    int getHostCurChan(int iHost);
    // Device number (navigation row) of the channel's instrument; -1 when none.
    int chan2devNum(int iChan);

    bool findPeakChan();      // a connected channel is trace-capable
    bool findPeakChanBasic(); // a connected channel is CCDF-capable
    bool findLanHost();       // a connected instrument is reached over TCPIP
    bool findHostType2() { return findLanHost(); }

    // "ABOR%d" to every connected channel of the host; the last status, 0 when
    // none was sent, M_ERROR_INVALID_HOST for a host not in the table.
    int abortHost(int iHost);
    // Raw identification query on the host's session under the driver's mutex;
    // true when write and read succeed. No error signal on this path.
    bool probeHostIdn(int iHost);

    // Host ids of the connected instruments, ascending.
    QList<int> connectedHosts();
    // Whether the host answers now, asked by the window's thread before a
    // user's command that must reach it: "*IDN?" (answered at once, whatever
    // the instrument is doing) by tryHostWriteRead, the
    // reply waited for at most ANSWER_BOUND_MS, the driver's mutex at most
    // WAIT_BOUND_MS. False, and nothing sent, also while another exchange
    // holds the driver that long or the host's session is out of step with
    // its instrument (the worker's examination brings it back or gives it up).
    bool answersNow(int iHost);
    // An instrument answers its identification within a few milliseconds.
    static constexpr M_UINT32 ANSWER_BOUND_MS = 150;
    // Before a user's command to every host of the list, all or none: takes
    // the data mutex through the gate into lock (no pass meanwhile) and asks
    // each host whether it answers now. False, lock left empty and the
    // command reported refused for each host, when the gate or a host says no.
    // True at once, lock left empty, for an empty list.
    bool takeAnsweringHosts(std::unique_lock<QMutex>& lock, const QList<int>& listHosts);
    // Record (without sending) the SCPI preset of a new trace / CCDF window
    // of channel iChan.
    void recordTraceSettings(int iChan);
    void recordCCDFSettings(int iChan);

    // One running-log line from a text of up to three fields joined by "@##@".
    void writeRunningLog(long lStatus, const QString& strText);

    // Acquisitions that run only once their window has been created;
    // M_ERROR_WND_CLOSED before that.
    int acquireDebugDataIfShown(int iChan);
    int acquireMultiPulseIfShown(int iChan);
    int fetchAllPmsPower();

    // A user's change to the host was not made: the instrument does not
    // answer now (or a pass held up by it holds the data mutex). The window
    // says so; the panel shows the stored settings again.
    void reportChangeRefused(int iHost) { emit signal_changeRefused(iHost); }

signals:
    // Host id -> latest reading of the instrument's first measurement.
    void signal_sendAllPmsPower(QMap<M_INT32, M_REAL64> mapPowers);
    void signal_changeRefused(M_INT32 iHost);

private:
    void recordPreset(int iChan, const char* const* ppCmds, int iCount);
};
