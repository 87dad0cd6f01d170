// The measurement page of the touch layout against pmsim through the
// measurement panel: what each action sends and keeps, refusals while the
// panel shows another channel, the measurement choice, the relative
// reference, the peak-to-average coupling of the two inputs with the
// operation list, the direction layout's type lists, the enabling by channel
// type, mode and method, the reference texts by value kind, and the texts.

#include "CMeasSet.h"
#include "CPadMeasSet.h"
#include "PadTestAccess.h"
#include "SettsTestBench.h"
#include "VtResources.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace PadTestAccess;

namespace {
// pmsim peak1 (host type 4): positions 1-3 as channels 0-2 (types 2, 6, 4:
// CHAN_A, CHAN_B and a third). pmsim dir1 as a directional host (type 14):
// channel 10, type 16.
constexpr int CHAN_DIR = 10;
} // namespace

class TstSettingsPadMeas : public QObject
{
    Q_OBJECT

private:
    CSettsTestBench m_oBench;
    int m_iHost = -1;
    int m_iHostDir = -1;

    CTvPmCore& core() { return m_oBench.core(); }

    // Operation and the two inputs of measurement iMeas: 37, 38, 39, 40, 41, 42, 43.
    QList<int> storedFeeds(int iHost, int iMeas)
    {
        QList<int> list;
        for (ESettsItemID e : {ESI_MEAS_MATH, ESI_MEAS_FEED1_CHAN, ESI_MEAS_FEED1_GATE, ESI_MEAS_FEED1_TYPE,
                               ESI_MEAS_FEED2_CHAN, ESI_MEAS_FEED2_GATE, ESI_MEAS_FEED2_TYPE})
            list << core().getSettsValue_INT(e, iHost, -2, iMeas);
        return list;
    }
    static QList<int> copyFeeds(const CPadMeasSet& page)
    {
        const SMeasureItem& c = page.copy();
        return {c.iMeasMath,      c.iMeasFeed1Chan, c.iMeasFeed1Gate, c.iMeasFeed1Type,
                c.iMeasFeed2Chan, c.iMeasFeed2Gate, c.iMeasFeed2Type};
    }

    // The panel shows iPanelChan of the host (mode and method as stored);
    // the page shows iPageChan.
    struct SRig
    {
        CMeasSet oMeas;
        CPadMeasSet oPage;
        SRig(CTvPmCore& core, int iHost, int iHostType, int iPanelChan, int iPageChan)
            : oMeas(&core), oPage(&core, &oMeas)
        {
            const int iType = core.getChanType(iPanelChan);
            oMeas.adaptToHostType(iHostType);
            oMeas.showChanSetts(iHost, iHostType, iPanelChan, iType);
            oMeas.adaptToChanMode(core.getSettsValue_INT(ESI_CHAN_DET_MODE, iHost, iPanelChan, 0),
                                  core.getSettsValue_INT(ESI_TRIG_METHOD, iHost, iPanelChan, 0));
            const int iPageType = core.getChanType(iPageChan);
            oPage.adaptToChanType(iPageType);
            oPage.loadChanSetts(iPageChan, iPageType);
            oPage.adaptToCurChanMode();
        }
    };
    SRig* rig(int iPanelChan = CHAN_A, int iPageChan = CHAN_A)
    {
        return new SRig(core(), m_iHost, EPHT_R314, iPanelChan, iPageChan);
    }

private slots:
    void initTestCase()
    {
        vtInitResources();
        QVERIFY2(m_oBench.start(), qPrintable(m_oBench.errorString()));
        m_iHost =
            m_oBench.addSimHost("peak1", EPHT_R314, {{1, EPCT_R312}, {2, EPCT_R316}, {3, EPCT_R314}}, CHAN_A);
        m_iHostDir = m_oBench.addSimHost("dir1", EPHT_R305, {{1, EPCT_R305}}, CHAN_DIR);
        QVERIFY(m_iHost >= 0 && m_iHostDir >= 0);
    }

    void init()
    {
        for (int iChan : {CHAN_A, CHAN_B, 2})
            core().resetChanSetts(m_iHost, iChan);
        core().resetChanSetts(m_iHostDir, CHAN_DIR);
        m_oBench.resetMeasSetts(m_iHost);
        m_oBench.resetMeasSetts(m_iHostDir);
        // Normal mode with a continuous trigger.
        m_oBench.setStore(m_iHost, CHAN_A, "0=1 19=1");
        m_oBench.setStore(m_iHostDir, CHAN_DIR, "0=1 19=1");
        m_oBench.sim().execute("peak1", "*RST");
        m_oBench.sim().execute("dir1", "*RST");
        m_oBench.clearLog();
    }
    void cleanup() { vtInstallLanguage(0); }

    void userActions_data()
    {
        QTest::addColumn<QString>("widget");
        QTest::addColumn<int>("value");
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("stored");
        QTest::newRow("unit W") << "m_pQRdoLin" << 1 << QStringList{"UNIT1:POW W"} << "31" << 1;
        QTest::newRow("resolution 1")
            << "m_pQCmbResRatio" << 0 << QStringList{"DISP:WIND1:NUM1:RES 1"} << "32" << 1;
        QTest::newRow("relative on") << "m_pQChkRelMeas" << 1
                                     << QStringList{"CALC1:REL:STAT 1", "CALC1:REL:AUTO ONCE",
                                                    "CALC1:REL:AUTO ONCE"}
                                     << "35" << 1;
        QTest::newRow("difference") << "m_pQCmbFeedOpt" << 1
                                    << QStringList{"CALC1:FEED1 'POW:AVER ON SWEEP1'",
                                                   "CALC1:FEED2 'POW:AVER ON SWEEP1'"}
                                    << "37" << 1;
        QTest::newRow("input 1 gate 3")
            << "m_pQCmbFeed1GorD" << 2 << QStringList{"CALC1:FEED1 'POW:AVER ON SWEEP3'"} << "39" << 2;
        QTest::newRow("input 1 peak")
            << "m_pQCmbFeed1Type" << 1 << QStringList{"CALC1:FEED1 'POW:PEAK ON SWEEP1'"} << "40" << 1;
    }
    void userActions()
    {
        QFETCH(QString, widget);
        QFETCH(int, value);
        QFETCH(QStringList, commands);
        QFETCH(QString, item);
        QFETCH(int, stored);
        QScopedPointer<SRig> r(rig());
        const QByteArray baName = widget.toLatin1();
        if (widget.startsWith("m_pQRdo"))
            QVERIFY(clickRadio(r->oPage, baName.constData()));
        else
            QVERIFY(userSets(r->oPage, widget, value));
        QVERIFY2(CSettsTestBench::sameCommands(
                     CSettsTestBench::containing(withoutQueries(m_oBench.commands("peak1")), ":"), commands),
                 qPrintable(m_oBench.commands("peak1").join(" | ")));
        const auto eItem = static_cast<ESettsItemID>(item.toInt());
        QCOMPARE(core().getSettsValue_INT(eItem, m_iHost, -2, 0), stored);
        // The copy holds what the store holds.
        const SMeasureItem& c = r->oPage.copy();
        QCOMPARE((QList<int>{c.iMeasUnit, c.iMeasResolution, c.iMeasRelState}),
                 (QList<int>{core().getSettsValue_INT(ESI_MEAS_UNIT, m_iHost, -2, 0),
                             core().getSettsValue_INT(ESI_MEAS_RESOLUTION, m_iHost, -2, 0),
                             core().getSettsValue_INT(ESI_MEAS_REL_STATE, m_iHost, -2, 0)}));
        QCOMPARE(copyFeeds(r->oPage), storedFeeds(m_iHost, 0));
        QVERIFY(m_oBench.noError("peak1"));
    }

    // The panel shows another channel: nothing is sent and the widget shows
    // the page's copy again.
    void refusals_data()
    {
        QTest::addColumn<QString>("widget");
        QTest::addColumn<int>("value");
        QTest::newRow("unit") << "m_pQRdoLin" << 1;
        QTest::newRow("resolution") << "m_pQCmbResRatio" << 0;
        QTest::newRow("relative") << "m_pQChkRelMeas" << 1;
        QTest::newRow("operation") << "m_pQCmbFeedOpt" << 2;
        QTest::newRow("input 1 gate") << "m_pQCmbFeed1GorD" << 3;
        QTest::newRow("input 1 type") << "m_pQCmbFeed1Type" << 2;
        QTest::newRow("input 2 type") << "m_pQCmbFeed2Type" << 1;
    }
    void refusals()
    {
        QFETCH(QString, widget);
        QFETCH(int, value);
        // The panel follows input 1 of its measurement: fed from channel B, it shows B.
        m_oBench.resetMeasSetts(m_iHost, 1);
        const QList<int> feedsBefore = storedFeeds(m_iHost, 0);
        QScopedPointer<SRig> r(rig(CHAN_B, CHAN_A));
        const QByteArray baName = widget.toLatin1();
        if (widget.startsWith("m_pQRdo"))
            QVERIFY(clickRadio(r->oPage, baName.constData()));
        else
            QVERIFY(userSets(r->oPage, widget, value));
        QCOMPARE(withoutQueries(m_oBench.commands("peak1")), QStringList());
        QVERIFY(child<QRadioButton>(r->oPage, "m_pQRdoLog")->isChecked());
        QCOMPARE(row(r->oPage, "m_pQCmbResRatio"), 2);
        QVERIFY(!child<QCheckBox>(r->oPage, "m_pQChkRelMeas")->isChecked());
        QCOMPARE(row(r->oPage, "m_pQCmbFeedOpt"), 0);
        QCOMPARE(row(r->oPage, "m_pQCmbFeed1GorD"), 0);
        QCOMPARE(row(r->oPage, "m_pQCmbFeed1Type"), 0);
        QCOMPARE(row(r->oPage, "m_pQCmbFeed2Type"), 0);
        QCOMPARE(copyFeeds(r->oPage), feedsBefore);
        QCOMPARE(storedFeeds(m_iHost, 0), feedsBefore);
        QCOMPARE(r->oPage.copy().iMeasUnit, 0);
    }

    // Choosing a measurement: taken when the panel shows the page's channel,
    // else the list returns to the instrument's current measurement.
    void measurementChoice_data()
    {
        QTest::addColumn<int>("panelChan");
        QTest::addColumn<int>("shown");
        QTest::newRow("panel on the page's channel") << CHAN_A << 2;
        QTest::newRow("panel on another channel") << CHAN_B << 0;
    }
    void measurementChoice()
    {
        QFETCH(int, panelChan);
        QFETCH(int, shown);
        m_oBench.resetMeasSetts(m_iHost, core().getChannelInHost(panelChan));
        core().setSettsValue(ESI_MEAS_UNIT, 1, m_iHost, -2, 2);
        QScopedPointer<SRig> r(rig(panelChan, CHAN_A));
        QVERIFY(userSets(r->oPage, "m_pQCmbMeasNum", 2));
        QCOMPARE(row(r->oPage, "m_pQCmbMeasNum"), shown);
        QCOMPARE(r->oPage.meas(), shown);
        QCOMPARE(core().getSettsValue_INT(ESI_MEAS_CURRENT, m_iHost, -2, 0), shown);
        // The page shows that measurement's record.
        QCOMPARE(child<QRadioButton>(r->oPage, "m_pQRdoLin")->isChecked(), shown == 2);
    }

    // The relative box: accepted, a reference is taken at once and shown;
    // off closes the reference button and label.
    void relativeReference()
    {
        QScopedPointer<SRig> r(rig());
        QVERIFY(!enabled(r->oPage, "m_pQBtnRelPwr"));
        QVERIFY(userSets(r->oPage, "m_pQChkRelMeas", 1));
        const double dRef = core().getSettsValue_REAL(ESI_MEAS_REL_VALUE, m_iHost, -2, 0);
        QCOMPARE(r->oPage.copy().dMeasRelValue, dRef);
        QVERIFY(enabled(r->oPage, "m_pQBtnRelPwr"));
        QVERIFY(enabled(r->oPage, "m_pQLblRelPwr"));
        QVERIFY(text(r->oPage, "m_pQLblRelPwr").endsWith("dBm"));
        QVERIFY(userSets(r->oPage, "m_pQChkRelMeas", 0));
        QVERIFY(!enabled(r->oPage, "m_pQBtnRelPwr"));
        QVERIFY(!enabled(r->oPage, "m_pQLblRelPwr"));
    }

    // Peak-to-average on one input is on both; the operation list then
    // offers no difference, and a ratio shows as row 1. Leaving it brings
    // the other input back to average and the three operations back.
    void peakToAverage()
    {
        QScopedPointer<SRig> r(rig());
        QVERIFY(userSets(r->oPage, "m_pQCmbFeedOpt", 1)); // difference
        QVERIFY(userSets(r->oPage, "m_pQCmbFeed1Type", 2));
        QCOMPARE(row(r->oPage, "m_pQCmbFeed2Type"), 2);
        QCOMPARE(rows(r->oPage, "m_pQCmbFeedOpt"), (QStringList{"无", "比"}));
        // The panel turned the difference into none: so does the page.
        QCOMPARE(row(r->oPage, "m_pQCmbFeedOpt"), 0);
        QCOMPARE(copyFeeds(r->oPage), storedFeeds(m_iHost, 0));
        QVERIFY(userSets(r->oPage, "m_pQCmbFeedOpt", 1)); // ratio
        QCOMPARE(r->oPage.copy().iMeasMath, 2);
        QCOMPARE(core().getSettsValue_INT(ESI_MEAS_MATH, m_iHost, -2, 0), 2);
        QVERIFY(userSets(r->oPage, "m_pQCmbFeed2Type", 1)); // peak
        QCOMPARE(row(r->oPage, "m_pQCmbFeed1Type"), 0);
        QCOMPARE(rows(r->oPage, "m_pQCmbFeedOpt"), (QStringList{"无", "差", "比"}));
        QCOMPARE(row(r->oPage, "m_pQCmbFeedOpt"), 2);
        QCOMPARE(copyFeeds(r->oPage), storedFeeds(m_iHost, 0));
        QVERIFY(m_oBench.noError("peak1"));
    }

    // Direction layout: reverse has the eight-row type list (type back to
    // average), absorbed and forward the five-row one (type kept); input 2
    // follows peak-to-average in the copy, and the operation stays "无".
    void directions()
    {
        SRig r(core(), m_iHostDir, EPHT_R305, CHAN_DIR, CHAN_DIR);
        QCOMPARE(text(r.oPage, "m_pQLblHdrGorD"), QString("方向"));
        QCOMPARE(rows(r.oPage, "m_pQCmbFeed1GorD"), (QStringList{"吸收", "前向", "反向"}));
        QCOMPARE(rows(r.oPage, "m_pQCmbFeed1Type").size(), 5);
        QCOMPARE(rows(r.oPage, "m_pQCmbFeedOpt"), QStringList{"无"});
        QVERIFY(userSets(r.oPage, "m_pQCmbFeed1Type", 1));
        QVERIFY(userSets(r.oPage, "m_pQCmbFeed1GorD", 1));
        QVERIFY(userSets(r.oPage, "m_pQCmbFeed1GorD", 0));
        QCOMPARE(rows(r.oPage, "m_pQCmbFeed1Type").size(), 5);
        QCOMPARE(r.oPage.copy().iMeasFeed1Type, 1);
        QVERIFY(userSets(r.oPage, "m_pQCmbFeed1GorD", 2));
        QCOMPARE(rows(r.oPage, "m_pQCmbFeed1Type"),
                 (QStringList{"均值", "峰值", "峰值因子", "突发功率", "反射系数", "反向/前向", "回波损耗",
                              "驻波比"}));
        QCOMPARE(row(r.oPage, "m_pQCmbFeed1Type"), 0);
        QCOMPARE(r.oPage.copy().iMeasFeed1Type, 0);
        QVERIFY(userSets(r.oPage, "m_pQCmbFeed1Type", 2));
        QCOMPARE(r.oPage.copy().iMeasFeed2Type, 2);
        QCOMPARE(rows(r.oPage, "m_pQCmbFeedOpt"), QStringList{"无"});
        QCOMPARE(
            CSettsTestBench::containing(withoutQueries(m_oBench.commands("dir1")), "FEED1"),
            (QStringList{"CALC1:DIR:FEED1 'POW:PEAK ON ABSORBE'", "CALC1:DIR:FEED1 'POW:PEAK ON FORWARD'",
                         "CALC1:DIR:FEED1 'POW:PEAK ON ABSORBE'", "CALC1:DIR:FEED1 'POW:AVER ON REVERSE'",
                         "CALC1:DIR:FEED1 'POW:PTAV ON REVERSE'"}));
    }

    // A type 1 channel has one measurement.
    void typeOne()
    {
        CPadMeasSet page(&core(), nullptr);
        core().setSettsValue(ESI_MEAS_CURRENT, 2, m_iHost, -2, 0);
        page.loadChanSetts(CHAN_A, EPCT_R312);
        QCOMPARE(page.meas(), 2);
        page.adaptToChanType(EPCT_R31X);
        QVERIFY(!enabled(page, "m_pQCmbMeasNum"));
        QVERIFY(!enabled(page, "m_pQLblMeasNum"));
        QCOMPARE(page.meas(), 0);
        QCOMPARE(row(page, "m_pQCmbMeasNum"), 0);
    }

    // Input lists by layout, channel mode, trigger method and operation:
    // channel, gate or direction, type of input 1, then of input 2.
    void enabling_data()
    {
        QTest::addColumn<int>("chan");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("math");
        QTest::addColumn<QString>("lists");
        QTest::newRow("gates, average only") << CHAN_A << "0=0 19=0" << 1 << "000 000";
        QTest::newRow("gates, normal, free run") << CHAN_A << "0=1 19=0" << 1 << "001 001";
        QTest::newRow("gates, normal, continuous") << CHAN_A << "0=1 19=1" << 1 << "011 011";
        QTest::newRow("gates, no operation") << CHAN_A << "0=1 19=1" << 0 << "011 000";
        QTest::newRow("directions, normal") << CHAN_DIR << "0=1 19=1" << 0 << "111 000";
        QTest::newRow("directions, average only, forward") << CHAN_DIR << "0=0 19=0" << 0 << "010 000";
        QTest::newRow("directions, average only, reverse") << CHAN_DIR << "0=0 19=0 39=2" << 0 << "011 000";
    }
    void enabling()
    {
        QFETCH(int, chan);
        QFETCH(QString, stored);
        QFETCH(int, math);
        QFETCH(QString, lists);
        const int iHost = core().chan2host(chan);
        m_oBench.setStore(iHost, chan, stored.section(' ', 0, 1));
        if (stored.contains("39="))
            core().setSettsValue(ESI_MEAS_FEED1_GATE, 2, iHost, -2, 0);
        core().setSettsValue(ESI_MEAS_MATH, math, iHost, -2, 0);
        CPadMeasSet page(&core(), nullptr);
        page.adaptToChanType(core().getChanType(chan));
        page.loadChanSetts(chan, core().getChanType(chan));
        page.adaptToCurChanMode();
        QString strGot;
        for (const char* psz : {"m_pQCmbFeed1Chan", "m_pQCmbFeed1GorD", "m_pQCmbFeed1Type", "",
                                "m_pQCmbFeed2Chan", "m_pQCmbFeed2GorD", "m_pQCmbFeed2Type"})
            strGot += *psz ? (enabled(page, psz) ? "1" : "0") : " ";
        QCOMPARE(strGot, lists);
        QCOMPARE(text(page, "m_pQLblHdrGorD"), chan == CHAN_DIR ? QString("方向") : QString("门"));
    }

    // Resolution r is row r - 1; the reference text by the value's kind.
    void referenceText_data()
    {
        QTest::addColumn<int>("chan");
        QTest::addColumn<QString>("meas");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("text");
        // unit, resolution, math, input 1 gate or direction, input 1 type, reference
        QTest::newRow("power, dBm, resolution 3") << CHAN_A << "0 3 0 0 0 -10" << 2 << "-10.00dBm";
        QTest::newRow("power, dBm, resolution 1") << CHAN_A << "0 1 0 0 0 -10" << 0 << "-10dBm";
        QTest::newRow("ratio by the operation") << CHAN_A << "0 4 2 0 0 3" << 3 << "+3.000dB";
        QTest::newRow("ratio by peak-to-average") << CHAN_A << "0 2 0 0 2 1.5" << 1 << "+1.5dB";
        QTest::newRow("percent, CCDF forward") << CHAN_DIR << "0 3 0 1 4 0.25" << 2 << "25.0 %";
        QTest::newRow("unitless, SWR") << CHAN_DIR << "0 3 0 2 7 1.2" << 2 << "1.20";
    }
    void referenceText()
    {
        QFETCH(int, chan);
        QFETCH(QString, meas);
        QFETCH(int, row);
        QFETCH(QString, text);
        const QStringList v = meas.split(' ');
        const int iHost = core().chan2host(chan);
        core().setSettsValue(ESI_MEAS_UNIT, v.at(0).toInt(), iHost, -2, 0);
        core().setSettsValue(ESI_MEAS_RESOLUTION, v.at(1).toInt(), iHost, -2, 0);
        core().setSettsValue(ESI_MEAS_MATH, v.at(2).toInt(), iHost, -2, 0);
        core().setSettsValue(ESI_MEAS_FEED1_GATE, v.at(3).toInt(), iHost, -2, 0);
        core().setSettsValue(ESI_MEAS_FEED1_TYPE, v.at(4).toInt(), iHost, -2, 0);
        core().setSettsValue(ESI_MEAS_REL_VALUE, v.at(5).toDouble(), iHost, -2, 0);
        CPadMeasSet page(&core(), nullptr);
        page.adaptToChanType(core().getChanType(chan));
        page.loadChanSetts(chan, core().getChanType(chan));
        QCOMPARE(PadTestAccess::row(page, "m_pQCmbResRatio"), row);
        QCOMPARE(PadTestAccess::text(page, "m_pQLblRelPwr"), text);
    }

    // The measurement unit follows a trace unit change of the page's channel,
    // through the panel; another channel changes nothing, a refusal puts the
    // buttons back.
    void traceUnitFollows_data()
    {
        QTest::addColumn<int>("panelChan");
        QTest::addColumn<int>("eventChan");
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<bool>("watt");
        QTest::newRow("the page's channel") << CHAN_A << CHAN_A << QStringList{"UNIT1:POW W"} << true;
        QTest::newRow("another channel") << CHAN_A << CHAN_B << QStringList() << false;
        QTest::newRow("panel on another channel") << CHAN_B << CHAN_A << QStringList() << false;
    }
    void traceUnitFollows()
    {
        QFETCH(int, panelChan);
        QFETCH(int, eventChan);
        QFETCH(QStringList, commands);
        QFETCH(bool, watt);
        m_oBench.resetMeasSetts(m_iHost, core().getChannelInHost(panelChan));
        QScopedPointer<SRig> r(rig(panelChan, CHAN_A));
        r->oPage.onTracUnitChanged(eventChan, 1);
        QCOMPARE(withoutQueries(m_oBench.commands("peak1")), commands);
        QCOMPARE(child<QRadioButton>(r->oPage, "m_pQRdoLin")->isChecked(), watt);
        QCOMPARE(r->oPage.copy().iMeasUnit, watt ? 1 : 0);
    }

    // The page follows the instrument's current measurement.
    void followsCurrentMeasurement()
    {
        QScopedPointer<SRig> r(rig());
        core().setSettsValue(ESI_MEAS_CURRENT, 3, m_iHost, -2, 0);
        r->oPage.syncMeasNum(CHAN_B);
        QCOMPARE(r->oPage.meas(), 0);
        r->oPage.syncMeasNum(CHAN_A);
        QCOMPARE(r->oPage.meas(), 3);
        QCOMPARE(row(r->oPage, "m_pQCmbMeasNum"), 3);
    }

    // After a language change every text is in the new language, also a
    // single-row operation list and the extra rows of each type list.
    void language()
    {
        CPadMeasSet page(&core(), nullptr);
        SMeasureSettings sMeas;
        sMeas.measItems[0].iMeasFeed1Gate = 2; // reverse: eight types
        sMeas.measItems[0].iMeasFeed2Gate = 1; // forward: five types
        page.adaptToChanType(EPCT_R305);
        page.loadChanSettsCopy(CHAN_DIR, EPCT_R305, sMeas);
        QVERIFY(vtInstallLanguage(1));
        QCoreApplication::processEvents();
        QCOMPARE(child<QGroupBox>(page, "m_pQGrpMeas")->title(), QString("Measure Setup"));
        QCOMPARE(rows(page, "m_pQCmbMeasNum"), (QStringList{"Meas 1", "Meas 2", "Meas 3", "Meas 4"}));
        QCOMPARE(rows(page, "m_pQCmbFeedOpt"), QStringList{"None"});
        QCOMPARE(text(page, "m_pQLblHdrGorD"), QString("Dir"));
        QCOMPARE(rows(page, "m_pQCmbFeed1GorD"), (QStringList{"F-R", "FWD", "REV"}));
        QCOMPARE(rows(page, "m_pQCmbFeed1Type"),
                 (QStringList{"Avg", "Peak", "PTAV", "Burst", "RCO", "RFR", "RL", "SWR"}));
        QCOMPARE(rows(page, "m_pQCmbFeed2Type"), (QStringList{"Avg", "Peak", "PTAV", "Burst", "CCDF"}));
        QCOMPARE(child<QPushButton>(page, "m_pQBtnRelPwr")->text(), QString("Rel Pwr"));
        QVERIFY(vtInstallLanguage(0));
        QCoreApplication::processEvents();
        QCOMPARE(rows(page, "m_pQCmbFeed1Type").last(), QString("驻波比"));
        QCOMPARE(text(page, "m_pQLblHdrGorD"), QString("方向"));
    }
};

QTEST_MAIN(TstSettingsPadMeas)
#include "tst_settings_padmeas.moc"
