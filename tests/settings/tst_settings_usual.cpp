// The touch-layout host: its five pages and page buttons, the shared place of
// the trace and measurement buttons, the channel-type rule of the buttons,
// loading a channel into every page, the relays (channel mode, trigger
// method, trace unit, new windows) and that they ignore other channels; and,
// built on a settings container against pmsim, that page changes reach the
// container's panels and the instrument, and that the container's relays
// bring the other pages along.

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
#include "CTracSet.h"
#include "CTrigSet.h"
#include "CUsualSet.h"
#include "CZeroSet.h"
#include "PadTestAccess.h"
#include "SettsTestBench.h"
#include "VtResources.h"

#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

using namespace PadTestAccess;

class TstSettingsUsual : public QObject
{
    Q_OBJECT

private:
    CSettsTestBench m_oBench;
    int m_iHost = -1;

    CTvPmCore& core() { return m_oBench.core(); }

    // A host on panels of its own, all bound to CHAN_A.
    struct SRig
    {
        CChanSet oChan;
        CZeroSet oZero;
        CTrigSet oTrig;
        CTracSet oTrac;
        CMeasSet oMeas;
        CMarkSet oMark;
        CRefSet oRef;
        CUsualSet oHost;
        SRig(CTvPmCore& core, int iHost)
            : oChan(&core), oZero(&core), oTrig(&core), oTrac(&core), oMeas(&core), oMark(&core), oRef(&core),
              oHost(&core, &oChan, &oZero, &oTrig, &oTrac, &oMeas, &oMark, &oRef)
        {
            for (CTvPmSettsBase* p : std::initializer_list<CTvPmSettsBase*>{&oChan, &oZero, &oTrig, &oTrac,
                                                                            &oMeas, &oMark, &oRef})
                p->showChanSetts(iHost, EPHT_R314, CHAN_A, EPCT_R312);
        }
    };

private slots:
    void initTestCase()
    {
        vtInitResources();
        QVERIFY2(m_oBench.start(), qPrintable(m_oBench.errorString()));
        m_iHost = addPeakHost(m_oBench);
        QVERIFY(m_iHost >= 0);
    }

    void init()
    {
        freshPeakHost(m_oBench, m_iHost);
        m_oBench.resetMeasSetts(m_iHost);
    }
    void cleanup() { vtInstallLanguage(0); }

    // Five pages in their order, page 0 first; each button shows its page,
    // "..." asks for the host to be hidden.
    void pagesAndButtons()
    {
        SRig rig(core(), m_iHost);
        CUsualSet& h = rig.oHost;
        auto* pStack = child<QStackedWidget>(h, "m_pQStackPages");
        QCOMPARE(pStack->count(), 5);
        QCOMPARE(pStack->widget(0), static_cast<QWidget*>(h.chanPage()));
        QCOMPARE(pStack->widget(1), static_cast<QWidget*>(h.trigPage()));
        QCOMPARE(pStack->widget(2), static_cast<QWidget*>(h.tracPage()));
        QCOMPARE(pStack->widget(3), static_cast<QWidget*>(h.measPage()));
        QCOMPARE(pStack->widget(4), static_cast<QWidget*>(h.markRefPage()));
        QCOMPARE(h.currentPage(), 0);
        QCOMPARE(h.chan(), -1);
        QCOMPARE(h.chanType(), int(EPCT_R314));
        QVERIFY(h.pageButton(CUsualSet::EPG_MEAS)->isHidden());
        QVERIFY(!h.pageButton(CUsualSet::EPG_TRAC)->isHidden());
        QCOMPARE(h.minimumHeight(), 480);
        for (int iPage : {4, 1, 2, 0}) {
            h.pageButton(iPage)->click();
            QCOMPARE(h.currentPage(), iPage);
            QVERIFY(h.pageButton(iPage)->isChecked());
        }
        QSignalSpy spy(&h, &CUsualSet::SendHideBtnClickedSignal);
        child<QPushButton>(h, "m_pQBtnHide")->click();
        QCOMPARE(spy.count(), 1);
    }

    // Trace and measurement share a place: the page of the hidden button
    // does not stay on view.
    void traceOrMeasureButton_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("trace");
        QTest::addColumn<int>("after");
        QTest::newRow("trace page, measurement button") << 2 << false << 0;
        QTest::newRow("measurement page, trace button") << 3 << true << 0;
        QTest::newRow("trace page, trace button") << 2 << true << 2;
        QTest::newRow("trigger page, measurement button") << 1 << false << 1;
    }
    void traceOrMeasureButton()
    {
        QFETCH(int, page);
        QFETCH(bool, trace);
        QFETCH(int, after);
        SRig rig(core(), m_iHost);
        rig.oHost.showPage(page);
        rig.oHost.showTraceButton(trace);
        QCOMPARE(rig.oHost.currentPage(), after);
        QCOMPARE(rig.oHost.pageButton(CUsualSet::EPG_TRAC)->isHidden(), !trace);
        QCOMPARE(rig.oHost.pageButton(CUsualSet::EPG_MEAS)->isHidden(), trace);
    }

    // Type 1 has no trigger and no trace markers.
    void buttonsByType_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("type 1") << int(EPCT_R31X) << false;
        QTest::newRow("type 2") << int(EPCT_R312) << true;
        QTest::newRow("type 3") << int(EPCT_R313) << true;
        QTest::newRow("type 16") << int(EPCT_R305) << true;
    }
    void buttonsByType()
    {
        QFETCH(int, type);
        QFETCH(bool, enabled);
        SRig rig(core(), m_iHost);
        rig.oHost.adaptToChanType(type);
        QCOMPARE(rig.oHost.pageButton(CUsualSet::EPG_TRIG)->isEnabled(), enabled);
        QCOMPARE(rig.oHost.pageButton(CUsualSet::EPG_MARKREF)->isEnabled(), enabled);
        QVERIFY(rig.oHost.pageButton(CUsualSet::EPG_CHAN)->isEnabled());
        QVERIFY(rig.oHost.pageButton(CUsualSet::EPG_TRAC)->isEnabled());
    }

    // No channel changes nothing; a channel goes to every page with its
    // stored settings, and the pages enable by its mode and method.
    void loadChannel()
    {
        SRig rig(core(), m_iHost);
        rig.oHost.GetChanInfoAndCheckSlot(-1);
        QCOMPARE(rig.oHost.chan(), -1);
        QCOMPARE(rig.oHost.chanPage()->chan(), -1);
        m_oBench.setStore(m_iHost, CHAN_A, "0=1 2=2.4e9 19=1 23=-12 9=1 58=1e-05");
        core().setSettsValue(ESI_MEAS_UNIT, 1, m_iHost, -2, 0);
        rig.oHost.GetChanInfoAndCheckSlot(CHAN_A);
        QCOMPARE(rig.oHost.chan(), CHAN_A);
        QCOMPARE(rig.oHost.chanType(), int(EPCT_R312));
        for (CPadPage* p : std::initializer_list<CPadPage*>{rig.oHost.chanPage(), rig.oHost.trigPage(),
                                                            rig.oHost.tracPage(), rig.oHost.measPage(),
                                                            rig.oHost.markRefPage()})
            QCOMPARE(p->chan(), CHAN_A);
        QCOMPARE(text(*rig.oHost.chanPage(), "m_pDigFreq"), QString("2.400GHz"));
        QCOMPARE(text(*rig.oHost.trigPage(), "m_pDigLevel"), QString("-12.00dBm"));
        QVERIFY(child<QRadioButton>(*rig.oHost.tracPage(), "m_pQRdoLin")->isChecked());
        QVERIFY(child<QRadioButton>(*rig.oHost.measPage(), "m_pQRdoLin")->isChecked());
        QCOMPARE(text(*rig.oHost.markRefPage(), "m_pDigMark1"), QString("10.000us"));
        // Normal mode with a continuous trigger: trace fields open, aperture fixed.
        QVERIFY(enabled(*rig.oHost.tracPage(), "m_pDigHStart"));
        QVERIFY(!enabled(*rig.oHost.chanPage(), "m_pDigApert"));
        QVERIFY(m_oBench.commands("peak1").isEmpty());
    }

    // The same with the groups the host reads once; no channel is ignored.
    void loadCopies()
    {
        SRig rig(core(), m_iHost);
        rig.oHost.loadChanSettsCopy(-1, EPCT_R312);
        QCOMPARE(rig.oHost.chan(), -1);
        m_oBench.setStore(m_iHost, CHAN_A, "3=0.02 11=0.002 59=4e-05");
        rig.oHost.loadChanSettsCopy(CHAN_A, EPCT_R312);
        QCOMPARE(rig.oHost.chanPage()->copy().dChanAperture, 0.02);
        QCOMPARE(rig.oHost.tracPage()->copy().dTracXScale, 0.002);
        QCOMPARE(rig.oHost.markRefPage()->copy().dMarkTime2, 4e-05);
        QCOMPARE(text(*rig.oHost.chanPage(), "m_pDigApert"), QString("20.000ms"));
    }

    // The relays act for the host's channel only.
    void relaysIgnoreOtherChannels()
    {
        SRig rig(core(), m_iHost);
        rig.oHost.GetChanInfoAndCheckSlot(CHAN_A);
        rig.oHost.GetChModeChangSlot(CHAN_B, 1);
        rig.oHost.GetChModeChangSlot(-1, 1);
        QCOMPARE(rig.oHost.trigPage()->copy().iTrigMethod, 0);
        rig.oHost.GetTracOrCCDFOpenSlot(CHAN_B, 0);
        QCOMPARE(rig.oHost.chanPage()->copy().iChanDetMode, 0);
        rig.oHost.GetTracUnitChangeMeasSlot(CHAN_B, 1);
        QVERIFY(child<QRadioButton>(*rig.oHost.measPage(), "m_pQRdoLog")->isChecked());
        rig.oHost.GetTrigMethChangSlot(CHAN_B);
        QVERIFY(m_oBench.commands("peak1").isEmpty());
    }

    // Channel mode: the method follows and the pages enable by it.
    void chanModeRelay_data()
    {
        QTest::addColumn<int>("method");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("methodAfter");
        QTest::addColumn<bool>("traceFields");
        QTest::addColumn<bool>("aperture");
        QTest::newRow("to normal from free run") << 0 << 1 << 1 << false << true;
        QTest::newRow("to normal, continuous") << 1 << 1 << 1 << true << false;
        QTest::newRow("to average only") << 1 << 0 << 0 << false << true;
    }
    void chanModeRelay()
    {
        QFETCH(int, method);
        QFETCH(int, mode);
        QFETCH(int, methodAfter);
        QFETCH(bool, traceFields);
        QFETCH(bool, aperture);
        m_oBench.setStore(m_iHost, CHAN_A, QString("0=%1 19=%2").arg(1 - mode).arg(method));
        SRig rig(core(), m_iHost);
        rig.oHost.GetChanInfoAndCheckSlot(CHAN_A);
        m_oBench.setStore(m_iHost, CHAN_A, QString("0=%1").arg(mode));
        rig.oHost.GetChModeChangSlot(CHAN_A, mode);
        QCOMPARE(rig.oHost.trigPage()->copy().iTrigMethod, methodAfter);
        QCOMPARE(enabled(*rig.oHost.tracPage(), "m_pDigHStart"), traceFields);
        QCOMPARE(enabled(*rig.oHost.chanPage(), "m_pDigApert"), aperture);
        QVERIFY(m_oBench.commands("peak1").isEmpty());
    }

    // A trace window: normal mode and continuous trigger on the pages; a
    // CCDF window: free run. Nothing is sent.
    void windowOpened_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("method");
        QTest::newRow("trace") << 0 << 1;
        QTest::newRow("CCDF") << 1 << 0;
    }
    void windowOpened()
    {
        QFETCH(int, type);
        QFETCH(int, method);
        m_oBench.setStore(m_iHost, CHAN_A, "0=0 19=2");
        SRig rig(core(), m_iHost);
        rig.oHost.GetChanInfoAndCheckSlot(CHAN_A);
        rig.oHost.GetTracOrCCDFOpenSlot(CHAN_A, type);
        QCOMPARE(rig.oHost.chanPage()->copy().iChanDetMode, 1);
        QCOMPARE(text(*rig.oHost.chanPage(), "m_pQCmbMode"), QString("正常"));
        QCOMPARE(rig.oHost.trigPage()->copy().iTrigMethod, method);
        QCOMPARE(enabled(*rig.oHost.tracPage(), "m_pDigHStart"), method != 0);
        QVERIFY(m_oBench.commands("peak1").isEmpty());
    }

    // A trace unit changed on the trace page: the measurement unit follows
    // through the measurement panel, the reference fields switch to W.
    void traceUnitRelay()
    {
        SRig rig(core(), m_iHost);
        rig.oHost.GetChanInfoAndCheckSlot(CHAN_A);
        QVERIFY(clickRadio(*rig.oHost.tracPage(), "m_pQRdoLin"));
        QCOMPARE(withoutQueries(m_oBench.commands("peak1")),
                 (QStringList{"TRAC1:UNIT W", "TRAC1:MEAS:TILT:UNIT PCT", "UNIT1:POW W"}));
        QVERIFY(child<QRadioButton>(*rig.oHost.measPage(), "m_pQRdoLin")->isChecked());
        QCOMPARE(child<CDigitalInput>(*rig.oHost.markRefPage(), "m_pDigRef1")->kind(), 6);
    }

    // Built on the container: the pages call the container's panels, and the
    // container's relays reach the pages.
    void onContainer()
    {
        CSettings settings(&core());
        settings.rebuildPmList(m_iHost);
        QCOMPARE(settings.currentChan(), CHAN_A);
        CUsualSet host(&core(), &settings);
        host.GetChanInfoAndCheckSlot(settings.currentChan());
        m_oBench.clearLog();

        // A page change goes out through the container's panel.
        QVERIFY(keypad(*host.chanPage(), "m_pDigFreq", "2.4GHz"));
        QVERIFY(CSettsTestBench::sameCommands(withoutQueries(m_oBench.commands("peak1")),
                                              QStringList{"SENS1:FREQ 2.4e+09"}));
        QCOMPARE(host.chanPage()->copy().dChanFrequency, 2.4e9);

        // Normal mode chosen on the channel page: the container leaves free run
        // for continuous, and the trigger and trace pages follow.
        QVERIFY(userSets(*host.chanPage(), "m_pQCmbMode", 1));
        QCOMPARE(core().getSettsValue_INT(ESI_TRIG_METHOD, m_iHost, CHAN_A, 0), 1);
        QCOMPARE(host.trigPage()->copy().iTrigMethod, 1);
        QVERIFY(child<QRadioButton>(*host.trigPage(), "m_pQRdoContinue")->isChecked());
        QVERIFY(enabled(*host.tracPage(), "m_pDigHStart"));
        QVERIFY(!enabled(*host.chanPage(), "m_pDigApert"));

        // Free run chosen on the trigger page through the method panel.
        m_oBench.clearLog();
        QVERIFY(clickRadio(*host.trigPage(), "m_pQRdoFreeRun"));
        QCOMPARE(withoutQueries(m_oBench.commands("peak1")),
                 (QStringList{"TRIG:SEQ1:SOUR IMM", "INIT1:CONT ON"}));
        QCOMPARE(host.trigPage()->copy().iTrigMethod, 0);
        QVERIFY(!enabled(*host.tracPage(), "m_pDigHStart"));
        QVERIFY(enabled(*host.chanPage(), "m_pDigApert"));

        // A marker set in the settings dock shows on the page.
        auto* pMark = qobject_cast<CMarkSet*>(settings.panel(CSettings::ESP_MARK));
        QCOMPARE(pMark->setMark2TimeFromExt(CHAN_A, 30e-6), 0);
        QCOMPARE(text(*host.markRefPage(), "m_pDigMark2"), QString("30.000us"));

        // Another measurement chosen in the dock: the measurement page follows.
        auto* pMeas = qobject_cast<CMeasSet*>(settings.panel(CSettings::ESP_MEAS));
        QCOMPARE(pMeas->setMeasNumFromExt(CHAN_A, 2), 0);
        QCOMPARE(host.measPage()->meas(), 2);
        QVERIFY(m_oBench.noError("peak1"));
    }

    void language()
    {
        SRig rig(core(), m_iHost);
        QVERIFY(vtInstallLanguage(1));
        QCoreApplication::processEvents();
        QCOMPARE(rig.oHost.pageButton(CUsualSet::EPG_CHAN)->text(), QString("Channel Setup"));
        QCOMPARE(rig.oHost.pageButton(CUsualSet::EPG_MEAS)->text(), QString("Measure Setup"));
        QCOMPARE(rig.oHost.pageButton(CUsualSet::EPG_MARKREF)->text(), QString("Mark&&Ref Setup"));
        QCOMPARE(text(*rig.oHost.tracPage(), "m_pQLblHStart"), QString("HStart:"));
        QVERIFY(vtInstallLanguage(0));
        QCoreApplication::processEvents();
        QCOMPARE(rig.oHost.pageButton(CUsualSet::EPG_MARKREF)->text(), QString("标记&&参考"));
        // The host's own retranslation reaches the pages too.
        rig.oHost.retranslateUi();
        QCOMPARE(text(*rig.oHost.trigPage(), "m_pQLblSource"), QString("触发源:"));
    }
};

QTEST_MAIN(TstSettingsUsual)
#include "tst_settings_usual.moc"
