// The trace page of the touch layout against pmsim through the trace panel:
// what each action sends and keeps and which of them announce a new trace
// window, the unit switch with the vertical fields' kinds and fixed ranges,
// refusals that bring the copy back, averaging with its count, the enabling
// by channel type and mode, the view's own scaling, and the texts.

#include "CPadTracSet.h"
#include "CTracSet.h"
#include "PadTestAccess.h"
#include "SettsTestBench.h"
#include "VtResources.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

using namespace PadTestAccess;

// Each case drives the touch page as a user would, and the page passes the change to the trace
// panel, which owns the sending. The outcome is then checked in up to three places that must
// agree: the commands the simulator logged, the store in the core, and the page's own copy. The
// bench and the host index live as long as the test object, so every case depends on init()
// putting the host back first.
class TstSettingsPadTrace : public QObject
{
    Q_OBJECT

private:
    CSettsTestBench m_oBench;
    // Stays -1 until initTestCase() has added the host. A failed check there makes Qt Test skip
    // the test functions, so none of them runs with the -1.
    int m_iHost = -1;

    CTvPmCore& core() { return m_oBench.core(); }

    // A panel and a page wired together, with a spy on the page's window signal. The panel may
    // show a different channel from the page, which is how the refusal cases are set up.
    struct SRig
    {
        // Declaration order matters: the page is given a pointer to the panel and the spy a
        // pointer to the page, so each must be built after the one it refers to. Destruction runs
        // the other way, so the page never outlives its panel.
        CTracSet oTrac;
        CPadTracSet oPage;
        QSignalSpy oCoords;
        // The spy is connected before any loading in the body, so a window signal sent while the
        // settings are being loaded would also be counted and upset the expected numbers.
        SRig(CTvPmCore& core, int iHost, int iPanelChan)
            : oTrac(&core), oPage(&core, &oTrac),
              oCoords(&oPage, &CPadTracSet::SendTracCoordinateChangeSignal)
        {
            // The panel takes the real type of its channel from the core, while the page below is
            // fixed to CHAN_A and EPCT_R312 whatever iPanelChan is.
            const int iType = core.getChanType(iPanelChan);
            oTrac.adaptToChanType(iType);
            oTrac.showChanSetts(iHost, EPHT_R314, iPanelChan, iType);
            // Mode 1 with method 1 is normal mode with a continuous trigger, the combination for
            // which enabling() expects the trace fields to be open. It is passed as constants
            // here, not read from the store, so a store prepared by a test cannot close the
            // fields.
            oTrac.adaptToChanMode(1, 1);
            oPage.adaptToChanType(EPCT_R312);
            oPage.loadChanSetts(CHAN_A, EPCT_R312);
            oPage.adaptToChanMode(1, 1);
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

    // Runs before every data row, not just once for each test function, so a row may rely on the
    // default settings and on an empty command log.
    void init() { freshPeakHost(m_oBench, m_iHost); }
    // Qt Test calls this even when a check has failed and left the test early, so language()
    // cannot leave its translation installed for the cases that follow.
    void cleanup() { vtInstallLanguage(0); }

    // The before and after columns are lists of item=value pairs, with the items numbered as in
    // the store. The last column counts window signals: start, scale and the vertical fields
    // announce one each, while unit, averaging and bandwidth announce none.
    void userActions_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("widget");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("coordSignals");
        // One click yields two commands, because the tilt measurement's unit goes along with the
        // trace unit: percent with watt, dB with dBm.
        QTest::newRow("unit W") << ""
                                << "m_pQRdoLin"
                                << "" << QStringList{"TRAC1:UNIT W", "TRAC1:MEAS:TILT:UNIT PCT"} << "9=1"
                                << 0;
        // The store has to start in watt (9=1), otherwise the dBm button would already be checked
        // and the click would change nothing.
        QTest::newRow("unit dBm") << "9=1"
                                  << "m_pQRdoLog"
                                  << "" << QStringList{"TRAC1:UNIT DBM", "TRAC1:MEAS:TILT:UNIT DB"} << "9=0"
                                  << 0;
        QTest::newRow("start") << ""
                               << "m_pDigHStart"
                               << "5ms" << QStringList{"SENS1:TRAC:OFFS:TIME 0.005"} << "10=0.005" << 1;
        QTest::newRow("scale") << ""
                               << "m_pDigHScale"
                               << "2ms/div" << QStringList{"SENS1:TRAC:X:SCAL:PDIV 0.002"} << "11=0.002" << 1;
        // The watt centre (item 14) is listed as well, to prove that it keeps 0.001 while the dBm
        // centre (item 12) moves to -20.
        QTest::newRow("centre in dBm")
            << ""
            << "m_pDigVCent"
            << "-20dBm" << QStringList{"SENS1:TRAC:Y:CENT -20"} << "12=-20 14=0.001" << 1;
        // With 9=1 the vertical scale field edits the watt item: 500uW/div is stored as 0.0005 in
        // item 15, and the dB scale in item 13 must remain 10.
        QTest::newRow("scale in W") << "9=1"
                                    << "m_pDigVScale"
                                    << "500uW/div" << QStringList{"SENS1:TRAC:Y:SCAL:PDIV 0.0005"}
                                    << "15=0.0005 13=10" << 1;
        QTest::newRow("averaging off") << ""
                                       << "m_pQChkAvg"
                                       << "0" << QStringList{"SENS1:AVER2:STAT 0"} << "16=0" << 0;
        QTest::newRow("count") << ""
                               << "m_pDigAvgCnt"
                               << "16" << QStringList{"SENS1:AVER2:COUN 16"} << "17=16" << 0;
        // The input is a row index: row 2 of the list off, low, medium, high is sent as MED and
        // stored as 2.
        QTest::newRow("video bandwidth") << ""
                                         << "m_pQCmbVideoBw"
                                         << "2" << QStringList{"SENS1:BWID:VID MED"} << "18=2" << 0;
    }
    void userActions()
    {
        QFETCH(QString, before);
        QFETCH(QString, widget);
        QFETCH(QString, input);
        QFETCH(QStringList, commands);
        QFETCH(QString, after);
        QFETCH(int, coordSignals);
        // The store must be prepared before the rig is built, since the page loads its copy in the
        // rig's constructor.
        m_oBench.setStore(m_iHost, CHAN_A, before);
        SRig rig(core(), m_iHost, CHAN_A);
        const QByteArray baName = widget.toLatin1();
        QVERIFY(userEnters(rig.oPage, widget, input));
        QVERIFY2(CSettsTestBench::sameCommands(withoutQueries(m_oBench.commands("peak1")), commands),
                 qPrintable(m_oBench.commands("peak1").join(" | ")));
        // The comparison yields a text of the differing items, so an empty string means a match
        // and a failure prints what differs.
        QCOMPARE(diffStoreNear(core(), m_iHost, CHAN_A, after), QString());
        QCOMPARE(rig.oCoords.count(), coordSignals);
        for (const QList<QVariant>& args : rig.oCoords)
            QCOMPARE(args.at(0).toInt(), CHAN_A);
        // The page's copy is written out in the same item=value form and held against the store,
        // so a change that reached one but not the other is caught even for items the row does not
        // mention.
        const SSensorSettings& c = rig.oPage.copy();
        // QString::arg() reads %10 as place marker ten, not as %1 followed by a zero, so the ten
        // values land in order. Doubles come out with six significant digits, which is enough for
        // the short values used in the rows.
        const QString strCopy = QString("9=%1 10=%2 11=%3 12=%4 13=%5 14=%6 15=%7 16=%8 17=%9 18=%10")
                                    .arg(c.iTracUnit)
                                    .arg(c.dTracXStart)
                                    .arg(c.dTracXScale)
                                    .arg(c.dTracYCenterLog)
                                    .arg(c.dTracYScaleLog)
                                    .arg(c.dTracYCenterLin)
                                    .arg(c.dTracYScaleLin)
                                    .arg(c.iTracAvgState)
                                    .arg(c.iTracAvgCount)
                                    .arg(c.iTracVideoBw);
        QCOMPARE(diffStoreNear(core(), m_iHost, CHAN_A, strCopy), QString());
        QVERIFY(m_oBench.noError("peak1"));
    }

    // Refused changes: nothing sent, no window signal, the widget shows the copy.
    void refusals_data()
    {
        QTest::addColumn<int>("panelChan");
        QTest::addColumn<QString>("widget");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("shown");
        QTest::newRow("start, another channel") << CHAN_B << "m_pDigHStart"
                                                << "5ms"
                                                << "0.00us";
        // This row has the panel on the page's own channel, so the channel is not the reason for
        // the refusal. 130 dBm also lies inside the field's fixed range of -200 to 200 dBm, so the
        // limit that rejects it is a narrower one behind the field, and the page has to restore
        // -30 itself.
        QTest::newRow("centre beyond the range") << CHAN_A << "m_pDigVCent"
                                                 << "130dBm"
                                                 << "-30.00dBm";
        QTest::newRow("vertical scale, another channel") << CHAN_B << "m_pDigVScale"
                                                         << "5dB/div"
                                                         << "10.00dB/div";
        QTest::newRow("count, another channel") << CHAN_B << "m_pDigAvgCnt"
                                                << "16"
                                                << "4";
        QTest::newRow("bandwidth, another channel") << CHAN_B << "m_pQCmbVideoBw"
                                                    << "3"
                                                    << "关";
        // Nothing is listed as shown because a radio button has no value text to compare. The
        // check on the dBm button, made for every row, covers this case.
        QTest::newRow("unit, another channel") << CHAN_B << "m_pQRdoLin"
                                               << ""
                                               << "";
    }
    void refusals()
    {
        QFETCH(int, panelChan);
        QFETCH(QString, widget);
        QFETCH(QString, input);
        QFETCH(QString, shown);
        SRig rig(core(), m_iHost, panelChan);
        const QByteArray baName = widget.toLatin1();
        QVERIFY(userEnters(rig.oPage, widget, input));
        QCOMPARE(withoutQueries(m_oBench.commands("peak1")), QStringList());
        QCOMPARE(rig.oCoords.count(), 0);
        if (!shown.isEmpty())
            QCOMPARE(text(rig.oPage, baName.constData()), shown);
        QVERIFY(child<QRadioButton>(rig.oPage, "m_pQRdoLog")->isChecked());
        // Kind 5 is the centre field's dBm kind, 6 its watt kind. A refused unit click must leave
        // the field in dBm too, not just move the button back.
        QCOMPARE(child<CDigitalInput>(rig.oPage, "m_pDigVCent")->kind(), 5);
        // These are the defaults from which every row starts, so the store is shown to be
        // untouched whichever widget was used.
        QCOMPARE(m_oBench.diffStore(m_iHost, CHAN_A, "9=0 10=0 12=-30 13=10 17=4 18=0"), QString());
    }

    // The vertical fields follow the unit: kinds, fixed ranges and the pair
    // of the unit shown.
    void unitSwitch_data()
    {
        QTest::addColumn<QString>("radio");
        QTest::addColumn<QList<int>>("kinds");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("ranges");
        QTest::newRow("W") << "m_pQRdoLin" << QList<int>{6, 10} << QStringList{"2.00mW", "50.00uW/div"}
                           << QStringList{"100.00fW~\n2.00GW", "1.00pW/div~\n500.00MW/div"};
        QTest::newRow("dBm") << "m_pQRdoLog" << QList<int>{5, 9} << QStringList{"-25.00dBm", "5.00dB/div"}
                             << QStringList{"-200.00dBm~\n200.00dBm", "0.10dB/div~\n50.00dB/div"};
    }
    // Both pairs are stored with unrelated values, so the text shown proves which pair was read.
    // The stored centre of -25 dBm would convert to about 3.16 uW, yet the watt row expects
    // 2.00mW, which is item 14 (0.002). Switching therefore selects the other pair and converts
    // nothing.
    void unitSwitch()
    {
        QFETCH(QString, radio);
        QFETCH(QList<int>, kinds);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, ranges);
        const bool bToWatt = radio == "m_pQRdoLin";
        // The store starts in the opposite unit, so that the click is a real change in both rows.
        m_oBench.setStore(m_iHost, CHAN_A,
                          QString("9=%1 12=-25 13=5 14=0.002 15=5e-05").arg(bToWatt ? 0 : 1));
        SRig rig(core(), m_iHost, CHAN_A);
        QVERIFY(clickRadio(rig.oPage, radio.toLatin1().constData()));
        QCOMPARE(rig.oPage.copy().iTracUnit, bToWatt ? 1 : 0);
        auto* pCentre = child<CDigitalInput>(rig.oPage, "m_pDigVCent");
        auto* pScale = child<CDigitalInput>(rig.oPage, "m_pDigVScale");
        QCOMPARE((QList<int>{pCentre->kind(), pScale->kind()}), kinds);
        QCOMPARE((QStringList{pCentre->text(), pScale->text()}), shown);
        QCOMPARE((QStringList{pCentre->rangeHint(), pScale->rangeHint()}), ranges);
    }

    // A unit click on a channel without traces changes nothing but the button.
    void unitOnChannelWithoutTrace()
    {
        CTracSet trac(&core());
        trac.showChanSetts(m_iHost, EPHT_R314, CHAN_A, EPCT_R31X);
        CPadTracSet page(&core(), &trac);
        page.loadChanSetts(CHAN_A, EPCT_R31X);
        QVERIFY(clickRadio(page, "m_pQRdoLin"));
        QVERIFY(child<QRadioButton>(page, "m_pQRdoLin")->isChecked());
        QCOMPARE(page.copy().iTracUnit, 0);
        QCOMPARE(child<CDigitalInput>(page, "m_pDigVCent")->kind(), 5);
        // The log is taken unfiltered, so not even a query may have been sent.
        QVERIFY(m_oBench.commands("peak1").isEmpty());
    }

    // Averaging on sends the count the page shows and opens the count field;
    // off closes it again.
    void averagingTakesCount()
    {
        m_oBench.setStore(m_iHost, CHAN_A, "16=0 17=4");
        CTracSet trac(&core());
        trac.showChanSetts(m_iHost, EPHT_R314, CHAN_A, EPCT_R312);
        CPadTracSet page(&core(), &trac);
        SSensorSettings sChan = core().chanSettsCopy(m_iHost, CHAN_A);
        // The page's copy gets 16 while the store still has 4. The count sent afterwards can then
        // be traced to the page: a 4 in the command would mean it had been taken from the store.
        sChan.iTracAvgCount = 16;
        page.loadChanSettsCopy(CHAN_A, EPCT_R312, sChan);
        page.adaptToChanMode(1, 1);
        QVERIFY(!enabled(page, "m_pDigAvgCnt"));
        QVERIFY(userSets(page, "m_pQChkAvg", 1));
        // The order is part of the expectation: averaging is switched on first, then the count
        // follows. Both items must have reached the store as well, as 16=1 and 17=16.
        QCOMPARE(withoutQueries(m_oBench.commands("peak1")),
                 (QStringList{"SENS1:AVER2:STAT 1", "SENS1:AVER2:COUN 16"}));
        QVERIFY(enabled(page, "m_pDigAvgCnt"));
        QCOMPARE(m_oBench.diffStore(m_iHost, CHAN_A, "16=1 17=16"), QString());
        QVERIFY(userSets(page, "m_pQChkAvg", 0));
        QVERIFY(!enabled(page, "m_pDigAvgCnt"));
    }

    // Trace widgets by channel type and mode; the unit stays open.
    void enabling_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("method");
        QTest::addColumn<bool>("fields");
        QTest::addColumn<bool>("averaging");
        QTest::newRow("trace type, normal, continuous") << int(EPCT_R312) << 1 << 1 << true << true;
        QTest::newRow("trace type, normal, free run") << int(EPCT_R312) << 1 << 0 << false << false;
        QTest::newRow("trace type, average only") << int(EPCT_R312) << 0 << 1 << false << false;
        QTest::newRow("type 3, normal, continuous") << int(EPCT_R313) << 1 << 1 << false << false;
        QTest::newRow("locked type 7, normal, continuous") << int(EPCT_R304) << 1 << 1 << false << false;
    }
    void enabling()
    {
        QFETCH(int, type);
        QFETCH(int, mode);
        QFETCH(int, method);
        QFETCH(bool, fields);
        QFETCH(bool, averaging);
        // No panel and no loaded channel are needed, since the enabling follows from the type, the
        // mode and the method passed in, together with the averaging state of a fresh copy.
        CPadTracSet page(&core(), nullptr);
        page.adaptToChanType(type);
        page.adaptToChanMode(mode, method);
        // The widget name is passed as the failure message, because the line number alone would
        // not tell which pass of the loop failed.
        for (const char* psz : {"m_pDigHStart", "m_pDigHScale", "m_pDigVCent", "m_pDigVScale",
                                "m_pQLblHStart", "m_pQCmbVideoBw", "m_pQLblVideoBw"})
            QVERIFY2(enabled(page, psz) == fields, psz);
        QCOMPARE(enabled(page, "m_pQChkAvg"), averaging);
        // The copy averages: the count field opens with the box.
        QCOMPARE(enabled(page, "m_pDigAvgCnt"), averaging);
        QVERIFY(enabled(page, "m_pQRdoLog") && enabled(page, "m_pQRdoLin") && enabled(page, "m_pQLblUnit"));
    }

    // The view's own scaling: for the page's channel shown and announced,
    // nothing sent; another channel or unit changes nothing.
    void viewScaling()
    {
        SRig rig(core(), m_iHost, CHAN_A);
        // Each of these two calls is wrong in one respect: the first names another channel, the
        // second gives unit 2 while the page is in unit 0. With correct arguments the same values
        // are accepted further down, so the mismatch alone is what stops them.
        rig.oPage.AutoUpdateHParamSlot(CHAN_B, 0.001, 0.002);
        rig.oPage.AutoUpdateVParamSlot(CHAN_A, 2, -10, 5);
        QCOMPARE(rig.oCoords.count(), 0);
        QCOMPARE(text(rig.oPage, "m_pDigHStart"), QString("0.00us"));
        rig.oPage.AutoUpdateHParamSlot(CHAN_A, 0.001, 0.002);
        rig.oPage.AutoUpdateVParamSlot(CHAN_A, 0, -10, 5);
        // One signal for each accepted call, so the horizontal and the vertical pair are each
        // announced once and not once per field.
        QCOMPARE(rig.oCoords.count(), 2);
        QCOMPARE(text(rig.oPage, "m_pDigHStart"), QString("1.00ms"));
        QCOMPARE(text(rig.oPage, "m_pDigHScale"), QString("2.00ms/div"));
        QCOMPARE(text(rig.oPage, "m_pDigVCent"), QString("-10.00dBm"));
        QCOMPARE(text(rig.oPage, "m_pDigVScale"), QString("5.00dB/div"));
        QVERIFY(m_oBench.commands("peak1").isEmpty());
    }

    void language()
    {
        CPadTracSet page(&core(), nullptr);
        QVERIFY(vtInstallLanguage(1));
        // Qt posts the language change to the top-level widgets instead of delivering it at once,
        // so the texts are still the old ones until the event loop has run. The same holds for the
        // switch back.
        QCoreApplication::processEvents();
        QCOMPARE(child<QGroupBox>(page, "m_pQGrpTrac")->title(), QString("Trace Setup"));
        QCOMPARE(child<QRadioButton>(page, "m_pQRdoLin")->text(), QString("Watt"));
        QCOMPARE(child<QCheckBox>(page, "m_pQChkAvg")->text(), QString("Video Average:"));
        QCOMPARE(rows(page, "m_pQCmbVideoBw"), (QStringList{"Off", "L", "M", "H"}));
        QCOMPARE(text(page, "m_pQLblVScale"), QString("VScale:"));
        QVERIFY(vtInstallLanguage(0));
        QCoreApplication::processEvents();
        QCOMPARE(rows(page, "m_pQCmbVideoBw"), (QStringList{"关", "低", "中", "高"}));
    }
};

// Widgets need a QApplication, which this macro creates in a build with Qt Widgets. The moc
// include after it is required because the Q_OBJECT class is defined in a source file and not in a
// header.
QTEST_MAIN(TstSettingsPadTrace)
#include "tst_settings_padtrace.moc"
