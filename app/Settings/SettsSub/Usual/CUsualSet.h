#pragma once
// Touch-layout host: a row of page buttons over five compact pages (channel
// and zeroing, trigger, trace, measurement, marker and reference) that show
// one channel and hand every change to the external setters of the settings
// panels. The host tells the pages which channel to show and relays channel
// mode, trigger method, trace unit and window changes to them.
//
// Built on the settings container's panels (the second constructor), it also
// follows the container's relays, so that the pages keep up with changes made
// in the settings dock, on the plots or by the display-step refresh.

#include "TvPmDrvTypes.h"
#include "TvPmSettsTypes.h"
#include "TvPmTypes.h"

#include <QWidget>

class CChanSet;
class CMarkSet;
class CMeasSet;
class CPadChanSet;
class CPadMarkRefSet;
class CPadMeasSet;
class CPadTracSet;
class CPadTrigSet;
class CRefSet;
class CSettings;
class CTgMeSet;
class CTracSet;
class CTrigSet;
class CTvPmCore;
class CZeroSet;
class QButtonGroup;
class QGridLayout;
class QPushButton;
class QStackedWidget;

class CUsualSet : public QWidget
{
    Q_OBJECT

public:
    // Page indices of the stacked area and ids of their buttons.
    enum EPage
    {
        EPG_CHAN,
        EPG_TRIG,
        EPG_TRAC,
        EPG_MEAS,
        EPG_MARKREF,
        EPG_COUNT
    };

    CUsualSet(CTvPmCore* pCore, CChanSet* pChanSet, CZeroSet* pZeroSet, CTrigSet* pTrigSet,
              CTracSet* pTracSet, CMeasSet* pMeasSet, CMarkSet* pMarkSet, CRefSet* pRefSet,
              QWidget* parent = nullptr);
    // The pages on the container's panels (trigger method included), following
    // the container's relays. The container must outlive the host.
    CUsualSet(CTvPmCore* pCore, CSettings* pSettings, QWidget* parent = nullptr);

    // The trigger page's method buttons change the method through this panel.
    void setTrigMethPanel(CTgMeSet* pTgMeSet);

    // Every page reads the channel's settings from the store.
    void loadChanSetts(M_INT32 iChan, M_INT32 iChanType);
    // The host reads the channel's groups once and hands each page its own.
    void loadChanSettsCopy(M_INT32 iChan, M_INT32 iChanType);
    void adaptToChanType(M_INT32 iChanType);
    void syncMeasNum(M_INT32 iChan);
    // Trace and measurement share one button place: which one is shown.
    void showTraceButton(bool bTrace);
    void resetChan();
    void retranslateUi();

    M_INT32 chan() const { return m_iChan; }
    M_INT32 chanType() const { return m_iChanType; }
    int currentPage() const;
    void showPage(int iPage);
    QPushButton* pageButton(int iPage) const;
    CPadChanSet* chanPage() const { return m_pPadChanSet; }
    CPadTrigSet* trigPage() const { return m_pPadTrigSet; }
    CPadTracSet* tracPage() const { return m_pPadTracSet; }
    CPadMeasSet* measPage() const { return m_pPadMeasSet; }
    CPadMarkRefSet* markRefPage() const { return m_pPadMarkRefSet; }

signals:
    void SendHideBtnClickedSignal();

public slots:
    void HideBtnClickedSlot();
    // The channel's mode changed: the method follows, the pages adapt.
    void GetChModeChangSlot(M_INT32 iChan, M_INT32 iChMode);
    void GetTracUnitChangeMeasSlot(M_INT32 iChan, M_INT32 iTracUnit);
    // A trace (0) or CCDF (1) window opened on the channel.
    void GetTracOrCCDFOpenSlot(M_INT32 iChan, M_INT32 iType);
    // The current channel of the program: every page loads it.
    void GetChanInfoAndCheckSlot(M_INT32 iCurChan);
    // The channel's trigger method changed: the pages follow the store.
    void GetTrigMethChangSlot(M_INT32 iChan);

protected:
    void changeEvent(QEvent* event) override;

private:
    void initUi();
    void initConnections();
    void followSettings(CSettings* pSettings);
    // Enabling of the channel, trace and measurement pages by mode and method.
    void adaptPagesToMode(M_INT32 iChanMode, M_INT32 iTrigMeth);
    void retranslateButtons();
    bool isHostChan(M_INT32 iChan) const { return iChan != -1 && iChan == m_iChan; }

    QGridLayout* m_pQGridUsual;
    QStackedWidget* m_pQStackPages;
    QButtonGroup* m_pQBtnGrpPages;
    QPushButton* m_pQBtnChan;
    QPushButton* m_pQBtnTrig;
    QPushButton* m_pQBtnTrac;
    QPushButton* m_pQBtnMeas;
    QPushButton* m_pQBtnMarkRef;
    QPushButton* m_pQBtnHide;
    CPadChanSet* m_pPadChanSet;
    CPadTrigSet* m_pPadTrigSet;
    CPadTracSet* m_pPadTracSet;
    CPadMeasSet* m_pPadMeasSet;
    CPadMarkRefSet* m_pPadMarkRefSet;
    CTvPmCore* m_pCore; // not owned
    M_INT32 m_iChan;
    M_INT32 m_iChanType;
    // The channel's groups as last read for loadChanSettsCopy.
    SSensorSettings m_sChanCopy;
    SMeasureSettings m_sMeasCopy;
};
