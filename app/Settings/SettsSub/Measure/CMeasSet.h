#pragma once
// The measurement panel the settings container creates: the last class of the
// chain CMeasBase -> CMeasFeed -> CMeasLim -> CMeasSet. It fixes the panel's
// size, keeps the inputs averaged while a channel measures the average only
// (and brings the earlier types back afterwards), and lets the readouts and
// the compact measurement page read a measurement's settings from the store
// of any host without touching the panel's widgets.

#include "CMeasLim.h"

class CMeasSet : public CMeasLim
{
    Q_OBJECT

public:
    explicit CMeasSet(CTvPmUsbDrv* pDrv, QWidget* parent = nullptr);
    ~CMeasSet() override;

    // After the channel panel changed a channel's mode (item 0).
    void setFdTypeAfterChModeChanged(M_INT32 iChan);

    // Read accessors, addressed by host (not the panel's binding).
    M_INT32 getMeasLimitEnabled(M_INT32 iHost, M_INT32 iMeas, M_INT32 iKind);
    M_INT32 getMeasLimitFail(M_INT32 iHost, M_INT32 iMeas, M_INT32 iKind);
    M_INT32 getMeasValueKind(M_INT32 iHost, M_INT32 iMeas, M_INT32 iDirHost);
    M_INT32 getMeasFeedSetts(M_INT32 iHost, M_INT32 iMeas, M_INT32& iMath, M_INT32& iF1Chan, M_INT32& iF1GorD,
                             M_INT32& iF1Type, M_INT32& iF2Chan, M_INT32& iF2GorD, M_INT32& iF2Type);
    M_REAL64 getMeasRelValue(M_INT32 iHost, M_INT32 iMeas);

private:
    // An item of (iHost, iMeas); 0 for a host without settings.
    M_INT32 hostInt(ESettsItemID eItem, M_INT32 iHost, M_INT32 iMeas);
    bool hostHasSetts(M_INT32 iHost);
    // Sends input iFeed of measurement iMeas again with type iType.
    void resendFeedType(M_INT32 iMeas, M_INT32 iFeed, M_INT32 iType);

    // Feed types of measurements 0-3 remembered when average-only mode began.
    M_INT32 m_iFeed1TypeBeforeAvg[4];
    M_INT32 m_iFeed2TypeBeforeAvg[4];
};
