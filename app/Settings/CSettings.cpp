/*
 * Holds the settings panels of the current instrument and channel in a scrolled column, split over
 * four pages, and keeps them in step with the selection. Panels sit in numbered slots with rules
 * that fit them to a type or mode; some follow the channel, others the host. A change of
 * instrument or channel updates the current host, channel and types first, then adapts the panels,
 * then has them show the new values. Panel signals pass through relay slots, and panels reach each
 * other through a set of optional functions, where an unset one is skipped.
 */
#include "CSettings.h"

#include "CBurstSet.h"
#include "CMarkSet.h"
#include "CMoreSet.h"
#include "CRefSet.h"
#include "CTvPmComboBox.h"
#include "CTvPmCore.h"
#include "CTvPmTabBtn.h"
#include "VtSettingsLog.h"

#include <QButtonGroup>
#include <QDebug>
#include <QMutexLocker>
#include <QEvent>
#include <QLabel>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {
// Room below a page's panels: the gaps of the column.
constexpr int kPageSlack = 30;
// The slack of 30 covers five gaps of 6, enough for six panels on one page.
constexpr int kPanelGap = 6;
constexpr int kPageButtonTop = 54;
constexpr int kPageButtonPitch = 90;
} // namespace

// Decides the page by slot alone. A slot not named here falls to the extended page, so a new panel
// for another page needs its own case.
CSettings::ESettsPage CSettings::pageOf(ESettsPanel ePanel)
{
    switch (ePanel) {
    case ESP_CHAN:
    case ESP_TRAC:
    case ESP_ZERO:
        return EPG_GENERAL;
    case ESP_TGME:
    case ESP_TRIG:
        return EPG_TRIGGER;
    case ESP_MEAS:
    case ESP_GATE:
        return EPG_MEASURE;
    default:
        return EPG_EXTEND;
    }
}

// Builds the column before the panels and the panels before the first page is shown, because
// showPage() adds up their heights. The current page stays -1 until then, so addPanel() does no
// page layout during construction. The selector and the page buttons are connected last, so
// nothing done here reaches their slots.
CSettings::CSettings(CTvPmCore* pCore, QWidget* parent)
    : QWidget(parent), m_pQLblDevSel(new QLabel(this)), m_pQCmbDevSel(new CTvPmComboBox(this)),
      m_pQBtnGroup(new QButtonGroup(this)), m_pBtnGeneral(new CTvPmTabBtn(QString(), this, true)),
      m_pBtnTrigger(new CTvPmTabBtn(QString(), this, true)),
      m_pBtnMeasure(new CTvPmTabBtn(QString(), this, true)),
      m_pBtnExtend(new CTvPmTabBtn(QString(), this, true)), m_iCurPage(-1), m_pQWgtScroll(nullptr),
      m_pQScrollArea(new QScrollArea(this)), m_pQVLayPanels(nullptr), m_pChanSet(nullptr),
      m_pTracSet(nullptr), m_pGateSet(nullptr), m_pZeroSet(nullptr), m_pTgMeSet(nullptr), m_pTrigSet(nullptr),
      m_pMeasSet(nullptr), m_pCCDFSet(nullptr), m_pMarkSet(nullptr), m_pRefSet(nullptr), m_pPDefSet(nullptr),
      m_pMoreSet(nullptr), m_pBurstSet(nullptr), m_pPmCore(pCore), m_iCurHost(-1), m_iCurHostType(0),
      m_iCurChan(-1), m_iCurChanType(0)
{
    // Registered by name so that signals carrying these types can also be delivered through queued
    // connections.
    qRegisterMetaType<M_INT32>("M_INT32");
    qRegisterMetaType<M_E_SETTS_ITEM_ID>("M_E_SETTS_ITEM_ID");
    m_pQCmbDevSel->setFocusPolicy(Qt::StrongFocus);
    const std::array<CTvPmTabBtn*, EPG_COUNT> aButtons{m_pBtnGeneral, m_pBtnTrigger, m_pBtnMeasure,
                                                       m_pBtnExtend};
    for (int k = 0; k < EPG_COUNT; ++k) {
        m_pQBtnGroup->addButton(aButtons[k], k);
        // The tops come out at 54, 144, 234 and 324. With 90 pixels each, the buttons touch, and
        // the last ends at 414, which is the minimum height set below.
        aButtons[k]->setGeometry(320, kPageButtonTop + kPageButtonPitch * k, 30, 90);
    }
    m_pBtnGeneral->setChecked(true);

    m_pQScrollArea->setFrameShape(QFrame::NoFrame);
    // The dock's own background shows through (the program's style sheet).
    m_pQScrollArea->setProperty("TvPmType", "dock");
    // Created without a parent, as the scroll area takes ownership in setWidget().
    m_pQWgtScroll = new QWidget;
    m_pQScrollArea->setWidget(m_pQWgtScroll);
    // The scroll area now sizes the widget to its viewport but respects its minimum height, which
    // is why showPage() sets that minimum: it is what makes a long page scroll.
    m_pQScrollArea->setWidgetResizable(true);
    // Taking the widget made it paint its own background.
    m_pQWgtScroll->setAutoFillBackground(false);
    m_pQVLayPanels = new QVBoxLayout(m_pQWgtScroll);
    m_pQVLayPanels->setContentsMargins(0, 0, 0, 0);
    m_pQVLayPanels->setSpacing(kPanelGap);
    // The stretch stays last, since addPanel() inserts in front of it; it takes up spare height
    // and keeps the panels at the top.
    m_pQVLayPanels->addStretch();

    createPanels();

    // Starts at the column's left edge: the English caption needs the room.
    m_pQLblDevSel->setGeometry(10, 20, 110, 26);
    m_pQCmbDevSel->setGeometry(120, 20, 225, 26);
    m_pQScrollArea->setGeometry(10, 46, 310, 800);
    retranslateOwnTexts();
    showPage(EPG_GENERAL);
    setMinimumSize(360, 414);

    // The slot takes no index: it reads the name shown in the box and finds the host by it.
    connect(m_pQCmbDevSel, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CSettings::slot_setCurrentPmHost);
    // idClicked comes from clicks only, so the setChecked() in showPage() does not call back into
    // the slot.
    connect(m_pQBtnGroup, &QButtonGroup::idClicked, this, &CSettings::slot_setCurrentSetts);
}

CSettings::~CSettings()
{
    // The panels go with the widget base, after the members they call into:
    // nothing they say on the way may reach the container.
    for (CTvPmSettsBase* p : allPanels())
        disconnect(p, nullptr, this, nullptr);
}

// ---------------------------------------------------------------------------
// Registration

void CSettings::addPanel(ESettsPanel ePanel, CTvPmSettsBase* pPanel, SPanelRules rules)
{
    // A slot registered again takes the new panel; the old one goes.
    forgetPanel(m_aPanels[ePanel].pPanel);
    // References to the old panel are dropped before it is deleted, so that no stored call can
    // reach a freed object. The new panel must therefore be a different object from the one in the
    // slot.
    forgetCalls(ePanel);
    delete m_aPanels[ePanel].pPanel;
    m_aPanels[ePanel].pPanel = nullptr;
    int iIndex = 0;
    // The layout position is the number of occupied slots before this one. With slots 0 and 3
    // filled, a panel for slot 2 goes in at index 1, so the column keeps slot order whatever the
    // order of registration.
    for (int i = 0; i < ePanel; ++i)
        iIndex += m_aPanels[i].pPanel ? 1 : 0;
    m_aPanels[ePanel].pPanel = pPanel;
    m_aPanels[ePanel].rules = std::move(rules);
    pPanel->setParent(m_pQWgtScroll);
    m_pQVLayPanels->insertWidget(iIndex, pPanel);
    // A panel registered after construction gets its visibility and its share of the page height
    // here.
    if (m_iCurPage >= 0)
        showPage(m_iCurPage);
}

CTvPmSettsBase* CSettings::panel(ESettsPanel ePanel) const
{
    // An index outside the slots gives null just like an empty slot, so callers need one test
    // only.
    return ePanel >= 0 && ePanel < ESP_COUNT ? m_aPanels[ePanel].pPanel : nullptr;
}

QList<CTvPmSettsBase*> CSettings::panels(bool bFollowHost) const
{
    // The result is in slot order. False selects the panels that follow the channel, true those
    // that follow the host; an occupied slot is in exactly one of the two lists.
    QList<CTvPmSettsBase*> list;
    for (const SPanelEntry& e : m_aPanels)
        if (e.pPanel && e.followsHost() == bFollowHost)
            list << e.pPanel;
    return list;
}

QList<CTvPmSettsBase*> CSettings::allPanels() const
{
    QList<CTvPmSettsBase*> list;
    for (const SPanelEntry& e : m_aPanels)
        if (e.pPanel)
            list << e.pPanel;
    return list;
}

void CSettings::relayChannelOffset(M_INT32 iChan)
{
    // Clears the limit through the registered function; when none is set, the report ends here.
    if (m_oCalls.fnClearMeasureLimit)
        m_oCalls.fnClearMeasureLimit(iChan);
}

void CSettings::relayMeasureFeed(M_INT32 iChan, M_INT32 iMeas)
{
    if (m_pBurstSet)
        m_pBurstSet->slot_setBurstDisp(iChan, iMeas);
}

// ---------------------------------------------------------------------------
// Pages

void CSettings::showPage(M_INT32 iPage)
{
    // Stored first, since adaptChanPanels() and addPanel() show the page again by this number.
    m_iCurPage = iPage;
    if (QAbstractButton* pButton = m_pQBtnGroup->button(iPage))
        pButton->setChecked(true);
    // Only panels shown on this page count towards the height. Two panels of 200 and 150 give 350,
    // and with the slack the widget becomes at least 380 high.
    int iHeight = 0;
    for (int i = 0; i < ESP_COUNT; ++i) {
        CTvPmSettsBase* p = m_aPanels[i].pPanel;
        if (!p)
            continue;
        bool bShow = pageOf(ESettsPanel(i)) == iPage;
        // The burst panel depends on the channel type as well as on the page, so its visibility
        // can change while the page stays the same.
        if (i == ESP_BURST)
            bShow = bShow && CBurstSet::isBurstChanType(m_iCurChanType);
        p->setVisible(bShow);
        if (bShow)
            iHeight += p->height();
    }
    m_pQWgtScroll->setMinimumHeight(iHeight + kPageSlack);
    m_pQWgtScroll->resize(300, iHeight + kPageSlack);
}

void CSettings::slot_setCurrentSetts(M_INT32 iIdx)
{
    if (iIdx != m_iCurPage)
        showPage(iIdx);
}

void CSettings::adaptChanPanels()
{
    // Host panels are left out here because they are fitted to the host type, not the channel
    // type.
    for (const SPanelEntry& e : m_aPanels)
        if (e.pPanel && !e.followsHost() && e.rules.fnAdaptToType)
            e.rules.fnAdaptToType(m_iCurChanType);
    // The page is laid out again because the new type decides whether the burst panel shows, and
    // adapted panels may have another height.
    showPage(m_iCurPage);
}

void CSettings::adaptHostPanels()
{
    for (const SPanelEntry& e : m_aPanels)
        if (e.pPanel && e.followsHost() && e.rules.fnAdaptToType)
            e.rules.fnAdaptToType(m_iCurHostType);
}

// ---------------------------------------------------------------------------
// Instruments and channels

void CSettings::rebuildPmList(M_INT32 iHost)
{
    if (!m_pPmCore)
        return;
    // Without a match for iHost, the first connected instrument is selected.
    int iSelect = 0;
    {
        // Clearing and filling would emit index changes, and the slot would switch hosts on a
        // half-built list.
        const QSignalBlocker blocker(m_pQCmbDevSel);
        m_pQCmbDevSel->clear();
        for (auto it = m_pPmCore->m_mapPmInfo.constBegin(); it != m_pPmCore->m_mapPmInfo.constEnd(); ++it) {
            if (!m_pPmCore->checkPmIsConn(it.key()))
                continue;
            m_pQCmbDevSel->addItem(it.value().strName);
            if (it.key() == iHost) {
                // Applied again although it may be current: its panels are
                // shown anew and the main window hears of it.
                m_iCurHost = -1;
                iSelect = m_pQCmbDevSel->count() - 1;
            }
        }
    }
    // With nothing connected the box stays empty, and the current host and channel are left as
    // they were.
    if (m_pQCmbDevSel->count() == 0)
        return;
    m_pQCmbDevSel->setCurrentIndex(iSelect);
    // The first item added to an empty box becomes current, so setting index 0 emits nothing and
    // the slot has to be called directly. For another index the slot has already run, and this
    // second call finds the host current and does nothing.
    slot_setCurrentPmHost();
}

void CSettings::slot_setCurrentPmHost()
{
    if (!m_pPmCore)
        return;
    const QString strName = m_pQCmbDevSel->currentText();
    if (strName.isEmpty())
        return;
    // keys() returns a copy, so a receiver of the signal below may change the map without
    // upsetting the loop.
    for (const int iHost : m_pPmCore->m_mapPmInfo.keys()) {
        if (m_pPmCore->getPmIDN(iHost) != strName)
            continue;
        qCDebug(lcVtSettings).noquote() << "slot_setCurrentPmHost选中设备:" << strName << m_iCurHost << iHost;
        // Choosing the current instrument again has no effect; rebuildPmList() sets the current
        // host to -1 to get past this test.
        if (iHost != m_iCurHost) {
            switchPmHost(iHost);
            emit signal_currentPmChanged(iHost);
        }
    }
}

// Makes the host current without testing whether it already is, and emits no
// signal_currentPmChanged itself; callers that want the main window to know emit it afterwards.
// Without a core, the types are 0, the channel is -1 and the widget is disabled.
void CSettings::switchPmHost(M_INT32 iHost)
{
    m_iCurHost = iHost;
    m_iCurHostType = m_pPmCore ? m_pPmCore->getPmHostType(iHost) : 0;
    m_iCurChan = m_pPmCore ? m_pPmCore->getHostCurChan(iHost) : -1;
    m_iCurChanType = m_pPmCore ? m_pPmCore->getChanType(m_iCurChan) : 0;
    setEnabled(m_pPmCore && !m_pPmCore->checkPmHasNoChan(iHost));
    // Panels are fitted to the new types before they show values, so that the values meet the
    // controls meant for that type.
    adaptChanPanels();
    adaptHostPanels();
    for (CTvPmSettsBase* p : panels(false))
        p->showChanSetts(m_iCurHost, m_iCurHostType, m_iCurChan, m_iCurChanType);
    for (CTvPmSettsBase* p : panels(true))
        p->showChanSetts(m_iCurHost, m_iCurHostType, m_iCurChan, m_iCurChanType);
}

void CSettings::slot_setCurrentChan(M_INT32 iChan)
{
    // A channel of another host is refused, so the host must be switched before its channel can be
    // selected.
    if (!m_pPmCore || iChan == m_iCurChan || !m_pPmCore->getChanList(m_iCurHost).contains(iChan))
        return;
    applyChanType(iChan);
}

void CSettings::applyChanType(M_INT32 iChan)
{
    // Unlike slot_setCurrentChan(), this does not test the channel; callers pass one that belongs
    // to the current host.
    m_iCurChan = iChan;
    m_iCurChanType = m_pPmCore ? m_pPmCore->getChanType(iChan) : 0;
    adaptChanPanels();
    for (CTvPmSettsBase* p : panels(false))
        p->switchChan(m_iCurChan, m_iCurChanType);
    // fnSwitchChanInHost is called without a test, unlike fnAdaptToType, so an entry that follows
    // the host must have it set.
    for (const SPanelEntry& e : m_aPanels)
        if (e.pPanel && e.followsHost())
            e.rules.fnSwitchChanInHost(m_iCurChan, m_iCurChanType);
}

void CSettings::loadPmHostSetts(M_INT32 iHost)
{
    if (!m_pPmCore)
        return;
    // Neither the selector nor signal_currentPmChanged is involved: this loads the panels, and
    // selecting the instrument is a separate call.
    m_iCurHost = iHost;
    m_iCurHostType = m_pPmCore->getPmHostType(iHost);
    if (m_pPmCore->checkPmHasNoChan(iHost)) {
        setEnabled(false);
        return;
    }
    // Each channel becomes current in turn, because the channel panels must be fitted to its type
    // before they load its settings. For channels 1 and 2 the order is adapt 1, load 1, adapt 2,
    // load 2, and channel 2 is left current.
    for (const int iChan : m_pPmCore->getChanList(iHost)) {
        m_iCurChan = iChan;
        m_iCurChanType = m_pPmCore->getChanType(iChan);
        adaptChanPanels();
        for (CTvPmSettsBase* p : panels(false))
            p->loadChanSetts(m_iCurHost, m_iCurHostType, m_iCurChan, m_iCurChanType);
    }
    // Host panels load once, after the loop, and are handed the last channel of the list.
    adaptHostPanels();
    for (CTvPmSettsBase* p : panels(true))
        p->loadChanSetts(m_iCurHost, m_iCurHostType, m_iCurChan, m_iCurChanType);
}

void CSettings::reloadCorrectionSets(M_INT32 iHost)
{
    if (!m_pPmCore || !m_pMoreSet || iHost == -1)
        return;
    const M_INT32 iHostType = m_pPmCore->getPmHostType(iHost);
    // iHost need not be the current host: its channels are loaded without touching the current
    // selection, so only this panel has to be put back afterwards.
    for (const int iChan : m_pPmCore->getChanList(iHost))
        m_pMoreSet->loadChanSetts(iHost, iHostType, iChan, m_pPmCore->getChanType(iChan));
    // The panel shows the current channel again.
    if (m_iCurHost != -1)
        m_pMoreSet->showChanSetts(m_iCurHost, m_iCurHostType, m_iCurChan, m_iCurChanType);
}

void CSettings::selectPmHost(M_INT32 iHost)
{
    if (!m_pPmCore || iHost == -1)
        return;
    // The box is searched by the instrument's exact name. If it is not listed, the selection and
    // the panels stay unchanged.
    const int iIndex =
        m_pQCmbDevSel->findText(m_pPmCore->getPmIDN(iHost), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (iIndex < 0)
        return;
    {
        // With the selector silent, the switch and its signal happen once, below, and they also
        // happen when the host is current already, which the selector's slot would skip.
        const QSignalBlocker blocker(m_pQCmbDevSel);
        m_pQCmbDevSel->setCurrentIndex(iIndex);
    }
    switchPmHost(iHost);
    emit signal_currentPmChanged(iHost);
}

void CSettings::setCurrentChan(M_INT32 iChan)
{
    if (!m_pPmCore)
        return;
    if (iChan == -1) {
        // The slot this triggers finds an empty name and returns. Index -1 also makes a later
        // choice of the same instrument a real index change, so that its slot runs again.
        m_pQCmbDevSel->setCurrentIndex(-1);
        setEnabled(false);
        m_iCurChan = -1;
        m_iCurHost = -1;
        return;
    }
    setEnabled(true);
    const int iHost = m_pPmCore->chan2host(iChan);
    // The slot runs inside setCurrentText(), so the current host is already updated when the next
    // test reads it.
    if (iHost != m_iCurHost) {
        const QString strName = m_pPmCore->getPmIDN(iHost);
        qCDebug(lcVtSettings).noquote() << "当前设备：" << strName;
        // The selector's slot switches the host; its current channel is the
        // one behind input 1 of its current measurement.
        m_pQCmbDevSel->setCurrentText(strName);
    }
    // A host still different means that the selector did not take the name. A channel already
    // current means that the host switch was enough.
    if (iHost != m_iCurHost || iChan == m_iCurChan)
        return;
    // The measurement panel takes the channel as input 1 and reports it back
    // through slot_setCurrentChan.
    if (m_oCalls.fnSelectFeed1Chan)
        m_oCalls.fnSelectFeed1Chan(iHost, iChan);
    // Its input may not take the channel (a single channel entry), and a host
    // switch makes the host's own current channel current: the channel asked
    // for becomes current all the same, or a window of an instrument's second
    // sensor would be set up, and its trace fetched, on the first one.
    slot_setCurrentChan(iChan);
}

void CSettings::setCurrentPmMeas(M_INT32 iHost, M_INT32 iMeas)
{
    if (!m_pPmCore || iHost == -1)
        return;
    // Behind a pass held up by a silent instrument the store takes it once
    // the pass is over.
    m_pPmCore->dataGate()->runLocked(this, [this, iHost, iMeas] {
        // The current measurement is kept once per host, under the first-channel key and index 0.
        // The values are captured by copy because the call may run after this function has
        // returned.
        m_pPmCore->setSettsValue(ESI_MEAS_CURRENT, iMeas, iHost, CTvPmSettsValue::HOST_FIRST_CHAN, 0);
    });
    if (iHost == m_iCurHost) {
        // Another measurement can bring another current channel with it, and the panels then
        // follow that channel.
        const int iChan = m_pPmCore->getHostCurChan(iHost);
        if (iChan != m_iCurChan)
            applyChanType(iChan);
        // Done even when the channel is unchanged, because the measurement panel still has to show
        // the newly selected measurement.
        if (CTvPmSettsBase* pMeas = panel(ESP_MEAS))
            pMeas->switchChan(m_iCurChan, m_iCurChanType);
        return;
    }
    if (!isEnabled())
        setEnabled(true);
    m_iCurHost = iHost;
    {
        const QSignalBlocker blocker(m_pQCmbDevSel);
        m_pQCmbDevSel->setCurrentText(m_pPmCore->getPmIDN(iHost));
    }
    // No signal_currentPmChanged follows on this path, unlike in selectPmHost().
    switchPmHost(iHost);
}

void CSettings::setDirFeedSetts(M_INT32 iHost, M_INT32 iMeas, M_INT32 iMath, M_INT32 iF1Dir, M_INT32 iF1Type,
                                M_INT32 iF2Dir, M_INT32 iF2Type)
{
    // The measurement is made current first, so the panels are already on this host when its feeds
    // are set.
    setCurrentPmMeas(iHost, iMeas);
    if (m_oCalls.fnSetDirFeedSetts)
        m_oCalls.fnSetDirFeedSetts(iHost, iMeas, iMath, iF1Dir, iF1Type, iF2Dir, iF2Type);
}

// ---------------------------------------------------------------------------
// Channel mode and trigger method

M_INT32 CSettings::storedChanItem(ESettsItemID eItem) const
{
    // Index 0 of the current channel; without a core the result is 0, which cannot be told from a
    // stored 0.
    return m_pPmCore ? m_pPmCore->getSettsValue_INT(eItem, m_iCurHost, m_iCurChan, 0) : 0;
}

void CSettings::applyChanMode(M_INT32 iChanMode, M_INT32 iTrigMeth)
{
    // Both kinds of panel are included, as mode and method can matter to either; panels without a
    // rule are skipped.
    for (const SPanelEntry& e : m_aPanels)
        if (e.pPanel && e.rules.fnAdaptToMode)
            e.rules.fnAdaptToMode(iChanMode, iTrigMeth);
}

void CSettings::refreshChanMode(M_INT32 iChan)
{
    // The panels show the current channel only, so a change on another channel needs no refresh
    // here.
    if (iChan == -1 || iChan != m_iCurChan)
        return;
    applyChanMode(storedChanItem(ESI_CHAN_DET_MODE), storedChanItem(ESI_TRIG_METHOD));
}

void CSettings::syncSettsFromPm()
{
    if (!m_pPmCore || m_iCurHost == -1 || m_iCurChan == -1 || !m_pPmCore->checkPmIsConn(m_iCurHost))
        return;
    // Taken before the panels synchronise, since that can overwrite the stored values and the
    // change could no longer be detected.
    const M_INT32 iModeBefore = storedChanItem(ESI_CHAN_DET_MODE);
    const M_INT32 iMethBefore = storedChanItem(ESI_TRIG_METHOD);
    for (CTvPmSettsBase* p : allPanels())
        p->syncSettsFromPm();
    const M_INT32 iMode = storedChanItem(ESI_CHAN_DET_MODE);
    const M_INT32 iMeth = storedChanItem(ESI_TRIG_METHOD);
    // The panels adapt once, whichever value changed. If both changed, the mode signal comes
    // first, then the adaptation, then the method signal; if neither changed, nothing is emitted.
    if (iMode != iModeBefore) {
        emit Signal_ChanModeChanged(m_iCurChan);
        applyChanMode(iMode, iMeth);
        if (iMeth != iMethBefore)
            emit Signal_TrigMethChanged(m_iCurChan);
    } else if (iMeth != iMethBefore) {
        emit Signal_TrigMethChanged(m_iCurChan);
        applyChanMode(iMode, iMeth);
    }
}

// Brings the channel to normal mode and continuous running before the trace is requested. A result
// of 0 from the worker path means that the command was queued, not that the instrument carried it
// out.
M_INT32 CSettings::openTrace(M_INT32 iChan)
{
    if (m_oCalls.fnSwitchToNormalMode)
        m_oCalls.fnSwitchToNormalMode(iChan);
    if (m_oCalls.fnSwitchToContinuous)
        m_oCalls.fnSwitchToContinuous(iChan);
    if (!m_pPmCore)
        return M_ERROR_NULL_POINTER;
    // Sent by the acquisition worker where there is one: the instrument may
    // have stopped answering, and the window does not wait for it.
    CTvPmCore* pCore = m_pPmCore;
    // Captures the core and the channel but not this object, because the worker may run it after
    // this function has returned.
    const auto fnSend = [pCore, iChan] { pCore->sendChanCmd(iChan, "TRAC%d:STAT", 1); };
    if (pCore->checkChanIsConn(iChan) && pCore->queueOnWorker(fnSend))
        return 0;
    // Reached when the channel is not connected or the worker did not take the command; the caller
    // then gets the result of the direct call.
    return pCore->sendChanCmd(iChan, "TRAC%d:STAT", 1);
}

void CSettings::openCCDF(M_INT32 iChan)
{
    // Normal mode is set before free run; unlike openTrace(), this sends no command of its own.
    if (m_oCalls.fnSwitchToNormalMode)
        m_oCalls.fnSwitchToNormalMode(iChan);
    if (m_oCalls.fnSwitchToFreeRun)
        m_oCalls.fnSwitchToFreeRun(iChan);
}

// ---------------------------------------------------------------------------
// Relays

void CSettings::slot_forwardSignalsA(M_INT32 iChan)
{
    // The sending panel decides the meaning of the signal. A direct call has no sender and is
    // ignored, which also keeps null from matching an empty slot.
    const QObject* pSender = sender();
    if (!pSender)
        return;
    if (pSender == panel(ESP_CHAN)) {
        if (m_oCalls.fnFollowChanMode)
            m_oCalls.fnFollowChanMode(iChan);
        if (m_oCalls.fnResetTrigSource)
            m_oCalls.fnResetTrigSource(iChan);
        // Reads the stored mode and method, so it comes after the calls that may have changed
        // them. The signal goes out last, when the panels already agree with the new mode.
        refreshChanMode(iChan);
        if (m_oCalls.fnSetFdTypeAfterChModeChanged)
            m_oCalls.fnSetFdTypeAfterChModeChanged(iChan);
        emit Signal_ChanModeChanged(iChan);
    } else if (pSender == panel(ESP_ZERO)) {
        emit Signal_ZeroStartOrEnd(iChan);
    } else if (pSender == panel(ESP_TGME)) {
        if (m_oCalls.fnResetTrigSource)
            m_oCalls.fnResetTrigSource(iChan);
        refreshChanMode(iChan);
        emit Signal_TrigMethChanged(iChan);
    } else if (pSender == panel(ESP_TRIG)) {
        emit signal_triggerSourceChanged(iChan);
    } else if (pSender == panel(ESP_CCDF)) {
        emit Signal_CCDFHMaxChanged(iChan);
    }
}

void CSettings::slot_forwardSignalsB(M_INT32 iChHt, M_E_SETTS_ITEM_ID eSettsID)
{
    const QObject* pSender = sender();
    if (!pSender)
        return;
    if (pSender == panel(ESP_TRAC)) {
        // The reference lines take the new unit before the trace view hears of it.
        if (eSettsID == ESI_TRAC_UNIT && m_pRefSet)
            m_pRefSet->adaptToTraceUnit(iChHt);
        emit Signal_TracSettsChanged(iChHt, eSettsID);
    } else if (pSender == panel(ESP_MEAS)) {
        emit signal_measSettsChanged(iChHt, eSettsID);
    } else if (pSender == panel(ESP_MARK)) {
        emit Signal_MarkSettsChanged(iChHt, eSettsID);
    } else if (pSender == panel(ESP_REF)) {
        emit Signal_RefSettsChanged(iChHt, eSettsID);
    }
}

void CSettings::slot_forwardSignalsC(M_INT32 iChan)
{
    // Without the first test, a direct call would match a missing panel, as both are null.
    if (sender() && sender() == panel(ESP_TGME))
        emit signal_initiateImmediate(iChan);
}

// ---------------------------------------------------------------------------
// Forwarding for the views

void CSettings::applyViewScale(M_INT32 iChan)
{
    // The scale is applied first, so that the marker times and reference levels refreshed below
    // are based on it.
    if (m_oCalls.fnApplyViewScale)
        m_oCalls.fnApplyViewScale(iChan);
    if (m_pMarkSet)
        m_pMarkSet->refreshMarkTimes(iChan);
    if (m_pRefSet)
        m_pRefSet->refreshRefLevels(iChan);
}

void CSettings::setMark1TimeFromPlot(M_INT32 iChan, M_REAL64 dTime)
{
    // A value from the plot is dropped when its panel does not exist; the three setters below work
    // the same way.
    if (m_pMarkSet)
        m_pMarkSet->setMark1TimeFromPlot(iChan, dTime);
}

void CSettings::setMark2TimeFromPlot(M_INT32 iChan, M_REAL64 dTime)
{
    if (m_pMarkSet)
        m_pMarkSet->setMark2TimeFromPlot(iChan, dTime);
}

void CSettings::setRef1AmpFromPlot(M_INT32 iChan, M_REAL64 dLevel)
{
    if (m_pRefSet)
        m_pRefSet->setRef1AmpFromPlot(iChan, dLevel);
}

void CSettings::setRef2AmpFromPlot(M_INT32 iChan, M_REAL64 dLevel)
{
    if (m_pRefSet)
        m_pRefSet->setRef2AmpFromPlot(iChan, dLevel);
}

M_INT32 CSettings::getMeasFlag(M_INT32 iHost, M_INT32 iMeas, M_INT32 iKind)
{
    // Measurements are numbered 0 to 3. An index of 4, host -1 or an unknown kind gives 0, the
    // same answer as a flag that is off.
    if (!m_pPmCore || iHost == -1 || iMeas < 0 || iMeas > 3)
        return 0;
    switch (iKind) {
    case 0:
        return m_pPmCore->getSettsValue_INT(ESI_MEAS_REL_STATE, iHost, CTvPmSettsValue::HOST_FIRST_CHAN,
                                            iMeas);
    case 1:
        return m_pPmCore->getSettsValue_INT(ESI_MEAS_GAIN_STATE, iHost, CTvPmSettsValue::HOST_FIRST_CHAN,
                                            iMeas);
    case 2:
        // The limit state is asked of the registered function, whereas the other two flags are
        // read from the store.
        return m_oCalls.fnGetMeasLimitEnabled ? m_oCalls.fnGetMeasLimitEnabled(iHost, iMeas, 1) : 0;
    default:
        return 0;
    }
}

M_INT32 CSettings::getMeasLimitFail(M_INT32 iHost, M_INT32 iMeas, M_INT32 iKind)
{
    return m_oCalls.fnGetMeasLimitFail ? m_oCalls.fnGetMeasLimitFail(iHost, iMeas, iKind) : 0;
}

M_INT32 CSettings::getMeasValueKind(M_INT32 iHost, M_INT32 iMeas, M_INT32 iDirHost)
{
    return m_oCalls.fnGetMeasValueKind ? m_oCalls.fnGetMeasValueKind(iHost, iMeas, iDirHost) : 0;
}

M_INT32 CSettings::getMeasFeedSetts(M_INT32 iHost, M_INT32 iMeas, M_INT32& iMath, M_INT32& iF1Chan,
                                    M_INT32& iF1Gate, M_INT32& iF1Type, M_INT32& iF2Chan, M_INT32& iF2Gate,
                                    M_INT32& iF2Type)
{
    // On this error the output arguments are left untouched, so the caller must test the result
    // before using them.
    if (!m_oCalls.fnGetMeasFeedSetts)
        return M_ERROR_NO_ENTRY;
    return m_oCalls.fnGetMeasFeedSetts(iHost, iMeas, iMath, iF1Chan, iF1Gate, iF1Type, iF2Chan, iF2Gate,
                                       iF2Type);
}

// ---------------------------------------------------------------------------
// Texts and geometry

void CSettings::retranslateOwnTexts()
{
    m_pQLblDevSel->setText(tr("设备选择:"));
    // A line break after each character makes the caption run down the button, which is 30 pixels
    // wide and 90 high.
    m_pBtnGeneral->setText(tr("通\n用\n设\n置"));
    m_pBtnTrigger->setText(tr("触\n发\n设\n置"));
    m_pBtnMeasure->setText(tr("测\n量\n设\n置"));
    m_pBtnExtend->setText(tr("扩\n展\n设\n置"));
}

void CSettings::retranslateUi()
{
    retranslateOwnTexts();
    // Updates the panels directly, for a caller that needs the texts changed without a language
    // event.
    for (CTvPmSettsBase* p : allPanels())
        p->retranslateUi();
}

void CSettings::changeEvent(QEvent* event)
{
    // The panels receive the change themselves.
    if (event->type() == QEvent::LanguageChange)
        retranslateOwnTexts();
    QWidget::changeEvent(event);
}

void CSettings::resizeEvent(QResizeEvent* event)
{
    // The 54 is the top offset of 46 plus 8 left free below: at the minimum height of 414 the area
    // is 360 high. This replaces the 800 set at construction.
    m_pQScrollArea->setGeometry(10, 46, 310, height() - 54);
    QWidget::resizeEvent(event);
}
