// The benchmark of the measurement displays: the graph windows' redraws
// (bench_display_plots.cpp) and the display step of the numeric readouts and
// the parameter table (bench_display_readouts.cpp), in one program.
//
// Run a Release build: bench_display [--benchmark_filter=...]

#include "VtResources.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdio>

// Offscreen windows warn about what the platform lacks and the program writes
// its diagnostics: a benchmark's output keeps its table only.
static void quietMessages(QtMsgType eType, const QMessageLogContext&, const QString& strText)
{
    if (eType == QtCriticalMsg || eType == QtFatalMsg)
        std::fprintf(stderr, "%s\n", qPrintable(strText));
}

int main(int argc, char** argv)
{
    qInstallMessageHandler(quietMessages);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    vtInitResources();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
