// The settings container against pmsim: paging by page and channel type, the
// device list, host and channel switches with the order in which the panels
// are adapted and bound, loading a host, the display-step refresh (what goes
// to the instrument per step, and the mode and method signals only on real
// changes), the relays of every panel signal, the forwarding operations and
// the language switch.
//
// The panels of the general, trigger and measure pages come from elsewhere;
// here probe panels take their slots through the same registrations. A probe
// records what the container asks of it and emits what the container listens
// to, so the container's side of each join is checked.

#include "CBurstSet.h"
#include "CCCDFSet.h"
#include "CMarkSet.h"
#include "CMoreSet.h"
#include "CPDefSet.h"
#include "CRefSet.h"
#include "CSettings.h"
#include "CTvPmComboBox.h"
#include "CTvPmTabBtn.h"
#include "SettsPanelAccess.h"
#include "SettsTestBench.h"
#include "VtResources.h"

#include <QButtonGroup>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

using namespace SettsPanelAccess;

namespace {

// What the probes and the container's signals did, in order.
QStringList g_log;

// pmsim peak1 (host 0, type 4): position 1 type 2 (id 0), position 2 type 7
// (id 1), position 3 type 15 (id 2). pmsim avg1 (host 1, type 1): position 1
// type 1 (id 4). Host 2: connected, no channels. Host 3: a type-2 channel
// (id 8), not connected.
constexpr int HOST_PEAK = 0;
constexpr int HOST_AVG = 1;
constexpr int HOST_EMPTY = 2;
constexpr int HOST_OFF = 3;
constexpr int CHAN_T2 = 0;
constexpr int CHAN_T7 = 1;
constexpr int CHAN_T15 = 2;
constexpr int CHAN_AVG = 4;

class CProbePanel : public CTvPmSettsBase
{
    Q_OBJECT

public:
    CProbePanel(const char* pszName, CTvPmUsbDrv* pDrv, QWidget* parent)
        : CTvPmSettsBase(pDrv, parent), m_strName(QString::fromLatin1(pszName))
    {
        setFixedSize(300, 59);
    }
    void log(const QString& strCall) { g_log << m_strName + ':' + strCall; }

    void queryAllSetts() override { log("query"); }
    void updateAllWidgets() override {}
    void retranslateUi() override { log("retranslate"); }
    void syncSettsFromPm() override
    {
        log("sync");
        if (m_fnSync)
            m_fnSync();
    }
    void loadChanSetts(M_INT32 iHost, M_INT32 iHostType, M_INT32 iChan, M_INT32 iChanType) override
    {
        log(QString("load(%1,%2)").arg(iHost).arg(iChan));
        CTvPmSettsBase::loadChanSetts(iHost, iHostType, iChan, iChanType);
    }
    void showChanSetts(M_INT32 iHost, M_INT32 iHostType, M_INT32 iChan, M_INT32 iChanType) override
    {
        log(QString("show(%1,%2)").arg(iHost).arg(iChan));
        CTvPmSettsBase::showChanSetts(iHost, iHostType, iChan, iChanType);
    }
    void switchChan(M_INT32 iChan, M_INT32 iChanType) override
    {
        log(QString("switch(%1)").arg(iChan));
        CTvPmSettsBase::switchChan(iChan, iChanType);
    }
    void adaptToChanType(M_INT32 iType) { log(QString("type(%1)").arg(iType)); }
    void adaptToChanMode(M_INT32 iMode, M_INT32 iMeth) { log(QString("mode(%1,%2)").arg(iMode).arg(iMeth)); }

    std::function<void()> m_fnSync;

private:
    QString m_strName;
};

class CProbeChan : public CProbePanel
{
    Q_OBJECT
public:
    CProbeChan(CTvPmUsbDrv* pDrv, QWidget* parent) : CProbePanel("Chan", pDrv, parent) {}
    void switchToNormalMode(M_INT32 iChan) { log(QString("normal(%1)").arg(iChan)); }
signals:
    void signal_channelModeChanged(M_INT32 iChan);
    void signal_channelOffsetChanged(M_INT32 iChan);
};

class CProbeTrac : public CProbePanel
{
    Q_OBJECT
public:
    CProbeTrac(CTvPmUsbDrv* pDrv, QWidget* parent) : CProbePanel("Trac", pDrv, parent) {}
    void applyViewScale(M_INT32 iChan) { log(QString("viewScale(%1)").arg(iChan)); }
signals:
    void signal_traceSettsChanged(M_INT32 iChan, M_E_SETTS_ITEM_ID eSettsID);
};

class CProbeZero : public CProbePanel
{
    Q_OBJECT
public:
    CProbeZero(CTvPmUsbDrv* pDrv, QWidget* parent) : CProbePanel("Zero", pDrv, parent) {}
    void adaptToChanMode(M_INT32 iMode) { log(QString("mode(%1)").arg(iMode)); }
signals:
    void signal_zeroStartOrEnd(M_INT32 iFlag);
};

class CProbeTgMe : public CProbePanel
{
    Q_OBJECT
public:
    CProbeTgMe(CTvPmUsbDrv* pDrv, QWidget* parent) : CProbePanel("TgMe", pDrv, parent) {}
    void followChanMode(M_INT32 iChan) { log(QString("followMode(%1)").arg(iChan)); }
    void switchToContinuous(M_INT32 iChan) { log(QString("continuous(%1)").arg(iChan)); }
    void switchToFreeRun(M_INT32 iChan) { log(QString("freeRun(%1)").arg(iChan)); }
signals:
    void signal_triggerMethodChanged(M_INT32 iChan);
    void signal_initiateImmediate(M_INT32 iChan);
};

class CProbeTrig : public CProbePanel
{
    Q_OBJECT
public:
    CProbeTrig(CTvPmUsbDrv* pDrv, QWidget* parent) : CProbePanel("Trig", pDrv, parent) {}
    void resetTrigSource(M_INT32 iChan) { log(QString("resetSource(%1)").arg(iChan)); }
signals:
    void signal_triggerSourceChanged(M_INT32 iChan);
};

class CProbeMeas : public CProbePanel
{
    Q_OBJECT
public:
    CProbeMeas(CTvPmUsbDrv* pDrv, QWidget* parent) : CProbePanel("Meas", pDrv, parent) {}
    void adaptToHostType(M_INT32 iHostType) { log(QString("hostType(%1)").arg(iHostType)); }
    void switchChanInHost(M_INT32 iChan, M_INT32 iChanType)
    {
        log(QString("inHost(%1)").arg(iChan));
        m_iChan = iChan;
        m_iChanType = iChanType;
    }
    void setFdTypeAfterChModeChanged(M_INT32 iChan) { log(QString("feedTypes(%1)").arg(iChan)); }
    // Takes the channel as input 1 and says so, as the measurement panel does.
    void selectFeed1Chan(M_INT32 iHost, M_INT32 iChan)
    {
        log(QString("feed1(%1,%2)").arg(iHost).arg(iChan));
        if (iHost == m_iHost && iChan != m_iChan)
            emit signal_currentChannelChanged(iChan);
    }
    void setDirFeedSetts(M_INT32 iHost, M_INT32 iMeas, M_INT32 iMath, M_INT32 iF1Dir, M_INT32 iF1Type,
                         M_INT32 iF2Dir, M_INT32 iF2Type)
    {
        log(QString("dirFeeds(%1,%2,%3,%4,%5,%6,%7)")
                .arg(iHost)
                .arg(iMeas)
                .arg(iMath)
                .arg(iF1Dir)
                .arg(iF1Type)
                .arg(iF2Dir)
                .arg(iF2Type));
    }
    M_INT32 getMeasLimitEnabled(M_INT32 iHost, M_INT32 iMeas, M_INT32 iKind)
    {
        return 1000 + 100 * iHost + 10 * iMeas + iKind;
    }
    M_INT32 getMeasLimitFail(M_INT32 iHost, M_INT32 iMeas, M_INT32 iKind)
    {
        return 2000 + 100 * iHost + 10 * iMeas + iKind;
    }
    M_INT32 getMeasValueKind(M_INT32 iHost, M_INT32 iMeas, M_INT32 iDirHost)
    {
        return 3000 + 100 * iHost + 10 * iMeas + iDirHost;
    }
    M_INT32 getMeasFeedSetts(M_INT32 iHost, M_INT32 iMeas, M_INT32& iMath, M_INT32& iF1Chan, M_INT32& iF1Gate,
                             M_INT32& iF1Type, M_INT32& iF2Chan, M_INT32& iF2Gate, M_INT32& iF2Type)
    {
        iMath = 1;
        iF1Chan = 2;
        iF1Gate = 3;
        iF1Type = 4;
        iF2Chan = 5;
        iF2Gate = 6;
        iF2Type = 7;
        return iHost * 10 + iMeas;
    }
signals:
    void signal_measureSettsChanged(M_INT32 iHost, M_E_SETTS_ITEM_ID eSettsID);
    void signal_currentChannelChanged(M_INT32 iChan);
    void signal_measureFeedChanged(M_INT32 iChan, M_INT32 iMeas);
public slots:
    void slot_clearMeasureLimmit(M_INT32 iChan) { log(QString("clearLimits(%1)").arg(iChan)); }
};

class CProbeGate : public CProbePanel
{
    Q_OBJECT
public:
    CProbeGate(CTvPmUsbDrv* pDrv, QWidget* parent) : CProbePanel("Gate", pDrv, parent) {}
};

// The container with probes in the slots of the panels built elsewhere (they
// replace whatever panel the container put there itself).
class CProbedSettings : public CSettings
{
public:
    explicit CProbedSettings(CTvPmCore* pCore) : CSettings(pCore), m_pPmCoreForTests(pCore)
    {
        plugChanPanel(m_pChan = new CProbeChan(pCore, this));
        plugTracPanel(m_pTrac = new CProbeTrac(pCore, this));
        plugZeroPanel(m_pZero = new CProbeZero(pCore, this));
        plugTgMePanel(m_pTgMe = new CProbeTgMe(pCore, this));
        plugTrigPanel(m_pTrig = new CProbeTrig(pCore, this));
        plugMeasPanel(m_pMeas = new CProbeMeas(pCore, this));
        plugGatePanel(m_pGate = new CProbeGate(pCore, this));
        // Whatever a container signal says goes to the log too.
        const auto logOne = [](const char* pszName) {
            return [pszName](M_INT32 i) { g_log << QString("emit %1(%2)").arg(pszName).arg(i); };
        };
        const auto logTwo = [](const char* pszName) {
            return [pszName](M_INT32 i, M_E_SETTS_ITEM_ID e) {
                g_log << QString("emit %1(%2,%3)").arg(pszName).arg(i).arg(int(e));
            };
        };
        connect(this, &CSettings::signal_currentPmChanged, this, logOne("currentPm"));
        connect(this, &CSettings::Signal_ChanModeChanged, this, logOne("chanMode"));
        connect(this, &CSettings::Signal_TracSettsChanged, this, logTwo("trace"));
        connect(this, &CSettings::Signal_ZeroStartOrEnd, this, logOne("zero"));
        connect(this, &CSettings::Signal_TrigMethChanged, this, logOne("trigMeth"));
        connect(this, &CSettings::signal_initiateImmediate, this, logOne("initiate"));
        connect(this, &CSettings::signal_triggerSourceChanged, this, logOne("trigSource"));
        connect(this, &CSettings::signal_measSettsChanged, this, logTwo("meas"));
        connect(this, &CSettings::Signal_CCDFHMaxChanged, this, logOne("ccdfLength"));
        connect(this, &CSettings::Signal_MarkSettsChanged, this, logTwo("mark"));
        connect(this, &CSettings::Signal_RefSettsChanged, this, logTwo("ref"));
    }
    // Another channel-slot probe in place of the first.
    CProbeChan* replaceChanProbe()
    {
        plugChanPanel(m_pChan = new CProbeChan(m_pPmCoreForTests, this));
        return m_pChan;
    }
    // Probes in the slots of the panels the views and the relays call by
    // their classes.
    void replaceExtendPanels() { replaceWithPlainProbes("Extend", {ESP_CCDF, ESP_MARK, ESP_REF, ESP_BURST}); }
    // Plain probes, registered without a panel's own registration, in the
    // slots of the panels whose registrations hand over calls.
    void replaceCalledPanels()
    {
        replaceWithPlainProbes("Plain", {ESP_CHAN, ESP_TRAC, ESP_TGME, ESP_TRIG, ESP_MEAS});
    }
    void replaceWithPlainProbes(const char* pszName, std::initializer_list<ESettsPanel> listSlots)
    {
        for (ESettsPanel e : listSlots) {
            auto* p = new CProbePanel(pszName, m_pPmCoreForTests, this);
            addPanel(e, p, {[p](M_INT32 iType) { p->adaptToChanType(iType); }, {}, {}});
        }
    }
    template <class T> T* real(ESettsPanel ePanel) const { return qobject_cast<T*>(panel(ePanel)); }

    CTvPmCore* m_pPmCoreForTests;
    CProbeChan* m_pChan;
    CProbeTrac* m_pTrac;
    CProbeZero* m_pZero;
    CProbeTgMe* m_pTgMe;
    CProbeTrig* m_pTrig;
    CProbeMeas* m_pMeas;
    CProbeGate* m_pGate;
};

// Probe entries of one kind of call, in order.
QStringList calls(const QString& strPattern)
{
    QStringList list;
    for (const QString& s : qAsConst(g_log))
        if (s.contains(strPattern))
            list << s;
    return list;
}

} // namespace

class TstSettingsContainer : public QObject
{
    Q_OBJECT

private:
    CSettsTestBench m_oBench;

    CTvPmCore& core() { return m_oBench.core(); }
    static CTvPmComboBox* selector(CSettings& s) { return s.findChild<CTvPmComboBox*>(); }
    static QAbstractButton* pageButton(CSettings& s, int iPage)
    {
        return s.findChild<QButtonGroup*>()->button(iPage);
    }
    // Input 1 of the host's current measurement 0 at a channel position.
    void setFeedPosition(int iHost, int iPos)
    {
        core().setSettsValue(ESI_MEAS_CURRENT, 0, iHost, -2, 0);
        core().setSettsValue(ESI_MEAS_FEED1_CHAN, iPos, iHost, -2, 0);
    }
    static QList<int> visibleSlots(CSettings& s)
    {
        QList<int> list;
        for (int i = 0; i < CSettings::ESP_COUNT; ++i)
            if (s.panel(CSettings::ESettsPanel(i))->isVisibleTo(&s))
                list << i;
        return list;
    }

private slots:
    void initTestCase()
    {
        vtInitResources();
        QVERIFY2(m_oBench.start(), qPrintable(m_oBench.errorString()));
        QCOMPARE(m_oBench.addSimHost("peak1", EPHT_R314, {{1, EPCT_R312}, {2, EPCT_R304}, {3, EPCT_R303}}, 0),
                 HOST_PEAK);
        QCOMPARE(m_oBench.addSimHost("avg1", EPHT_R31X, {{1, EPCT_R31X}}, CHAN_AVG), HOST_AVG);
        QCOMPARE(m_oBench.addDeadHost(EPHT_R314, {}, 0), HOST_EMPTY);
        QCOMPARE(m_oBench.addDeadHost(EPHT_R314, {{1, EPCT_R312}}, 8), HOST_OFF);
        core().setPmConnState(HOST_OFF, false);
    }

    void init()
    {
        g_bAuthority = false;
        core().setSimulate(false);
        setFeedPosition(HOST_PEAK, 0);
        setFeedPosition(HOST_AVG, 0);
        for (int c : {CHAN_T2, CHAN_T7, CHAN_T15}) {
            core().setSettsValue(ESI_CHAN_DET_MODE, 1, HOST_PEAK, c, 0);
            core().setSettsValue(ESI_TRIG_METHOD, 0, HOST_PEAK, c, 0);
        }
        g_log.clear();
        m_oBench.clearLog();
    }

    // Built as the dock shows it: caption, selector, four page buttons, the
    // scroll area and page 0.
    void construction()
    {
        CProbedSettings s(&core());
        QCOMPARE(s.minimumSize(), QSize(360, 414));
        QCOMPARE(s.currentPage(), 0);
        QCOMPARE(s.currentHost(), -1);
        QCOMPARE(s.currentChan(), -1);
        QCOMPARE(selector(s)->geometry(), QRect(120, 20, 225, 26));
        QCOMPARE(selector(s)->focusPolicy(), Qt::StrongFocus);
        for (int k = 0; k < 4; ++k) {
            QCOMPARE(pageButton(s, k)->geometry(), QRect(320, 54 + 90 * k, 30, 90));
            QCOMPARE(pageButton(s, k)->isChecked(), k == 0);
        }
        QCOMPARE(visibleSlots(s),
                 (QList<int>{CSettings::ESP_CHAN, CSettings::ESP_TRAC, CSettings::ESP_ZERO}));
        // Every panel stands in the column in slot order.
        auto* pArea = s.findChild<QScrollArea*>();
        QVERIFY(pArea && pArea->frameShape() == QFrame::NoFrame && pArea->widgetResizable());
        for (int i = 0; i < CSettings::ESP_COUNT; ++i)
            QCOMPARE(pArea->widget()->layout()->indexOf(s.panel(CSettings::ESettsPanel(i))), i);
        s.show();
        QVERIFY(QTest::qWaitForWindowExposed(&s));
        s.resize(360, 600);
        QTRY_COMPARE(pArea->geometry(), QRect(10, 46, 310, 546));
        // The panels of the extend page are the container's own.
        QVERIFY(s.real<CCCDFSet>(CSettings::ESP_CCDF) && s.real<CMarkSet>(CSettings::ESP_MARK) &&
                s.real<CRefSet>(CSettings::ESP_REF) && s.real<CPDefSet>(CSettings::ESP_PDEF) &&
                s.real<CMoreSet>(CSettings::ESP_MORE) && s.real<CBurstSet>(CSettings::ESP_BURST));
    }

    // A slot registered again holds the new panel only; its signals reach
    // the relays, the old panel is gone.
    void slotRegisteredAgain()
    {
        CProbedSettings s(&core());
        QPointer<CProbeChan> pOld = s.m_pChan;
        CProbeChan* pNew = s.replaceChanProbe();
        QVERIFY(pOld.isNull());
        QCOMPARE(s.panel(CSettings::ESP_CHAN), pNew);
        auto* pLayout = s.findChild<QScrollArea*>()->widget()->layout();
        QCOMPARE(pLayout->count(), CSettings::ESP_COUNT + 1); // and the stretch
        QCOMPARE(pLayout->indexOf(pNew), 0);
        QVERIFY(pNew->isVisibleTo(&s));
        s.rebuildPmList(HOST_PEAK);
        g_log.clear();
        emit pNew->signal_channelModeChanged(CHAN_T7);
        QCOMPARE(calls("emit"), QStringList{"emit chanMode(1)"});
    }

    // Other panels in the slots of the marker, reference, CCDF and burst
    // panels: the views' calls and the relays that named the panels that
    // went reach nothing.
    void extendSlotsRegisteredAgain()
    {
        CProbedSettings s(&core());
        s.rebuildPmList(HOST_PEAK);
        s.replaceExtendPanels();
        s.applyViewScale(CHAN_T2);
        s.setMark1TimeFromPlot(CHAN_T2, 3e-6);
        s.setMark2TimeFromPlot(CHAN_T2, 4e-6);
        s.setRef1AmpFromPlot(CHAN_T2, -12.0);
        s.setRef2AmpFromPlot(CHAN_T2, -13.0);
        emit s.m_pTrac->signal_traceSettsChanged(CHAN_T2, ESI_TRAC_UNIT);
        emit s.m_pMeas->signal_measureFeedChanged(CHAN_T7, 0);
        s.slot_setCurrentSetts(CSettings::EPG_EXTEND);
        for (ESettsItemID e : {ESI_MARK_TIME1, ESI_MARK_TIME2, ESI_REF_LINE1, ESI_REF_LINE2})
            QCOMPARE(core().getSettsValue_REAL(e, HOST_PEAK, CHAN_T2, 0), 0.0);
        QVERIFY(m_oBench.commands().isEmpty());
    }

    // Plain panels in the slots of the channel, trace, trigger-method,
    // trigger and measurement panels: the forwarding operations reach none of
    // the panels that went (their calls were bound to them).
    void calledSlotsRegisteredAgain()
    {
        CProbedSettings s(&core());
        s.rebuildPmList(HOST_PEAK);
        s.replaceCalledPanels();
        g_log.clear();
        m_oBench.clearLog();
        s.openCCDF(CHAN_T2);
        s.applyViewScale(CHAN_T2);
        s.setDirFeedSetts(HOST_PEAK, 1, 0, 2, 0, 2, 0);
        s.setCurrentChan(CHAN_T7);
        QCOMPARE(s.getMeasFlag(HOST_PEAK, 2, 2), 0);
        QCOMPARE(s.getMeasLimitFail(HOST_PEAK, 2, 0), 0);
        QCOMPARE(s.getMeasValueKind(HOST_PEAK, 2, 1), 0);
        int a[7] = {0};
        QCOMPARE(s.getMeasFeedSetts(HOST_PEAK, 2, a[0], a[1], a[2], a[3], a[4], a[5], a[6]),
                 M_ERROR_NO_ENTRY);
        // Only the panels in the slots now hear of anything.
        // (The zero and gate panels stayed: they follow the new channel.)
        const QStringList listGone{"Chan:", "Trac:", "TgMe:", "Trig:", "Meas:"};
        for (const QString& strCall : qAsConst(g_log))
            QVERIFY2(std::none_of(listGone.cbegin(), listGone.cend(),
                                  [&](const QString& strGone) { return strCall.startsWith(strGone); }),
                     qPrintable(strCall));
        QVERIFY(m_oBench.commands().isEmpty());
    }

    // Each page shows its panels; the burst panel only on page 3 and only
    // for channel types 7, 15 and 16, and only then counts in the height.
    void paging_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("position");
        QTest::addColumn<QList<int>>("shown");
        QTest::addColumn<int>("height");
        using S = CSettings;
        QTest::newRow("general, type 7")
            << 0 << 1 << QList<int>{S::ESP_CHAN, S::ESP_TRAC, S::ESP_ZERO} << 3 * 59 + 30;
        QTest::newRow("trigger") << 1 << 0 << QList<int>{S::ESP_TGME, S::ESP_TRIG} << 2 * 59 + 30;
        QTest::newRow("measure, type 15") << 2 << 2 << QList<int>{S::ESP_MEAS, S::ESP_GATE} << 2 * 59 + 30;
        const QList<int> extend{S::ESP_CCDF, S::ESP_MARK, S::ESP_REF, S::ESP_PDEF, S::ESP_MORE};
        const int iExtend = 161 + 127 + 161 + 161 + 59;
        QTest::newRow("extend, type 2") << 3 << 0 << extend << iExtend + 30;
        QTest::newRow("extend, type 7")
            << 3 << 1 << (QList<int>(extend) << S::ESP_BURST) << iExtend + 127 + 30;
        QTest::newRow("extend, type 15")
            << 3 << 2 << (QList<int>(extend) << S::ESP_BURST) << iExtend + 127 + 30;
    }
    void paging()
    {
        QFETCH(int, page);
        QFETCH(int, position);
        QFETCH(QList<int>, shown);
        QFETCH(int, height);
        setFeedPosition(HOST_PEAK, position);
        CProbedSettings s(&core());
        s.rebuildPmList(HOST_PEAK);
        QCOMPARE(s.currentChan(), position);
        pageButton(s, page)->click();
        QCOMPARE(s.currentPage(), page);
        QCOMPARE(visibleSlots(s), shown);
        QCOMPARE(s.findChild<QScrollArea*>()->widget()->minimumHeight(), height);
        // A channel change on page 3 brings the burst panel in or out.
        if (page == 3 && position == 0) {
            s.setCurrentChan(CHAN_T7);
            QVERIFY(s.panel(CSettings::ESP_BURST)->isVisibleTo(&s));
            s.setCurrentChan(CHAN_T2);
            QVERIFY(!s.panel(CSettings::ESP_BURST)->isVisibleTo(&s));
        }
    }

    // The button of the page already shown changes nothing.
    void samePageButton()
    {
        CProbedSettings s(&core());
        pageButton(s, 3)->click();
        s.panel(CSettings::ESP_MARK)->hide();
        pageButton(s, 3)->click();
        QVERIFY(!s.panel(CSettings::ESP_MARK)->isVisibleTo(&s));
        pageButton(s, 0)->click();
        pageButton(s, 3)->click();
        QVERIFY(s.panel(CSettings::ESP_MARK)->isVisibleTo(&s));
    }

    // The selector lists the connected instruments in host order and makes
    // the given one current again, or the first one.
    void rebuildPmList_data()
    {
        QTest::addColumn<int>("host");
        QTest::addColumn<int>("current");
        QTest::newRow("peak meter") << HOST_PEAK << HOST_PEAK;
        QTest::newRow("average meter") << HOST_AVG << HOST_AVG;
        QTest::newRow("not connected") << HOST_OFF << HOST_PEAK;
        QTest::newRow("none") << -1 << HOST_PEAK;
    }
    void rebuildPmList()
    {
        QFETCH(int, host);
        QFETCH(int, current);
        CProbedSettings s(&core());
        s.rebuildPmList(host);
        QStringList listNames;
        for (int i = 0; i < selector(s)->count(); ++i)
            listNames << selector(s)->itemText(i);
        QCOMPARE(listNames, (QStringList{core().getPmIDN(HOST_PEAK), core().getPmIDN(HOST_AVG),
                                         core().getPmIDN(HOST_EMPTY)}));
        QCOMPARE(s.currentHost(), current);
        QCOMPARE(selector(s)->currentText(), core().getPmIDN(current));
        QCOMPARE(calls("emit currentPm"), QStringList{QString("emit currentPm(%1)").arg(current)});
        QVERIFY(m_oBench.commands().isEmpty());
    }

    // The current instrument made current again still says so and shows its
    // panels anew; choosing it in the selector says nothing.
    void currentHostAgain()
    {
        CProbedSettings s(&core());
        s.rebuildPmList(HOST_PEAK);
        g_log.clear();
        s.rebuildPmList(HOST_PEAK);
        QCOMPARE(calls("emit currentPm"), QStringList{"emit currentPm(0)"});
        QCOMPARE(calls("Chan:show"), QStringList{"Chan:show(0,0)"});
        g_log.clear();
        selector(s)->setCurrentIndex(1);
        selector(s)->setCurrentIndex(1);
        QCOMPARE(calls("emit currentPm"), QStringList{"emit currentPm(1)"});
        g_log.clear();
        s.slot_setCurrentPmHost();
        QVERIFY(g_log.isEmpty());
    }

    // Without a connected instrument the selector stays empty and nothing
    // else happens.
    void rebuildWithoutInstruments()
    {
        CProbedSettings s(&core());
        s.rebuildPmList(HOST_PEAK);
        for (int h : {HOST_PEAK, HOST_AVG, HOST_EMPTY})
            core().setPmConnState(h, false);
        g_log.clear();
        s.rebuildPmList(HOST_PEAK);
        for (int h : {HOST_PEAK, HOST_AVG, HOST_EMPTY})
            core().setPmConnState(h, true);
        QCOMPARE(selector(s)->count(), 0);
        QCOMPARE(s.currentHost(), HOST_PEAK);
        QVERIFY(g_log.isEmpty());
    }

    // A host switch adapts the channel panels to the channel type and the
    // host panels to the host type, then shows the store, without a query.
    void hostSwitchOrder()
    {
        setFeedPosition(HOST_PEAK, 1);
        CProbedSettings s(&core());
        s.rebuildPmList(HOST_PEAK);
        QCOMPARE(g_log, (QStringList{"Chan:type(7)", "Trac:type(7)", "Zero:type(7)", "TgMe:type(7)",
                                     "Trig:type(7)", "Gate:type(7)", "Meas:hostType(4)", "Chan:show(0,1)",
                                     "Trac:show(0,1)", "Zero:show(0,1)", "TgMe:show(0,1)", "Trig:show(0,1)",
                                     "Gate:show(0,1)", "Meas:show(0,1)", "emit currentPm(0)"}));
        QVERIFY(s.isEnabled());
        QVERIFY(m_oBench.commands().isEmpty());
        QVERIFY(s.panel(CSettings::ESP_MORE)->isEnabled());
        QCOMPARE(s.panel(CSettings::ESP_CCDF)->boundChan(), CHAN_T7);
        QCOMPARE(s.panel(CSettings::ESP_MORE)->boundChan(), CHAN_T7);
        // The single-channel instrument: its host type reaches the host panels.
        selector(s)->setCurrentIndex(1);
        QCOMPARE(s.currentChan(), CHAN_AVG);
        QVERIFY(!s.panel(CSettings::ESP_MORE)->isEnabled());
        QVERIFY(calls("Meas:hostType").endsWith("Meas:hostType(1)"));
    }

    // An instrument without channels disables the container.
    void hostWithoutChannels()
    {
        CProbedSettings s(&core());
        s.rebuildPmList(HOST_EMPTY);
        QCOMPARE(s.currentHost(), HOST_EMPTY);
        QCOMPARE(s.currentChan(), -1);
        QVERIFY(!s.isEnabled());
        selector(s)->setCurrentIndex(0);
        QVERIFY(s.isEnabled());
    }

    void selectPmHost()
    {
        CProbedSettings s(&core());
        s.rebuildPmList(HOST_PEAK);
        g_log.clear();
        s.selectPmHost(HOST_OFF);
        s.selectPmHost(-1);
        QVERIFY(g_log.isEmpty());
        s.selectPmHost(HOST_AVG);
        QCOMPARE(s.currentHost(), HOST_AVG);
        QCOMPARE(selector(s)->currentIndex(), 1);
        QCOMPARE(calls("emit currentPm"), QStringList{"emit currentPm(1)"});
    }

    // -1: nothing current, the container disabled, the selector empty.
    void setCurrentChanNone()
    {
        CProbedSettings s(&core());
        s.rebuildPmList(HOST_PEAK);
        g_log.clear();
        s.setCurrentChan(-1);
        QVERIFY(!s.isEnabled());
        QCOMPARE(selector(s)->currentIndex(), -1);
        QCOMPARE(s.currentHost(), -1);
        QCOMPARE(s.currentChan(), -1);
        QVERIFY(calls("emit").isEmpty());
        // A channel makes it usable again.
        s.setCurrentChan(CHAN_T2);
        QVERIFY(s.isEnabled());
        QCOMPARE(s.currentHost(), HOST_PEAK);
    }

    // A channel of another instrument makes that instrument current (with the
    // channel behind its current measurement) and then the channel itself,
    // as a channel of the current one: taken as input 1 by the measurement
    // panel, it becomes current. A window of an instrument's second sensor
    // is so set up on that sensor.
    void setCurrentChan_data()
    {
        QTest::addColumn<int>("chan");
        QTest::addColumn<int>("feedPosition");
        QTest::addColumn<int>("current");
        QTest::addColumn<QStringList>("log");
        QTest::newRow("other instrument")
            << CHAN_T7 << 2 << CHAN_T7
            << QStringList{"Chan:type(15)",   "Trac:type(15)",  "Zero:type(15)",    "TgMe:type(15)",
                           "Trig:type(15)",   "Gate:type(15)",  "Meas:hostType(4)", "Chan:show(0,2)",
                           "Trac:show(0,2)",  "Zero:show(0,2)", "TgMe:show(0,2)",   "Trig:show(0,2)",
                           "Gate:show(0,2)",  "Meas:show(0,2)", "emit currentPm(0)", "Meas:feed1(0,1)",
                           "Chan:type(7)",    "Trac:type(7)",   "Zero:type(7)",     "TgMe:type(7)",
                           "Trig:type(7)",    "Gate:type(7)",   "Chan:switch(1)",   "Trac:switch(1)",
                           "Zero:switch(1)",  "TgMe:switch(1)", "Trig:switch(1)",   "Gate:switch(1)",
                           "Meas:inHost(1)"};
        QTest::newRow("same instrument")
            << CHAN_T7 << -1 << CHAN_T7
            << QStringList{"Meas:feed1(0,1)", "Chan:type(7)",   "Trac:type(7)",   "Zero:type(7)",
                           "TgMe:type(7)",    "Trig:type(7)",   "Gate:type(7)",   "Chan:switch(1)",
                           "Trac:switch(1)",  "Zero:switch(1)", "TgMe:switch(1)", "Trig:switch(1)",
                           "Gate:switch(1)",  "Meas:inHost(1)"};
        QTest::newRow("the current channel") << CHAN_T2 << -1 << CHAN_T2 << QStringList();
    }
    void setCurrentChan()
    {
        QFETCH(int, chan);
        QFETCH(int, feedPosition);
        QFETCH(int, current);
        QFETCH(QStringList, log);
        CProbedSettings s(&core());
        s.rebuildPmList(feedPosition >= 0 ? HOST_AVG : HOST_PEAK);
        if (feedPosition >= 0)
            setFeedPosition(HOST_PEAK, feedPosition);
        g_log.clear();
        s.setCurrentChan(chan);
        QCOMPARE(g_log, log);
        QCOMPARE(s.currentHost(), HOST_PEAK);
        QCOMPARE(s.currentChan(), current);
        QCOMPARE(s.panel(CSettings::ESP_MORE)->boundChan(), current);
        QCOMPARE(s.panel(CSettings::ESP_PDEF)->boundChan(), current);
    }

    // The measurement panel's own channel change is followed only for a
    // channel of the current instrument.
    void measurementPanelChannel()
    {
        CProbedSettings s(&core());
        s.rebuildPmList(HOST_PEAK);
        emit s.m_pMeas->signal_currentChannelChanged(CHAN_AVG);
        QCOMPARE(s.currentChan(), CHAN_T2);
        emit s.m_pMeas->signal_currentChannelChanged(CHAN_T15);
        QCOMPARE(s.currentChan(), CHAN_T15);
    }

    // Loading reads every channel from the instrument, ends on the last one,
    // and neither touches the selector nor says anything.
    void loadPmHostSetts()
    {
        CProbedSettings s(&core());
        s.loadPmHostSetts(HOST_PEAK);
        QCOMPARE(s.currentHost(), HOST_PEAK);
        QCOMPARE(s.currentChan(), CHAN_T15);
        QCOMPARE(selector(s)->count(), 0);
        QVERIFY(calls("emit").isEmpty());
        QCOMPARE(calls("Chan:"), (QStringList{"Chan:type(2)", "Chan:load(0,0)", "Chan:query", "Chan:type(7)",
                                              "Chan:load(0,1)", "Chan:query", "Chan:type(15)",
                                              "Chan:load(0,2)", "Chan:query"}));
        QCOMPARE(calls("Meas:"), (QStringList{"Meas:hostType(4)", "Meas:load(0,2)", "Meas:query"}));
        // The panels of the extend page asked for what each channel has.
        const QStringList listSent = m_oBench.commands("peak1");
        for (const char* q :
             {"PST1:CCDF:DATA:MAX?", "SENS1:PULS:DIST?", "PST2:CCDF:THR?", "SENS2:BURST:AUTO?",
              "PST3:CCDF:THR?", "SENS3:CORR:PULS:PER?", "SENS3:CORR:CSET2:STAT?"})
            QVERIFY2(listSent.contains(q), q);
        for (const char* q : {"SENS2:PULS:DIST?", "SENS1:BURST:AUTO?", "SENS1:CORR:CSET2:STAT?"})
            QVERIFY2(!listSent.contains(q), q);
        QVERIFY(!s.panel(CSettings::ESP_CCDF)->isEnabled());
    }

    void loadHostWithoutChannels()
    {
        CProbedSettings s(&core());
        s.loadPmHostSetts(HOST_EMPTY);
        QVERIFY(!s.isEnabled());
        QVERIFY(g_log.isEmpty());
        QVERIFY(m_oBench.commands().isEmpty());
    }

    // A measurement of the current instrument: stored as its current one,
    // the channel behind it becomes current, the measurement panel shows it.
    // Another instrument becomes current without a word.
    void setCurrentPmMeas()
    {
        CProbedSettings s(&core());
        s.rebuildPmList(HOST_PEAK);
        core().setSettsValue(ESI_MEAS_FEED1_CHAN, 2, HOST_PEAK, -2, 3);
        g_log.clear();
        s.setCurrentPmMeas(HOST_PEAK, 3);
        QCOMPARE(core().getSettsValue_INT(ESI_MEAS_CURRENT, HOST_PEAK, -2, 0), 3);
        QCOMPARE(s.currentChan(), CHAN_T15);
        QCOMPARE(calls("Meas:"), (QStringList{"Meas:inHost(2)", "Meas:switch(2)"}));

        g_log.clear();
        s.setCurrentChan(-1);
        s.setCurrentPmMeas(HOST_AVG, 0);
        QVERIFY(s.isEnabled());
        QCOMPARE(s.currentHost(), HOST_AVG);
        QCOMPARE(s.currentChan(), CHAN_AVG);
        QCOMPARE(selector(s)->currentIndex(), 1);
        QVERIFY(calls("emit").isEmpty());
        s.setCurrentPmMeas(-1, 0);
        QCOMPARE(s.currentHost(), HOST_AVG);
        core().setSettsValue(ESI_MEAS_FEED1_CHAN, 0, HOST_PEAK, -2, 3);
    }

    void setDirFeedSetts()
    {
        CProbedSettings s(&core());
        s.rebuildPmList(HOST_PEAK);
        g_log.clear();
        s.setDirFeedSetts(HOST_PEAK, 1, 0, 2, 0, 2, 0);
        QCOMPARE(core().getSettsValue_INT(ESI_MEAS_CURRENT, HOST_PEAK, -2, 0), 1);
        QCOMPARE(calls("Meas:").last(), QString("Meas:dirFeeds(0,1,0,2,0,2,0)"));
    }

    // One display step asks each refreshing panel once, for the current
    // channel only, and sends no setting. Here the panels of the extend page
    // talk to pmsim.
    void displayStepCommands_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("authority");
        QTest::addColumn<QStringList>("sent");
        const QString strCcdf1 = ":PST1:CCDF:END:ACT?;:PST1:CCDF:COUN?;:PST1:CCDF:DATA:MAX?;";
        const QString strPdef1 = ":SENS1:PULS:UNIT?;:SENS1:PULS:DIST?;:SENS1:PULS:MES?;:SENS1:PULS:PROX?;";
        const QString strCcdf2 = ":PST2:CCDF:END:ACT?;:PST2:CCDF:COUN?;:PST2:CCDF:THR?;";
        const QString strPdef2 = ":SENS2:PULS:UNIT?;:SENS2:PULS:DIST?;:SENS2:PULS:MES?;:SENS2:PULS:PROX?;";
        const QString strBurst2 = ":SENS2:BURST:AUTO?;:SENS2:CORR:PULS:WIDT?;:SENS2:CORR:PULS:PER?;";
        const QString strBurst3 = ":SENS3:BURST:AUTO?;:SENS3:CORR:PULS:WIDT?;:SENS3:CORR:PULS:PER?;";
        QTest::newRow("type 2") << 0 << false << QStringList{strCcdf1, strPdef1};
        QTest::newRow("type 7") << 1 << false << QStringList{strCcdf2, strBurst2};
        QTest::newRow("type 7 with rights") << 1 << true << QStringList{strCcdf2, strPdef2, strBurst2};
        QTest::newRow("type 15") << 2 << false << QStringList{strBurst3};
    }
    void displayStepCommands()
    {
        QFETCH(int, position);
        QFETCH(bool, authority);
        QFETCH(QStringList, sent);
        g_bAuthority = authority;
        setFeedPosition(HOST_PEAK, position);
        CProbedSettings s(&core());
        s.rebuildPmList(HOST_PEAK);
        QCOMPARE(s.currentChan(), position);
        m_oBench.clearLog();
        s.syncSettsFromPm();
        QCOMPARE(m_oBench.commands(), sent);
        // In step with the instrument, the next step asks the same and changes nothing.
        m_oBench.clearLog();
        s.syncSettsFromPm();
        QCOMPARE(m_oBench.commands(), sent);
    }

    // No refresh without a current, connected instrument and channel.
    void displayStepNeedsChannel()
    {
        CProbedSettings s(&core());
        s.syncSettsFromPm();
        s.rebuildPmList(HOST_EMPTY);
        s.syncSettsFromPm();
        s.rebuildPmList(HOST_PEAK);
        core().setPmConnState(HOST_PEAK, false);
        s.syncSettsFromPm();
        core().setPmConnState(HOST_PEAK, true);
        QVERIFY(calls(":sync").isEmpty());
        QVERIFY(m_oBench.commands().isEmpty());
        s.syncSettsFromPm();
        QCOMPARE(calls(":sync"), (QStringList{"Chan:sync", "Trac:sync", "Zero:sync", "TgMe:sync", "Trig:sync",
                                              "Meas:sync", "Gate:sync"}));
    }

    // The mode and method signals follow only a real change of the stored
    // values during the step; the mode rules run once, between the two
    // signals when both changed.
    void displayStepModeSignals_data()
    {
        QTest::addColumn<QList<int>>("before"); // stored mode, method
        QTest::addColumn<QList<int>>("after");  // as the step finds them
        QTest::addColumn<QStringList>("log");
        QTest::newRow("nothing changed") << QList<int>{1, 0} << QList<int>{1, 0} << QStringList();
        QTest::newRow("mode changed")
            << QList<int>{1, 0} << QList<int>{0, 0} << QStringList{"emit chanMode(0)", "Chan:mode(0,0)"};
        QTest::newRow("method changed")
            << QList<int>{1, 0} << QList<int>{1, 2} << QStringList{"emit trigMeth(0)", "Chan:mode(1,2)"};
        QTest::newRow("both changed")
            << QList<int>{1, 0} << QList<int>{0, 1}
            << QStringList{"emit chanMode(0)", "Chan:mode(0,1)", "emit trigMeth(0)"};
        QTest::newRow("both back to free run")
            << QList<int>{0, 1} << QList<int>{1, 0}
            << QStringList{"emit chanMode(0)", "Chan:mode(1,0)", "emit trigMeth(0)"};
    }
    void displayStepModeSignals()
    {
        QFETCH(QList<int>, before);
        QFETCH(QList<int>, after);
        QFETCH(QStringList, log);
        core().setSettsValue(ESI_CHAN_DET_MODE, before.at(0), HOST_PEAK, CHAN_T2, 0);
        core().setSettsValue(ESI_TRIG_METHOD, before.at(1), HOST_PEAK, CHAN_T2, 0);
        CProbedSettings s(&core());
        s.rebuildPmList(HOST_PEAK);
        // The channel panel's batch finds the instrument's mode and method.
        s.m_pChan->m_fnSync = [&] {
            core().setSettsValue(ESI_CHAN_DET_MODE, after.at(0), HOST_PEAK, CHAN_T2, 0);
            core().setSettsValue(ESI_TRIG_METHOD, after.at(1), HOST_PEAK, CHAN_T2, 0);
        };
        g_log.clear();
        s.syncSettsFromPm();
        QStringList got;
        for (const QString& e : qAsConst(g_log))
            if (e.startsWith("emit") || e.startsWith("Chan:mode"))
                got << e;
        QCOMPARE(got, log);
        // The whole mode rule ran once with the new values when anything
        // changed: the six probes and the CCDF panel, whose rows need normal
        // mode with free run.
        QCOMPARE(calls(":mode(").size(), log.isEmpty() ? 0 : 6);
        auto* pCcdf = s.real<CCCDFSet>(CSettings::ESP_CCDF);
        const bool bFreeRun = !log.isEmpty() && after == QList<int>{1, 0};
        QCOMPARE(buttons(pCcdf, 0)->isEnabled(), bFreeRun);
    }

    // Each panel signal and what the container does with it, in order.
    void relays_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("chan");
        QTest::addColumn<QStringList>("log");
        QTest::newRow("channel mode, current channel")
            << "chanMode" << CHAN_T2
            << QStringList{"TgMe:followMode(0)", "Trig:resetSource(0)", "Chan:mode(1,0)", "Trac:mode(1,0)",
                           "Zero:mode(1)",       "Trig:mode(1,0)",      "Meas:mode(1,0)", "Gate:mode(1,0)",
                           "Meas:feedTypes(0)",  "emit chanMode(0)"};
        QTest::newRow("channel mode, other channel")
            << "chanMode" << CHAN_T7
            << QStringList{"TgMe:followMode(1)", "Trig:resetSource(1)", "Meas:feedTypes(1)",
                           "emit chanMode(1)"};
        QTest::newRow("zeroing starts") << "zero" << 1 << QStringList{"emit zero(1)"};
        QTest::newRow("zeroing ends") << "zero" << 0 << QStringList{"emit zero(0)"};
        QTest::newRow("trigger method")
            << "trigMeth" << CHAN_T2
            << QStringList{"Trig:resetSource(0)", "Chan:mode(1,0)", "Trac:mode(1,0)", "Zero:mode(1)",
                           "Trig:mode(1,0)",      "Meas:mode(1,0)", "Gate:mode(1,0)", "emit trigMeth(0)"};
        QTest::newRow("trigger source") << "trigSource" << CHAN_T2 << QStringList{"emit trigSource(0)"};
        QTest::newRow("measurement started") << "initiate" << CHAN_T7 << QStringList{"emit initiate(1)"};
        QTest::newRow("CCDF length") << "ccdfLength" << CHAN_T2 << QStringList{"emit ccdfLength(0)"};
        QTest::newRow("trace start") << "trace" << CHAN_T2 << QStringList{"emit trace(0,10)"};
        QTest::newRow("measurement math") << "meas" << HOST_PEAK << QStringList{"emit meas(0,37)"};
        QTest::newRow("marker") << "mark" << CHAN_T2 << QStringList{"emit mark(0,59)"};
        QTest::newRow("reference line") << "ref" << CHAN_T2 << QStringList{"emit ref(0,61)"};
        QTest::newRow("channel offset") << "offset" << CHAN_T2 << QStringList{"Meas:clearLimits(0)"};
        QTest::newRow("not a relayed sender") << "stray" << CHAN_T2 << QStringList();
    }
    void relays()
    {
        QFETCH(QString, source);
        QFETCH(int, chan);
        QFETCH(QStringList, log);
        CProbedSettings s(&core());
        s.rebuildPmList(HOST_PEAK);
        g_log.clear();
        if (source == "chanMode")
            emit s.m_pChan->signal_channelModeChanged(chan);
        else if (source == "zero")
            emit s.m_pZero->signal_zeroStartOrEnd(chan);
        else if (source == "trigMeth")
            emit s.m_pTgMe->signal_triggerMethodChanged(chan);
        else if (source == "trigSource")
            emit s.m_pTrig->signal_triggerSourceChanged(chan);
        else if (source == "initiate")
            emit s.m_pTgMe->signal_initiateImmediate(chan);
        else if (source == "ccdfLength")
            emit s.real<CCCDFSet>(CSettings::ESP_CCDF)->signal_CCDFHMaxChanged(chan);
        else if (source == "trace")
            emit s.m_pTrac->signal_traceSettsChanged(chan, ESI_TRAC_X_START);
        else if (source == "meas")
            emit s.m_pMeas->signal_measureSettsChanged(chan, ESI_MEAS_MATH);
        else if (source == "mark")
            emit s.real<CMarkSet>(CSettings::ESP_MARK)->Signal_MarkSettsChanged(chan, ESI_MARK_TIME2);
        else if (source == "ref")
            emit s.real<CRefSet>(CSettings::ESP_REF)->Signal_RefSettsChanged(chan, ESI_REF_LINE1);
        else if (source == "offset")
            emit s.m_pChan->signal_channelOffsetChanged(chan);
        else {
            // A signal of the right shape from a panel the relays do not serve.
            connect(s.m_pGate, &QObject::objectNameChanged, &s, [&s] { s.slot_forwardSignalsA(0); });
            connect(s.m_pGate, &QObject::objectNameChanged, &s,
                    [&s] { s.slot_forwardSignalsB(0, ESI_TRAC_UNIT); });
            connect(s.m_pGate, &QObject::objectNameChanged, &s, [&s] { s.slot_forwardSignalsC(0); });
            s.m_pGate->setObjectName("stray");
        }
        QCOMPARE(g_log, log);
    }

    // A new trace unit reaches the reference panel before the trace view
    // hears of it.
    void traceUnitRelay()
    {
        CProbedSettings s(&core());
        s.rebuildPmList(HOST_PEAK);
        auto* pRef = s.real<CRefSet>(CSettings::ESP_REF);
        int iUnitsAtSignal = -1;
        connect(&s, &CSettings::Signal_TracSettsChanged, &s,
                [&](M_INT32, M_E_SETTS_ITEM_ID) { iUnitsAtSignal = field(pRef, 0)->m_pQCmbUnit->count(); });
        core().setSettsValue(ESI_TRAC_UNIT, 1, HOST_PEAK, CHAN_T2, 0);
        emit s.m_pTrac->signal_traceSettsChanged(CHAN_T2, ESI_TRAC_UNIT);
        core().setSettsValue(ESI_TRAC_UNIT, 0, HOST_PEAK, CHAN_T2, 0);
        QCOMPARE(iUnitsAtSignal, 8);
        QCOMPARE(calls("emit trace"), QStringList{"emit trace(0,9)"});
    }

    // Input 1's type reaches the burst panel of a burst channel.
    void measureFeedRelay()
    {
        setFeedPosition(HOST_PEAK, 1);
        CProbedSettings s(&core());
        s.rebuildPmList(HOST_PEAK);
        core().setSettsValue(ESI_MEAS_FEED1_TYPE, 0, HOST_PEAK, -2, 1);
        emit s.m_pMeas->signal_measureFeedChanged(CHAN_T7, 1);
        QVERIFY(!s.panel(CSettings::ESP_BURST)->isEnabled());
        core().setSettsValue(ESI_MEAS_FEED1_TYPE, 3, HOST_PEAK, -2, 1);
        emit s.m_pMeas->signal_measureFeedChanged(CHAN_T7, 1);
        QVERIFY(s.panel(CSettings::ESP_BURST)->isEnabled());
        core().setSettsValue(ESI_MEAS_FEED1_TYPE, 0, HOST_PEAK, -2, 1);
    }

    // The views' calls reach the panels of the current channel.
    void viewForwarding()
    {
        CProbedSettings s(&core());
        s.rebuildPmList(HOST_PEAK);
        auto* pMark = s.real<CMarkSet>(CSettings::ESP_MARK);
        auto* pRef = s.real<CRefSet>(CSettings::ESP_REF);
        QSignalSpy spyMark(&s, &CSettings::Signal_MarkSettsChanged);
        s.setMark1TimeFromPlot(CHAN_T2, 3e-6);
        s.setMark2TimeFromPlot(CHAN_T2, 7e-6);
        s.setRef1AmpFromPlot(CHAN_T2, -12.0);
        s.setRef2AmpFromPlot(CHAN_T7, -15.0);
        QCOMPARE(core().getSettsValue_REAL(ESI_MARK_TIME1, HOST_PEAK, CHAN_T2, 0), 3e-6);
        QCOMPARE(core().getSettsValue_REAL(ESI_MARK_TIME2, HOST_PEAK, CHAN_T2, 0), 7e-6);
        QCOMPARE(core().getSettsValue_REAL(ESI_REF_LINE1, HOST_PEAK, CHAN_T2, 0), -12.0);
        QCOMPARE(core().getSettsValue_REAL(ESI_REF_LINE2, HOST_PEAK, CHAN_T7, 0), 0.0);
        QCOMPARE(spyMark.count(), 0);
        QVERIFY(near(field(pMark, 1)->value(), 7e-6));

        // After the trace view's own scaling the trace panel sends the scales
        // and the lines' fields show the store again.
        core().setSettsValue(ESI_MARK_TIME1, 4e-6, HOST_PEAK, CHAN_T2, 0);
        core().setSettsValue(ESI_REF_LINE2, -33.0, HOST_PEAK, CHAN_T2, 0);
        g_log.clear();
        s.applyViewScale(CHAN_T2);
        QCOMPARE(g_log, QStringList{"Trac:viewScale(0)"});
        QVERIFY(near(field(pMark, 0)->value(), 4e-6));
        QCOMPARE(field(pRef, 1)->value(), -33.0);
        QVERIFY(m_oBench.commands().isEmpty());
        for (ESettsItemID e : {ESI_MARK_TIME1, ESI_MARK_TIME2})
            core().setSettsValue(e, 0.0, HOST_PEAK, CHAN_T2, 0);
        for (ESettsItemID e : {ESI_REF_LINE1, ESI_REF_LINE2})
            core().setSettsValue(e, 0.0, HOST_PEAK, CHAN_T2, 0);
    }

    // The readout's getters: kinds 0 and 1 from the store, kind 2 and the
    // others from the measurement panel.
    void measGetters_data()
    {
        QTest::addColumn<int>("host");
        QTest::addColumn<int>("meas");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("flag");
        QTest::newRow("relative") << HOST_PEAK << 2 << 0 << 1;
        QTest::newRow("gain") << HOST_PEAK << 2 << 1 << 0;
        QTest::newRow("limits") << HOST_PEAK << 2 << 2 << 1021;
        QTest::newRow("unknown kind") << HOST_PEAK << 2 << 3 << 0;
        QTest::newRow("no host") << -1 << 2 << 0 << 0;
        QTest::newRow("measurement 4") << HOST_PEAK << 4 << 2 << 0;
    }
    void measGetters()
    {
        QFETCH(int, host);
        QFETCH(int, meas);
        QFETCH(int, kind);
        QFETCH(int, flag);
        CProbedSettings s(&core());
        core().setSettsValue(ESI_MEAS_REL_STATE, 1, HOST_PEAK, -2, 2);
        QCOMPARE(s.getMeasFlag(host, meas, kind), flag);
        core().setSettsValue(ESI_MEAS_REL_STATE, 0, HOST_PEAK, -2, 2);
        QCOMPARE(s.getMeasLimitFail(host, meas, kind), 2000 + 100 * host + 10 * meas + kind);
        QCOMPARE(s.getMeasValueKind(host, meas, 1), 3000 + 100 * host + 10 * meas + 1);
        int a[7] = {0};
        QCOMPARE(s.getMeasFeedSetts(host, meas, a[0], a[1], a[2], a[3], a[4], a[5], a[6]), host * 10 + meas);
        QCOMPARE(QList<int>(a, a + 7), (QList<int>{1, 2, 3, 4, 5, 6, 7}));
    }

    // A trace window: normal mode and continuous trigger where needed, then
    // the trace switched on. A CCDF window: normal mode and free run.
    void openWindows()
    {
        CProbedSettings s(&core());
        s.rebuildPmList(HOST_PEAK);
        g_log.clear();
        QCOMPARE(s.openTrace(CHAN_T7), 0);
        QCOMPARE(g_log, (QStringList{"Chan:normal(1)", "TgMe:continuous(1)"}));
        QCOMPARE(m_oBench.commands("peak1"), QStringList{"TRAC2:STAT 1"});
        QCOMPARE(s.openTrace(-1), M_ERROR_INVALID_CHAN);
        g_log.clear();
        m_oBench.clearLog();
        s.openCCDF(CHAN_T2);
        QCOMPARE(g_log, (QStringList{"Chan:normal(0)", "TgMe:freeRun(0)"}));
        QVERIFY(m_oBench.commands().isEmpty());
    }

    // Every text again, the panels in column order; the language switch.
    void language()
    {
        CProbedSettings s(&core());
        g_log.clear();
        s.retranslateUi();
        QCOMPARE(calls("retranslate"),
                 (QStringList{"Chan:retranslate", "Trac:retranslate", "Zero:retranslate", "TgMe:retranslate",
                              "Trig:retranslate", "Meas:retranslate", "Gate:retranslate"}));
        QVERIFY(vtInstallLanguage(1));
        QTRY_COMPARE(s.findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly)->text(),
                     QString("Device Select:"));
        QCOMPARE(pageButton(s, 0)->text(), QString("General"));
        QCOMPARE(pageButton(s, 1)->text(), QString("Trigger"));
        QCOMPARE(pageButton(s, 2)->text(), QString("Measure"));
        QCOMPARE(pageButton(s, 3)->text(), QString("Extended"));
        QCOMPARE(s.panel(CSettings::ESP_CCDF)->title(), QString("CCDF Setup"));
        QVERIFY(vtInstallLanguage(0));
        QTRY_COMPARE(pageButton(s, 3)->text(), QString("扩\n展\n设\n置"));
        QCOMPARE(s.panel(CSettings::ESP_MORE)->title(), QString("过载设置"));
    }
};

QTEST_MAIN(TstSettingsContainer)
#include "tst_settings_container.moc"
