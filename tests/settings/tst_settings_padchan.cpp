// The channel page of the touch layout against pmsim through the channel and
// zeroing panels: what each user action sends and keeps, refusals (another
// channel shown by the panel, a value out of range) that bring the page's own
// copy back, the count that only counts with manual averaging, the widgets by
// channel type and mode, and the texts in both languages.

#include "CChanSet.h"
#include "CPadChanSet.h"
#include "CZeroSet.h"
#include "PadTestAccess.h"
#include "SettsTestBench.h"
#include "VtResources.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>

using namespace PadTestAccess;

// Operates the widgets of the channel page and compares three places afterwards: the commands the
// simulated host logged, the stored channel settings, and the page's own copy. One bench and one
// host serve all tests, and init() renews that host before every test function and data row. A
// test that needs special settings stores them first and then builds an SRig, because the page
// fills its copy while the rig is constructed. The channel shown by the rig's panels decides
// whether a page action is carried out or refused. Tests of enabling and texts build the page
// alone, with null panels.
class TstSettingsPadChan : public QObject
{
    Q_OBJECT

private:
    CSettsTestBench m_oBench;
    // Stays -1 until initTestCase() has added the host; every store access and panel load below
    // needs the valid index.
    int m_iHost = -1;

    CTvPmCore& core() { return m_oBench.core(); }

    // The panels show iPanelChan; the page shows CHAN_A.
    struct SRig
    {
        // The page is given pointers to both panels, so they are declared before it: members are
        // built in this order and destroyed in reverse, and the page is gone before the panels it
        // points to.
        CChanSet oChan;
        CZeroSet oZero;
        CPadChanSet oPage;
        SRig(CTvPmCore& core, int iHost, int iPanelChan)
            : oChan(&core), oZero(&core), oPage(&core, &oChan, &oZero)
        {
            // The panels get the type of the channel they show, while the page is given a fixed
            // type below, so the two may differ when iPanelChan is not CHAN_A.
            const int iType = core.getChanType(iPanelChan);
            oChan.adaptToChanType(iType);
            oChan.showChanSetts(iHost, EPHT_R314, iPanelChan, iType);
            oZero.showChanSetts(iHost, EPHT_R314, iPanelChan, iType);
            // The page goes to CHAN_A whatever iPanelChan is. Passing CHAN_B therefore leaves page
            // and panels on different channels, which is how the refusal tests get their mismatch.
            oPage.adaptToChanType(EPCT_R312);
            oPage.loadChanSetts(CHAN_A, EPCT_R312);
        }
    };

private slots:
    void initTestCase()
    {
        vtInitResources();
        // A failed check here ends initTestCase(), and Qt Test then runs none of the test
        // functions, so they need not check the bench or the host index again.
        QVERIFY2(m_oBench.start(), qPrintable(m_oBench.errorString()));
        m_iHost = addPeakHost(m_oBench);
        QVERIFY(m_iHost >= 0);
    }

    void init() { freshPeakHost(m_oBench, m_iHost); }
    // Runs after a failed test too. Without it, language() stopping halfway would leave English
    // installed, and later tests that expect Chinese list texts would fail as well.
    void cleanup() { vtInstallLanguage(0); }

    // Each action: what pmsim received, what the store and the page's copy
    // hold afterwards, and what the widget shows.
    void userActions_data()
    {
        // The "before" and "after" texts are lists of key=value pairs for the store. The string
        // built from the copy in userActions() shows which setting each key stands for, for
        // example 2 for the frequency and 4 for the averaging option.
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("widget");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("shown");
        QTest::newRow("mode normal") << ""
                                     << "m_pQCmbMode"
                                     << "1" << QStringList{"SENS1:DET:FUNC NORM"} << "0=1"
                                     << "正常";
        // One entry appears in three forms: 2.4GHz typed, 2.4e+09 sent and stored in Hz, and
        // 2.400GHz shown with three decimals.
        QTest::newRow("frequency") << ""
                                   << "m_pDigFreq"
                                   << "2.4GHz" << QStringList{"SENS1:FREQ 2.4e+09"} << "2=2.4e9"
                                   << "2.400GHz";
        QTest::newRow("aperture") << ""
                                  << "m_pDigApert"
                                  << "20ms" << QStringList{"SENS1:SWE:APER 0.02"} << "3=0.02"
                                  << "20.000ms";
        // One choice in the list sends three commands: averaging on, automatic count off, and the
        // count in effect. That count is 4, the value countFollowsAveraging() also finds when
        // nothing else was entered.
        QTest::newRow("manual averaging")
            << ""
            << "m_pQCmbAvg"
            << "1" << QStringList{"SENS1:AVER:STAT 1", "SENS1:AVER:COUN:AUTO 0", "SENS1:AVER:COUN 4"} << "4=1"
            << "手动";
        // Manual averaging is stored beforehand, because the page ignores a count entered under
        // any other option.
        QTest::newRow("manual count") << "4=1"
                                      << "m_pDigAvgCnt"
                                      << "16" << QStringList{"SENS1:AVER:COUN 16"} << "5=16"
                                      << "16";
        QTest::newRow("step detection") << ""
                                        << "m_pQChkStepDetect"
                                        << "1" << QStringList{"SENS1:AVER:SDET 1"} << "6=1"
                                        << "";
        // The offset of 2.5 is stored first to show that switching it on sends the state only and
        // leaves the value alone.
        QTest::newRow("offset on") << "8=2.5"
                                   << "m_pQChkOffset"
                                   << "1" << QStringList{"SENS1:CORR:GAIN2:STAT 1"} << "7=1 8=2.5"
                                   << "";
        // The reverse of the row above: entering a value sends the gain alone and no state
        // command.
        QTest::newRow("offset") << ""
                                << "m_pDigOffset"
                                << "3.5dB" << QStringList{"SENS1:CORR:GAIN2 3.5"} << "8=3.5"
                                << "3.50dB";
        QTest::newRow("average reset") << ""
                                       << "m_pQBtnAvgReset"
                                       << "1" << QStringList{"SENS1:AVER:RES"} << ""
                                       << "";
    }
    void userActions()
    {
        QFETCH(QString, before);
        QFETCH(QString, widget);
        QFETCH(QString, input);
        QFETCH(QStringList, commands);
        QFETCH(QString, after);
        QFETCH(QString, shown);
        // Must come before the rig, whose constructor loads the page's copy; a later change to the
        // store would not be in that copy.
        m_oBench.setStore(m_iHost, CHAN_A, before);
        SRig rig(core(), m_iHost, CHAN_A);
        // Kept in a variable because constData() points into it; the pointer has to stay valid for
        // the text check further down.
        const QByteArray baName = widget.toLatin1();
        QVERIFY(userEnters(rig.oPage, widget, input));
        // Queries are left out, so a panel may read back settings without failing the row. The
        // failure message prints the log with the queries in it.
        QVERIFY2(CSettsTestBench::sameCommands(withoutQueries(m_oBench.commands("peak1")), commands),
                 qPrintable(m_oBench.commands("peak1").join(" | ")));
        // diffStore() gives an empty text when the store matches, so a mismatch appears in the
        // test output as the difference itself.
        QCOMPARE(m_oBench.diffStore(m_iHost, CHAN_A, after), QString());
        // Rows for check boxes and the reset button leave this column empty, as they have no value
        // text to compare.
        if (!shown.isEmpty())
            QCOMPARE(text(rig.oPage, baName.constData()), shown);
        // The copy holds what the panel accepted: the store's channel group.
        const SSensorSettings& c = rig.oPage.copy();
        // The copy is written with the store's own keys so that diffStore() can compare it in the
        // same way. arg() writes a double with six significant digits by default, so 2.4 GHz
        // becomes 2.4e+09; a test value with more digits would be rounded here.
        const QString strCopy = QString("0=%1 2=%2 3=%3 4=%4 5=%5 6=%6 7=%7 8=%8")
                                    .arg(c.iChanDetMode)
                                    .arg(c.dChanFrequency)
                                    .arg(c.dChanAperture)
                                    .arg(c.iChanAvgMode)
                                    .arg(c.iChanAvgCount)
                                    .arg(c.iChanStepDetect)
                                    .arg(c.iChanOffsetState)
                                    .arg(c.dChanOffset);
        QCOMPARE(m_oBench.diffStore(m_iHost, CHAN_A, strCopy), QString());
        QVERIFY(m_oBench.noError("peak1"));
    }

    // A refused change sends nothing, keeps store and copy, and the widget
    // shows the copy again; a refused averaging option also gives the count
    // field its former enabling back.
    void refusals_data()
    {
        QTest::addColumn<int>("panelChan");
        QTest::addColumn<QString>("widget");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("shown");
        QTest::newRow("frequency, panel on another channel") << CHAN_B << "m_pDigFreq"
                                                             << "2.4GHz"
                                                             << "1.000GHz";
        // The only row with the panel on the page's own channel, so the refusal comes from the
        // value and not from the channel.
        QTest::newRow("frequency beyond the range") << CHAN_A << "m_pDigFreq"
                                                    << "900THz"
                                                    << "1.000GHz";
        QTest::newRow("aperture, panel on another channel") << CHAN_B << "m_pDigApert"
                                                            << "20ms"
                                                            << "50.000ms";
        QTest::newRow("offset, panel on another channel") << CHAN_B << "m_pDigOffset"
                                                          << "3.5"
                                                          << "0.00dB";
        QTest::newRow("mode, panel on another channel") << CHAN_B << "m_pQCmbMode"
                                                        << "1"
                                                        << "仅平均";
        QTest::newRow("manual averaging, panel on another channel") << CHAN_B << "m_pQCmbAvg"
                                                                    << "1"
                                                                    << "自动";
    }
    void refusals()
    {
        QFETCH(int, panelChan);
        QFETCH(QString, widget);
        QFETCH(QString, input);
        QFETCH(QString, shown);
        // No settings are stored first: the expected texts and the store check below rely on the
        // values of a fresh host, such as 1e9 Hz shown as 1.000GHz and 0.05 s shown as 50.000ms.
        SRig rig(core(), m_iHost, panelChan);
        // Taken by value, not by reference, so that it keeps the state before the entry while the
        // page's copy may change.
        const SSensorSettings before = rig.oPage.copy();
        const QByteArray baName = widget.toLatin1();
        // True here means only that the widget took the input; the change itself is refused
        // afterwards.
        QVERIFY(userEnters(rig.oPage, widget, input));
        QCOMPARE(withoutQueries(m_oBench.commands("peak1")), QStringList());
        QCOMPARE(text(rig.oPage, baName.constData()), shown);
        QCOMPARE(m_oBench.diffStore(m_iHost, CHAN_A, "0=0 2=1e9 3=0.05 4=0 8=0"), QString());
        QCOMPARE(rig.oPage.copy().dChanFrequency, before.dChanFrequency);
        QCOMPARE(rig.oPage.copy().iChanAvgMode, before.iChanAvgMode);
        // The fresh host averages automatically, so the count field must be disabled. In the
        // manual averaging row the choice could have enabled it, and the refusal has to undo that.
        QVERIFY(!enabled(rig.oPage, "m_pDigAvgCnt"));
    }

    // A refused step detection checks its box again from the copy and leaves
    // the offset row as it was.
    void refusedCheckBox()
    {
        // Offset on with 2 dB differs from the fresh state, so a refusal that reset the offset row
        // instead of restoring it from the copy would show.
        m_oBench.setStore(m_iHost, CHAN_A, "7=1 8=2");
        SRig rig(core(), m_iHost, CHAN_B);
        QVERIFY(userSets(rig.oPage, "m_pQChkStepDetect", 1));
        QVERIFY(!child<QCheckBox>(rig.oPage, "m_pQChkStepDetect")->isChecked());
        QVERIFY(child<QCheckBox>(rig.oPage, "m_pQChkOffset")->isChecked());
        QVERIFY(enabled(rig.oPage, "m_pDigOffset"));
        QCOMPARE(text(rig.oPage, "m_pDigOffset"), QString("2.00dB"));
        // The same refusal in the other direction: the box was checked, so it must return to
        // checked and the offset field must stay enabled.
        QVERIFY(userSets(rig.oPage, "m_pQChkOffset", 0));
        QVERIFY(child<QCheckBox>(rig.oPage, "m_pQChkOffset")->isChecked());
        QVERIFY(enabled(rig.oPage, "m_pDigOffset"));
        // Covers both refused clicks, as the log is not cleared between them.
        QCOMPARE(withoutQueries(m_oBench.commands("peak1")), QStringList());
    }

    // A count counts only with manual averaging: otherwise no setter runs and
    // the copy keeps its count. Manual enables the field, auto and off
    // disable it.
    void countFollowsAveraging_data()
    {
        QTest::addColumn<int>("option");
        QTest::addColumn<bool>("countEnabled");
        QTest::addColumn<QStringList>("countCommands");
        QTest::newRow("auto") << 0 << false << QStringList();
        QTest::newRow("manual") << 1 << true << QStringList{"SENS1:AVER:COUN 32"};
        QTest::newRow("off") << 2 << false << QStringList();
    }
    void countFollowsAveraging()
    {
        QFETCH(int, option);
        QFETCH(bool, countEnabled);
        QFETCH(QStringList, countCommands);
        m_oBench.setStore(m_iHost, CHAN_A, QString("4=%1").arg(option));
        SRig rig(core(), m_iHost, CHAN_A);
        QCOMPARE(enabled(rig.oPage, "m_pDigAvgCnt"), countEnabled);
        // The entry is made even where the field is disabled, so the auto and off rows prove that
        // the page itself drops the count and does not merely rely on the disabled field.
        QVERIFY(keypad(rig.oPage, "m_pDigAvgCnt", "32"));
        QCOMPARE(withoutQueries(m_oBench.commands("peak1")), countCommands);
        // 4 is the count loaded from the fresh host, so an ignored entry of 32 must leave it
        // there.
        QCOMPARE(rig.oPage.copy().iChanAvgCount, countEnabled ? 32 : 4);
        // Switching the option over the page moves the field's enabling along.
        for (int iNext : {1, 2, 0, 1}) {
            // Choosing the option already in effect would be no change, so it is passed over.
            // Starting from manual, the first step is skipped and the sequence is off, auto,
            // manual.
            if (iNext == option)
                continue;
            QVERIFY(userSets(rig.oPage, "m_pQCmbAvg", iNext));
            QCOMPARE(enabled(rig.oPage, "m_pDigAvgCnt"), iNext == 1);
            option = iNext;
        }
    }

    // Widgets by channel type, and the aperture by type, mode and method.
    void enablingByType_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("range");
        QTest::addColumn<bool>("plainZeroOnly");
        QTest::addColumn<bool>("internalZero");
        // The one type with the range list and the plain zero button; in exchange it has no mode
        // list, no internal or external zero button, and a disabled average reset.
        QTest::newRow("type 1") << int(EPCT_R31X) << true << true << false;
        QTest::newRow("type 2") << int(EPCT_R312) << false << false << true;
        QTest::newRow("type 3") << int(EPCT_R313) << false << false << true;
        // For this type and the two after it the internal zero button is visible but disabled,
        // which is why visibility and enabling are checked separately.
        QTest::newRow("type 7") << int(EPCT_R304) << false << false << false;
        QTest::newRow("type 15") << int(EPCT_R303) << false << false << false;
        QTest::newRow("type 16") << int(EPCT_R305) << false << false << false;
    }
    void enablingByType()
    {
        QFETCH(int, type);
        QFETCH(bool, range);
        QFETCH(bool, plainZeroOnly);
        QFETCH(bool, internalZero);
        CPadChanSet page(&core(), nullptr, nullptr);
        // Normal mode is stored before the load so that the last check means something: for type 1
        // the page must turn this 1 into 0 in its copy.
        core().setSettsValue(ESI_CHAN_DET_MODE, 1, m_iHost, CHAN_A, 0);
        page.loadChanSetts(CHAN_A, type);
        page.adaptToChanType(type);
        // The page is never shown, so isVisible() would be false for every widget. isVisibleTo()
        // tells whether the widget would appear if the page were shown.
        QCOMPARE(child<QWidget>(page, "m_pQCmbRange")->isVisibleTo(&page), range);
        QCOMPARE(child<QWidget>(page, "m_pQLblRange")->isVisibleTo(&page), range);
        QCOMPARE(child<QWidget>(page, "m_pQCmbMode")->isVisibleTo(&page), !range);
        QCOMPARE(enabled(page, "m_pQBtnAvgReset"), !range);
        QCOMPARE(child<QWidget>(page, "m_pQBtnZero")->isVisibleTo(&page), plainZeroOnly);
        QCOMPARE(child<QWidget>(page, "m_pQBtnInnZero")->isVisibleTo(&page), !plainZeroOnly);
        QCOMPARE(child<QWidget>(page, "m_pQBtnOutZero")->isVisibleTo(&page), !plainZeroOnly);
        if (!plainZeroOnly)
            QCOMPARE(enabled(page, "m_pQBtnInnZero"), internalZero);
        // A type 1 sensor measures the average only.
        if (type == EPCT_R31X)
            QCOMPARE(page.copy().iChanDetMode, 0);
    }

    void aperture_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("method");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("type 1, whatever the mode") << int(EPCT_R31X) << 0 << 0 << false;
        QTest::newRow("type 3, average only") << int(EPCT_R313) << 0 << 0 << false;
        // In normal mode the method decides: free run leaves the aperture enabled, continuous and
        // single disable it. With average only, the last row shows continuous leaving it enabled.
        QTest::newRow("trace type, normal, free run") << int(EPCT_R312) << 1 << 0 << true;
        QTest::newRow("trace type, normal, continuous") << int(EPCT_R312) << 1 << 1 << false;
        QTest::newRow("trace type, normal, single") << int(EPCT_R312) << 1 << 2 << false;
        QTest::newRow("trace type, average only, continuous") << int(EPCT_R312) << 0 << 1 << true;
    }
    void aperture()
    {
        QFETCH(int, type);
        QFETCH(int, mode);
        QFETCH(int, method);
        QFETCH(bool, enabled);
        CPadChanSet page(&core(), nullptr, nullptr);
        page.loadChanSetts(CHAN_A, type);
        page.adaptToChanMode(mode, method);
        // The fetched variable "enabled" hides the helper of the same name, so the helper has to
        // be called with its namespace.
        QCOMPARE(PadTestAccess::enabled(page, "m_pDigApert"), enabled);
        QCOMPARE(PadTestAccess::enabled(page, "m_pQLblApert"), enabled);
    }

    // The zero buttons run the zeroing panel's runs for the page's channel.
    void zeroing_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("commands");
        // The type selects the kind of zeroing and the second command starts it; the plain button
        // sends the start alone.
        QTest::newRow("internal") << "m_pQBtnInnZero"
                                  << QStringList{"CAL1:ZERO:TYPE INT", "CAL1:ZERO:AUTO ONCE"};
        QTest::newRow("external") << "m_pQBtnOutZero"
                                  << QStringList{"CAL1:ZERO:TYPE EXT", "CAL1:ZERO:AUTO ONCE"};
        QTest::newRow("plain") << "m_pQBtnZero" << QStringList{"CAL1:ZERO:AUTO ONCE"};
    }
    void zeroing()
    {
        QFETCH(QString, button);
        QFETCH(QStringList, commands);
        SRig rig(core(), m_iHost, CHAN_A);
        // click() needs an enabled button but not a visible one, so the plain row works although
        // the page hides that button for this channel type.
        child<QPushButton>(rig.oPage, button.toLatin1().constData())->click();
        QCOMPARE(withoutQueries(m_oBench.commands("peak1")), commands);
        // Without this the commands of the accepted click would still be in the log and the check
        // for an empty list below would fail.
        m_oBench.clearLog();
        // Not for a channel the zeroing panel does not show.
        SRig other(core(), m_iHost, CHAN_B);
        child<QPushButton>(other.oPage, button.toLatin1().constData())->click();
        QCOMPARE(withoutQueries(m_oBench.commands("peak1")), QStringList());
    }

    // A trace or CCDF window puts the channel into normal mode: the page shows
    // it and sends nothing.
    void traceWindowShowsNormal()
    {
        SRig rig(core(), m_iHost, CHAN_A);
        QCOMPARE(text(rig.oPage, "m_pQCmbMode"), QString("仅平均"));
        rig.oPage.GetTracOrCCDFOpenSlot(1);
        QCOMPARE(text(rig.oPage, "m_pQCmbMode"), QString("正常"));
        QCOMPARE(rig.oPage.copy().iChanDetMode, 1);
        // The whole log is checked here, queries included, so neither building the rig nor the
        // slot may talk to the instrument.
        QVERIFY(m_oBench.commands("peak1").isEmpty());
    }

    // The automatic count follows the store while the averaging is automatic.
    void automaticCount()
    {
        SRig rig(core(), m_iHost, CHAN_A);
        // Stored after the page has loaded, so the page can learn of the 64 only through the
        // refresh below.
        m_oBench.setStore(m_iHost, CHAN_A, "5=64");
        rig.oPage.refreshAvgCountIfAuto();
        QCOMPARE(text(rig.oPage, "m_pDigAvgCnt"), QString("64"));
        m_oBench.setStore(m_iHost, CHAN_A, "4=1");
        // The page takes the averaging option from its copy, so the change to manual needs a load
        // before the refresh can respect it. The load also brings the count of 64, which must then
        // survive the stored 8.
        rig.oPage.loadChanSetts(CHAN_A, EPCT_R312);
        m_oBench.setStore(m_iHost, CHAN_A, "5=8");
        rig.oPage.refreshAvgCountIfAuto();
        QCOMPARE(text(rig.oPage, "m_pDigAvgCnt"), QString("64"));
    }

    // Every text in English after the switch and back in Chinese, the hidden
    // plain zero button included.
    void language()
    {
        CPadChanSet page(&core(), nullptr, nullptr);
        QVERIFY(vtInstallLanguage(1));
        // Qt posts the language change to top-level widgets as an event, so the page keeps its old
        // texts until the events are processed.
        QCoreApplication::processEvents();
        QCOMPARE(child<QGroupBox>(page, "m_pQGrpChan")->title(), QString("Channel Setup"));
        QCOMPARE(child<QGroupBox>(page, "m_pQGrpZero")->title(), QString("Zero Setup"));
        // The extra parentheses keep the commas of the braced list from being read as further
        // macro arguments.
        QCOMPARE(rows(page, "m_pQCmbMode"), (QStringList{"Average", "Normal"}));
        QCOMPARE(rows(page, "m_pQCmbRange"), (QStringList{"Auto", "Low", "High"}));
        QCOMPARE(rows(page, "m_pQCmbAvg"), (QStringList{"Auto", "Manual", "Off"}));
        QCOMPARE(text(page, "m_pQLblFreq"), QString("Frequency:"));
        QCOMPARE(text(page, "m_pQLblAvg"), QString("MeasAvg:"));
        QCOMPARE(child<QPushButton>(page, "m_pQBtnZero")->text(), QString("Zero"));
        QCOMPARE(child<QPushButton>(page, "m_pQBtnAvgReset")->text(), QString("Avg Reset"));
        QCOMPARE(child<QCheckBox>(page, "m_pQChkStepDetect")->text(), QString("Step Detect"));
        QVERIFY(vtInstallLanguage(0));
        QCoreApplication::processEvents();
        QCOMPARE(child<QPushButton>(page, "m_pQBtnZero")->text(), QString("校零"));
        QCOMPARE(rows(page, "m_pQCmbAvg"), (QStringList{"自动", "手动", "关闭"}));
    }
};

// Supplies main() with the application object that widgets need before they are built. The moc
// output is included after it because the Q_OBJECT class is defined in this source file and not in
// a header.
QTEST_MAIN(TstSettingsPadChan)
#include "tst_settings_padchan.moc"
