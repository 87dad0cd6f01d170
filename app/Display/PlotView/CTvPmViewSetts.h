#pragma once
// What a measurement view asks of the settings container about the measurements
// of an instrument. The container lives in a layer above the displays, so the
// views see it only through this interface, which the container implements.
//
// A container class that also carries the signals
//   signal_measSettsChanged(M_INT32 iHost, M_E_SETTS_ITEM_ID eSettsID)
//   signal_initiateImmediate(M_INT32 iChan)
// is connected to a view by the view's templated constructor.

#include "TvPmTypes.h"

class CTvPmViewSetts
{
public:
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

protected:
    ~CTvPmViewSetts() = default;
};
