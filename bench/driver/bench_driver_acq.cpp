// Acquisition speed of the driver against pmsim's default scenario on
// loopback: one acquisition pass (a readout per measurement of every
// instrument and a trace per trace-capable channel), single readouts and
// traces beside the raw VISA query floor (the same query written and read
// directly on a libvisa32 session), and the time to decode and store a
// 501-point trace with its marker results, without I/O.

#include "CDriverFixture.h"
#include "CVisaTestSession.h"
#include "TvIeeeBlock.h"

#include <QCoreApplication>
#include <QVector>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

struct SBenchWorld
{
    CDriverFixture oFix;
    CTvPmUsbDrv* pDrv = nullptr;
    std::unique_ptr<CVisaTestSession> pRaw; // a second session to the first instrument, for the floor
    bool bReady = false;
};

SBenchWorld* g_pWorld = nullptr;

bool setUpWorld(SBenchWorld& w)
{
    if (!w.oFix.start()) {
        std::fprintf(stderr, "pmsim: %s\n", qPrintable(w.oFix.simFixture().errorString()));
        return false;
    }
    w.pDrv = w.oFix.connect();
    if (w.pDrv == nullptr)
        return false;
    const QString first = w.oFix.simFixture().instr(w.oFix.sim().instrumentNames().value(0));
    w.pRaw = std::make_unique<CVisaTestSession>(first.toLatin1());
    if (!w.pRaw->isOpen())
        return false;
    w.bReady = true;
    return true;
}

// One raw query on a session: write the command with its line feed, read the reply.
bool rawQuery(ViSession vi, const char* pCmd, std::vector<char>& reply)
{
    ViUInt32 uiCount = 0;
    if (viWrite(vi, reinterpret_cast<ViConstBuf>(pCmd), static_cast<ViUInt32>(std::strlen(pCmd)), &uiCount) <
        VI_SUCCESS)
        return false;
    return viRead(vi, reinterpret_cast<ViBuf>(reply.data()), static_cast<ViUInt32>(reply.size()), &uiCount) >=
           VI_SUCCESS;
}

// The big-endian block of a 501-point trace, as an instrument sends it.
QByteArray traceBlock()
{
    QVector<double> values;
    for (int i = 0; i < 501; ++i)
        values << (i < 100 || i > 300 ? -55.0 + 0.01 * i : -5.0 - 0.002 * i);
    return TvIeeeBlock::floats(values, true);
}

void BM_AcquisitionPass(benchmark::State& state)
{
    if (!g_pWorld || !g_pWorld->bReady) {
        state.SkipWithError("pmsim not running");
        return;
    }
    CTvPmUsbDrv& drv = *g_pWorld->pDrv;
    const QList<int> hosts = drv.m_mapPmInfo.keys();
    QList<QPair<int, int>> traceChans;
    for (int iHost : hosts)
        for (int iChan : drv.getChanList(iHost))
            if (CTvPmUsbDrv::isTraceChanType(drv.getChanType(iChan)))
                traceChans << qMakePair(iHost, iChan);
    int64_t iFailures = 0;
    for (auto _ : state) {
        for (int iHost : hosts)
            for (int iMeas = 0; iMeas < 4; ++iMeas)
                iFailures += drv.acquireFetchData(iHost, iMeas) < 0;
        for (const auto& hc : traceChans)
            iFailures += drv.acquireTraceData(hc.first, hc.second) < 0;
    }
    state.counters["readouts_per_pass"] = 4.0 * hosts.size();
    state.counters["traces_per_pass"] = traceChans.size();
    state.counters["failures"] = static_cast<double>(iFailures);
}

void BM_Readout(benchmark::State& state)
{
    if (!g_pWorld || !g_pWorld->bReady) {
        state.SkipWithError("pmsim not running");
        return;
    }
    CTvPmUsbDrv& drv = *g_pWorld->pDrv;
    for (auto _ : state)
        benchmark::DoNotOptimize(drv.acquireFetchData(0, 0));
}

void BM_RawQueryFloor_Readout(benchmark::State& state)
{
    if (!g_pWorld || !g_pWorld->bReady) {
        state.SkipWithError("pmsim not running");
        return;
    }
    std::vector<char> reply(512);
    for (auto _ : state)
        benchmark::DoNotOptimize(rawQuery(g_pWorld->pRaw->vi(), "FETC1?\n", reply));
}

void BM_Trace(benchmark::State& state)
{
    if (!g_pWorld || !g_pWorld->bReady) {
        state.SkipWithError("pmsim not running");
        return;
    }
    CTvPmUsbDrv& drv = *g_pWorld->pDrv;
    const int iChan = drv.getChanList(0).value(0, -1);
    for (auto _ : state)
        benchmark::DoNotOptimize(drv.acquireTraceData(0, iChan));
}

void BM_RawQueryFloor_Trace(benchmark::State& state)
{
    if (!g_pWorld || !g_pWorld->bReady) {
        state.SkipWithError("pmsim not running");
        return;
    }
    std::vector<char> reply(2048);
    for (auto _ : state)
        benchmark::DoNotOptimize(rawQuery(g_pWorld->pRaw->vi(), "TRAC1?\n", reply));
}

// Decoding a 501-point block into the channel's stored trace and computing
// its marker results and validity, as a trace acquisition does after its read.
// Goal: at most 5 µs on an idle machine.
void BM_DecodeAndStoreTrace(benchmark::State& state)
{
    CTvPmUsbDrv drv;
    drv.setSimulate(true);
    drv.simulateFind(1);
    drv.setSettsValue(ESI_MARK_TIME1, 1e-4, 0, 0, 0);
    drv.setSettsValue(ESI_MARK_TIME2, 9e-4, 0, 0, 0);
    drv.acquireTraceData(0, 0); // makes the arrays once, as a steady cycle has them
    const QByteArray block = traceBlock();
    for (auto _ : state) {
        CTvPmChanData* pRec = drv.chanDataRecord(0, 0);
        double dProbe = 0.0;
        int iNeed = 0;
        CIeeeBlock::Block2FloatData(block.constData(), block.size(), &dProbe, iNeed, 1);
        double* pTrace = pRec->ensureArray(CTvPmChanData::EA_TRACE);
        int iCount = pRec->arraySize(CTvPmChanData::EA_TRACE);
        CIeeeBlock::Block2FloatData(block.constData(), block.size(), pTrace, iCount, 1);
        int iStatus = 0;
        drv.checkTraceIsValid(0, iStatus);
        drv.acquireParamMarkData(0, 0);
        benchmark::DoNotOptimize(pTrace[500]);
    }
    state.SetItemsProcessed(state.iterations() * 501);
}

} // namespace

BENCHMARK(BM_AcquisitionPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Readout)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawQueryFloor_Readout)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Trace)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawQueryFloor_Trace)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeAndStoreTrace)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The driver's per-command debug lines would drown the results.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& msg) {
        if (type != QtDebugMsg && type != QtInfoMsg)
            std::fprintf(stderr, "%s\n", qPrintable(msg));
    });
    benchmark::Initialize(&argc, argv);
    SBenchWorld world;
    if (setUpWorld(world))
        g_pWorld = &world;
    else
        std::fprintf(stderr, "pmsim could not be reached; only the decoding benchmark runs\n");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_pWorld = nullptr;
    return 0;
}
