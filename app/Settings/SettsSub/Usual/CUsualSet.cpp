/*
 * Builds five setting pages behind a row of buttons and keeps them all on one channel, whose
 * number and type are held here. A load sets these two, adapts the pages to the channel type, lets
 * each page read or receive its settings, and last applies the enabling by channel mode and
 * trigger method. Later changes come in as signals from the pages themselves or, when the host was
 * built on a settings container, from its relays. The slots drop changes for other channels and
 * mostly read the new values from the store, so a relay is expected after the store holds them.
 */
#include "CUsualSet.h"

#include "CChanSet.h"
#include "CMarkSet.h"
#include "CMeasSet.h"
#include "CPadChanSet.h"
#include "CPadMarkRefSet.h"
#include "CPadMeasSet.h"
#include "CPadTracSet.h"
#include "CPadTrigSet.h"
#include "CRefSet.h"
#include "CSettings.h"
#include "CTgMeSet.h"
#include "CTracSet.h"
#include "CTrigSet.h"
#include "CTvPmCore.h"
#include "CZeroSet.h"
#include "VtSettingsLog.h"

#include <QButtonGroup>
#include <QDebug>
#include <QEvent>
#include <QGridLayout>
#include <QPushButton>
#include <QStackedWidget>

namespace {
// Minimum heights in pixels. The host's own minimum equals that of the tallest page, the trigger
// page with 480.
constexpr int kHostMinHeight = 480;
constexpr int kChanPageHeight = 430;
constexpr int kTrigPageHeight = 480;
constexpr int kTracPageHeight = 370;
constexpr int kMeasPageHeight = 360;
constexpr int kMarkRefPageHeight = 400;

// Gives the container's panel as its concrete type, or null when there is no container or the
// panel is of another type. The cast works through Qt's meta-object, so TPanel needs Q_OBJECT.
template <class TPanel> TPanel* panelOf(CSettings* pSettings, CSettings::ESettsPanel ePanel)
{
    return pSettings ? qobject_cast<TPanel*>(pSettings->panel(ePanel)) : nullptr;
}
} // namespace

// The pages are created in the initializer list because initUi already puts them on the stack.
// They take the parameter pCore, not m_pCore: that member is declared after the pages and is still
// unset while they are built. Channel -1 means none, and isHostChan turns every relay away until a
// channel is loaded.
CUsualSet::CUsualSet(CTvPmCore* pCore, CChanSet* pChanSet, CZeroSet* pZeroSet, CTrigSet* pTrigSet,
                     CTracSet* pTracSet, CMeasSet* pMeasSet, CMarkSet* pMarkSet, CRefSet* pRefSet,
                     QWidget* parent)
    : QWidget(parent), m_pQGridUsual(nullptr), m_pQStackPages(nullptr), m_pQBtnGrpPages(nullptr),
      m_pPadChanSet(new CPadChanSet(pCore, pChanSet, pZeroSet, this)),
      m_pPadTrigSet(new CPadTrigSet(pCore, pTrigSet, this)),
      m_pPadTracSet(new CPadTracSet(pCore, pTracSet, this)),
      m_pPadMeasSet(new CPadMeasSet(pCore, pMeasSet, this)),
      m_pPadMarkRefSet(new CPadMarkRefSet(pCore, pMarkSet, pRefSet, this)), m_pCore(pCore), m_iChan(-1),
      m_iChanType(EPCT_R314)
{
    initUi();
    initConnections();
}

// Fetches the seven panels and delegates, so the pages exist by the time the body passes on the
// method panel. Without a container all panels are null and no relays are connected.
CUsualSet::CUsualSet(CTvPmCore* pCore, CSettings* pSettings, QWidget* parent)
    : CUsualSet(pCore, panelOf<CChanSet>(pSettings, CSettings::ESP_CHAN),
                panelOf<CZeroSet>(pSettings, CSettings::ESP_ZERO),
                panelOf<CTrigSet>(pSettings, CSettings::ESP_TRIG),
                panelOf<CTracSet>(pSettings, CSettings::ESP_TRAC),
                panelOf<CMeasSet>(pSettings, CSettings::ESP_MEAS),
                panelOf<CMarkSet>(pSettings, CSettings::ESP_MARK),
                panelOf<CRefSet>(pSettings, CSettings::ESP_REF), parent)
{
    setTrigMethPanel(panelOf<CTgMeSet>(pSettings, CSettings::ESP_TGME));
    if (pSettings)
        followSettings(pSettings);
}

void CUsualSet::initUi()
{
    m_pQGridUsual = new QGridLayout(this);
    m_pQBtnGrpPages = new QButtonGroup(this);
    // The button's id in the group is its page index, which is what lets idClicked go straight to
    // showPage. A button group is exclusive by default, so one checkable button at a time stays
    // pressed.
    const auto makeButton = [this](const char* pszName, int iId) {
        auto* pButton = new QPushButton(this);
        pButton->setObjectName(pszName);
        pButton->setCheckable(true);
        m_pQBtnGrpPages->addButton(pButton, iId);
        return pButton;
    };
    m_pQBtnChan = makeButton("m_pQBtnChan", EPG_CHAN);
    m_pQBtnTrig = makeButton("m_pQBtnTrig", EPG_TRIG);
    m_pQBtnTrac = makeButton("m_pQBtnTrac", EPG_TRAC);
    m_pQBtnMeas = makeButton("m_pQBtnMeas", EPG_MEAS);
    m_pQBtnMarkRef = makeButton("m_pQBtnMarkRef", EPG_MARKREF);
    // Kept out of the button group, so a click on it neither changes the page nor releases the
    // pressed page button.
    m_pQBtnHide = new QPushButton(this);
    m_pQBtnHide->setObjectName("m_pQBtnHide");
    m_pQGridUsual->addWidget(m_pQBtnChan, 0, 0, 1, 4);
    m_pQGridUsual->addWidget(m_pQBtnTrig, 0, 4, 1, 4);
    // Trace and measurement share one place; the measurement button starts hidden.
    m_pQGridUsual->addWidget(m_pQBtnTrac, 1, 0, 1, 4);
    m_pQGridUsual->addWidget(m_pQBtnMeas, 1, 0, 1, 4);
    m_pQBtnMeas->hide();
    m_pQGridUsual->addWidget(m_pQBtnMarkRef, 1, 4, 1, 4);
    m_pQGridUsual->addWidget(m_pQBtnHide, 1, 8, 1, 1);

    m_pQStackPages = new QStackedWidget(this);
    m_pQStackPages->setObjectName("m_pQStackPages");
    // The order here has to match EPage: the stack numbers its pages as they are added, and that
    // number is also the button id. Swapping two lines would make buttons open the wrong page.
    m_pQStackPages->addWidget(m_pPadChanSet);
    m_pQStackPages->addWidget(m_pPadTrigSet);
    m_pQStackPages->addWidget(m_pPadTracSet);
    m_pQStackPages->addWidget(m_pPadMeasSet);
    m_pQStackPages->addWidget(m_pPadMarkRefSet);
    m_pQGridUsual->addWidget(m_pQStackPages, 2, 0, 8, 9);
    m_pPadChanSet->setMinimumHeight(kChanPageHeight);
    m_pPadTrigSet->setMinimumHeight(kTrigPageHeight);
    m_pPadTracSet->setMinimumHeight(kTracPageHeight);
    m_pPadMeasSet->setMinimumHeight(kMeasPageHeight);
    m_pPadMarkRefSet->setMinimumHeight(kMarkRefPageHeight);
    setMinimumHeight(kHostMinHeight);
    // The connection that presses the button of the current page is made only later, in
    // initConnections, so the first button is pressed by hand.
    m_pQStackPages->setCurrentIndex(EPG_CHAN);
    m_pQBtnChan->setChecked(true);
    retranslateButtons();
}

void CUsualSet::initConnections()
{
    // A page button shows its page; the button of the page shown stays pressed.
    connect(m_pQBtnGrpPages, &QButtonGroup::idClicked, this, &CUsualSet::showPage);
    // Covers page changes made in code too, such as the one in showTraceButton. setChecked does
    // not emit idClicked, so this cannot run back into showPage.
    connect(m_pQStackPages, &QStackedWidget::currentChanged, this, [this](int iPage) {
        if (QAbstractButton* pButton = m_pQBtnGrpPages->button(iPage))
            pButton->setChecked(true);
    });
    connect(m_pQBtnHide, &QPushButton::clicked, this, &CUsualSet::HideBtnClickedSlot);
    // Markers and lines follow the trace window and the trace unit set here.
    connect(m_pPadTracSet, &CPadTracSet::SendTracCoordinateChangeSignal, m_pPadMarkRefSet,
            &CPadMarkRefSet::TraceCoordinateChangeSlot);
    // Goes through a slot of the host because two pages need the new unit, the measurement page
    // and the marker page.
    connect(m_pPadTracSet, &CPadTracSet::SendTracUnitChangeMeasSignal, this,
            &CUsualSet::GetTracUnitChangeMeasSlot);
    connect(m_pPadTrigSet, &CPadTrigSet::signal_trigMethodChanged, this, &CUsualSet::GetTrigMethChangSlot);
}

// Connects the container's relays. The host is the context object of each lambda, so the
// connections end with it. The pointer must not be null.
void CUsualSet::followSettings(CSettings* pSettings)
{
    // The relay names only the channel; the mode is read from the store at the moment it arrives.
    connect(pSettings, &CSettings::Signal_ChanModeChanged, this, [this](M_INT32 iChan) {
        GetChModeChangSlot(iChan, CPadPage::storedChanInt(m_pCore, iChan, ESI_CHAN_DET_MODE));
    });
    connect(pSettings, &CSettings::Signal_TrigMethChanged, this, &CUsualSet::GetTrigMethChangSlot);
    // The reference fields take a new trace unit however it came (the dock, the
    // refresh); the measurement unit follows only the page's own unit change.
    connect(pSettings, &CSettings::Signal_TracSettsChanged, this,
            [this](M_INT32 iChan, M_E_SETTS_ITEM_ID eItem) {
                // Every trace item other than the unit is treated as a possible change of the
                // trace window.
                if (eItem == ESI_TRAC_UNIT)
                    m_pPadMarkRefSet->TraceUnitChangeSlot(
                        iChan, CPadPage::storedChanInt(m_pCore, iChan, ESI_TRAC_UNIT));
                else
                    m_pPadMarkRefSet->TraceCoordinateChangeSlot(iChan);
            });
    connect(pSettings, &CSettings::Signal_MarkSettsChanged, this,
            [this](M_INT32 iChan, M_E_SETTS_ITEM_ID eItem) {
                // The two marker times become index 0 and 1; other marker items are ignored.
                if (eItem == ESI_MARK_TIME1 || eItem == ESI_MARK_TIME2)
                    m_pPadMarkRefSet->GetMarkTimefromExtSlot(iChan, eItem == ESI_MARK_TIME1 ? 0 : 1,
                                                             CPadPage::storedChanReal(m_pCore, iChan, eItem));
            });
    connect(pSettings, &CSettings::Signal_RefSettsChanged, this,
            [this](M_INT32 iChan, M_E_SETTS_ITEM_ID eItem) {
                // Reference lines are indexed 0 and 1 like the marker times, but their value goes
                // along with the channel's stored trace unit.
                if (eItem == ESI_REF_LINE1 || eItem == ESI_REF_LINE2)
                    m_pPadMarkRefSet->GetRefAmpfromExtSlot(
                        iChan, CPadPage::storedChanInt(m_pCore, iChan, ESI_TRAC_UNIT),
                        eItem == ESI_REF_LINE1 ? 0 : 1, CPadPage::storedChanReal(m_pCore, iChan, eItem));
            });
    connect(
        pSettings, &CSettings::signal_measSettsChanged, this, [this](M_INT32 iHost, M_E_SETTS_ITEM_ID eItem) {
            // This relay carries a host, not a channel, so it is compared with the host of the
            // channel shown. The test for -1 keeps a relay without a host from matching a channel
            // that has none.
            if (eItem == ESI_MEAS_CURRENT && m_pCore && iHost != -1 && iHost == m_pCore->chan2host(m_iChan))
                syncMeasNum(m_iChan);
        });
}

void CUsualSet::setTrigMethPanel(CTgMeSet* pTgMeSet)
{
    m_pPadTrigSet->setTrigMethPanel(pTgMeSet);
}

// ---------------------------------------------------------------------------
// Pages

int CUsualSet::currentPage() const
{
    return m_pQStackPages->currentIndex();
}

// Takes 0 to 4; any other index leaves the current page as it is.
void CUsualSet::showPage(int iPage)
{
    if (iPage >= 0 && iPage < EPG_COUNT)
        m_pQStackPages->setCurrentIndex(iPage);
}

// Null for an index that has no button.
QPushButton* CUsualSet::pageButton(int iPage) const
{
    return qobject_cast<QPushButton*>(m_pQBtnGrpPages->button(iPage));
}

// Swaps the two buttons that share a grid cell. For example, with bTrace false while the trace
// page (2) is on view, the stack goes back to the channel page (0), and currentChanged presses its
// button.
void CUsualSet::showTraceButton(bool bTrace)
{
    m_pQBtnTrac->setVisible(bTrace);
    m_pQBtnMeas->setVisible(!bTrace);
    // The page of a hidden button cannot stay on view.
    if (currentPage() == (bTrace ? EPG_MEAS : EPG_TRAC))
        showPage(EPG_CHAN);
}

void CUsualSet::HideBtnClickedSlot()
{
    emit SendHideBtnClickedSignal();
}

// ---------------------------------------------------------------------------
// Channel

void CUsualSet::loadChanSetts(M_INT32 iChan, M_INT32 iChanType)
{
    // Set before the pages load, so that isHostChan already compares with the new channel while
    // they do.
    m_iChan = iChan;
    m_iChanType = iChanType;
    adaptToChanType(iChanType);
    m_pPadChanSet->loadChanSetts(iChan, iChanType);
    m_pPadTrigSet->loadChanSetts(iChan, iChanType);
    m_pPadTracSet->loadChanSetts(iChan, iChanType);
    m_pPadMeasSet->loadChanSetts(iChan, iChanType);
    m_pPadMarkRefSet->loadChanSetts(iChan, iChanType);
    // The pages enable by the channel's mode and method from the start, not
    // only after the next change.
    adaptPagesToMode(CPadPage::storedChanInt(m_pCore, iChan, ESI_CHAN_DET_MODE),
                     CPadPage::storedChanInt(m_pCore, iChan, ESI_TRIG_METHOD));
}

void CUsualSet::loadChanSettsCopy(M_INT32 iChan, M_INT32 iChanType)
{
    // No channel is no request to load: the channel shown so far stays.
    if (iChan == -1)
        return;
    m_iChan = iChan;
    m_iChanType = iChanType;
    if (m_pCore) {
        const M_INT32 iHost = m_pCore->chan2host(iChan);
        // The record is copied by value, so the pages work from one snapshot, whatever happens to
        // the store afterwards.
        if (const SSensorSettings* pChan = m_pCore->chanSettsRecord(iHost, iChan, false))
            m_sChanCopy = *pChan;
        if (const auto* pMeas =
                static_cast<const SMeasureSettings*>(m_pCore->getSubSetts(ESS_MEAS, iHost, iChan)))
            m_sMeasCopy = *pMeas;
    }
    adaptToChanType(iChanType);
    m_pPadChanSet->loadChanSettsCopy(iChan, iChanType, m_sChanCopy);
    m_pPadTrigSet->loadChanSettsCopy(iChan, iChanType, m_sChanCopy);
    m_pPadTracSet->loadChanSettsCopy(iChan, iChanType, m_sChanCopy);
    m_pPadMeasSet->loadChanSettsCopy(iChan, iChanType, m_sMeasCopy);
    m_pPadMarkRefSet->loadChanSettsCopy(iChan, iChanType, m_sChanCopy);
    // Mode and method come from the same copy the pages were given, not from a second look at the
    // store.
    adaptPagesToMode(m_sChanCopy.iChanDetMode, m_sChanCopy.iTrigMethod);
}

void CUsualSet::adaptToChanType(M_INT32 iChanType)
{
    m_pPadChanSet->adaptToChanType(iChanType);
    m_pPadTrigSet->adaptToChanType(iChanType);
    m_pPadTracSet->adaptToChanType(iChanType);
    m_pPadMeasSet->adaptToChanType(iChanType);
    m_pPadMarkRefSet->adaptToChanType(iChanType);
    // Channels of type EPCT_R31X cannot reach the trigger and the marker page by button.
    const bool bTriggered = iChanType != EPCT_R31X;
    m_pQBtnTrig->setEnabled(bTriggered);
    m_pQBtnMarkRef->setEnabled(bTriggered);
}

// The trigger and marker pages are not adapted here. The measurement page takes neither value.
void CUsualSet::adaptPagesToMode(M_INT32 iChanMode, M_INT32 iTrigMeth)
{
    m_pPadChanSet->adaptToChanMode(iChanMode, iTrigMeth);
    m_pPadTracSet->adaptToChanMode(iChanMode, iTrigMeth);
    m_pPadMeasSet->adaptToCurChanMode();
}

void CUsualSet::syncMeasNum(M_INT32 iChan)
{
    m_pPadMeasSet->syncMeasNum(iChan);
}

// Makes isHostChan fail for every channel, so relays are ignored until the next load. The pages
// keep showing what they had.
void CUsualSet::resetChan()
{
    m_iChan = -1;
    m_iChanType = EPCT_R314;
}

void CUsualSet::GetChModeChangSlot(M_INT32 iChan, M_INT32 iChMode)
{
    if (!isHostChan(iChan))
        return;
    m_pPadTrigSet->followChanMode(iChMode);
    // The mode came with the call, but the method is taken from the store.
    const M_INT32 iMeth = CPadPage::storedChanInt(m_pCore, iChan, ESI_TRIG_METHOD);
    m_pPadChanSet->adaptToChanMode(iChMode, iMeth);
    m_pPadTracSet->adaptToChanMode(iChMode, iMeth);
    // The measurement panel changed the inputs' types with the mode.
    m_pPadMeasSet->syncFeedFromPanel();
    m_pPadMeasSet->adaptToCurChanMode();
}

// Reached both from the trigger page's own signal and from the container's relay, so a method
// change takes the same path wherever it was made.
void CUsualSet::GetTrigMethChangSlot(M_INT32 iChan)
{
    if (!isHostChan(iChan))
        return;
    m_pPadTrigSet->followStoredMethod();
    adaptPagesToMode(CPadPage::storedChanInt(m_pCore, iChan, ESI_CHAN_DET_MODE),
                     CPadPage::storedChanInt(m_pCore, iChan, ESI_TRIG_METHOD));
}

void CUsualSet::GetTracUnitChangeMeasSlot(M_INT32 iChan, M_INT32 iTracUnit)
{
    if (!isHostChan(iChan))
        return;
    m_pPadMeasSet->onTracUnitChanged(m_iChan, iTracUnit);
    m_pPadMarkRefSet->TraceUnitChangeSlot(m_iChan, iTracUnit);
}

void CUsualSet::GetTracOrCCDFOpenSlot(M_INT32 iChan, M_INT32 iType)
{
    if (!isHostChan(iChan))
        return;
    qCDebug(lcVtSettings) << "当前打开窗口类型是" << iType;
    // The window put the channel into normal mode.
    m_pPadChanSet->GetTracOrCCDFOpenSlot(iType);
    // Runs before the adapting below, which takes the method from the trigger page's copy. A type
    // other than 0 and 1 skips this step, yet the channel and trace pages still adapt.
    if (iType == 0)
        m_pPadTrigSet->onTraceOpened();
    else if (iType == 1)
        m_pPadTrigSet->onCCDFOpened();
    // The mode is passed as the constant 1, the normal mode, instead of being read from the store.
    m_pPadChanSet->adaptToChanMode(1, m_pPadTrigSet->copy().iTrigMethod);
    m_pPadTracSet->adaptToChanMode(1, m_pPadTrigSet->copy().iTrigMethod);
}

// Channel -1 is ignored and the present channel stays. The type is asked from the core, with 0
// when there is none.
void CUsualSet::GetChanInfoAndCheckSlot(M_INT32 iCurChan)
{
    if (iCurChan == -1)
        return;
    m_iChan = iCurChan;
    m_iChanType = m_pCore ? m_pCore->getChanType(iCurChan) : 0;
    loadChanSetts(m_iChan, m_iChanType);
}

// ---------------------------------------------------------------------------
// Texts

void CUsualSet::retranslateButtons()
{
    m_pQBtnChan->setText(tr("通道设置"));
    m_pQBtnTrig->setText(tr("触发设置"));
    m_pQBtnTrac->setText(tr("迹线设置"));
    m_pQBtnMeas->setText(tr("测量设置"));
    // Qt takes a single ampersand in a button text as a shortcut mark, so the doubled one shows as
    // one.
    m_pQBtnMarkRef->setText(tr("标记&&参考"));
    m_pQBtnHide->setText(QStringLiteral("..."));
}

void CUsualSet::retranslateUi()
{
    retranslateButtons();
    m_pPadChanSet->retranslateUi();
    m_pPadTrigSet->retranslateUi();
    m_pPadTracSet->retranslateUi();
    m_pPadMeasSet->retranslateUi();
    m_pPadMarkRefSet->retranslateUi();
}

void CUsualSet::changeEvent(QEvent* event)
{
    // The pages receive the change themselves.
    if (event->type() == QEvent::LanguageChange)
        retranslateButtons();
    // Passed on for every event, as QWidget handles other kinds of change itself.
    QWidget::changeEvent(event);
}
