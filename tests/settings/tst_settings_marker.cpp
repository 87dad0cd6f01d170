// The marker panel: markers entered by the user are clamped into the visible
// trace window and stored (not refused), always signalled, never sent; plot
// drags store as they are without a signal; the delta follows; the window
// query, external setters and the channel-type rule; the record mark stays
// untouched.

#include "CMarkSet.h"
#include "SettsPanelAccess.h"
#include "SettsTestBench.h"
#include "VtResources.h"

#include <QSignalSpy>
#include <QTest>

using namespace SettsPanelAccess;

namespace {
// pmsim peak1: position 1 type 2 (id 0), position 2 type 1 (id 1), position
// 3 type 5 (id 2).
constexpr int CHAN_PEAK = 0;
constexpr int CHAN_T1 = 1;
constexpr int CHAN_T5 = 2;
} // namespace

class TstSettingsMarker : public QObject
{
    Q_OBJECT

private:
    CSettsTestBench m_oBench;
    int m_iHost = -1;

    CTvPmCore& core() { return m_oBench.core(); }
    double stored(ESettsItemID eItem, int iChan = CHAN_PEAK)
    {
        return core().getSettsValue_REAL(eItem, m_iHost, iChan, 0);
    }
    void bind(CMarkSet& p, int iChan = CHAN_PEAK)
    {
        p.adaptToChanType(core().getChanType(iChan));
        p.showChanSetts(m_iHost, EPHT_R314, iChan, core().getChanType(iChan));
    }

private slots:
    void initTestCase()
    {
        vtInitResources();
        QVERIFY2(m_oBench.start(), qPrintable(m_oBench.errorString()));
        m_iHost =
            m_oBench.addSimHost("peak1", EPHT_R314, {{1, EPCT_R312}, {2, EPCT_R31X}, {3, EPCT_R315}}, 0);
        QVERIFY(m_iHost >= 0);
    }

    void init()
    {
        g_bAuthority = false;
        core().setScpiRecordState(ESRS_OFF);
        // A window of 0 to 100 us: start 0, 10 us per division.
        for (int c : {CHAN_PEAK, CHAN_T1, CHAN_T5}) {
            core().setSettsValue(ESI_TRAC_X_START, 0.0, m_iHost, c, 0);
            core().setSettsValue(ESI_TRAC_X_SCALE, 1e-5, m_iHost, c, 0);
            core().setSettsValue(ESI_MARK_TIME1, 2e-5, m_iHost, c, 0);
            core().setSettsValue(ESI_MARK_TIME2, 5e-5, m_iHost, c, 0);
        }
        m_oBench.clearLog();
    }
    void cleanup()
    {
        // Nothing of the markers ever reaches the instrument.
        QVERIFY(m_oBench.commands("peak1").isEmpty());
    }

    // A marker entered in its field: clamped into the window and stored
    // either way, signalled with its item, the delta refreshed.
    void userEdit_data()
    {
        QTest::addColumn<int>("marker");
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("store");
        QTest::addColumn<int>("status");
        QTest::newRow("marker 1 inside") << 1 << 3e-5 << 3e-5 << 0;
        QTest::newRow("marker 1 beyond the end") << 1 << 1.5e-4 << 1e-4 << int(M_ERROR_OUT_OF_RANGE);
        QTest::newRow("marker 1 before the start") << 1 << -5e-6 << 0.0 << int(M_ERROR_OUT_OF_RANGE);
        QTest::newRow("marker 1 at the end") << 1 << 1e-4 << 1e-4 << 0;
        QTest::newRow("marker 1 unchanged") << 1 << 2e-5 << 2e-5 << 0;
        QTest::newRow("marker 2 to 10 us") << 2 << 1e-5 << 1e-5 << 0;
        QTest::newRow("marker 2 beyond the end") << 2 << 1e-3 << 1e-4 << int(M_ERROR_OUT_OF_RANGE);
    }
    void userEdit()
    {
        QFETCH(int, marker);
        QFETCH(double, value);
        QFETCH(double, store);
        QFETCH(int, status);
        const ESettsItemID eItem = marker == 1 ? ESI_MARK_TIME1 : ESI_MARK_TIME2;
        for (const bool bExternal : {false, true}) {
            core().setSettsValue(ESI_MARK_TIME1, 2e-5, m_iHost, CHAN_PEAK, 0);
            core().setSettsValue(ESI_MARK_TIME2, 5e-5, m_iHost, CHAN_PEAK, 0);
            CMarkSet p(&core());
            bind(p);
            QSignalSpy spy(&p, &CMarkSet::Signal_MarkSettsChanged);
            if (bExternal)
                QCOMPARE(marker == 1 ? p.setMark1TimeFromExt(CHAN_PEAK, value)
                                     : p.setMark2TimeFromExt(CHAN_PEAK, value),
                         status);
            else
                field(&p, marker - 1)->setValue(value);
            QVERIFY(near(stored(eItem), store));
            QVERIFY(near(field(&p, marker - 1)->value(), store));
            QCOMPARE(spy.count(), 1);
            QCOMPARE(spy.first().at(0).toInt(), CHAN_PEAK);
            QCOMPARE(itemArg(spy.first().at(1)), int(eItem));
            QVERIFY(near(field(&p, 2)->value(), stored(ESI_MARK_TIME2) - stored(ESI_MARK_TIME1)));
        }
    }

    // The delta: marker 2 minus marker 1, also negative.
    void delta()
    {
        CMarkSet p(&core());
        bind(p);
        QVERIFY(near(field(&p, 2)->value(), 3e-5));
        field(&p, 1)->setValue(1e-5);
        QVERIFY(near(field(&p, 2)->value(), -1e-5));
    }

    // A drag on the plot stores the time as it is (no clamp, no signal).
    void plotDrag_data()
    {
        QTest::addColumn<int>("chan");
        QTest::addColumn<double>("store");
        QTest::newRow("bound channel, beyond the window") << CHAN_PEAK << 1.5e-4;
        QTest::newRow("another channel") << CHAN_T5 << 5e-5;
        QTest::newRow("no channel") << -1 << 5e-5;
    }
    void plotDrag()
    {
        QFETCH(int, chan);
        QFETCH(double, store);
        CMarkSet p(&core());
        bind(p);
        QSignalSpy spy(&p, &CMarkSet::Signal_MarkSettsChanged);
        p.setMark2TimeFromPlot(chan, 1.5e-4);
        QVERIFY(near(stored(ESI_MARK_TIME2), store));
        QVERIFY(near(field(&p, 1)->value(), store));
        QVERIFY(near(field(&p, 2)->value(), store - 2e-5));
        QCOMPARE(spy.count(), 0);
    }

    // After the trace view re-scaled, the fields show the store again.
    void refreshAfterScale()
    {
        CMarkSet p(&core());
        bind(p);
        core().setSettsValue(ESI_MARK_TIME1, 5e-6, m_iHost, CHAN_PEAK, 0);
        p.refreshMarkTimes(CHAN_T5);
        QVERIFY(near(field(&p, 0)->value(), 2e-5));
        p.refreshMarkTimes(CHAN_PEAK);
        QVERIFY(near(field(&p, 0)->value(), 5e-6));
        QVERIFY(near(field(&p, 2)->value(), 4.5e-5));
    }

    // The window for the touch pages: only the bound, trace-capable channel.
    void timeRange_data()
    {
        QTest::addColumn<int>("bound");
        QTest::addColumn<int>("asked");
        QTest::addColumn<bool>("authority");
        QTest::addColumn<int>("status");
        QTest::newRow("type 2") << CHAN_PEAK << CHAN_PEAK << false << 0;
        QTest::newRow("type 1") << CHAN_T1 << CHAN_T1 << false << int(M_ERROR_CHAN_TYPE);
        QTest::newRow("type 5 locked") << CHAN_T5 << CHAN_T5 << false << int(M_ERROR_CHAN_TYPE);
        QTest::newRow("type 5 with rights") << CHAN_T5 << CHAN_T5 << true << 0;
        QTest::newRow("another channel") << CHAN_PEAK << CHAN_T5 << false << int(M_ERROR_CHAN_TYPE);
        QTest::newRow("no channel") << CHAN_PEAK << -1 << false << int(M_ERROR_CHAN_TYPE);
    }
    void timeRange()
    {
        QFETCH(int, bound);
        QFETCH(int, asked);
        QFETCH(bool, authority);
        QFETCH(int, status);
        g_bAuthority = authority;
        CMarkSet p(&core());
        bind(p, bound);
        QCOMPARE(p.isEnabled(), status == 0 || asked != bound);
        double dMax = -1;
        double dMin = -1;
        QCOMPARE(p.getMarkTimeRange(asked, dMax, dMin), status);
        QVERIFY(status == 0 ? near(dMax, 1e-4) && dMin == 0.0 : dMax == -1 && dMin == -1);
    }

    // External setters act for the bound channel only.
    void externalForOtherChannel()
    {
        CMarkSet p(&core());
        bind(p);
        QSignalSpy spy(&p, &CMarkSet::Signal_MarkSettsChanged);
        QCOMPARE(p.setMark1TimeFromExt(CHAN_T5, 4e-5), M_ERROR_NOT_CURRENT);
        QCOMPARE(p.setMark2TimeFromExt(-1, 4e-5), M_ERROR_NOT_CURRENT);
        QVERIFY(near(field(&p, 0)->value(), 2e-5));
        QVERIFY(near(stored(ESI_MARK_TIME1), 2e-5));
        QCOMPARE(spy.count(), 0);
    }

    // A marker edit sets no record mark: the next command the program sends
    // by itself is not recorded in its name.
    void recordMarkUntouched()
    {
        CMarkSet p(&core());
        bind(p);
        core().setScpiRecordState(ESRS_RECORD);
        field(&p, 0)->setValue(4e-5);
        QVERIFY(M_StatusOk(core().sendChanCmd(CHAN_PEAK, "SENS%d:FREQ", 2e9)));
        QVERIFY(core().getScpiList().isEmpty());
        m_oBench.clearLog();
    }

    void language()
    {
        CMarkSet p(&core());
        QVERIFY(vtInstallLanguage(1));
        QTRY_COMPARE(p.title(), QString("Mark Setup"));
        QCOMPARE(caption(&p, 0)->text(), QString("Mark1:"));
        QCOMPARE(caption(&p, 1)->text(), QString("Mark2:"));
        QCOMPARE(caption(&p, 2)->text(), QString("Mark Delta:"));
        QVERIFY(vtInstallLanguage(0));
        QTRY_COMPARE(p.title(), QString("标记设置"));
    }
};

QTEST_MAIN(TstSettingsMarker)
#include "tst_settings_marker.moc"
