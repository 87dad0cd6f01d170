// Redraws of the graph windows as the display step does them (new data in the
// core's store, readData, the paint that follows), under the offscreen
// platform, with four windows open as the program allows: two pulse traces
// (501 points), a CCDF curve and a power history showing 5000 samples.
// The display step runs every 100 ms and must leave most of its 50 ms tick
// free; the goals are at least 200 trace redraws and 100 history redraws per
// second (items_per_second; "goal_met" is 1 when reached).

#include "CTvPmPlotCCDF.h"
#include "CTvPmPlotPower.h"
#include "CTvPmPlotTrace.h"
#include "CoreHandTable.h"
#include "ProcMemory.h"
#include "TempWorkDir.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <qcustomplot.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kHost = 0;
constexpr double kTraceGoal = 200.0;
constexpr double kHistoryGoal = 100.0;

// A core with one four-channel instrument and its windows, shown at a size a
// quarter of a desktop screen gives each of four tiled windows; the history
// holds iSamples samples.
struct SDisplayBench
{
    explicit SDisplayBench(int iSamples = 5000)
    {
        addHandHost(*pCore, kHost, 4, true, 0, "R314Q-BENCH",
                    {{0, 2, "R312QN-A", true}, {1, 2, "R312QN-B", true}, {2, 6, "R316A-C", true}});
        pCore->setSettsValue(ESI_TRAC_X_SCALE, 1e-5, kHost, 0, 0);
        pCore->setSettsValue(ESI_REF_STATE, 1, kHost, 0, 0);
        pCore->setSettsValue(ESI_CCDF_X_LENGTH, 20.0, kHost, 2, 0);
        trace1 = show(new CTvPmPlotTrace(pCore.get()));
        trace1->assignChan(0, 0);
        trace2 = show(new CTvPmPlotTrace(pCore.get()));
        trace2->assignChan(1, 0);
        ccdf = show(new CTvPmPlotCCDF(pCore.get()));
        ccdf->assignChan(2, 0);
        history = show(new CTvPmPlotPower(pCore.get()));
        history->assignHost(kHost, 0, 0);
        history->m_pAct5kPoints->trigger();
        fillHistory(iSamples);
        newTraces(0);
        QCoreApplication::processEvents();
    }

    template <class T> std::unique_ptr<T> show(T* p)
    {
        p->resize(960, 540);
        p->show();
        return std::unique_ptr<T>(p);
    }

    // What one acquisition pass leaves in the store.
    void newTraces(int n)
    {
        for (int iChan : {0, 1}) {
            CTvPmChanData* pData = pCore->chanDataRecord(kHost, iChan);
            double* p = pData->growArray(CTvPmChanData::EA_TRACE, 501);
            for (int i = 0; i < 501; ++i)
                p[i] = (i > 100 && i < 300 ? -5.0 : -55.0) + 0.2 * std::sin(0.37 * (i + n + iChan));
        }
        double* pCcdf = pCore->chanDataRecord(kHost, 2)->growArray(CTvPmChanData::EA_CCDF, 501);
        for (int i = 0; i < 501; ++i)
            pCcdf[i] = 100.0 * std::exp(-std::pow(i / (100.0 + (n % 7)), 2.0));
    }

    static double historySample(int n) { return -8.0 + 0.5 * std::sin(n / 30.0); }

    void stepHistory(int n)
    {
        pCore->storePowerValue(kHost, 0, 0, historySample(n));
        history->readData();
    }

    // The history as iSamples display steps leave it, without the redraw of
    // every step (which would make the setup outlast the timed part): the
    // samples but the last are appended one by one, 0.1 s apart, to the
    // store a step appends to (so that it grows as in the program), and one
    // real step then adds the last one, scales, scrolls and fills the graph
    // with the samples around the window.
    void fillHistory(int iSamples)
    {
        QVector<double>& vecX = history->m_vecX;
        QVector<double>& vecY = history->m_vecY;
        for (int n = 0; n + 1 < iSamples; ++n) {
            vecX.append(n * 0.1);
            vecY.append(historySample(n));
        }
        stepHistory(iSamples - 1);
    }

    TempWorkDir dir; // the core writes its running log into the working folder
    std::unique_ptr<CTvPmCore> pCore = std::make_unique<CTvPmCore>(nullptr);
    std::unique_ptr<CTvPmPlotTrace> trace1;
    std::unique_ptr<CTvPmPlotTrace> trace2;
    std::unique_ptr<CTvPmPlotCCDF> ccdf;
    std::unique_ptr<CTvPmPlotPower> history;
};

// Runs fnStep once per iteration, with the paint it causes; wall seconds.
template <class TStep> double timedSteps(benchmark::State& state, TStep fnStep)
{
    QElapsedTimer t;
    t.start();
    for (auto _ : state) {
        fnStep();
        QCoreApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations());
    return t.nsecsElapsed() / 1e9;
}

void reportGoal(benchmark::State& state, double dGoal, double dSeconds)
{
    const double dRate = dSeconds > 0 ? state.iterations() / dSeconds : 0.0;
    state.counters["goal"] = dGoal;
    state.counters["goal_met"] = dRate >= dGoal ? 1.0 : 0.0;
}

// A bare QCustomPlot of the trace plot's size with the same 501 points,
// redrawn as the trace window is: new data, replot, the paint that follows.
// Styled, it is the trace window without its texts and items: black
// background, white axes on four sides, the dotted grid, the yellow polyline,
// one buffer for all layers.
struct SBarePlot
{
    SBarePlot(const QSize& size, bool bStyled) : vecX(501), vecY(501)
    {
        plot.resize(size);
        plot.show();
        // The styled plot measures no hidden legend item either.
        plot.setAutoAddPlottableToLegend(!bStyled);
        pGraph = plot.addGraph();
        if (bStyled)
            style();
        for (int i = 0; i < 501; ++i)
            vecX[i] = i * 2e-9;
        plot.xAxis->setRange(0, 1e-6);
        plot.yAxis->setRange(-80, 20);
        QCoreApplication::processEvents();
    }
    void style()
    {
        plot.setBackground(QBrush(Qt::black));
        plot.setPlottingHint(QCP::phFastPolylines, true);
        pGraph->setPen(QPen(Qt::yellow));
        pGraph->setAntialiased(false);
        const QPen oWhite(Qt::white);
        for (QCPAxis* pAxis : plot.axisRect()->axes()) {
            pAxis->setVisible(true);
            pAxis->setBasePen(oWhite);
            pAxis->setTickPen(oWhite);
            pAxis->setSubTickPen(oWhite);
            pAxis->setTickLabelColor(Qt::white);
            pAxis->setTickLength(3, 0);
            pAxis->setSubTickLength(1, 0);
            pAxis->grid()->setPen(QPen(QBrush(QColor(50, 50, 50)), 1, Qt::DotLine, Qt::SquareCap, Qt::BevelJoin));
            pAxis->grid()->setZeroLinePen(Qt::NoPen);
        }
        plot.xAxis2->setTickLabels(false);
        plot.yAxis2->setTickLabels(false);
        plot.layer(QStringLiteral("overlay"))->setMode(QCPLayer::lmLogical);
    }
    void step(int n)
    {
        for (int i = 0; i < 501; ++i)
            vecY[i] = (i > 100 && i < 300 ? -5.0 : -55.0) + 0.2 * std::sin(0.37 * (i + n));
        pGraph->setData(vecX, vecY, true);
        plot.replot();
        QCoreApplication::processEvents();
    }

    QCustomPlot plot;
    QCPGraph* pGraph = nullptr;
    QVector<double> vecX;
    QVector<double> vecY;
};

// Time of a trace window's redraw over a bare plot's ("bare_ratio") and over
// a styled one's ("styled_ratio"): the medians of alternating rounds, so that
// load from elsewhere hits all alike.
void reportRatiosToBarePlots(benchmark::State& state, SDisplayBench& b)
{
    const QSize size = b.trace1->m_pCustomPlot->size();
    SBarePlot bare(size, false);
    SBarePlot styled(size, true);
    std::vector<double> vecBare;
    std::vector<double> vecStyled;
    int n = 0;
    QElapsedTimer t;
    auto timeRound = [&](auto fnStep) {
        t.restart();
        for (int i = 0; i < 100; ++i)
            fnStep();
        return double(std::max<qint64>(1, t.nsecsElapsed()));
    };
    for (int iRound = 0; iRound < 7; ++iRound) {
        const double dTrace = timeRound([&]() {
            b.newTraces(++n);
            b.trace1->readData();
            QCoreApplication::processEvents();
        });
        vecBare.push_back(dTrace / timeRound([&]() { bare.step(++n); }));
        vecStyled.push_back(dTrace / timeRound([&]() { styled.step(++n); }));
    }
    auto median = [](std::vector<double>& vec) {
        std::sort(vec.begin(), vec.end());
        return vec[vec.size() / 2];
    };
    state.counters["bare_ratio"] = median(vecBare);
    state.counters["styled_ratio"] = median(vecStyled);
}

// One trace window's redraw with a new trace, the others open; "bare_ratio":
// its time over a bare QCustomPlot's of the same size and points,
// "styled_ratio" over one that also has the window's pens and background (the
// rest is the window's texts and items: title, caption, tick texts, markers,
// lines, grips and lamp).
void BM_TraceRedraw(benchmark::State& state)
{
    SDisplayBench b;
    int n = 0;
    reportGoal(state, kTraceGoal, timedSteps(state, [&]() {
                   b.newTraces(++n);
                   b.trace1->readData();
               }));
    reportRatiosToBarePlots(state, b);
}
BENCHMARK(BM_TraceRedraw)->Unit(benchmark::kMillisecond)->UseRealTime();

// The history window appending one sample to a 5000-sample window (the whole
// history grows as it does in the program); Arg: samples stored before, 36000
// being an hour of measuring, 10 M over eleven days. The step must cost the
// same whatever is stored (the three lengths within 2x of each other): the
// value axis spans all samples from extremes kept as they are appended, not
// from a scan. "bytes_per_sample": the growth of the process's resident
// memory over the stored samples, window included (the window holds a time
// and a value, 16 bytes, per sample; at 10 M samples the figure is theirs
// alone, at 1 k it is mostly the windows').
void BM_HistoryRedraw(benchmark::State& state)
{
    const int iStored = int(state.range(0));
    const long iBefore = procStatusKiB("VmRSS");
    SDisplayBench b(iStored);
    const long iAfter = procStatusKiB("VmRSS");
    int n = iStored;
    reportGoal(state, kHistoryGoal, timedSteps(state, [&]() { b.stepHistory(++n); }));
    state.counters["bytes_per_sample"] = double(iAfter - iBefore) * 1024.0 / iStored;
}
BENCHMARK(BM_HistoryRedraw)
    ->Arg(1000)
    ->Arg(36000)
    ->Arg(100000)
    ->Arg(10000000)
    ->ArgName("stored")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A whole display step: the four windows refreshed one after the other.
void BM_DisplayStepFourWindows(benchmark::State& state)
{
    SDisplayBench b;
    int n = 5000;
    const double dSeconds = timedSteps(state, [&]() {
        b.newTraces(n);
        b.trace1->readData();
        b.trace2->readData();
        b.ccdf->readData();
        b.stepHistory(++n);
    });
    // Share of the 50 ms tick one display step takes.
    state.counters["tick_share"] = dSeconds / std::max<double>(1.0, state.iterations()) / 0.05;
}
BENCHMARK(BM_DisplayStepFourWindows)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
