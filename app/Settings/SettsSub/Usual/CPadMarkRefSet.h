#pragma once
// Marker and reference page of the touch layout: the times of the trace's two
// markers with their distance, the marker calculation the trace should show
// (announced only), and the levels of the two reference lines with their
// difference. Markers go to the marker panel, levels to the reference panel;
// both keep them in the program's store only, clamped into the trace window.

#include "CPadPage.h"

class CDigitalInput;
class CMarkSet;
class CRefSet;
class QComboBox;
class QGroupBox;
class QLabel;

class CPadMarkRefSet : public CPadPage
{
    Q_OBJECT

public:
    CPadMarkRefSet(CTvPmCore* pCore, CMarkSet* pMarkSet, CRefSet* pRefSet, QWidget* parent = nullptr);

    // The channel, its trace unit and window, and its stored markers and lines.
    void loadChanSetts(M_INT32 iChan, M_INT32 iChanType);
    // The same with the markers and lines of a record the caller read.
    void loadChanSettsCopy(M_INT32 iChan, M_INT32 iChanType, const SSensorSettings& sChan);
    void adaptToChanType(M_INT32 iChanType);
    void adaptToChanMode(M_INT32 iChanMode, M_INT32 iTrigMeth);
    void retranslateUi() override;
    // Field ranges from the trace window the panels report.
    void refreshRanges();
    // Reference fields in the trace unit (0 dBm, 1 W); the levels stay numbers.
    void switchRefUnit(M_INT32 iUnit);

    const SSensorSettings& copy() const { return m_sCopy; }
    // Marker distance as the page writes it ("25.000us", "0.000ns", "--").
    static QString SetFixTScale(M_REAL64 dDelta, QString& strText);
    // Reference difference in a trace unit ("3.000dBm", "2mW"; empty otherwise).
    static QString refDeltaText(M_REAL64 dDelta, M_INT32 iUnit);

signals:
    // Calculation 0 average / 1 ratio between the markers of configuration
    // 0 mk1-mk2, 1 mk2-mk1, 2 max-min, 3 min-max, 4 peak-average.
    void SendMarkCalTypeToTracSig(M_INT32 iChan, M_INT32 iMCalType, M_INT32 iMCalObj);

public slots:
    void SetMark1Time();
    void SetMark2Time();
    void SetRef1Amp();
    void SetRef2Amp();
    void SetMarkCalType();
    // A marker or line moved elsewhere (the trace plot): shown.
    void GetMarkTimefromExtSlot(M_INT32 iChan, M_INT32 iMark, M_REAL64 dMark);
    void GetRefAmpfromExtSlot(M_INT32 iChan, M_INT32 iUnit, M_INT32 iRef, M_REAL64 dRef);
    void TraceUnitChangeSlot(M_INT32 iChan, M_INT32 iUnit);
    void TraceCoordinateChangeSlot(M_INT32 iChan);

private:
    void initUi();
    void initConnections();
    void setMarkTime(M_INT32 iMark);
    void setRefLevel(M_INT32 iRef);
    void showMark(M_INT32 iMark);
    void refreshRefRange();
    void showRef(M_INT32 iRef, M_INT32 iUnit);
    void showMarkDelta();
    void showRefDelta(M_INT32 iUnit);
    void showCopies();
    M_REAL64& markCopy(M_INT32 iMark) { return iMark == 0 ? m_sCopy.dMarkTime1 : m_sCopy.dMarkTime2; }
    M_REAL64& refCopy(M_INT32 iRef) { return iRef == 0 ? m_sCopy.dRefLine1 : m_sCopy.dRefLine2; }
    CDigitalInput* markField(M_INT32 iMark) const { return iMark == 0 ? m_pDigMark1 : m_pDigMark2; }
    CDigitalInput* refField(M_INT32 iRef) const { return iRef == 0 ? m_pDigRef1 : m_pDigRef2; }

    QPointer<CMarkSet> m_pMarkSet;
    QPointer<CRefSet> m_pRefSet;
    SSensorSettings m_sCopy;
    // Trace unit the reference fields show.
    M_INT32 m_iRefUnit;

    QGroupBox* m_pQGrpMark;
    QLabel* m_pQLblMark1;
    CDigitalInput* m_pDigMark1;
    QLabel* m_pQLblMark2;
    CDigitalInput* m_pDigMark2;
    QLabel* m_pQLblMarkDelta;
    QLabel* m_pQLblMarkDeltaVal;
    QLabel* m_pQLblCalType;
    QComboBox* m_pQCmbCalType;
    QLabel* m_pQLblCalObj;
    QComboBox* m_pQCmbCalObj;
    QGroupBox* m_pQGrpRef;
    QLabel* m_pQLblRef1;
    CDigitalInput* m_pDigRef1;
    QLabel* m_pQLblRef2;
    CDigitalInput* m_pDigRef2;
    QLabel* m_pQLblRefDelta;
    QLabel* m_pQLblRefDeltaVal;
};
