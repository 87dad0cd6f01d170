#pragma once
// Enumerations shared by the program's windows through the core.

#include "CTvPmData.h" // M_NO_VALUE, M_NO_VALUE_LIMIT

#include <QtGlobal>

// Interface language, carried by the language-change signal.
enum M_E_LANGUAGE : qint32
{
    LANGUAGE_CN = 0,
    LANGUAGE_EN = 1
};

// Layout the program runs in; start-up always sets the desktop layout.
enum ERunMode : qint32
{
    ERM_DESKTOP = 0,
    ERM_PANEL = 1
};

// Trace availability from the acquisition worker to the trace windows.
enum ETraceAvail : qint32
{
    ETA_INVALID = -1,
    ETA_FAILED = 0,
    ETA_VALID = 1
};

// Kinds of measurement window.
enum EPmViewType : qint32
{
    EPVT_POWER = 0,
    EPVT_TRACE = 1,
    EPVT_CCDF = 2,
    EPVT_HISTORY = 3
};

// Entries of CGlobal::m_listPtrs, in the order the main window appends them.
enum EGlobalPtrIdx : qint32
{
    EGPI_VIEWS = 0,           // address of the table of four view pointers
    EGPI_DEBUG_WND = 1,       // address of the debug pages window pointer
    EGPI_MULTI_PULSE_WND = 2, // address of the multi-pulse window pointer
    EGPI_MULTI_PM_WND = 3     // address of the multi-instrument window pointer
};
