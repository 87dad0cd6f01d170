/*
 * Holds both inputs of the four measurements at type 0 while a gated channel is in detector mode
 * 0, and for one sensor type brings the earlier types back when the mode leaves 0. Those types
 * wait in two member arrays, filled on the change to mode 0 and read on the change away from it,
 * so the calls depend on that order. The accessors have no part in this: they take a host and a
 * measurement index, check both, and mostly read the driver's store through hostInt, with a
 * neutral value or an error code for a bad argument.
 */
#include "CMeasSet.h"

#include "CGlobal.h"
#include "VtSettingsLog.h"

#include <QDebug>

CMeasSet::CMeasSet(CTvPmUsbDrv* pDrv, QWidget* parent) : CMeasLim(pDrv, parent)
{
    setRowCount(m_iRowCnt);
    // Zero means nothing to bring back, so leaving mode 0 before it was ever entered resends no
    // type.
    for (int m = 0; m < 4; ++m) {
        m_iFeed1TypeBeforeAvg[m] = 0;
        m_iFeed2TypeBeforeAvg[m] = 0;
    }
}

CMeasSet::~CMeasSet() = default;

M_INT32 CMeasSet::hostInt(ESettsItemID eItem, M_INT32 iHost, M_INT32 iMeas)
{
    // A missing driver reads as 0, which looks just like a stored 0; getMeasFeedSetts therefore
    // asks hostHasSetts before it reads.
    return m_pPmDrv ? m_pPmDrv->getSettsValue_INT(eItem, iHost, CTvPmSettsValue::HOST_FIRST_CHAN, iMeas) : 0;
}

bool CMeasSet::hostHasSetts(M_INT32 iHost)
{
    return m_pPmDrv && m_pPmDrv->getSubSetts(ESS_MEAS, iHost, CTvPmSettsValue::HOST_FIRST_CHAN) != nullptr;
}

// ---------------------------------------------------------------------------
// Channel mode

void CMeasSet::resendFeedType(M_INT32 iMeas, M_INT32 iFeed, M_INT32 iType)
{
    // The command carries channel, gate and type together, so the stored channel and gate go along
    // and the type is the new part. The driver is used unchecked here: the caller has already
    // returned when it is null.
    const bool b1 = iFeed == 1;
    m_pPmDrv->sendPACalcFeed(m_iHost, iMeas, iFeed,
                             measInt(b1 ? ESI_MEAS_FEED1_CHAN : ESI_MEAS_FEED2_CHAN, iMeas),
                             measInt(b1 ? ESI_MEAS_FEED1_GATE : ESI_MEAS_FEED2_GATE, iMeas), iType);
}

void CMeasSet::setFdTypeAfterChModeChanged(M_INT32 iChan)
{
    if (!m_pPmDrv || !isBoundChan(iChan) || !isGatedChanType(m_iChanType))
        return;
    // Only this sensor type keeps peak inputs it can measure again later.
    const bool bRemember = m_iChanType == EPCT_R314;
    // The branch goes by the stored mode, so the store must hold the new mode before this method
    // is called.
    if (getSettsValue_INT(ESI_CHAN_DET_MODE) == 0) {
        for (int m = 0; m < 4; ++m) {
            if (bRemember) {
                // Both types must be read before setMeasValue writes the zeros below, or there
                // would be nothing left to bring back.
                m_iFeed1TypeBeforeAvg[m] = measInt(ESI_MEAS_FEED1_TYPE, m);
                m_iFeed2TypeBeforeAvg[m] = measInt(ESI_MEAS_FEED2_TYPE, m);
                qCDebug(lcVtSettings).noquote() << QStringLiteral("这里应当记住仅平均之前的设置")
                                   << m_iFeed1TypeBeforeAvg[m];
                // An input already at type 0 needs no command: with feed 1 types 2, 0, 0, 1 only
                // measurements 0 and 3 are sent again.
                if (m_iFeed1TypeBeforeAvg[m] != 0)
                    resendFeedType(m, 1, 0);
                if (m_iFeed2TypeBeforeAvg[m] != 0)
                    resendFeedType(m, 2, 0);
            }
            // Average-only mode measures averages: every input says so.
            setMeasValue(ESI_MEAS_FEED1_TYPE, M_INT32(0), m);
            setMeasValue(ESI_MEAS_FEED2_TYPE, M_INT32(0), m);
        }
        updateFeedWidgets();
        return;
    }
    if (bRemember) {
        for (int m = 0; m < 4; ++m) {
            qCDebug(lcVtSettings).noquote() << QStringLiteral("这里应当返回仅平均之前原先的设置")
                               << m_iFeed1TypeBeforeAvg[m];
            // A remembered 0 was not changed on the way in, so there is nothing to undo for it.
            if (m_iFeed1TypeBeforeAvg[m] != 0)
                resendFeedType(m, 1, m_iFeed1TypeBeforeAvg[m]);
            if (m_iFeed2TypeBeforeAvg[m] != 0)
                resendFeedType(m, 2, m_iFeed2TypeBeforeAvg[m]);
        }
    }
    // The loop above sends the types without storing them itself, so getFeedMeas comes after the
    // commands and before the widgets are updated.
    getFeedMeas();
    updateFeedWidgets();
}

// ---------------------------------------------------------------------------
// Accessors

M_INT32 CMeasSet::getMeasLimitEnabled(M_INT32 iHost, M_INT32 iMeas, M_INT32 iKind)
{
    // Only kind 1 has a limit state here; kind 0, which getMeasLimitFail accepts, gives 0.
    if (iHost == -1 || iMeas < 0 || iMeas > 3 || iKind != 1)
        return 0;
    return hostInt(ESI_MEAS_LIMIT_STATE, iHost, iMeas);
}

M_INT32 CMeasSet::getMeasLimitFail(M_INT32 iHost, M_INT32 iMeas, M_INT32 iKind)
{
    if (iHost == -1 || iMeas < 0 || iMeas > 3 || (iKind != 0 && iKind != 1))
        return 0;
    return queryMeasLimitFail(iHost, iMeas);
}

M_INT32 CMeasSet::getMeasValueKind(M_INT32 iHost, M_INT32 iMeas, M_INT32 iDirHost)
{
    if (iHost == -1 || iMeas < 0 || iMeas > 3)
        return 0;
    // The kind is worked out from the gate and type of feed 1; feed 2 is not consulted.
    return CGlobal::measValueKind(
        iDirHost, hostInt(ESI_MEAS_REL_STATE, iHost, iMeas), hostInt(ESI_MEAS_MATH, iHost, iMeas),
        hostInt(ESI_MEAS_FEED1_GATE, iHost, iMeas), hostInt(ESI_MEAS_FEED1_TYPE, iHost, iMeas));
}

M_INT32 CMeasSet::getMeasFeedSetts(M_INT32 iHost, M_INT32 iMeas, M_INT32& iMath, M_INT32& iF1Chan,
                                   M_INT32& iF1GorD, M_INT32& iF1Type, M_INT32& iF2Chan, M_INT32& iF2GorD,
                                   M_INT32& iF2Type)
{
    // A host without settings (gone since the last search) has nothing to
    // give either: its outputs stay as they were.
    if (iHost == -1 || !hostHasSetts(iHost))
        return M_ERROR_INVALID_HOST;
    // The host is checked before the index, so when both are bad the host error is returned. No
    // output has been written yet at either return.
    if (iMeas < 0 || iMeas > 3)
        return M_ERROR_INDEX_RANGE;
    iMath = hostInt(ESI_MEAS_MATH, iHost, iMeas);
    iF1Chan = hostInt(ESI_MEAS_FEED1_CHAN, iHost, iMeas);
    iF1GorD = hostInt(ESI_MEAS_FEED1_GATE, iHost, iMeas);
    iF1Type = hostInt(ESI_MEAS_FEED1_TYPE, iHost, iMeas);
    iF2Chan = hostInt(ESI_MEAS_FEED2_CHAN, iHost, iMeas);
    iF2GorD = hostInt(ESI_MEAS_FEED2_GATE, iHost, iMeas);
    iF2Type = hostInt(ESI_MEAS_FEED2_TYPE, iHost, iMeas);
    return 0;
}

M_REAL64 CMeasSet::getMeasRelValue(M_INT32 iHost, M_INT32 iMeas)
{
    // The index is checked first: measurement 7 of host -1 gives 0.0, not the error number.
    if (iMeas < 0 || iMeas > 3)
        return 0.0;
    // The status, as a number: callers tell it from a reference by its size.
    if (iHost == -1)
        return static_cast<M_REAL64>(M_ERROR_INVALID_HOST);
    return m_pPmDrv ? m_pPmDrv->getSettsValue_REAL(ESI_MEAS_REL_VALUE, iHost,
                                                   CTvPmSettsValue::HOST_FIRST_CHAN, iMeas)
                    : 0.0;
}
