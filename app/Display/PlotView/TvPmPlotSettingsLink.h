#pragma once
// The connections between the graphs and the settings container, made by the
// main window, which knows both (the container's library stands above this
// one). TSettings is the container class; each function names every signal
// and operation a graph needs of it, so a missing or changed one fails to
// compile where the main window links them.
//
// Trace:   Signal_TracSettsChanged -> slot_setPlotAxis, Signal_MarkSettsChanged -> slot_setMarkPos,
//          Signal_RefSettsChanged -> slot_setRefPos, Signal_ChanModeChanged and
//          Signal_TrigMethChanged -> slot_setTraceState, signal_initiateImmediate ->
//          slot_waitingForTrigger; back: signal_mark1TimeFromPlot -> setMark1TimeFromPlot (and the
//          three twins), signal_viewScaleApplied -> applyViewScale.
// CCDF:    Signal_CCDFHMaxChanged -> slot_setCCDFHMax, Signal_ChanModeChanged and
//          Signal_TrigMethChanged -> slot_setCCDFState.
// History: signal_measSettsChanged -> slot_setPlotAxis, signal_initiateImmediate ->
//          slot_waitingForTrigger (live histories only).

#include "CTvPmPlotCCDF.h"
#include "CTvPmPlotPower.h"
#include "CTvPmPlotTrace.h"

#include <QObject>

template <class TSettings> void linkTraceToSettings(CTvPmPlotTrace* pPlot, TSettings* pSettings)
{
    QObject::connect(pSettings, &TSettings::Signal_TracSettsChanged, pPlot,
                     &CTvPmPlotTrace::slot_setPlotAxis);
    QObject::connect(pSettings, &TSettings::Signal_MarkSettsChanged, pPlot, &CTvPmPlotTrace::slot_setMarkPos);
    QObject::connect(pSettings, &TSettings::Signal_RefSettsChanged, pPlot, &CTvPmPlotTrace::slot_setRefPos);
    QObject::connect(pSettings, &TSettings::Signal_ChanModeChanged, pPlot,
                     &CTvPmPlotTrace::slot_setTraceState);
    QObject::connect(pSettings, &TSettings::Signal_TrigMethChanged, pPlot,
                     &CTvPmPlotTrace::slot_setTraceState);
    QObject::connect(pSettings, &TSettings::signal_initiateImmediate, pPlot,
                     &CTvPmPlotTrace::slot_waitingForTrigger);
    QObject::connect(pPlot, &CTvPmPlotTrace::signal_mark1TimeFromPlot, pSettings,
                     &TSettings::setMark1TimeFromPlot);
    QObject::connect(pPlot, &CTvPmPlotTrace::signal_mark2TimeFromPlot, pSettings,
                     &TSettings::setMark2TimeFromPlot);
    QObject::connect(pPlot, &CTvPmPlotTrace::signal_ref1AmpFromPlot, pSettings,
                     &TSettings::setRef1AmpFromPlot);
    QObject::connect(pPlot, &CTvPmPlotTrace::signal_ref2AmpFromPlot, pSettings,
                     &TSettings::setRef2AmpFromPlot);
    QObject::connect(pPlot, &CTvPmPlotTrace::signal_viewScaleApplied, pSettings, &TSettings::applyViewScale);
}

template <class TSettings> void linkCCDFToSettings(CTvPmPlotCCDF* pPlot, TSettings* pSettings)
{
    QObject::connect(pSettings, &TSettings::Signal_CCDFHMaxChanged, pPlot, &CTvPmPlotCCDF::slot_setCCDFHMax);
    QObject::connect(pSettings, &TSettings::Signal_ChanModeChanged, pPlot, &CTvPmPlotCCDF::slot_setCCDFState);
    QObject::connect(pSettings, &TSettings::Signal_TrigMethChanged, pPlot, &CTvPmPlotCCDF::slot_setCCDFState);
}

template <class TSettings> void linkHistoryToSettings(CTvPmPlotPower* pPlot, TSettings* pSettings)
{
    QObject::connect(pSettings, &TSettings::signal_measSettsChanged, pPlot,
                     &CTvPmPlotPower::slot_setPlotAxis);
    QObject::connect(pSettings, &TSettings::signal_initiateImmediate, pPlot,
                     &CTvPmPlotPower::slot_waitingForTrigger);
}
