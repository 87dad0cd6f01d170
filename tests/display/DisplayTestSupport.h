#pragma once
// Shared pieces of the display tests and the display benchmark: the settings
// container's answers about measurements as a table (the container lives in a
// layer above the displays), and filling the result store's parameter sets.

#include "CTvPmCore.h"
#include "CTvPmViewSetts.h"
#include "TvPmDrvTypes.h"

#include <QMap>
#include <QObject>
#include <QPair>
#include <QVector>

// Answers of the settings container per (host, measurement), with the two
// signals the views listen to. Unknown measurements answer as a fresh record.
class CMeasSettsTable : public QObject, public CTvPmViewSetts
{
    Q_OBJECT

public:
    struct SMeas
    {
        int iRel = 0;
        int iGain = 0;
        int iLimitOn = 0;
        int iLimitFail = 0; // what the instrument answers to its fail query
        int iKind = 0;      // 0 power, 1 ratio, 2 unitless, 3 percent
        int iMath = 0;
        int iF1Chan = 0, iF1Gate = 0, iF1Type = 0;
        int iF2Chan = 0, iF2Gate = 0, iF2Type = 0;
    };

    SMeas& meas(int iHost, int iMeas) { return m_mapMeas[qMakePair(iHost, iMeas)]; }

    M_INT32 getMeasFlag(M_INT32 iHost, M_INT32 iMeas, M_INT32 iKind) override;
    M_INT32 getMeasLimitFail(M_INT32 iHost, M_INT32 iMeas, M_INT32 iKind) override;
    M_INT32 getMeasValueKind(M_INT32 iHost, M_INT32 iMeas, M_INT32 iDirHost) override;
    M_INT32 getMeasFeedSetts(M_INT32 iHost, M_INT32 iMeas, M_INT32& iMath, M_INT32& iF1Chan, M_INT32& iF1Gate,
                             M_INT32& iF1Type, M_INT32& iF2Chan, M_INT32& iF2Gate, M_INT32& iF2Type) override;

    // Fail queries that went to the "instrument" (only while limits are on).
    int m_iFailQueries = 0;
    // The directional flag the last value-kind question carried.
    int m_iLastDirHost = -1;

signals:
    void signal_measSettsChanged(M_INT32 iHost, M_E_SETTS_ITEM_ID eSettsID);
    void signal_initiateImmediate(M_INT32 iChan);

private:
    QMap<QPair<int, int>, SMeas> m_mapMeas;
};

// Sets the user-rights flag for a test and restores it afterwards.
class CAuthorityGuard
{
public:
    explicit CAuthorityGuard(bool bOn) : m_bOld(g_bAuthority) { g_bAuthority = bOn; }
    ~CAuthorityGuard() { g_bAuthority = m_bOld; }
    CAuthorityGuard(const CAuthorityGuard&) = delete;
    CAuthorityGuard& operator=(const CAuthorityGuard&) = delete;

private:
    bool m_bOld;
};

// Replaces one parameter set of a channel in the result store (kind: an
// array kind of CTvPmChanData).
void storeParamSet(CTvPmCore& core, int iHost, int iChan, int eKind, const QVector<double>& values);
