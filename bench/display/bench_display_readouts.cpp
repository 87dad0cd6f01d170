// The display part of the measurement cycle for four instruments: each step
// re-reads four numeric readouts (one per simulated instrument, fresh
// readings every step, limit checking on) and refreshes the parameter table
// of a pulse channel with every parameter set new. The program runs a display
// step on every second tick of its 50 ms timer, and the step must leave most
// of a tick to the rest of the program.
//
// Counters: steps/s (items_per_second), cycle_share = wall time of a step /
// 50 ms, ms_per_step. Arg "paint" 1 also paints the windows (offscreen), as the
// event loop does after the step. The goal: a step well under one tick
// ("goal_met" is 1 when it takes less than a fifth of it).

#include "CTvPmParams.h"
#include "CTvPmPowerView.h"
#include "DisplayTestSupport.h"
#include "TempWorkDir.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr double kCycleMs = 50.0;
// "Well under one tick": a fifth of it.
constexpr double kGoalShare = 0.2;
constexpr int kHosts = 4;
constexpr int kPulseHost = 1; // its channel 1 traces pulses
constexpr int kPulseChan = 1;

class CDisplayStep
{
public:
    CDisplayStep()
    {
        m_pCore.reset(new CTvPmCore(nullptr));
        m_pCore->setSimulate(true);
        m_pCore->findAllInstr(nullptr);
        for (int h = 0; h < kHosts; ++h) {
            m_pCore->setPmConnState(h, true);
            CFakeSettings::SMeas& m = m_oSetts.meas(h, 0);
            m.iLimitOn = 1;
            m.iRel = h % 2;
        }
        m_pCore->setSettsValue(ESI_CHAN_DET_MODE, 1, kPulseHost, kPulseChan, 0);
        m_pCore->setSettsValue(ESI_TRIG_METHOD, 1, kPulseHost, kPulseChan, 0);
        for (int h = 0; h < kHosts; ++h) {
            m_vecViews.emplace_back(new CTvPmPowerView(m_pCore.get(), &m_oSetts, nullptr));
            m_vecViews.back()->resize(480, 320);
            m_vecViews.back()->assignHost(h, h, 0);
        }
        m_pParams.reset(new CTvPmParams(m_pCore.get(), nullptr));
        m_pParams->resize(300, 600);
        m_pParams->showForChanType(m_pCore->getChanType(kPulseChan), 0);
        m_pParams->setPagesEnabled(true, true);
    }

    bool valid() const { return m_pCore->m_mapPmInfo.size() == kHosts; }

    void show()
    {
        for (auto& v : m_vecViews)
            v->show();
        m_pParams->show();
        QCoreApplication::processEvents();
    }

    // New results as the acquisition worker would leave them, then the step.
    void step(int iStep, bool bPaint)
    {
        const double d = (iStep % 997) * 0.013;
        for (int h = 0; h < kHosts; ++h) {
            m_pCore->storePowerValue(h, 0, 0, -20.0 + d + h);
            m_oSetts.meas(h, 0).iLimitFail = iStep % 2;
        }
        CTvPmChanData* pRec = m_pCore->chanDataRecord(kPulseHost, kPulseChan);
        fill(pRec, CTvPmChanData::EA_PARAM_POWER, {1.0 + d, -6.0 + d, 4.0, 0.8, -38.0, -42.5, 2.5});
        fill(pRec, CTvPmChanData::EA_PARAM_TIME,
             {20e3, 50e-6, 10e-6 + d * 1e-7, 40e-6, 20.0, 120e-9, 180e-9, 5e-6});
        fill(pRec, CTvPmChanData::EA_PARAM_GATE, QVector<double>(16, -7.0 - d));
        fill(pRec, CTvPmChanData::EA_PARAM_MARK, {-1.0 - d, -2.0, -6.0, 1.5, -42.0, 0, 0, 0, 0, 0});

        const int iTick = 1 + 2 * (iStep % 5);
        for (auto& v : m_vecViews) {
            v->readData();
            v->m_iTickCount = iTick;
        }
        m_pParams->refreshForChan(kPulseChan);
        if (bPaint)
            QCoreApplication::processEvents();
    }

private:
    static void fill(CTvPmChanData* pRec, int eKind, const QVector<double>& values)
    {
        double* p = pRec->growArray(eKind, values.size());
        std::copy(values.begin(), values.end(), p);
    }

    TempWorkDir m_oDir; // the core and its log live in a folder of their own
    std::unique_ptr<CTvPmCore> m_pCore;
    CFakeSettings m_oSetts;
    std::vector<std::unique_ptr<CTvPmPowerView>> m_vecViews;
    std::unique_ptr<CTvPmParams> m_pParams;
};

void BM_DisplayStep(benchmark::State& state)
{
    CDisplayStep s;
    if (!s.valid()) {
        state.SkipWithError("simulated instruments missing");
        return;
    }
    const bool bPaint = state.range(0) != 0;
    if (bPaint)
        s.show();
    QElapsedTimer timer;
    qint64 iWallNs = 0;
    int iStep = 0;
    for (auto _ : state) {
        timer.start();
        s.step(iStep++, bPaint);
        iWallNs += timer.nsecsElapsed();
    }
    const double dMs = iWallNs / 1e6 / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations());
    state.counters["cycle_share"] = dMs / kCycleMs;
    state.counters["ms_per_step"] = dMs;
    state.counters["goal_met"] = dMs / kCycleMs < kGoalShare ? 1.0 : 0.0;
}
BENCHMARK(BM_DisplayStep)->Arg(0)->ArgName("paint")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DisplayStep)->Arg(1)->ArgName("paint")->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
