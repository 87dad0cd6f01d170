#pragma once
// Shared pieces of the display tests and the display benchmark: a stand-in
// for the settings container, and filling the result store's parameter sets.

#include "CTvPmCore.h"
#include "CTvPmViewSetts.h"
#include "TvPmDrvTypes.h"

#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>
#include <QVector>

// Stands in for the settings container (which lives in a layer above the
// displays) as a views' constructor takes it: the views' interface with the
// answers about measurements per (host, measurement), the trace's write-backs
// (recorded, and stored in the core as the container's panels store them) and
// the change signals the views follow, under the container's names. Unknown
// measurements answer as a fresh record.
class CFakeSettings : public QObject, public CTvPmViewSetts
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
    // One write-back of the trace: "mark1", "mark2", "ref1", "ref2" with the
    // value, or "scale" (applyViewScale).
    struct SCall
    {
        QString strOp;
        int iChan;
        double dValue;
    };

    // With a core, dragged markers and reference lines are stored in it.
    explicit CFakeSettings(CTvPmCore* pCore = nullptr) : m_pCore(pCore) {}

    SMeas& meas(int iHost, int iMeas) { return m_mapMeas[qMakePair(iHost, iMeas)]; }

    M_INT32 getMeasFlag(M_INT32 iHost, M_INT32 iMeas, M_INT32 iKind) override;
    M_INT32 getMeasLimitFail(M_INT32 iHost, M_INT32 iMeas, M_INT32 iKind) override;
    M_INT32 getMeasValueKind(M_INT32 iHost, M_INT32 iMeas, M_INT32 iDirHost) override;
    M_INT32 getMeasFeedSetts(M_INT32 iHost, M_INT32 iMeas, M_INT32& iMath, M_INT32& iF1Chan, M_INT32& iF1Gate,
                             M_INT32& iF1Type, M_INT32& iF2Chan, M_INT32& iF2Gate, M_INT32& iF2Type) override;

    void setMark1TimeFromPlot(M_INT32 iChan, M_REAL64 dTime) override
    {
        fromPlot("mark1", ESI_MARK_TIME1, iChan, dTime);
    }
    void setMark2TimeFromPlot(M_INT32 iChan, M_REAL64 dTime) override
    {
        fromPlot("mark2", ESI_MARK_TIME2, iChan, dTime);
    }
    void setRef1AmpFromPlot(M_INT32 iChan, M_REAL64 dLevel) override
    {
        fromPlot("ref1", ESI_REF_LINE1, iChan, dLevel);
    }
    void setRef2AmpFromPlot(M_INT32 iChan, M_REAL64 dLevel) override
    {
        fromPlot("ref2", ESI_REF_LINE2, iChan, dLevel);
    }
    void applyViewScale(M_INT32 iChan) override { m_vecCalls.append({QStringLiteral("scale"), iChan, 0.0}); }

    // The write-backs of one kind, in order.
    QVector<SCall> calls(const QString& strOp) const;

    // Fail queries that went to the "instrument" (only while limits are on).
    int m_iFailQueries = 0;
    // The directional flag the last value-kind question carried.
    int m_iLastDirHost = -1;
    QVector<SCall> m_vecCalls;

signals:
    void signal_measSettsChanged(M_INT32 iHost, M_E_SETTS_ITEM_ID eSettsID);
    void signal_initiateImmediate(M_INT32 iChan);
    void Signal_TracSettsChanged(M_INT32 iChan, M_E_SETTS_ITEM_ID eSettsID);
    void Signal_MarkSettsChanged(M_INT32 iChan, M_E_SETTS_ITEM_ID eSettsID);
    void Signal_RefSettsChanged(M_INT32 iChan, M_E_SETTS_ITEM_ID eSettsID);
    void Signal_ChanModeChanged(M_INT32 iChan);
    void Signal_TrigMethChanged(M_INT32 iChan);
    void Signal_CCDFHMaxChanged(M_INT32 iChan);

private:
    void fromPlot(const char* pszOp, ESettsItemID eItem, M_INT32 iChan, M_REAL64 dValue);

    CTvPmCore* m_pCore;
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

// Replaces one array of a channel in the result store as an acquisition
// would (kind: an array kind of CTvPmChanData: trace, CCDF curve or a
// parameter set); false when the store holds no record of the channel.
bool storeChanArray(CTvPmCore& core, int iHost, int iChan, int eKind, const QVector<double>& values);
