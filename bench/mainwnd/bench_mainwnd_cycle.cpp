// The measurement cycle of the real main window against pmsim: the default
// scenario with a second peak power meter (four instruments) and the four
// measurement windows open, one of each kind (readout, power history, pulse
// trace, CCDF), measuring for ten minutes (--minutes N for a shorter run).
//
// Prints the CPU time of the GUI thread per display step and of the
// acquisition thread per pass, the display step's wall time, the achieved
// tick period (stamped as the timer's event arrives, before the window's
// handler runs, so that it is the timer's period and not the handler's time)
// and display period, and the resident memory at one minute (--sample-at S
// seconds) and at the end. Goals: a display step under 10 ms of CPU, the tick
// period within 10 % of 50 ms, memory flat between the two samples.
//
// Runs under the offscreen platform unless QT_QPA_PLATFORM says otherwise.
// Not run by ctest; build Release for numbers that mean something.

#include "CDriverFixture.h"
#include "CMainWndEx.h"
#include "CNaviPane.h"
#include "CPmSimFixture.h"
#include "CPmSimScenarioReader.h"
#include "CSettings.h"
#include "CTvPmAcqData.h"
#include "CTvPmCore.h"
#include "MainWndTestSupport.h"
#include "ProcMemory.h"
#include "VtResources.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QTimerEvent>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <pthread.h>
#include <vector>

namespace {

double cpuMs(clockid_t clk)
{
    timespec ts{};
    clock_gettime(clk, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

double rssMiB()
{
    const long kib = procStatusKiB("VmRSS");
    return kib < 0 ? -1 : kib / 1024.0;
}

struct SStats
{
    double dMean = 0, dP95 = 0, dMax = 0;
    size_t n = 0;
};

SStats stats(std::vector<double> v)
{
    SStats s;
    s.n = v.size();
    if (v.empty())
        return s;
    std::sort(v.begin(), v.end());
    double dSum = 0;
    for (double d : v)
        dSum += d;
    s.dMean = dSum / v.size();
    s.dP95 = v[std::min(v.size() - 1, v.size() * 95 / 100)];
    s.dMax = v.back();
    return s;
}

// The main window with its display step timed on the GUI thread's CPU clock.
class CTimedMainWnd : public CMainWndEx
{
public:
    CTimedMainWnd() : CMainWndEx(nullptr) {}
    void updateDisplay() override
    {
        const double t0 = cpuMs(CLOCK_THREAD_CPUTIME_ID);
        const qint64 iWall0 = m_oClock.nsecsElapsed();
        CMainWndEx::updateDisplay();
        m_vecStepMs.push_back(cpuMs(CLOCK_THREAD_CPUTIME_ID) - t0);
        m_vecStepWallMs.push_back((m_oClock.nsecsElapsed() - iWall0) / 1e6);
        m_vecStepAt.push_back(m_oClock.nsecsElapsed() / 1e6);
    }
    QTimer* timer() const { return m_pTimer; }
    std::vector<double> m_vecStepMs;
    std::vector<double> m_vecStepWallMs;
    std::vector<double> m_vecStepAt;
    QElapsedTimer m_oClock;
};

// Stamps each of a timer's events as it arrives, before the timer emits
// timeout and the handlers connected to it run.
class CTickStamp : public QObject
{
public:
    explicit CTickStamp(QTimer* pTimer) { pTimer->installEventFilter(this); }
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override
    {
        if (pEvent->type() == QEvent::Timer && static_cast<QTimerEvent*>(pEvent)->timerId() ==
                                                   static_cast<QTimer*>(pWatched)->timerId()) {
            if (m_oTick.isValid())
                m_vecPeriodMs.push_back(m_oTick.nsecsElapsed() / 1e6);
            m_oTick.start();
        }
        return false;
    }
    std::vector<double> m_vecPeriodMs;

private:
    QElapsedTimer m_oTick;
};

// The default scenario and a second peak power meter.
QByteArray fourInstruments()
{
    QJsonObject root = QJsonDocument::fromJson(CPmSimScenarioReader::defaultScenarioJson()).object();
    QJsonArray list = root.value("instruments").toArray();
    QJsonObject peak2 = list.at(0).toObject();
    peak2["name"] = "peak2";
    peak2["address"] = "127.0.0.5";
    peak2["serial"] = "ZKPR014002";
    list.append(peak2);
    root["instruments"] = list;
    return QJsonDocument(root).toJson();
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("VANTREL_MDNS_INTERFACE"))
        qputenv("VANTREL_MDNS_INTERFACE", "none"); // never on the machine's network
    qputenv("QT_LOGGING_RULES", "*.debug=false");
    QApplication app(argc, argv);
    double dMinutes = 10.0;
    double dSampleAt = 60.0;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == "--minutes")
            dMinutes = args[i + 1].toDouble();
        else if (args[i] == "--sample-at")
            dSampleAt = args[i + 1].toDouble();
    }
    if (dMinutes <= 0 || dSampleAt <= 0 || dSampleAt >= dMinutes * 60) {
        std::fprintf(stderr,
                     "usage: bench_mainwnd_cycle [--minutes N (10)] [--sample-at S (60, < the run)]\n");
        return 2;
    }
    vtInitResources();

    CPmSimFixture sim;
    sim.setDeterministic(false);
    if (!sim.start(fourInstruments())) {
        std::fprintf(stderr, "pmsim: %s\n", qPrintable(sim.errorString()));
        return 1;
    }
    CTimedMainWnd wnd;
    wnd.resize(1640, 900);
    wnd.show();
    if (!connectFoundInstruments(wnd, *wnd.findChild<CNaviPane*>(), *wnd.findChild<CSettings*>()) ||
        wnd.core()->m_mapPmInfo.size() != 4) {
        std::fprintf(stderr, "the search did not find the four instruments\n");
        return 1;
    }
    CTvPmCore& core = *wnd.core();
    const auto hostOf = [&core, &sim](const char* pszName) {
        return CDriverFixture::hostOf(&core, sim.sim(), QLatin1String(pszName));
    };
    const int iPeak = hostOf("peak1");
    const int iPeak2 = hostOf("peak2");
    wnd.addDigitSubWnd(0, hostOf("avg1"), 0);
    wnd.addLogSubWnd(1, hostOf("dir1"), 0);
    wnd.addTraceSubWnd(2, core.getChanInDriver(iPeak, 0));
    wnd.addCCDFSubWnd(3, core.getChanInDriver(iPeak2, 0));

    // The acquisition thread's CPU clock, read from here.
    clockid_t clkWorker{};
    QMetaObject::invokeMethod(
        wnd.acqWorker(), [&clkWorker] { pthread_getcpuclockid(pthread_self(), &clkWorker); },
        Qt::BlockingQueuedConnection);

    CTickStamp oTicks(wnd.timer());

    // The in-process simulator keeps every command it receives: that log is
    // the bench's, not the program's memory.
    QTimer oLogTrim;
    QObject::connect(&oLogTrim, &QTimer::timeout, [&sim] { sim.sim().clearCommandLog(); });
    oLogTrim.start(1000);

    double dRssSample = 0, dWorkerCpu0 = 0;
    int iPasses0 = 0;
    wnd.m_oClock.start();
    wnd.startMeasuring();
    const double dWorkerStart = cpuMs(clkWorker);
    QTimer::singleShot(int(dSampleAt * 1000), [&] {
        dRssSample = rssMiB();
        dWorkerCpu0 = cpuMs(clkWorker);
        QMetaObject::invokeMethod(
            wnd.acqWorker(), [&] { iPasses0 = wnd.acqWorker()->passCount(); }, Qt::BlockingQueuedConnection);
    });
    QTimer::singleShot(int(dMinutes * 60000), [&] {
        wnd.stopMeasuring();
        QApplication::quit();
    });
    QApplication::exec();

    int iPasses = 0;
    QMetaObject::invokeMethod(
        wnd.acqWorker(), [&] { iPasses = wnd.acqWorker()->passCount(); }, Qt::BlockingQueuedConnection);
    const double dWorkerCpu = cpuMs(clkWorker);
    const double dRssEnd = rssMiB();
    std::vector<double> vecDisplayPeriod;
    for (size_t i = 1; i < wnd.m_vecStepAt.size(); ++i)
        vecDisplayPeriod.push_back(wnd.m_vecStepAt[i] - wnd.m_vecStepAt[i - 1]);
    const SStats step = stats(wnd.m_vecStepMs);
    const SStats stepWall = stats(wnd.m_vecStepWallMs);
    const SStats tick = stats(oTicks.m_vecPeriodMs);
    const SStats shown = stats(vecDisplayPeriod);
    const double dRun = dMinutes * 60.0;
    const double dPassCpu = iPasses > 0 ? (dWorkerCpu - dWorkerStart) / iPasses : 0;
    const double dPassCpuLate = iPasses > iPasses0 ? (dWorkerCpu - dWorkerCpu0) / (iPasses - iPasses0) : 0;

    std::printf("bench_mainwnd_cycle: 4 instruments, 4 windows (readout, history, trace, CCDF), %.0f s\n",
                dRun);
    std::printf("display step CPU (GUI thread): mean %.2f ms, p95 %.2f ms, max %.2f ms over %zu steps "
                "(goal: under 10 ms)\n",
                step.dMean, step.dP95, step.dMax, step.n);
    std::printf("display step wall time (GUI thread): mean %.2f ms, p95 %.2f ms, max %.2f ms\n", stepWall.dMean,
                stepWall.dP95, stepWall.dMax);
    std::printf(
        "acquisition pass CPU (worker thread): %.2f ms per pass over %d passes (%.2f ms after %.0f s), "
        "%.1f passes/s\n",
        dPassCpu, iPasses, dPassCpuLate, dSampleAt, iPasses / dRun);
    std::printf("tick period: mean %.2f ms, p95 %.2f ms, max %.2f ms over %zu ticks (goal: 45 to 55 ms)\n",
                tick.dMean, tick.dP95, tick.dMax, tick.n);
    std::printf("display period: mean %.2f ms, p95 %.2f ms, max %.2f ms\n", shown.dMean, shown.dP95,
                shown.dMax);
    std::printf("memory: RSS %.1f MiB after %.0f s, %.1f MiB after %.0f s (%+.1f MiB; goal: flat)\n",
                dRssSample, dSampleAt, dRssEnd, dRun, dRssEnd - dRssSample);
    std::printf("goals: display step %s, period %s\n", step.dMean < 10.0 ? "met" : "MISSED",
                std::abs(tick.dMean - 50.0) <= 5.0 ? "met" : "MISSED");
    wnd.stopWorkersAndTools();
    return 0;
}
