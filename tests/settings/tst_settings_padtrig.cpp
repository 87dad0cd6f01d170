// The trigger page of the touch layout against pmsim through the trigger and
// trigger-method panels: what each action sends and keeps, refusals that
// bring the copy back, the method that goes through the method panel (and is
// taken back without one), the enabling by channel type and by channel mode,
// method, source and trigger mode, the method following a mode change or a
// new window, and the texts in both languages.

#include "CPadTrigSet.h"
#include "CTgMeSet.h"
#include "CTrigSet.h"
#include "PadTestAccess.h"
#include "SettsTestBench.h"
#include "VtResources.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

using namespace PadTestAccess;

namespace {
// Normal mode, continuous trigger, internal source, normal trigger mode.
const char* const kTriggered = "0=1 19=1 21=0 22=1";
} // namespace

// One bench serves the whole run, but each test builds its own page, so no widget state passes
// from one test to the next. Expected values are written as "id=value" pairs against the settings
// store, where 19 is the method, 21 the source, 22 the trigger mode and 23 to 29 the level, delay,
// slope, position, holdoff, hysteresis and output.
class TstSettingsPadTrig : public QObject
{
    Q_OBJECT

private:
    CSettsTestBench m_oBench;
    // Set once in initTestCase(). If that fails, Qt Test runs none of the tests, so they can rely
    // on a valid host id.
    int m_iHost = -1;

    CTvPmCore& core() { return m_oBench.core(); }

    // The panels show iPanelChan; the page shows CHAN_A.
    struct SRig
    {
        // The order of these members matters: the page takes the address of oTrig in its
        // constructor and of oTgMe later. Being declared last, it is built after both panels and
        // destroyed before them.
        CTrigSet oTrig;
        CTgMeSet oTgMe;
        CPadTrigSet oPage;
        SRig(CTvPmCore& core, int iHost, int iPanelChan) : oTrig(&core), oTgMe(&core), oPage(&core, &oTrig)
        {
            // The panels get the type of their own channel, while the page below is fixed to
            // EPCT_R312. With CHAN_B as panel channel the two sides therefore disagree, which is
            // what the refusal tests need.
            const int iType = core.getChanType(iPanelChan);
            // The list type has to be spelled out: the two pointers have different classes, and a
            // plain braced list could not deduce the common base.
            for (CTvPmSettsBase* p : std::initializer_list<CTvPmSettsBase*>{&oTrig, &oTgMe})
                p->showChanSetts(iHost, EPHT_R314, iPanelChan, iType);
            oTrig.adaptToChanType(iType);
            oTrig.adaptToChanMode(1, 1);
            // Without this call a click on a method button only brings back the old method, as
            // methodWithoutPanel() shows.
            oPage.setTrigMethPanel(&oTgMe);
            oPage.adaptToChanType(EPCT_R312);
            // The page fills its copy from the store here, so a test that needs other stored
            // values must call setStore() before it builds the rig.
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
        // The order counts: the host is reset first, then the four values of kTriggered are
        // written over what the reset left. The other ids keep their reset values, for example
        // 27=1e-06 for the holdoff.
        freshPeakHost(m_oBench, m_iHost);
        m_oBench.setStore(m_iHost, CHAN_A, kTriggered);
    }
    // Runs after a failed test too. If language() stopped halfway in English, later rows that
    // compare texts such as "自动" or "左" would fail as well.
    void cleanup() { vtInstallLanguage(0); }

    void userActions_data()
    {
        // Here widget is an object name and input the text or row index to enter, empty for radio
        // buttons. An empty shown means that no text is compared.
        QTest::addColumn<QString>("widget");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("shown");
        QTest::newRow("external source") << "m_pQRdoExternal"
                                         << "" << QStringList{"TRIG:SEQ1:SOUR EXT"} << "21=1"
                                         << "";
        // The stored value is the row index 2, but the command carries 0 for it. The level goes
        // out again with the new mode, here the stored 0.
        QTest::newRow("auto trigger mode") << "m_pQCmbMode"
                                           << "2" << QStringList{"TRIG1:MODE 0", "TRIG:SEQ1:LEV 0"} << "22=2"
                                           << "自动";
        QTest::newRow("level") << "m_pDigLevel"
                               << "-10dBm" << QStringList{"TRIG:SEQ1:LEV -10"} << "23=-10"
                               << "-10.00dBm";
        // Times are sent and stored in seconds and shown with a fitting unit: 20us becomes 2e-05
        // in both command and store, and reads back as "20.000us".
        QTest::newRow("delay") << "m_pDigDelay"
                               << "20us" << QStringList{"TRIG:SEQ1:DEL 2e-05"} << "24=2e-05"
                               << "20.000us";
        QTest::newRow("falling slope") << "m_pQRdoFalling"
                                       << "" << QStringList{"TRIG:SEQ1:SLOP NEG"} << "25=1"
                                       << "";
        QTest::newRow("middle position") << "m_pQCmbPosition"
                                         << "1" << QStringList{"TRIG:SEQ1:POS 1"} << "26=1"
                                         << "中";
        QTest::newRow("holdoff") << "m_pDigHoldoff"
                                 << "5us" << QStringList{"TRIG:SEQ1:HOLD 5e-06"} << "27=5e-06"
                                 << "5.00us";
        QTest::newRow("hysteresis") << "m_pDigHyst"
                                    << "1.5dB" << QStringList{"TRIG:SEQ1:HYST 1.5"} << "28=1.5"
                                    << "1.50dB";
        QTest::newRow("trigger output") << "m_pQChkOutput"
                                        << "1" << QStringList{"OUTP:TRIG1 1"} << "29=1"
                                        << "";
        // One click makes four commands. The source goes first, as INT because the store holds
        // 21=0, and the closing INIT1 comes after continuous running has been switched off.
        QTest::newRow("single method")
            << "m_pQRdoSingle"
            << "" << QStringList{"TRIG:SEQ1:SOUR INT", "INIT1:CONT OFF", "TRAC1:STAT 1", "INIT1"} << "19=2"
            << "";
    }
    void userActions()
    {
        QFETCH(QString, widget);
        QFETCH(QString, input);
        QFETCH(QStringList, commands);
        QFETCH(QString, after);
        QFETCH(QString, shown);
        // Panels and page are on the same channel, which is the condition for the page's changes
        // to be accepted.
        SRig rig(core(), m_iHost, CHAN_A);
        const QByteArray baName = widget.toLatin1();
        QVERIFY(userEnters(rig.oPage, widget, input));
        // The queries are dropped before the comparison, but the failure message prints the full
        // log so that the surrounding traffic can be seen.
        QVERIFY2(CSettsTestBench::sameCommands(withoutQueries(m_oBench.commands("peak1")), commands),
                 qPrintable(m_oBench.commands("peak1").join(" | ")));
        QCOMPARE(diffStoreNear(core(), m_iHost, CHAN_A, after), QString());
        if (!shown.isEmpty())
            QCOMPARE(text(rig.oPage, baName.constData()), shown);
        const SSensorSettings& c = rig.oPage.copy();
        // Each arg() call fills the lowest place marker left, so the calls must stay in the order
        // of the ids; %10 is read as one marker, not as %1 and a zero. For the external source row
        // the text starts "19=1 21=1 22=1".
        const QString strCopy = QString("19=%1 21=%2 22=%3 23=%4 24=%5 25=%6 26=%7 27=%8 28=%9 29=%10")
                                    .arg(c.iTrigMethod)
                                    .arg(c.iTrigSource)
                                    .arg(c.iTrigMode)
                                    .arg(c.dTrigLevel)
                                    .arg(c.dTrigDelay)
                                    .arg(c.iTrigSlope)
                                    .arg(c.iTrigPosition)
                                    .arg(c.dTrigHoldoff)
                                    .arg(c.dTrigHysteresis)
                                    .arg(c.iTrigOutput);
        // The copy is checked through the store: its ten values are compared with what the core
        // holds for CHAN_A. A change that reached only one of the two would show up here. The
        // doubles were printed with six digits, hence the near comparison.
        QCOMPARE(diffStoreNear(core(), m_iHost, CHAN_A, strCopy), QString());
        QVERIFY(m_oBench.noError("peak1"));
    }

    // Refused changes: nothing sent, copy kept, the widget shows the copy.
    void refusals_data()
    {
        // The column checked holds either the text the widget must show again or, for radio
        // buttons, the name of the button that must be checked again.
        QTest::addColumn<int>("panelChan");
        QTest::addColumn<QString>("widget");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("checked");
        QTest::newRow("level, another channel") << CHAN_B << "m_pDigLevel"
                                                << "-10dBm"
                                                << "0.00dBm";
        // The only row with the panels on the page's own channel, so the refusal must come from
        // the value and not from the channel.
        QTest::newRow("level beyond the range") << CHAN_A << "m_pDigLevel"
                                                << "300dBm"
                                                << "0.00dBm";
        QTest::newRow("delay, another channel") << CHAN_B << "m_pDigDelay"
                                                << "20us"
                                                << "0.000us";
        // The old value is the holdoff of the reset host, 1e-06 s, shown as "1.00us".
        QTest::newRow("holdoff, another channel") << CHAN_B << "m_pDigHoldoff"
                                                  << "5us"
                                                  << "1.00us";
        QTest::newRow("mode, another channel") << CHAN_B << "m_pQCmbMode"
                                               << "2"
                                               << "正常";
        QTest::newRow("position, another channel") << CHAN_B << "m_pQCmbPosition"
                                                   << "2"
                                                   << "左";
        QTest::newRow("slope, another channel") << CHAN_B << "m_pQRdoFalling"
                                                << ""
                                                << "m_pQRdoRising";
        QTest::newRow("source, another channel") << CHAN_B << "m_pQRdoExternal"
                                                 << ""
                                                 << "m_pQRdoInternal";
        QTest::newRow("method, another channel") << CHAN_B << "m_pQRdoSingle"
                                                 << ""
                                                 << "m_pQRdoContinue";
    }
    void refusals()
    {
        QFETCH(int, panelChan);
        QFETCH(QString, widget);
        QFETCH(QString, input);
        QFETCH(QString, checked);
        SRig rig(core(), m_iHost, panelChan);
        const QByteArray baName = widget.toLatin1();
        // A true result means that the widget was operated, not that the change was accepted; the
        // checks that follow prove the refusal.
        QVERIFY(userEnters(rig.oPage, widget, input));
        QCOMPARE(withoutQueries(m_oBench.commands("peak1")), QStringList());
        // The name prefix tells the two kinds of expectation apart: a radio button is looked up by
        // name, anything else is compared as text.
        if (checked.startsWith("m_pQRdo"))
            QVERIFY(child<QRadioButton>(rig.oPage, checked.toLatin1().constData())->isChecked());
        else
            QCOMPARE(text(rig.oPage, baName.constData()), checked);
        // The whole set of trigger values on CHAN_A must be as init() left it, not just the one
        // the row tried to change.
        QCOMPARE(m_oBench.diffStore(m_iHost, CHAN_A, QString(kTriggered) + " 23=0 24=0 25=0 26=0 27=1e-06"),
                 QString());
        QCOMPARE(rig.oPage.copy().iTrigMethod, 1);
        QCOMPARE(rig.oPage.copy().dTrigLevel, 0.0);
    }

    // The page sets no record mark: with the recorder on, its changes are
    // sent but not recorded.
    void notRecorded()
    {
        // The rig is built before the recorder starts, so only the two changes below could get
        // into the list.
        SRig rig(core(), m_iHost, CHAN_A);
        core().setScpiRecordState(ESRS_RECORD);
        QVERIFY(keypad(rig.oPage, "m_pDigLevel", "-10dBm"));
        QVERIFY(clickRadio(rig.oPage, "m_pQRdoFalling"));
        // Fetched while recording is still on, so the result does not depend on what switching off
        // does to the list.
        const QStringList listRecorded = core().getScpiList();
        // Switched off before the comparisons, because a failing QCOMPARE leaves the function at
        // once and would keep the recorder on for the next test.
        core().setScpiRecordState(ESRS_OFF);
        // Both commands must have gone out; otherwise the empty record would prove nothing.
        QCOMPARE(withoutQueries(m_oBench.commands("peak1")),
                 (QStringList{"TRIG:SEQ1:LEV -10", "TRIG:SEQ1:SLOP NEG"}));
        QCOMPARE(listRecorded, QStringList());
    }

    // Without a method panel the method buttons only show the copy's method.
    void methodWithoutPanel()
    {
        // The trigger panel is present and on the right channel, so the missing method panel is
        // the only reason for the method to be taken back.
        CTrigSet trig(&core());
        trig.showChanSetts(m_iHost, EPHT_R314, CHAN_A, EPCT_R312);
        CPadTrigSet page(&core(), &trig);
        page.loadChanSetts(CHAN_A, EPCT_R312);
        QVERIFY(clickRadio(page, "m_pQRdoFreeRun"));
        QVERIFY(child<QRadioButton>(page, "m_pQRdoContinue")->isChecked());
        QCOMPARE(page.copy().iTrigMethod, 1);
        // The log is not filtered here: not even a query may go out.
        QVERIFY(m_oBench.commands("peak1").isEmpty());
    }

    // A method change through the page is announced for the host; free run
    // then shows no source.
    void methodFreeRun()
    {
        SRig rig(core(), m_iHost, CHAN_A);
        // The spy is attached after the page has loaded, so it counts the click alone.
        QSignalSpy spy(&rig.oPage, &CPadTrigSet::signal_trigMethodChanged);
        QVERIFY(clickRadio(rig.oPage, "m_pQRdoFreeRun"));
        QCOMPARE(withoutQueries(m_oBench.commands("peak1")),
                 (QStringList{"TRIG:SEQ1:SOUR IMM", "INIT1:CONT ON"}));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toInt(), CHAN_A);
        QCOMPARE(rig.oPage.copy().iTrigMethod, 0);
        QVERIFY(child<QRadioButton>(rig.oPage, "m_pQRdoNoSource")->isChecked());
        // The level is off although source and trigger mode are still stored as internal and
        // normal; free run alone is enough to disable it.
        QVERIFY(!enabled(rig.oPage, "m_pDigLevel"));
    }

    // Both groups only for the channel types with trace functions.
    void enablingByType_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("authority");
        QTest::addColumn<bool>("enabled");
        // The three loops together cover the types 1 to 16 once each. These five are enabled
        // without user rights.
        for (int t : {2, 4, 6, 11, 16})
            QTest::addRow("type %d", t) << t << false << true;
        for (int t : {1, 3, 8, 9, 12, 14, 15})
            QTest::addRow("type %d", t) << t << false << false;
        // These four types depend on the user rights, so each gets two rows: disabled without
        // them, enabled with them.
        for (int t : {5, 7, 10, 13}) {
            QTest::addRow("type %d", t) << t << false << false;
            QTest::addRow("type %d, user rights", t) << t << true << true;
        }
    }
    void enablingByType()
    {
        QFETCH(int, type);
        QFETCH(bool, authority);
        QFETCH(bool, enabled);
        // The global flag is set only around the building and adapting of the page. It is cleared
        // before the first check, since a failing check returns early and would leave the rights
        // on for later tests.
        g_bAuthority = authority;
        CPadTrigSet page(&core(), nullptr);
        page.adaptToChanType(type);
        g_bAuthority = false;
        QCOMPARE(child<QGroupBox>(page, "m_pQGrpMethod")->isEnabled(), enabled);
        QCOMPARE(child<QGroupBox>(page, "m_pQGrpTrig")->isEnabled(), enabled);
    }

    // The settings group by channel mode, method, source and trigger mode.
    void enablingByMode_data()
    {
        // The values are the channel mode (0), method (19), source (21) and trigger mode (22); the
        // five flags follow the order given below.
        QTest::addColumn<QString>("stored");
        // source row, mode row, level row, delay/slope/holdoff, position/hysteresis/output
        QTest::addColumn<QList<bool>>("rows");
        QTest::addColumn<bool>("noSource");
        QTest::newRow("free run") << "0=1 19=0 21=0 22=1" << QList<bool>{false, false, false, false, false}
                                  << true;
        QTest::newRow("normal, continuous, internal, normal mode")
            << "0=1 19=1 21=0 22=1" << QList<bool>{true, true, true, true, true} << false;
        // Trigger mode 0 is "Auto Level": the mode row stays usable, but the level cannot be set
        // by hand.
        QTest::newRow("normal, continuous, internal, auto level")
            << "0=1 19=1 21=0 22=0" << QList<bool>{true, true, false, true, true} << false;
        // An external source leaves no use for trigger mode and level, so both rows go off even
        // with 22=1 stored.
        QTest::newRow("normal, single, external")
            << "0=1 19=2 21=1 22=1" << QList<bool>{true, false, false, true, true} << false;
        // In average-only mode just delay, slope and holdoff remain. The method is not free run,
        // so the button for no source stays unchecked.
        QTest::newRow("average only, continuous")
            << "0=0 19=1 21=1 22=1" << QList<bool>{false, false, false, true, false} << false;
    }
    void enablingByMode()
    {
        QFETCH(QString, stored);
        QFETCH(QList<bool>, rows);
        QFETCH(bool, noSource);
        // Written before the page exists, because loadChanSetts() below reads the store once to
        // set up the rows.
        m_oBench.setStore(m_iHost, CHAN_A, stored);
        CPadTrigSet page(&core(), nullptr);
        page.loadChanSetts(CHAN_A, EPCT_R312);
        QCOMPARE(enabled(page, "m_pQRdoInternal") && enabled(page, "m_pQLblSource"), rows.at(0));
        QCOMPARE(enabled(page, "m_pQCmbMode") && enabled(page, "m_pQLblMode"), rows.at(1));
        QCOMPARE(enabled(page, "m_pDigLevel") && enabled(page, "m_pQLblLevel"), rows.at(2));
        QCOMPARE(enabled(page, "m_pDigDelay") && enabled(page, "m_pQRdoRising") &&
                     enabled(page, "m_pDigHoldoff"),
                 rows.at(3));
        QCOMPARE(enabled(page, "m_pQCmbPosition") && enabled(page, "m_pDigHyst") &&
                     enabled(page, "m_pQChkOutput"),
                 rows.at(4));
        QCOMPARE(child<QRadioButton>(page, "m_pQRdoNoSource")->isChecked(), noSource);
    }

    // A new source takes mode and level along at once; a new trigger mode the level.
    void sourceAndModeFollowUp()
    {
        // Starts from internal source and normal mode, where the level is enabled. Each step then
        // changes one control and checks the dependent rows right after it, without a reload.
        SRig rig(core(), m_iHost, CHAN_A);
        QVERIFY(enabled(rig.oPage, "m_pDigLevel"));
        // Row 0 is "Auto Level" and takes the level away; row 1 below is "Normal" and gives it
        // back.
        QVERIFY(userSets(rig.oPage, "m_pQCmbMode", 0));
        QVERIFY(!enabled(rig.oPage, "m_pDigLevel"));
        QVERIFY(userSets(rig.oPage, "m_pQCmbMode", 1));
        QVERIFY(enabled(rig.oPage, "m_pDigLevel"));
        QVERIFY(clickRadio(rig.oPage, "m_pQRdoExternal"));
        QVERIFY(!enabled(rig.oPage, "m_pQCmbMode"));
        QVERIFY(!enabled(rig.oPage, "m_pDigLevel"));
        // Back on the internal source, the level returns together with the mode row because the
        // trigger mode is still 1.
        QVERIFY(clickRadio(rig.oPage, "m_pQRdoInternal"));
        QVERIFY(enabled(rig.oPage, "m_pQCmbMode"));
        QVERIFY(enabled(rig.oPage, "m_pDigLevel"));
    }

    // The method follows a new channel mode, a trace and a CCDF window;
    // nothing is sent.
    void methodFollows_data()
    {
        // Methods are 0 for free run, 1 for continuous and 2 for single. The event is "trace",
        // "ccdf" or "mode" followed by the new channel mode.
        QTest::addColumn<int>("method");
        QTest::addColumn<QString>("event");
        QTest::addColumn<int>("after");
        QTest::newRow("normal mode leaves free run") << 0 << "mode 1" << 1;
        QTest::newRow("normal mode keeps single") << 2 << "mode 1" << 2;
        QTest::newRow("average only means free run") << 2 << "mode 0" << 0;
        QTest::newRow("trace window: continuous") << 2 << "trace" << 1;
        QTest::newRow("CCDF window: free run") << 1 << "ccdf" << 0;
    }
    void methodFollows()
    {
        QFETCH(int, method);
        QFETCH(QString, event);
        QFETCH(int, after);
        // Only the method is replaced; the rest of kTriggered stays from init(). It must happen
        // before the rig loads its copy.
        m_oBench.setStore(m_iHost, CHAN_A, QString("19=%1").arg(method));
        SRig rig(core(), m_iHost, CHAN_A);
        if (event == "trace")
            rig.oPage.onTraceOpened();
        else if (event == "ccdf")
            rig.oPage.onCCDFOpened();
        else
            rig.oPage.followChanMode(event.section(' ', 1).toInt());
        // For "average only means free run" the event "mode 0" is cut at the blank,
        // followChanMode(0) is called, and the method goes from 2 to 0.
        QCOMPARE(rig.oPage.copy().iTrigMethod, after);
        // Indexed by the method number, so the order of the names must match 0, 1, 2.
        const char* const aButtons[] = {"m_pQRdoFreeRun", "m_pQRdoContinue", "m_pQRdoSingle"};
        QVERIFY(child<QRadioButton>(rig.oPage, aButtons[after])->isChecked());
        QVERIFY(m_oBench.commands("peak1").isEmpty());
    }

    // After an automatic set-up the page shows the store again.
    void autoSetReload()
    {
        SRig rig(core(), m_iHost, CHAN_A);
        // The store changes behind the page's back, after it has loaded. Only the slot below can
        // bring the new values into the widgets.
        m_oBench.setStore(m_iHost, CHAN_A, "23=-12 24=0.001 26=2 28=2");
        rig.oPage.GetAutoSetTrigChangeSlot();
        QCOMPARE(text(rig.oPage, "m_pDigLevel"), QString("-12.00dBm"));
        // The unit follows the size of the value: 0.001 s is shown as "1.000ms", while 20us stayed
        // in microseconds in userActions().
        QCOMPARE(text(rig.oPage, "m_pDigDelay"), QString("1.000ms"));
        QCOMPARE(text(rig.oPage, "m_pQCmbPosition"), QString("右"));
        QCOMPARE(text(rig.oPage, "m_pDigHyst"), QString("2.00dB"));
        QVERIFY(m_oBench.commands("peak1").isEmpty());
    }

    void language()
    {
        CPadTrigSet page(&core(), nullptr);
        QVERIFY(vtInstallLanguage(1));
        // Qt passes a language change on to top-level widgets as posted events, so the new texts
        // appear only once these have been processed.
        QCoreApplication::processEvents();
        QCOMPARE(child<QGroupBox>(page, "m_pQGrpMethod")->title(), QString("Trigger Method"));
        QCOMPARE(child<QRadioButton>(page, "m_pQRdoContinue")->text(), QString("Continuous"));
        // The row order is part of the check, because the row index is the stored trigger mode.
        QCOMPARE(rows(page, "m_pQCmbMode"), (QStringList{"Auto Level", "Normal", "Auto"}));
        QCOMPARE(rows(page, "m_pQCmbPosition"), (QStringList{"Left", "Mid", "Right"}));
        QCOMPARE(text(page, "m_pQLblHoldoff"), QString("TrigHoldoff:"));
        QCOMPARE(child<QRadioButton>(page, "m_pQRdoFalling")->text(), QString("-Neg"));
        QCOMPARE(child<QCheckBox>(page, "m_pQChkOutput")->text(), QString("Trigger Output"));
        QVERIFY(vtInstallLanguage(0));
        QCoreApplication::processEvents();
        // The page existed through both switches, so this also proves that the rows are replaced
        // and not added a second time.
        QCOMPARE(rows(page, "m_pQCmbMode"), (QStringList{"自动电平", "正常", "自动"}));
    }
};

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// below; without it the program does not link.
QTEST_MAIN(TstSettingsPadTrig)
#include "tst_settings_padtrig.moc"
