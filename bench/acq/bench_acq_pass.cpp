// Acquisition passes of the worker over the default simulated scenario
// (loopback VXI-11 through libvisa32), with the four view kinds open: how many
// passes fit in a second, and how much CPU the worker spends per pass. The
// program asks for one pass every second tick of its 50 ms timer, so a pass
// has 100 ms of wall time and should use a small part of one 50 ms tick of CPU.
//
// Counters: passes/s (items_per_second), cycle_share = wall time of a pass /
// 50 ms, cpu_share = CPU time of the acquiring thread per pass / 50 ms.

#include "AcqTestSupport.h"
#include "TvGlobalTypes.h"

#include <QApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>

#include <ctime>

namespace {

constexpr double kCycleMs = 50.0;

double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// The default scenario with readout, history, trace and CCDF views and the
// current channel in trace mode, as an operator would open them.
bool setUp(CAcqSimBench& b, bool bViews)
{
    if (!b.start(QByteArray(), false))
        return false;
    b.setChanModes(0, 1, 1);
    b.setChanModes(1, 1, 0);
    if (bViews) {
        b.addView(0, EPVT_POWER, 0, 0);
        b.addView(1, EPVT_HISTORY, 0, 1);
        b.addView(2, EPVT_TRACE, 0);
        b.addView(3, EPVT_CCDF, 1);
    }
    return true;
}

void reportPass(benchmark::State& state, double dWallMs, double dCpuMs)
{
    const double n = static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations());
    state.counters["cycle_share"] = dWallMs / n / kCycleMs;
    state.counters["cpu_share"] = dCpuMs / n / kCycleMs;
    state.counters["cpu_ms_per_pass"] = dCpuMs / n;
}

// Passes run at once on the benchmark thread (the worker's work without the
// event loop); CPU time is this thread's.
void BM_AcqPassDirect(benchmark::State& state)
{
    CAcqSimBench b;
    if (!setUp(b, state.range(0) != 0)) {
        state.SkipWithError("simulator or search failed");
        return;
    }
    CTvPmAcqData worker(b.m_pCore, nullptr);
    worker.setDataMutex(&b.m_oDataMutex);
    QElapsedTimer timer;
    double dCpu = 0.0;
    qint64 iWallNs = 0;
    for (auto _ : state) {
        const double c0 = threadCpuMs();
        timer.start();
        worker.acquireOnce(0);
        iWallNs += timer.nsecsElapsed();
        dCpu += threadCpuMs() - c0;
    }
    reportPass(state, iWallNs / 1e6, dCpu);
}
BENCHMARK(BM_AcqPassDirect)->Arg(1)->ArgName("views")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AcqPassDirect)->Arg(0)->ArgName("views")->Unit(benchmark::kMillisecond)->UseRealTime();

// The program's road: a queued request to the worker on its own thread, and
// the wait until the pass is done.
void BM_AcqPassThreaded(benchmark::State& state)
{
    CAcqSimBench b;
    if (!setUp(b, true)) {
        state.SkipWithError("simulator or search failed");
        return;
    }
    b.startWorker();
    const int iBefore = b.m_pWorker->passCount();
    for (auto _ : state)
        b.pass(0);
    b.syncWorker();
    state.SetItemsProcessed(b.m_pWorker->passCount() - iBefore);
    b.stopWorker();
}
BENCHMARK(BM_AcqPassThreaded)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "*.debug=false");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
