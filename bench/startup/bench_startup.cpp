// Start-up of the real program: wall time from starting the process to the
// main window's first frame, and its memory once it is up. Goal on a Release
// build: under one second to the first frame.
//
// Each iteration starts Vantrel in a fresh working folder (no configuration:
// first start), waits for the first frame, reads the process's memory from
// /proc and closes it with a termination request. The platform is the one in
// QT_QPA_PLATFORM (offscreen unless set; set DISPLAY and QT_QPA_PLATFORM=xcb
// to measure on an X server).
//
// Counters: first_frame_ms (wall time to the first frame), rss_mb (resident
// memory after start), peak_rss_mb (its high-water mark).

#include "CVantrelProcess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// A "VmRSS:" style line of /proc/<pid>/status in MiB, -1 when missing.
double statusMiB(qint64 iPid, const char* pszKey)
{
    QFile f(QStringLiteral("/proc/%1/status").arg(iPid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(pszKey))
            return line.mid(int(qstrlen(pszKey))).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

void BM_StartToFirstFrame(benchmark::State& state)
{
    double dRss = 0, dPeak = 0, dTotalMs = 0;
    int iRuns = 0;
    for (auto _ : state) {
        QTemporaryDir dir;
        CVantrelProcess prog;
        QElapsedTimer t;
        t.start();
        if (!prog.start(dir.filePath("run"), dir.filePath("runtime")) || !prog.waitForFirstFrame()) {
            state.SkipWithError("Vantrel did not show its window");
            return;
        }
        const double dMs = t.nsecsElapsed() / 1e6;
        state.SetIterationTime(dMs / 1e3);
        dTotalMs += dMs;
        dRss += statusMiB(prog.pid(), "VmRSS:");
        dPeak += statusMiB(prog.pid(), "VmHWM:");
        ++iRuns;
        if (prog.terminateAndWait() != 0) {
            state.SkipWithError("Vantrel did not close with exit code 0");
            return;
        }
    }
    if (iRuns > 0) {
        state.counters["first_frame_ms"] = dTotalMs / iRuns;
        state.counters["rss_mb"] = dRss / iRuns;
        state.counters["peak_rss_mb"] = dPeak / iRuns;
    }
}
BENCHMARK(BM_StartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("VT_BINARY_DIR"))
        qputenv("VT_BINARY_DIR", VT_BINARY_DIR_DEFAULT);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
