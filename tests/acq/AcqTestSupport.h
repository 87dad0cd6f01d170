#pragma once
// Shared pieces of the acquisition tests and benchmark: the simulated
// instruments found through libvisa32 by a real core object, the main
// window's registry entries registered by hand, a minimal view, a recorder of
// the worker's signals and a worker running on its own thread.

#include "CDriverFixture.h"
#include "CTvPmAcqData.h"
#include "CTvPmCore.h"
#include "CTvPmView.h"

#include <QMutex>
#include <QObject>
#include <QPair>
#include <QThread>
#include <QVector>

// A measurement window without drawing: counts what the base asks of it.
class CAcqTestView : public CTvPmView
{
    Q_OBJECT

public:
    CAcqTestView(CTvPmCore* pCore, int iViewType) : CTvPmView(pCore) { m_iViewType = iViewType; }
    void updateFromSetts() override { ++m_iUpdates; }
    void showTitle() override { ++m_iTitles; }
    void readData() override {}
    void retranslateTexts() override {}

    int m_iUpdates = 0;
    int m_iTitles = 0;
    int m_iPauses = 0;

public slots:
    void slot_pausePilopLamp() override { ++m_iPauses; }
};

// Receives the worker's signals on the test thread (queued, as the main window).
class CAcqRecorder : public QObject
{
    Q_OBJECT

public:
    QList<int> m_listRemoved;
    QList<QPair<int, int>> m_listTraces;
    QList<QPair<int, int>> m_listOverloads;

public slots:
    void slot_removed(M_INT32 iHost) { m_listRemoved << iHost; }
    void slot_trace(M_INT32 iChan, M_INT32 iAvail) { m_listTraces << qMakePair(iChan, iAvail); }
    void slot_overload(M_INT32 iHost, M_INT32 iOver) { m_listOverloads << qMakePair(iHost, iOver); }
};

// Simulator, core and registry as the main window sets them up.
class CAcqSimBench : public QObject
{
    Q_OBJECT

public:
    CAcqSimBench();
    ~CAcqSimBench() override;

    // Starts the simulator (default scenario when empty), searches it through
    // libvisa32 and connects every instrument found.
    bool start(const QByteArray& baScenario = QByteArray(), bool bDeterministic = true);
    // Opens the given resources of the configuration VANTREL_VISA_CONF names
    // (a pmsim process, say) instead, as the program opens a LAN instrument,
    // and connects them.
    bool startOn(const QStringList& listRsrc);
    // The worker on its own thread, with the data mutex and signal recorder.
    void startWorker();
    void stopWorker();
    // One request as the main window's timer sends it, then waits until the
    // worker is idle and the queued signals have arrived here.
    void pass(int iChan);
    // Waits until every event queued to the worker so far has been handled.
    void syncWorker();
    void deliverSignals();

    // Sets channel mode and trigger method in the settings store.
    void setChanModes(int iChan, int iMode, int iMeth);
    CAcqTestView* addView(int iSlot, int iViewType, int iHostOrChan, int iMeas = 0);
    void removeView(int iSlot);
    int hostOf(const QString& strName) const { return m_oFix.hostOf(strName); }
    CPmSimulator& sim() { return m_oFix.sim(); }

    CDriverFixture m_oFix;
    CTvPmCore* m_pCore = nullptr; // the fixture's core object
    QMutex m_oDataMutex;
    CTvPmView* m_apViews[4] = {nullptr, nullptr, nullptr, nullptr};
    QWidget* m_pDebugWnd = nullptr;
    QWidget* m_pMultiPulseWnd = nullptr;
    QWidget* m_pMultiPmWnd = nullptr;
    QThread m_oThread;
    CTvPmAcqData* m_pWorker = nullptr;
    CAcqRecorder m_oRec;

signals:
    void signal_acquireData(M_INT32 iChan);

private:
    // The main window's four registry entries, in their order.
    bool registerEntries();
};
