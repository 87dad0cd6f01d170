#pragma once
// What the measurement views ask of the settings container and tell it. The
// container lives in a layer above the displays, so the views reach it only
// through this interface. A view's constructor takes the container itself (a
// QObject class that implements this interface and has the change signals the
// view follows, CSettings in the program) and connects the signals, so one
// constructor call joins a view and the container.

#include "TvPmTypes.h"

#include <QObject>

#include <type_traits>

class CTvPmViewSetts
{
public:
    // --- Measurements of an instrument (readout, power history) -----------------
    // Kind 0: the stored relative-measurement state; kind 1: the stored gain
    // state; kind 2: limit checking on; any other kind 0.
    virtual M_INT32 getMeasFlag(M_INT32 iHost, M_INT32 iMeas, M_INT32 iKind) = 0;
    // 1 when limit checking of the measurement is on and the instrument reports
    // the limit as failed (asks the instrument); 0 otherwise.
    virtual M_INT32 getMeasLimitFail(M_INT32 iHost, M_INT32 iMeas, M_INT32 iKind) = 0;
    // Value class of the measurement: 0 power, 1 ratio, 2 unitless, 3 percent.
    virtual M_INT32 getMeasValueKind(M_INT32 iHost, M_INT32 iMeas, M_INT32 iDirHost) = 0;
    // Math, then channel position, gate (or direction) and type of both inputs;
    // a non-zero status leaves the outputs untouched.
    virtual M_INT32 getMeasFeedSetts(M_INT32 iHost, M_INT32 iMeas, M_INT32& iMath, M_INT32& iF1Chan,
                                     M_INT32& iF1Gate, M_INT32& iF1Type, M_INT32& iF2Chan, M_INT32& iF2Gate,
                                     M_INT32& iF2Type) = 0;

    // --- The pulse trace ------------------------------------------------------------
    // A marker or reference line the user dragged (or a window change pulled
    // in): stored and shown by the marker or reference panel, not sent.
    virtual void setMark1TimeFromPlot(M_INT32 iChan, M_REAL64 dTime) = 0;
    virtual void setMark2TimeFromPlot(M_INT32 iChan, M_REAL64 dTime) = 0;
    virtual void setRef1AmpFromPlot(M_INT32 iChan, M_REAL64 dLevel) = 0;
    virtual void setRef2AmpFromPlot(M_INT32 iChan, M_REAL64 dLevel) = 0;
    // An automatic setup stored new scales, marker times and reference
    // levels: the panels show them and the vertical scale is sent.
    virtual void applyViewScale(M_INT32 iChan) = 0;

protected:
    // The views never own the container: nothing deletes it through here.
    ~CTvPmViewSetts() = default;
};

// The views' constructors that take a container accept QObject classes that
// implement the interface only, so that a text (the power history's file
// path) never reads as a container.
template <class TSettings>
using TvPmIfSettsContainer = std::enable_if_t<
    std::is_base_of<QObject, TSettings>::value && std::is_base_of<CTvPmViewSetts, TSettings>::value, int>;
