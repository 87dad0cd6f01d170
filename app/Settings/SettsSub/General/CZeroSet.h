#pragma once
// The zeroing panel "校零设置": zeroes the bound sensor channel (internal or
// external zeroing, or plain zeroing on type 1 channels), shows a progress
// window while the instrument reports the zeroing, then reads the error queue
// once: an error goes to the program's error store, and a failed zeroing
// ("-231") is also shown. It holds no settings item.

#include "CTvPmSettsBase.h"

#include <QPointer>

class QMutex;

class CTvPmProgress;
class CTvPmPushBtn;

class CZeroSet : public CTvPmSettsBase
{
    Q_OBJECT

public:
    explicit CZeroSet(CTvPmUsbDrv* pDrv, QWidget* parent = nullptr);
    ~CZeroSet() override;

    void queryAllSetts() override {}
    void updateAllWidgets() override {}
    void retranslateUi() override;

    // Type 1 has plain zeroing only; 7, 15 and 16 no internal zeroing.
    void adaptToChanType(M_INT32 iChanType);
    // Internal zeroing needs normal mode (and, for the locked types, the
    // user-rights flag).
    void adaptToChanMode(M_INT32 iChanMode);

    // The three zeroing runs of the bound channel; nothing without a channel
    // or while a zeroing runs.
    void doInnZero();
    void doOutZero();
    void doZero();
    void createProgress(const QString& strTitle, const QString& strText);
    // Polls the instrument until it reports the zeroing ended, at most for the
    // poll limit (or until the status query failed that many times in a row).
    void waitZeroEnd();
    // Reads the error queue once after a zeroing.
    void reportZeroResult(M_INT32 iProgress);

    // For the touch pages: the runs without record mark and start/end signal.
    // M_ERROR_NOT_CURRENT for another channel, else 0.
    M_INT32 doInnZeroFromExt(M_INT32 iChan);
    M_INT32 doOutZeroFromExt(M_INT32 iChan);
    M_INT32 doZeroFromExt(M_INT32 iChan);

    // Bounds of the completion poll: an instrument that keeps reporting the
    // zeroing longer, or whose status query fails that often in a row, ends
    // the poll as if the zeroing had ended.
    void setZeroPollLimits(int iMaxMs, int iMaxFailedQueries);
    bool isZeroing() const { return m_bZeroing; }

signals:
    // 1 when a zeroing asked for by a button starts, 0 when it has ended.
    void signal_zeroStartOrEnd(M_INT32 iFlag);

public slots:
    void slot_zeroSettsChanged();

private:
    enum EZeroKind
    {
        EZK_INTERNAL,
        EZK_EXTERNAL,
        EZK_PLAIN
    };
    void runZero(EZeroKind eKind);
    // Records the zeroing commands with the channel's number, as they go out.
    void recordZeroCmds(const char* pCmd1, const char* pCmd2 = nullptr);
    // Waits while the GUI keeps running.
    static void pause(int iMs);

    CTvPmPushBtn* m_pBtnInnZero;
    CTvPmPushBtn* m_pBtnOutZero;
    CTvPmPushBtn* m_pBtnZero;
    QPointer<CTvPmProgress> m_pProgress; // the window of the running or last zeroing
    // Held by the change slot for a whole zeroing. The poll keeps the GUI
    // running, so a second click reaches the slot on the same thread: it
    // only tries the lock and goes away when a zeroing holds it.
    QMutex* m_pMutex;
    // A zeroing runs (also one of the touch pages, which take no lock): a
    // second one is refused.
    bool m_bZeroing = false;
    int m_iPollLimitMs = 60000;
    int m_iPollMaxFailures = 5;
};
