// The marker and reference page of the touch layout through the marker and
// reference panels: marker distance texts, markers and levels kept in the
// trace window (the page's copy follows the panel's clamp), refusals while a
// panel shows another channel, the marker calculation signal, the reference
// fields in the trace unit, ranges after the trace window, enabling by
// channel type, and the texts. Nothing of this reaches the instrument.

#include "CMarkSet.h"
#include "CPadMarkRefSet.h"
#include "CRefSet.h"
#include "PadTestAccess.h"
#include "SettsTestBench.h"
#include "VtResources.h"

#include <QGroupBox>
#include <QSignalSpy>
#include <QTest>

using namespace PadTestAccess;

namespace {
// Trace window 0 to 100 us, -80 to 20 dBm (or 0 to 10 mW).
const char* const kWindow = "10=0 11=1e-05 12=-30 13=10 14=0.005 15=0.001";
} // namespace

class TstSettingsPadMarkRef : public QObject
{
    Q_OBJECT

private:
    CSettsTestBench m_oBench;
    int m_iHost = -1;

    CTvPmCore& core() { return m_oBench.core(); }

    struct SRig
    {
        CMarkSet oMark;
        CRefSet oRef;
        CPadMarkRefSet oPage;
        SRig(CTvPmCore& core, int iHost, int iPanelChan)
            : oMark(&core), oRef(&core), oPage(&core, &oMark, &oRef)
        {
            const int iType = core.getChanType(iPanelChan);
            for (CTvPmSettsBase* p : std::initializer_list<CTvPmSettsBase*>{&oMark, &oRef})
                p->showChanSetts(iHost, EPHT_R314, iPanelChan, iType);
            oPage.adaptToChanType(EPCT_R312);
            oPage.loadChanSetts(CHAN_A, EPCT_R312);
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
        m_oBench.setStore(m_iHost, CHAN_A, kWindow);
    }
    void cleanup()
    {
        vtInstallLanguage(0);
        // Markers and lines live in the program only.
        QVERIFY(m_oBench.commands("peak1").isEmpty());
    }

    void markerDelta_data()
    {
        QTest::addColumn<double>("mark1");
        QTest::addColumn<double>("mark2");
        QTest::addColumn<QString>("delta");
        QTest::newRow("25 us") << 10e-6 << 35e-6 << "25.000us";
        QTest::newRow("equal") << 20e-6 << 20e-6 << "0.000ns";
        QTest::newRow("two seconds") << 0.5 << 2.5 << "2.000s";
        QTest::newRow("marker 2 first") << 35e-6 << 10e-6 << "-25.000us";
        QTest::newRow("milliseconds") << 0.0 << 5e-3 << "5.000ms";
        QTest::newRow("nanoseconds") << 0.0 << 40e-9 << "40.000ns";
        QTest::newRow("no value") << 0.0 << 9.91e37 << "--";
    }
    void markerDelta()
    {
        QFETCH(double, mark1);
        QFETCH(double, mark2);
        QFETCH(QString, delta);
        SRig rig(core(), m_iHost, CHAN_A);
        rig.oPage.GetMarkTimefromExtSlot(CHAN_A, 0, mark1);
        rig.oPage.GetMarkTimefromExtSlot(CHAN_A, 1, mark2);
        QCOMPARE(text(rig.oPage, "m_pQLblMarkDeltaVal"), delta);
    }

    // A marker entered on the page: stored by the panel, kept at the window's
    // nearer end when beyond it; refused for another channel.
    void markerEntry_data()
    {
        QTest::addColumn<int>("panelChan");
        QTest::addColumn<QString>("input");
        QTest::addColumn<double>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("delta");
        QTest::newRow("inside the window") << CHAN_A << "35us" << 35e-6 << "35.000us"
                                           << "25.000us";
        QTest::newRow("beyond the end") << CHAN_A << "150us" << 100e-6 << "100.000us"
                                        << "90.000us";
        QTest::newRow("before the start") << CHAN_A << "-5us" << 0.0 << "0.000us"
                                          << "-10.000us";
        QTest::newRow("panel on another channel") << CHAN_B << "35us" << 20e-6 << "20.000us"
                                                  << "10.000us";
    }
    void markerEntry()
    {
        QFETCH(int, panelChan);
        QFETCH(QString, input);
        QFETCH(double, stored);
        QFETCH(QString, shown);
        QFETCH(QString, delta);
        m_oBench.setStore(m_iHost, CHAN_A, "58=1e-05 59=2e-05");
        SRig rig(core(), m_iHost, panelChan);
        QVERIFY(keypad(rig.oPage, "m_pDigMark2", input));
        QVERIFY(near(core().getSettsValue_REAL(ESI_MARK_TIME2, m_iHost, CHAN_A, 0), stored));
        QVERIFY(near(rig.oPage.copy().dMarkTime2, stored));
        QCOMPARE(text(rig.oPage, "m_pDigMark2"), shown);
        QCOMPARE(text(rig.oPage, "m_pQLblMarkDeltaVal"), delta);
    }

    // A level entered on the page: stored, kept at the visible range's nearer
    // end when beyond it; refused for another channel, and the field then
    // shows the level in effect, not the entry.
    void referenceEntry_data()
    {
        QTest::addColumn<int>("panelChan");
        QTest::addColumn<QString>("input");
        QTest::addColumn<double>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("delta");
        QTest::newRow("inside") << CHAN_A << "-10dBm" << -10.0 << "-10.00dBm"
                                << "30.000dBm";
        QTest::newRow("above the top") << CHAN_A << "50dBm" << 20.0 << "20.00dBm"
                                       << "0.000dBm";
        QTest::newRow("below the bottom") << CHAN_A << "-150dBm" << -80.0 << "-80.00dBm"
                                          << "100.000dBm";
        QTest::newRow("panel on another channel") << CHAN_B << "-10dBm" << -40.0 << "-40.00dBm"
                                                  << "60.000dBm";
    }
    void referenceEntry()
    {
        QFETCH(int, panelChan);
        QFETCH(QString, input);
        QFETCH(double, stored);
        QFETCH(QString, shown);
        QFETCH(QString, delta);
        m_oBench.setStore(m_iHost, CHAN_A, "61=-40 62=20");
        SRig rig(core(), m_iHost, panelChan);
        QVERIFY(keypad(rig.oPage, "m_pDigRef1", input));
        QVERIFY(near(core().getSettsValue_REAL(ESI_REF_LINE1, m_iHost, CHAN_A, 0), stored));
        QVERIFY(near(rig.oPage.copy().dRefLine1, stored));
        QCOMPARE(text(rig.oPage, "m_pDigRef1"), shown);
        QCOMPARE(text(rig.oPage, "m_pQLblRefDeltaVal"), delta);
    }

    // Peak against average is a ratio: the calculation follows; one signal
    // per choice, with the page's channel.
    void calculation_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("row");
        QTest::addColumn<QList<int>>("signalled");
        QTest::newRow("ratio") << "m_pQCmbCalType" << 1 << QList<int>{CHAN_A, 1, 0};
        QTest::newRow("max and min") << "m_pQCmbCalObj" << 2 << QList<int>{CHAN_A, 0, 2};
        QTest::newRow("peak and average") << "m_pQCmbCalObj" << 4 << QList<int>{CHAN_A, 1, 4};
    }
    void calculation()
    {
        QFETCH(QString, list);
        QFETCH(int, row);
        QFETCH(QList<int>, signalled);
        SRig rig(core(), m_iHost, CHAN_A);
        QSignalSpy spy(&rig.oPage, &CPadMarkRefSet::SendMarkCalTypeToTracSig);
        QVERIFY(userSets(rig.oPage, list, row));
        QCOMPARE(spy.count(), 1);
        QCOMPARE((QList<int>{spy.at(0).at(0).toInt(), spy.at(0).at(1).toInt(), spy.at(0).at(2).toInt()}),
                 signalled);
        QCOMPARE(PadTestAccess::row(rig.oPage, "m_pQCmbCalType"), signalled.at(1));
    }

    // The reference fields take the trace unit: W fields and a W difference,
    // back to dBm; another channel changes nothing.
    void traceUnit()
    {
        m_oBench.setStore(m_iHost, CHAN_A, "61=0.002 62=0.005");
        SRig rig(core(), m_iHost, CHAN_A);
        auto* pRef1 = child<CDigitalInput>(rig.oPage, "m_pDigRef1");
        rig.oPage.TraceUnitChangeSlot(CHAN_B, 1);
        QCOMPARE(pRef1->kind(), 5);
        core().setSettsValue(ESI_TRAC_UNIT, 1, m_iHost, CHAN_A, 0);
        rig.oPage.TraceUnitChangeSlot(CHAN_A, 1);
        QCOMPARE(pRef1->kind(), 6);
        QCOMPARE(child<CDigitalInput>(rig.oPage, "m_pDigRef2")->kind(), 6);
        QCOMPARE(text(rig.oPage, "m_pDigRef1"), QString("2.00mW"));
        QCOMPARE(text(rig.oPage, "m_pQLblRefDeltaVal"), QString("3mW"));
        // The visible range in W: 0 to 10 mW.
        QCOMPARE(pRef1->rangeHint(), QString("0.00uW~\n10.00mW"));
        core().setSettsValue(ESI_TRAC_UNIT, 0, m_iHost, CHAN_A, 0);
        rig.oPage.TraceUnitChangeSlot(CHAN_A, 0);
        QCOMPARE(pRef1->kind(), 5);
        QCOMPARE(text(rig.oPage, "m_pQLblRefDeltaVal"), QString("0.003dBm"));
    }

    // A load from a record the caller read puts the reference fields into the
    // new channel's trace unit as a store load does: a level entered with the
    // unit shown is taken in that unit.
    void copyLoadTraceUnit_data()
    {
        QTest::addColumn<int>("shownUnit");
        QTest::addColumn<int>("loadedUnit");
        QTest::addColumn<QString>("input");
        QTest::addColumn<double>("stored");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("shown");
        QTest::newRow("dBm after W") << 1 << 0 << "-10dBm" << -10.0 << 5 << "-10.00dBm";
        QTest::newRow("W after dBm") << 0 << 1 << "2mW" << 0.002 << 6 << "2.00mW";
    }
    void copyLoadTraceUnit()
    {
        QFETCH(int, shownUnit);
        QFETCH(int, loadedUnit);
        QFETCH(QString, input);
        QFETCH(double, stored);
        QFETCH(int, kind);
        QFETCH(QString, shown);
        m_oBench.setStore(m_iHost, CHAN_B, kWindow);
        core().setSettsValue(ESI_TRAC_UNIT, shownUnit, m_iHost, CHAN_A, 0);
        core().setSettsValue(ESI_TRAC_UNIT, loadedUnit, m_iHost, CHAN_B, 0);
        SRig rig(core(), m_iHost, CHAN_B);
        const SSensorSettings* pRecord = core().chanSettsRecord(m_iHost, CHAN_B, false);
        QVERIFY(pRecord);
        rig.oPage.loadChanSettsCopy(CHAN_B, EPCT_R316, *pRecord);
        for (const char* pszField : {"m_pDigRef1", "m_pDigRef2"})
            QCOMPARE(child<CDigitalInput>(rig.oPage, pszField)->kind(), kind);
        QVERIFY(keypad(rig.oPage, "m_pDigRef1", input));
        QVERIFY(near(core().getSettsValue_REAL(ESI_REF_LINE1, m_iHost, CHAN_B, 0), stored));
        QVERIFY(near(rig.oPage.copy().dRefLine1, stored));
        QCOMPARE(text(rig.oPage, "m_pDigRef1"), shown);
    }

    // The marker fields' range is the trace window, after every change of it.
    void ranges()
    {
        SRig rig(core(), m_iHost, CHAN_A);
        auto* pMark1 = child<CDigitalInput>(rig.oPage, "m_pDigMark1");
        QCOMPARE(pMark1->rangeHint(), QString("0.000us~\n100.000us"));
        m_oBench.setStore(m_iHost, CHAN_A, "10=1e-05 11=2e-05");
        rig.oPage.TraceCoordinateChangeSlot(CHAN_B);
        QCOMPARE(pMark1->rangeHint(), QString("0.000us~\n100.000us"));
        rig.oPage.TraceCoordinateChangeSlot(CHAN_A);
        QCOMPARE(pMark1->rangeHint(), QString("10.000us~\n210.000us"));
    }

    // A channel load shows that channel's markers and lines.
    void loadShowsChannel()
    {
        m_oBench.setStore(m_iHost, CHAN_A, "58=1e-05 59=3e-05 61=-20 62=-5");
        SRig rig(core(), m_iHost, CHAN_A);
        QCOMPARE(text(rig.oPage, "m_pDigMark1"), QString("10.000us"));
        QCOMPARE(text(rig.oPage, "m_pQLblMarkDeltaVal"), QString("20.000us"));
        QCOMPARE(text(rig.oPage, "m_pDigRef2"), QString("-5.00dBm"));
        QCOMPARE(text(rig.oPage, "m_pQLblRefDeltaVal"), QString("15.000dBm"));
    }

    void enablingByType_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("enabled");
        for (int t : {2, 4, 6, 11, 16})
            QTest::addRow("type %d", t) << t << true;
        for (int t : {1, 3, 5, 7, 8, 9, 10, 12, 13, 14, 15})
            QTest::addRow("type %d", t) << t << false;
    }
    void enablingByType()
    {
        QFETCH(int, type);
        QFETCH(bool, enabled);
        CPadMarkRefSet page(&core(), nullptr, nullptr);
        page.adaptToChanType(type);
        QCOMPARE(child<QGroupBox>(page, "m_pQGrpMark")->isEnabled(), enabled);
        QCOMPARE(child<QGroupBox>(page, "m_pQGrpRef")->isEnabled(), enabled);
    }

    void language()
    {
        CPadMarkRefSet page(&core(), nullptr, nullptr);
        QVERIFY(vtInstallLanguage(1));
        QCoreApplication::processEvents();
        QCOMPARE(child<QGroupBox>(page, "m_pQGrpMark")->title(), QString("Mark Setup"));
        QCOMPARE(child<QGroupBox>(page, "m_pQGrpRef")->title(), QString("Ref Line Setup"));
        QCOMPARE(rows(page, "m_pQCmbCalType"), (QStringList{"Average", "Ratio"}));
        QCOMPARE(rows(page, "m_pQCmbCalObj"),
                 (QStringList{"Mk1<->Mk2", "Mk2<->Mk1", "Max<->Min", "Min<->Max", "Pk<->Avg"}));
        QCOMPARE(text(page, "m_pQLblMarkDelta"), QString("Mark Delta:"));
        QVERIFY(vtInstallLanguage(0));
        QCoreApplication::processEvents();
        QCOMPARE(text(page, "m_pQLblRefDelta"), QString("参考差:"));
    }

private:
    static bool near(double a, double b)
    {
        return std::fabs(a - b) <= 1e-9 * std::max({std::fabs(a), std::fabs(b), 1e-12});
    }
};

QTEST_MAIN(TstSettingsPadMarkRef)
#include "tst_settings_padmarkref.moc"
