// The reference panel: levels entered by the user are clamped into the
// visible vertical window of the trace unit in use and stored, always
// signalled, never sent; the display switch and the rows it enables; the
// fields rebuilt for a new trace unit without converting the levels; plot
// drags, the window query and the external setters.

#include "CRefSet.h"
#include "SettsPanelAccess.h"
#include "SettsTestBench.h"
#include "VtResources.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QSignalSpy>
#include <QTest>

using namespace SettsPanelAccess;

namespace {
// pmsim peak1: position 1 type 2 (id 0), position 2 type 1 (id 1).
constexpr int CHAN_PEAK = 0;
// The second channel of the same host. It serves as the channel that is not bound, whose calls
// must leave the panel and the store of CHAN_PEAK alone, and in ampRange it is bound itself to get
// the refusal by channel type.
constexpr int CHAN_T1 = 1;
} // namespace

// The tests share one simulated host and its stored settings, so init() writes the starting values
// again before each data row. The panels are local to a test and read the store when they are
// bound: what a test wants shown at the start must be stored before bind().
class TstSettingsReference : public QObject
{
    Q_OBJECT

private:
    CSettsTestBench m_oBench;
    int m_iHost = -1;

    CTvPmCore& core() { return m_oBench.core(); }
    // Reads CHAN_PEAK whatever channel a test addresses, so a call for another channel can be
    // checked for leaving the bound channel's store as it was.
    double stored(ESettsItemID eItem) { return core().getSettsValue_REAL(eItem, m_iHost, CHAN_PEAK, 0); }
    // Writes the store and nothing more. A panel that is already open keeps its old fields until
    // adaptToTraceUnit() is called for its channel.
    void setUnit(int iUnit) { core().setSettsValue(ESI_TRAC_UNIT, iUnit, m_iHost, CHAN_PEAK, 0); }
    void bind(CRefSet& p, int iChan = CHAN_PEAK)
    {
        // Both calls take the type from the core, so binding CHAN_T1 gives the panel that
        // channel's real type.
        p.adaptToChanType(core().getChanType(iChan));
        p.showChanSetts(m_iHost, EPHT_R314, iChan, core().getChanType(iChan));
    }
    // Looks at the three level fields and their captions. Caption 0 is left out because it belongs
    // to the display switch, which stays enabled while the levels are off. The six widgets must
    // agree: a mixed state stops at the assertion where assertions are compiled in, and otherwise
    // counts as not enabled.
    static bool levelRowsEnabled(CRefSet& p)
    {
        bool bAll = true;
        bool bAny = false;
        for (QWidget* w : {static_cast<QWidget*>(field(&p, 0)), static_cast<QWidget*>(field(&p, 1)),
                           static_cast<QWidget*>(field(&p, 2)), static_cast<QWidget*>(caption(&p, 1)),
                           static_cast<QWidget*>(caption(&p, 2)), static_cast<QWidget*>(caption(&p, 3))}) {
            bAll = bAll && w->isEnabled();
            bAny = bAny || w->isEnabled();
        }
        Q_ASSERT(bAll == bAny);
        return bAll;
    }

private slots:
    void initTestCase()
    {
        vtInitResources();
        QVERIFY2(m_oBench.start(), qPrintable(m_oBench.errorString()));
        m_iHost = m_oBench.addSimHost("peak1", EPHT_R314, {{1, EPCT_R312}, {2, EPCT_R31X}}, 0);
        QVERIFY(m_iHost >= 0);
    }

    void init()
    {
        // recordMarkUntouched leaves the recorder on, and without this line it would stay on for
        // the tests after it.
        core().setScpiRecordState(ESRS_OFF);
        // dBm: -80 to 20 dBm; W: 0.5 to 1.5 mW.
        setUnit(0);
        // The window reaches five divisions to either side of the centre: -30 - 5 * 10 = -80 and
        // -30 + 5 * 10 = 20 dBm. In watts, 1e-3 - 5 * 1e-4 = 5e-4 and 1e-3 + 5 * 1e-4 = 1.5e-3.
        core().setSettsValue(ESI_TRAC_Y_CENTER_LOG, -30.0, m_iHost, CHAN_PEAK, 0);
        core().setSettsValue(ESI_TRAC_Y_SCALE_LOG, 10.0, m_iHost, CHAN_PEAK, 0);
        core().setSettsValue(ESI_TRAC_Y_CENTER_LIN, 1e-3, m_iHost, CHAN_PEAK, 0);
        core().setSettsValue(ESI_TRAC_Y_SCALE_LIN, 1e-4, m_iHost, CHAN_PEAK, 0);
        core().setSettsValue(ESI_REF_STATE, 1, m_iHost, CHAN_PEAK, 0);
        // Both levels lie inside the dBm window, and the delta shown for them is -50 - (-20) = -30
        // dB.
        core().setSettsValue(ESI_REF_LINE1, -20.0, m_iHost, CHAN_PEAK, 0);
        core().setSettsValue(ESI_REF_LINE2, -50.0, m_iHost, CHAN_PEAK, 0);
        // Comes last, so that cleanup() judges just the commands of the test itself.
        m_oBench.clearLog();
    }
    // Holds the rule that the panel sends nothing for every test and data row here. A test that
    // sends a command on purpose has to clear the log before it ends.
    void cleanup() { QVERIFY(m_oBench.commands("peak1").isEmpty()); }

    // A level entered in its field, in the trace unit in use: clamped into
    // the window and stored either way, signalled, the delta refreshed.
    void userEdit_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<int>("line");
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("store");
        QTest::addColumn<int>("status");
        QTest::newRow("dBm, line 1 above") << 0 << 1 << 25.0 << 20.0 << int(M_ERROR_OUT_OF_RANGE);
        QTest::newRow("dBm, line 1 at the top") << 0 << 1 << 20.0 << 20.0 << 0;
        QTest::newRow("dBm, line 1 inside") << 0 << 1 << -42.5 << -42.5 << 0;
        // Setting the value the field already holds is still an edit: one signal is expected here
        // as well.
        QTest::newRow("dBm, line 1 unchanged") << 0 << 1 << -20.0 << -20.0 << 0;
        QTest::newRow("dBm, line 2 below") << 0 << 2 << -90.0 << -80.0 << int(M_ERROR_OUT_OF_RANGE);
        QTest::newRow("W, line 1 above") << 1 << 1 << 2e-3 << 1.5e-3 << int(M_ERROR_OUT_OF_RANGE);
        QTest::newRow("W, line 2 inside") << 1 << 2 << 8e-4 << 8e-4 << 0;
        QTest::newRow("W, line 2 below") << 1 << 2 << 1e-6 << 5e-4 << int(M_ERROR_OUT_OF_RANGE);
    }
    void userEdit()
    {
        QFETCH(int, unit);
        QFETCH(int, line);
        QFETCH(double, value);
        QFETCH(double, store);
        QFETCH(int, status);
        const ESettsItemID eItem = line == 1 ? ESI_REF_LINE1 : ESI_REF_LINE2;
        // Each row runs twice, first through the field and then through the external setter. QTest
        // calls init() once per row, so it is called again here to undo what the first pass
        // stored.
        for (const bool bExternal : {false, true}) {
            init();
            setUnit(unit);
            if (unit == 1) {
                core().setSettsValue(ESI_REF_LINE1, 1.2e-3, m_iHost, CHAN_PEAK, 0);
                core().setSettsValue(ESI_REF_LINE2, 9e-4, m_iHost, CHAN_PEAK, 0);
            }
            CRefSet p(&core());
            bind(p);
            QSignalSpy spy(&p, &CRefSet::Signal_RefSettsChanged);
            // The setter is given the unit that is not in use, and the number must still be taken
            // in the trace unit without conversion: 8e-4 passed with unit 0 is stored as 8e-4
            // while the trace is in watts. The status can be checked on this path alone, as
            // setValue() returns none.
            if (bExternal)
                QCOMPARE(line == 1 ? p.setRef1AmpFromExt(CHAN_PEAK, 1 - unit, value)
                                   : p.setRef2AmpFromExt(CHAN_PEAK, 1 - unit, value),
                         status);
            else
                field(&p, line - 1)->setValue(value);
            QVERIFY(near(stored(eItem), store));
            QVERIFY(near(field(&p, line - 1)->value(), store));
            // One signal even when the value is clamped: writing 20 back into a field that was set
            // to 25 must not count as a second edit.
            QCOMPARE(spy.count(), 1);
            QCOMPARE(spy.first().at(0).toInt(), CHAN_PEAK);
            QCOMPARE(itemArg(spy.first().at(1)), int(eItem));
            QVERIFY(near(field(&p, 2)->value(), stored(ESI_REF_LINE2) - stored(ESI_REF_LINE1)));
        }
    }

    // The display switch: stored and signalled, the level rows follow; the
    // stored switch is shown with its rows.
    void displaySwitch_data()
    {
        QTest::addColumn<int>("storedState");
        QTest::addColumn<int>("click");
        QTest::newRow("off when on") << 1 << 0;
        QTest::newRow("on when off") << 0 << 1;
    }
    void displaySwitch()
    {
        QFETCH(int, storedState);
        QFETCH(int, click);
        core().setSettsValue(ESI_REF_STATE, storedState, m_iHost, CHAN_PEAK, 0);
        CRefSet p(&core());
        bind(p);
        QCOMPARE(buttons(&p, 0)->value(), storedState);
        QCOMPARE(levelRowsEnabled(p), storedState != 0);
        QSignalSpy spy(&p, &CRefSet::Signal_RefSettsChanged);
        SettsPanelAccess::click(buttons(&p, 0), click);
        QCOMPARE(int(stored(ESI_REF_STATE)), click);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(itemArg(spy.first().at(1)), int(ESI_REF_STATE));
        QCOMPARE(levelRowsEnabled(p), click != 0);
        // The switch has to stay usable when it turns the levels off, or the user could not turn
        // them on again. The delta is read-only in either state, since it is derived from the two
        // levels.
        QVERIFY(buttons(&p, 0)->isEnabled());
        QVERIFY(field(&p, 2)->m_pQDSpin->isReadOnly());
    }

    // A new trace unit rebuilds the fields; the stored numbers stay and are
    // read in the new unit.
    void traceUnit()
    {
        CRefSet p(&core());
        bind(p);
        QCOMPARE(field(&p, 0)->m_pQCmbUnit->count(), 1);
        QCOMPARE(field(&p, 0)->m_pQCmbUnit->itemText(0), QString("dBm"));
        QCOMPARE(field(&p, 2)->m_pQCmbUnit->itemText(0), QString("dB"));
        QCOMPARE(field(&p, 0)->m_pQDSpin->decimals(), 2);
        QVERIFY(near(field(&p, 2)->value(), -30.0));

        setUnit(1);
        core().setSettsValue(ESI_REF_LINE1, 1.2e-3, m_iHost, CHAN_PEAK, 0);
        // The store already says watts, but the call names a channel that is not bound, so the
        // field keeps its single dBm entry.
        p.adaptToTraceUnit(CHAN_T1);
        QCOMPARE(field(&p, 0)->m_pQCmbUnit->count(), 1);
        p.adaptToTraceUnit(CHAN_PEAK);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(field(&p, i)->m_pQCmbUnit->count(), 8);
            QCOMPARE(field(&p, i)->m_iUnitOffset, 2);
            QCOMPARE(field(&p, i)->m_pQDSpin->decimals(), 3);
        }
        // value() gives the level in watts whatever prefix is selected, here 1.2e-3 while the
        // field stands in mW.
        QVERIFY(near(field(&p, 0)->value(), 1.2e-3));
        QCOMPARE(field(&p, 0)->m_pQCmbUnit->currentText(), QString("mW"));
        QVERIFY(near(field(&p, 1)->value(), -50.0));
        QVERIFY(field(&p, 2)->m_pQDSpin->isReadOnly());
        QVERIFY(!field(&p, 2)->m_pQCmbUnit->isEnabled());
        QCOMPARE(stored(ESI_REF_LINE2), -50.0);
        // The next edit is clamped into the watt window.
        field(&p, 1)->setValue(3e-3);
        QVERIFY(near(stored(ESI_REF_LINE2), 1.5e-3));

        setUnit(0);
        p.adaptToTraceUnit(CHAN_PEAK);
        QCOMPARE(field(&p, 0)->m_pQCmbUnit->count(), 1);
        QVERIFY(near(stored(ESI_REF_LINE2), 1.5e-3));
        QVERIFY(near(field(&p, 0)->value(), 0.0));
    }

    // A drag on the plot stores the level as it is (no clamp, no signal).
    void plotDrag_data()
    {
        QTest::addColumn<int>("chan");
        QTest::addColumn<double>("store");
        QTest::newRow("bound channel, above the window") << CHAN_PEAK << 55.0;
        QTest::newRow("another channel") << CHAN_T1 << -20.0;
        QTest::newRow("no channel") << -1 << -20.0;
    }
    void plotDrag()
    {
        QFETCH(int, chan);
        QFETCH(double, store);
        CRefSet p(&core());
        bind(p);
        QSignalSpy spy(&p, &CRefSet::Signal_RefSettsChanged);
        p.setRef1AmpFromPlot(chan, 55.0);
        QCOMPARE(stored(ESI_REF_LINE1), store);
        QCOMPARE(field(&p, 0)->value(), store);
        // The delta follows the drag too: -50 - 55 = -105 for the bound channel, and still -30
        // where the call is ignored.
        QVERIFY(near(field(&p, 2)->value(), -50.0 - store));
        QCOMPARE(spy.count(), 0);
        // Stands for a level changed in the store behind the panel, which the field shows after
        // refreshRefLevels().
        core().setSettsValue(ESI_REF_LINE2, -60.0, m_iHost, CHAN_PEAK, 0);
        p.refreshRefLevels(CHAN_PEAK);
        QCOMPARE(field(&p, 1)->value(), -60.0);
    }

    // The window for the touch pages.
    void ampRange_data()
    {
        QTest::addColumn<int>("bound");
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("unit");
        QTest::addColumn<int>("status");
        QTest::addColumn<double>("max");
        QTest::addColumn<double>("min");
        QTest::newRow("dBm") << CHAN_PEAK << CHAN_PEAK << 0 << 0 << 20.0 << -80.0;
        QTest::newRow("W") << CHAN_PEAK << CHAN_PEAK << 1 << 0 << 1.5e-3 << 5e-4;
        QTest::newRow("type 1") << CHAN_T1 << CHAN_T1 << 0 << int(M_ERROR_CHAN_TYPE) << -1.0 << -1.0;
        QTest::newRow("another channel")
            << CHAN_PEAK << CHAN_T1 << 0 << int(M_ERROR_CHAN_TYPE) << -1.0 << -1.0;
    }
    void ampRange()
    {
        QFETCH(int, bound);
        QFETCH(int, asked);
        QFETCH(int, unit);
        QFETCH(int, status);
        QFETCH(double, max);
        QFETCH(double, min);
        setUnit(unit);
        CRefSet p(&core());
        bind(p, bound);
        // Preset to the value the refused rows expect, which shows that a refusal leaves both
        // outputs untouched.
        double dMax = -1;
        double dMin = -1;
        QCOMPARE(p.getRefAmpRange(asked, dMax, dMin), status);
        QVERIFY(near(dMax, max));
        QVERIFY(near(dMin, min));
    }

    void chanTypeRule()
    {
        CRefSet p(&core());
        p.adaptToChanType(EPCT_R31X);
        QVERIFY(!p.isEnabled());
        p.adaptToChanType(EPCT_R326);
        QVERIFY(p.isEnabled());
    }

    void externalForOtherChannel()
    {
        CRefSet p(&core());
        bind(p);
        QSignalSpy spy(&p, &CRefSet::Signal_RefSettsChanged);
        // -10 dBm lies inside the window, so the refusal can come from the channel alone.
        QCOMPARE(p.setRef1AmpFromExt(CHAN_T1, 0, -10.0), M_ERROR_NOT_CURRENT);
        QCOMPARE(p.setRef2AmpFromExt(-1, 0, -10.0), M_ERROR_NOT_CURRENT);
        QCOMPARE(field(&p, 0)->value(), -20.0);
        QCOMPARE(spy.count(), 0);
    }

    // An edit sets no record mark: the next command the program sends by
    // itself is not recorded in its name.
    void recordMarkUntouched()
    {
        CRefSet p(&core());
        bind(p);
        core().setScpiRecordState(ESRS_RECORD);
        SettsPanelAccess::click(buttons(&p, 0), 0);
        // The click has just switched the level rows off, but setValue() from code works on a
        // disabled field too, so both kinds of edit come before the command below.
        field(&p, 0)->setValue(-10.0);
        QVERIFY(M_StatusOk(core().sendChanCmd(CHAN_PEAK, "SENS%d:FREQ", 2e9)));
        QVERIFY(core().getScpiList().isEmpty());
        // The command above was sent on purpose and would make cleanup() fail.
        m_oBench.clearLog();
    }

    void language()
    {
        // Built before the language changes, so the test covers an open panel taking over new
        // texts. The title is compared with retries because the change may reach the widget
        // through the event loop.
        CRefSet p(&core());
        QVERIFY(vtInstallLanguage(1));
        QTRY_COMPARE(p.title(), QString("Ref Line Setup"));
        const QStringList captions{"Ref Disp:", "Ref1:", "Ref2:", "Ref Delta:"};
        for (int i = 0; i < captions.size(); ++i)
            QCOMPARE(caption(&p, i)->text(), captions.at(i));
        QCOMPARE(buttons(&p, 0)->button(0)->text(), QString("Off"));
        QCOMPARE(buttons(&p, 0)->button(1)->text(), QString("On"));
        QVERIFY(vtInstallLanguage(0));
        QTRY_COMPARE(p.title(), QString("参考线设置"));
    }
};

QTEST_MAIN(TstSettingsReference)
#include "tst_settings_reference.moc"
