#pragma once
// Trace page of the touch layout: trace unit, horizontal start and scale,
// vertical centre and scale (one pair per unit), trace averaging with its
// count and the video bandwidth of one channel. Changes go to the trace
// panel's external setters; accepted changes of the trace window are
// announced.

#include "CPadPage.h"

class CDigitalInput;
class CTracSet;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QRadioButton;

class CPadTracSet : public CPadPage
{
    Q_OBJECT

public:
    CPadTracSet(CTvPmCore* pCore, CTracSet* pTracSet, QWidget* parent = nullptr);

    void loadChanSetts(M_INT32 iChan, M_INT32 iChanType);
    void loadChanSettsCopy(M_INT32 iChan, M_INT32 iChanType, const SSensorSettings& sChan);
    // Everything but the unit only for the channel types with trace functions.
    void adaptToChanType(M_INT32 iChanType);
    // Everything but the unit only in normal mode with a trigger.
    void adaptToChanMode(M_INT32 iChanMode, M_INT32 iTrigMeth);
    void retranslateUi() override;
    void notifyCoordinateChange();

    const SSensorSettings& copy() const { return m_sCopy; }

signals:
    // Start, scale or a vertical value of the channel's trace changed.
    void SendTracCoordinateChangeSignal(M_INT32 iChan);
    // The page changed the channel's trace unit.
    void SendTracUnitChangeMeasSignal(M_INT32 iChan, M_INT32 iTracUnit);

public slots:
    void SetTracUnit();
    void SetTracHStart();
    void SetTracHScale();
    void SetTracVCent();
    void SetTracVScale();
    void SetTracAvgEn();
    void SetTracAvgCnt();
    void SetTracVideoBand();
    // The trace view's own scaling: shown, nothing sent.
    void AutoUpdateHParamSlot(M_INT32 iChan, M_REAL64 dHStart, M_REAL64 dHScale);
    void AutoUpdateVParamSlot(M_INT32 iChan, M_INT32 iUnit, M_REAL64 dVCent, M_REAL64 dVScale);

private:
    void initUi();
    void initConnections();
    void setRanges();
    void showCopy();
    // Kinds and fixed ranges of the vertical fields for the copy's unit.
    void adaptToTracUnit();
    void applyEnabling();
    void showUnit();
    void showHStart();
    void showHScale();
    void showVCentre();
    void showVScale();
    void showVertical(CDigitalInput* pField, M_REAL64 dValue);
    void showAveraging();
    void showAvgCount();
    void showVideoBand();
    // The vertical pair of a unit (0 dBm, 1 W) in the copy.
    M_REAL64& vCentre(M_INT32 iUnit);
    M_REAL64& vScale(M_INT32 iUnit);
    M_INT32 copyUnit() const { return m_sCopy.iTracUnit == 1 ? 1 : 0; }

    QPointer<CTracSet> m_pTracSet;
    SSensorSettings m_sCopy;
    // What the channel type and the mode allow.
    bool m_bTypeAllows;
    bool m_bModeAllows;
    bool m_bAvgAllowed;

    QGroupBox* m_pQGrpTrac;
    QLabel* m_pQLblUnit;
    QButtonGroup* m_pQBtnGrpUnit;
    QRadioButton* m_pQRdoLog;
    QRadioButton* m_pQRdoLin;
    QLabel* m_pQLblHStart;
    CDigitalInput* m_pDigHStart;
    QLabel* m_pQLblHScale;
    CDigitalInput* m_pDigHScale;
    QLabel* m_pQLblVCent;
    CDigitalInput* m_pDigVCent;
    QLabel* m_pQLblVScale;
    CDigitalInput* m_pDigVScale;
    QCheckBox* m_pQChkAvg;
    CDigitalInput* m_pDigAvgCnt;
    QLabel* m_pQLblVideoBw;
    QComboBox* m_pQCmbVideoBw;
};
