#pragma once
// Axis kinds of the graphs (CTvPmPlot::m_iXAxisKind, CTvPmPlot::m_iYAxisKind).

enum EPlotAxisKind : int
{
    EPAK_TIME = 0,    // trace x: 10 divisions, time texts
    EPAK_DB = 1,      // CCDF x: 10 divisions in dB, every other one labelled (each on a wide plot)
    EPAK_CLOCK = 2,   // history x: clock ticker
    EPAK_LINEAR = 3,  // trace y in dBm, history y: 10 divisions, two decimals or as many as tell them apart
    EPAK_WATT = 4,    // trace and history y in watts: prefix letters
    EPAK_PROB_LOG = 5 // CCDF y: logarithmic, 0.0001 % to 100 %
};
