#pragma once
// Base of every debug page: a group box bound to one instrument (host) of the
// core object. Pages send their diagnostic settings to the bound host and take
// the values the periodic debug read emits for it; rebinding changes host and
// host type without rebuilding the page.

#include "TvPmDrvTypes.h"
#include "TvPmTypes.h"

#include <QGroupBox>
#include <QString>

#include <functional>
#include <memory>

class CTvPmCore;
class CTvPmProgress;

class CTvPmDebugItems : public QGroupBox
{
    Q_OBJECT

public:
    CTvPmDebugItems(CTvPmCore* core, M_INT32 host, QWidget* parent);

    // Re-sets every translated text of the page.
    virtual void retranslateTexts() = 0;

    // Binds the page to another host (the page set's rebinding); nothing is
    // queried again.
    void bindHost(M_INT32 host);
    M_INT32 host() const { return m_iHost; }
    M_INT32 hostType() const { return m_iHostType; }

    // Host types of the peak power meters (2, 4, 6, 16); every other type
    // takes the multi-path layout of a page.
    static bool isPeakHostType(int iHostType);
    // The text when it is a finite number, else an empty text: a reading that
    // is not a number is never shown.
    static QString readingText(const QString& str);
    // Waits about iMs milliseconds while the window keeps handling events.
    static void waitWithEvents(int iMs);

    // How a wait for the instrument's zeroing ended.
    enum EZeroEnd
    {
        EZE_DONE = 0, // "STAT:OPER:CAL:COND?" read 0
        EZE_CANCELED, // the technician closed the progress window
        EZE_TIMEOUT,  // still zeroing after the time limit
        EZE_NO_ANSWER // several queries in a row failed
    };
    // Longest wait for one zeroing of this page's runs, in ms (60 s: a sensor
    // zeroes within seconds).
    int zeroWaitLimitMs() const { return m_iZeroLimitMs; }
    void setZeroWaitLimitMs(int iMs) { m_iZeroLimitMs = qMax(60, iMs); }
    // Polls the calibration condition of iHost about every 60 ms until it reads 0,
    // the progress window is closed, the time limit passes or the instrument
    // stops answering. onPoll runs after every poll. Touches no page, so the run
    // can end safely when the page went away meanwhile.
    static EZeroEnd waitZeroDone(CTvPmCore* pCore, int iHost, CTvPmProgress* pProgress, int iLimitMs,
                                 const std::function<void()>& onPoll);
    // An application-modal progress window for a long instrument operation,
    // shown at once at 1 of 0 to 100, with the close button that cancels it.
    // Not parented: it outlives the page when the page goes during the run.
    static std::unique_ptr<CTvPmProgress> makeRunProgress(const QString& strTitle, const QString& strText);

protected:
    // A value emitted for iHost belongs to this page.
    bool isOwnHost(int iHost) const { return iHost != -1 && iHost == m_iHost; }

    CTvPmCore* m_pCore;
    M_INT32 m_iHost;
    M_INT32 m_iHostType;
    int m_iZeroLimitMs = 60000;
};
