/*
 * Answers measurement questions from an in-memory table keyed by (host, measurement), records what
 * a plot writes back, and fills channel arrays of the core. A test prepares entries through
 * meas(), and the getters look them up with value(), so an unknown key yields a default record and
 * adds nothing to the map. Marker and reference write-backs pass through fromPlot, which logs the
 * call first and then stores the value when a core was given.
 */
#include "DisplayTestSupport.h"

#include "TvPmStatus.h"

#include <algorithm>

M_INT32 CFakeSettings::getMeasFlag(M_INT32 iHost, M_INT32 iMeas, M_INT32 iKind)
{
    const SMeas m = m_mapMeas.value(qMakePair(iHost, iMeas));
    switch (iKind) {
    case 0:
        return m.iRel;
    case 1:
        return m.iGain;
    case 2:
        return m.iLimitOn;
    default:
        return 0;
    }
}

M_INT32 CFakeSettings::getMeasLimitFail(M_INT32 iHost, M_INT32 iMeas, M_INT32 iKind)
{
    const SMeas m = m_mapMeas.value(qMakePair(iHost, iMeas));
    if ((iKind != 0 && iKind != 1) || !m.iLimitOn)
        return 0;
    // Counted past the guard, so a test can see that no query goes out while limits are off or for
    // a kind other than 0 and 1.
    ++m_iFailQueries;
    return m.iLimitFail;
}

M_INT32 CFakeSettings::getMeasValueKind(M_INT32 iHost, M_INT32 iMeas, M_INT32 iDirHost)
{
    m_iLastDirHost = iDirHost;
    return m_mapMeas.value(qMakePair(iHost, iMeas)).iKind;
}

M_INT32 CFakeSettings::getMeasFeedSetts(M_INT32 iHost, M_INT32 iMeas, M_INT32& iMath, M_INT32& iF1Chan,
                                        M_INT32& iF1Gate, M_INT32& iF1Type, M_INT32& iF2Chan,
                                        M_INT32& iF2Gate, M_INT32& iF2Type)
{
    // On either error the seven output arguments keep the caller's values.
    if (iHost == -1)
        return M_ERROR_INVALID_HOST;
    if (iMeas < 0 || iMeas > 3)
        return M_ERROR_INDEX_RANGE;
    const SMeas m = m_mapMeas.value(qMakePair(iHost, iMeas));
    iMath = m.iMath;
    iF1Chan = m.iF1Chan;
    iF1Gate = m.iF1Gate;
    iF1Type = m.iF1Type;
    iF2Chan = m.iF2Chan;
    iF2Gate = m.iF2Gate;
    iF2Type = m.iF2Type;
    return 0;
}

void CFakeSettings::fromPlot(const char* pszOp, ESettsItemID eItem, M_INT32 iChan, M_REAL64 dValue)
{
    m_vecCalls.append({QLatin1String(pszOp), iChan, dValue});
    if (m_pCore)
        m_pCore->setSettsValue(eItem, dValue, m_pCore->chan2host(iChan), iChan, 0);
}

QVector<CFakeSettings::SCall> CFakeSettings::calls(const QString& strOp) const
{
    QVector<SCall> vec;
    for (const SCall& c : m_vecCalls)
        if (c.strOp == strOp)
            vec << c;
    return vec;
}

bool storeChanArray(CTvPmCore& core, int iHost, int iChan, int eKind, const QVector<double>& values)
{
    CTvPmChanData* pRec = core.chanDataRecord(iHost, iChan);
    if (!pRec)
        return false;
    double* p = pRec->growArray(eKind, values.size());
    std::copy(values.begin(), values.end(), p);
    return true;
}
