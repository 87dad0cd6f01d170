// The main window's commands against pmsim, with every instrument connected:
// the window commands, reset and automatic set-up as the instruments hear
// them (also clicked again while they run), the error list, save and
// recall, the firmware upgrade's failures, and the support and service
// windows each command opens.
#include "CDriverFixture.h"
#include "CFakeSysServices.h"
#include "CFakeUsbMonitor.h"
#include "CMeasCheck.h"
#include "CTvPmAbout.h"
#include "CTvPmAccessCodes.h"
#include "CTvPmAddCheck.h"
#include "CTvPmCF.h"
#include "CTvPmDebug.h"
#include "CTvPmErrorList.h"
#include "CTvPmFDO.h" // before CTvPmFDOs.h, whose accessor needs the whole class
#include "CTvPmFDOs.h"
#include "CTvPmInstrInfo.h"
#include "CTvPmLanConfig.h"
#include "CTvPmLogin.h"
#include "CTvPmMdiArea.h"
#include "CTvPmMonitor.h"
#include "CTvPmMsgBox.h"
#include "CTvPmParamPulses.h"
#include "CTvPmSaveRecall.h"
#include "CTvPmServiceAccess.h"
#include "CTvPmShowAll.h"
#include "CTvPmUpgrade.h"
#include "CTvPmView.h"
#include "CoreDataLock.h"
#include "FwTestPackage.h"
#include "MainWndTestSupport.h"
#include "VtResources.h"

#include <visa.h>

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMutex>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {
// The commands one simulated instrument heard, in order, without the
// measurement cycle's own readout queries.
QStringList heard(CPmSimulator& sim, const QString& strName)
{
    QStringList list;
    for (const SPmSimLogEntry& e : sim.commandLog(strName))
        if (!e.strCommand.startsWith(QLatin1String("FETC")) &&
            !e.strCommand.startsWith(QLatin1String("*OPC")))
            list << e.strCommand;
    return list;
}

// The readout window of an instrument, null when none shows it.
CTvPmView* readoutOf(CMainWndProbe& w, int iHost)
{
    for (CTvPmView* pView : w.m_pViews) {
        if (pView != nullptr && pView->m_iViewType == EPVT_POWER && pView->m_iHost == iHost)
            return pView;
    }
    return nullptr;
}

// The text of one of the instrument's readout labels.
QString readoutText(CMainWndProbe& w, int iHost, const char* pszLabel)
{
    CTvPmView* pView = readoutOf(w, iHost);
    const QLabel* pLabel = pView != nullptr ? pView->findChild<QLabel*>(QLatin1String(pszLabel)) : nullptr;
    return pLabel != nullptr ? pLabel->text() : QStringLiteral("no readout");
}

// Saves the set-up into the first state, or recalls it from there, through
// the save and recall window; returns the texts of the message boxes shown
// meanwhile (each closed without an answer).
QStringList saveOrRecall(CMainWndProbe& w, bool bSave)
{
    CModalCloser closer([bSave](QWidget* pModal) {
        auto* pDlg = qobject_cast<CTvPmSaveRecall*>(pModal);
        if (pDlg == nullptr)
            return false;
        if (bSave) {
            pDlg->slot_savePmState(0);
            pDlg->reject();
        } else {
            pDlg->slot_recallPmState(0);
        }
        return true;
    });
    w.slot_saveRecall();
    return closer.messages().filter(QRegularExpression(QStringLiteral(".")));
}

// Index of the first command starting with strStart at or after iFrom, -1 for none.
int indexOfStart(const QStringList& list, const QString& strStart, int iFrom = 0)
{
    for (int i = qMax(0, iFrom); i < list.size(); ++i)
        if (list.at(i).startsWith(strStart))
            return i;
    return -1;
}

// The instruments' error queues: "" when each one took every command it heard.
QString queuedErrors(CPmSimulator& sim)
{
    QStringList list;
    for (const char* pszSim : {"peak1", "avg1", "dir1"}) {
        const QByteArray baReply = sim.execute(pszSim, "SYST:ERR?").trimmed();
        if (!baReply.startsWith("0,"))
            list << QString::fromLatin1(pszSim) + ": " + QString::fromLatin1(baReply);
    }
    return list.join("; ");
}

// Clicks the button of a CTvPmMsgBox.
bool clickBox(QWidget* pModal, QDialogButtonBox::StandardButton eButton)
{
    auto* pBox = qobject_cast<CTvPmMsgBox*>(pModal);
    if (pBox == nullptr || pBox->buttonBox()->button(eButton) == nullptr)
        return false;
    pBox->buttonBox()->button(eButton)->click();
    return true;
}

// Codes of this test, not the built-in ones.
const char* const kDebugCode = "dbg12345";
const char* const kToolsCode = "toolscodex";
const char* const kRightsCode = "1rights2";
const char* const kCfCode = "cfcode123";

// Answers the upgrade command's dialogs: the package chosen in the file
// dialog, the file-name question with eQuestion, every notice with OK.
CModalCloser::Action upgradeAnswers(const QString& strFile,
                                    QDialogButtonBox::StandardButton eQuestion = QDialogButtonBox::Yes)
{
    return [strFile, eQuestion](QWidget* pModal) {
        if (auto* pDlg = qobject_cast<QFileDialog*>(pModal)) {
            pDlg->selectFile(strFile);
            static_cast<QDialog*>(pDlg)->accept();
            return true;
        }
        return clickBox(pModal, eQuestion) || clickBox(pModal, QDialogButtonBox::Ok);
    };
}
} // namespace

class TstMainwndCommands : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void addAndDeleteWindows();
    void resetSequence();
    void autoSetSequence();
    void errorList_data();
    void errorList();
    void saveThenRecall();
    void recallAfterRestartOfBoth();
    void recallKeepsCorrectionMark();
    void recallRefusedIsReported();
    void directionalCaptionStays();
    void chooseSecondSensor_data();
    void chooseSecondSensor();
    void upgradeFailures_data();
    void upgradeFailures();
    void upgradeAfterFailure();
    void upgradeGivenUpStopsTheWorker();
    void supportWindows_data();
    void supportWindows();
    void desktopThatCannotOpenIsNamed_data();
    void desktopThatCannotOpenIsNamed();
    void serviceWindowsAfterLogin_data();
    void serviceWindowsAfterLogin();

private:
    CMainWndProbe& wnd() { return m_pBench->wnd(); }
    CPmSimulator& sim() { return m_pBench->sim(); }
    QString name(const QString& strSim) { return m_pBench->core().getPmIDN(m_pBench->hostOf(strSim)); }
    void selectInstrument(const QString& strSim) { wnd().slot_selectPmByNavi(m_pBench->hostOf(strSim)); }

    std::unique_ptr<CFakePing> m_pPing;
    std::unique_ptr<CMainWndSimBench> m_pBench;
};

void TstMainwndCommands::initTestCase()
{
    qRegisterMetaType<M_INT32>("M_INT32");
    vtInitResources();
}

void TstMainwndCommands::init()
{
    // Nothing answers a ping: the LAN instruments come from the VISA search.
    m_pPing = std::make_unique<CFakePing>();
    CFakeUsbMonitor::install();
    m_pBench = std::make_unique<CMainWndSimBench>();
    QVERIFY(m_pBench->startUnconnected(QByteArray(), false));
    // Every instrument, through the Connect command.
    CModalCloser closer(answerMeterLink({"*"}, true));
    wnd().slot_connectPm();
    QVERIFY(wnd().isMeasuring());
}

void TstMainwndCommands::cleanup()
{
    vtInstallLanguage(0);
    m_pBench.reset();
    CFakeUsbMonitor::uninstall();
    m_pPing.reset();
}

void TstMainwndCommands::addAndDeleteWindows()
{
    CMainWndProbe& w = wnd();
    const QString strAvg = name("avg1");
    QVERIFY(viewTable(w).at(3) == "-");
    // A readout of the average meter's third measurement in the free slot.
    {
        CModalCloser closer([&](QWidget* pModal) {
            auto* pDlg = qobject_cast<CMeasCheck*>(pModal);
            if (pDlg == nullptr)
                return false;
            pDlg->m_iHost = m_pBench->hostOf("avg1");
            pDlg->m_iMeas = 2;
            pDlg->accept();
            return true;
        });
        w.slot_addDigit();
    }
    QCOMPARE(viewTable(w).at(3), strAvg + "/0/2");
    // Every slot is taken: no dialog at all.
    {
        CModalCloser closer;
        w.slot_addDigit();
        w.slot_addLog();
        QVERIFY(closer.texts().isEmpty());
    }
    // Delete the active window: No keeps it, Yes removes it alone.
    w.m_pMdiArea->setActiveSubWindow(w.subWindowAt(3));
    {
        CModalCloser closer(QDialogButtonBox::No);
        w.slot_deleteOne();
        QCOMPARE(closer.boxes(), QStringList{QString::fromUtf8("警告|是否删除当前窗口？")});
    }
    QCOMPARE(viewTable(w).at(3), strAvg + "/0/2");
    {
        CModalCloser closer(QDialogButtonBox::Yes);
        w.slot_deleteOne();
    }
    QCOMPARE(viewTable(w).at(3), QString("-"));
    QCOMPARE(w.m_pMdiArea->subWindowList().size(), 3);
    // Delete all.
    {
        CModalCloser closer(QDialogButtonBox::Yes);
        w.slot_deleteAll();
        QCOMPARE(closer.boxes(), QStringList{QString::fromUtf8("警告|是否删除所有窗口？")});
    }
    QCOMPARE(viewTable(w), (QStringList{"-", "-", "-", "-"}));
    QVERIFY(w.m_pMdiArea->subWindowList().isEmpty());
    // The instruments are still measured.
    QVERIFY(w.isMeasuring());
    // pmsim took every command these commands sent.
    QCOMPARE(queuedErrors(sim()), QString());
}

void TstMainwndCommands::resetSequence()
{
    CMainWndProbe& w = wnd();
    const QStringList listViews = viewTable(w);
    sim().clearCommandLog();
    // Clicked again while the progress runs: the second reset and an
    // automatic set-up do nothing.
    int iNested = 0;
    QTimer::singleShot(300, &w, [&] {
        QVERIFY(w.isBusy());
        w.slot_reset();
        w.slot_autoSet();
        ++iNested;
    });
    CModalCloser closer([](QWidget*) { return true; });
    w.slot_reset();
    QCOMPARE(iNested, 1);
    QVERIFY(!w.isBusy());
    // The worker arms them.
    w.syncWorker();
    for (const char* pszSim : {"peak1", "avg1", "dir1"}) {
        const QStringList list = heard(sim(), pszSim);
        // Disarmed, reset once, then armed again.
        QCOMPARE(list.count("*RST"), 1);
        const int iRst = list.indexOf("*RST");
        QVERIFY2(indexOfStart(list, "ABOR") >= 0 && indexOfStart(list, "ABOR") < iRst,
                 qPrintable(list.join(' ')));
        QVERIFY2(indexOfStart(list, "INIT", iRst) > iRst, qPrintable(list.join(' ')));
        QVERIFY(indexOfStart(list, "SENS") == -1 || !list.join(' ').contains("TRAC:AUT"));
    }
    // The windows of the instruments' panels again; measuring again.
    QCOMPARE(viewTable(w), listViews);
    QVERIFY(w.isMeasuring());
    QVERIFY(w.m_pResetMutex->tryLock());
    w.m_pResetMutex->unlock();
    // pmsim took every command these commands sent.
    QCOMPARE(queuedErrors(sim()), QString());
}

void TstMainwndCommands::autoSetSequence()
{
    CMainWndProbe& w = wnd();
    selectInstrument("peak1");
    sim().clearCommandLog();
    CModalCloser closer([](QWidget*) { return true; });
    w.slot_autoSet();
    QVERIFY(!w.isBusy());
    const QStringList list = heard(sim(), "peak1");
    const int iAuto = indexOfStart(list, "SENS1:TRAC:AUT");
    QVERIFY2(iAuto > 0, qPrintable(list.join(' ')));
    QVERIFY(indexOfStart(list, "ABOR") < iAuto);
    QVERIFY(indexOfStart(list, "INIT", iAuto) > iAuto);
    // Only the current instrument's channel.
    QVERIFY(!heard(sim(), "avg1").join(' ').contains("TRAC:AUT"));
    QVERIFY(!heard(sim(), "dir1").join(' ').contains("TRAC:AUT"));
    QVERIFY(w.isMeasuring());
    // pmsim took every command these commands sent.
    QCOMPARE(queuedErrors(sim()), QString());
}

void TstMainwndCommands::errorList_data()
{
    QTest::addColumn<int>("pushed");
    QTest::addColumn<bool>("garbage");
    QTest::addColumn<int>("reads");
    QTest::addColumn<int>("rows");
    // The queue is read up to and including its "0,..." reply.
    QTest::newRow("empty queue") << 0 << false << 1 << 0;
    QTest::newRow("three errors") << 3 << false << 4 << 3;
    // An instrument that never says "0,...": at most 100 errors are taken.
    QTest::newRow("never empty") << 0 << true << 101 << 100;
}

void TstMainwndCommands::errorList()
{
    QFETCH(int, pushed);
    QFETCH(bool, garbage);
    QFETCH(int, reads);
    QFETCH(int, rows);
    CMainWndProbe& w = wnd();
    // The worker would meet the garbage too.
    w.stopMeasuring();
    selectInstrument("avg1");
    for (int i = 0; i < pushed; ++i)
        QVERIFY(sim().pushError("avg1", -221, QStringLiteral("Settings conflict %1").arg(i)));
    if (garbage) {
        SPmSimMisbehaviour mis;
        mis.bGarbageReply = true;
        QVERIFY(sim().setMisbehaviour("avg1", mis));
    }
    sim().clearCommandLog();
    w.slot_openErrorList();
    sim().clearMisbehaviour("avg1");
    QCOMPARE(heard(sim(), "avg1").count("SYST:ERR?"), reads);
    QVERIFY(w.m_pErrorList != nullptr);
    int iFilled = 0;
    for (int r = 0; r < w.m_pErrorList->table()->rowCount(); ++r)
        iFilled += w.m_pErrorList->table()->item(r, 1) != nullptr ? 1 : 0;
    QCOMPARE(iFilled, rows);
    if (pushed > 0) {
        // Line feeds are no part of the texts.
        const QString strFirst = w.m_pErrorList->table()->item(0, 1) != nullptr
                                     ? w.m_pErrorList->table()->item(0, 1)->text()
                                     : QString();
        QVERIFY2(strFirst.contains("Settings conflict 0") && !strFirst.contains('\n'), qPrintable(strFirst));
    }
}

void TstMainwndCommands::saveThenRecall()
{
    CMainWndProbe& w = wnd();
    const QStringList listViews = viewTable(w);
    // Saved into the first slot, then the window is left.
    {
        CModalCloser closer([](QWidget* pModal) {
            auto* pDlg = qobject_cast<CTvPmSaveRecall*>(pModal);
            if (pDlg == nullptr)
                return false;
            pDlg->slot_savePmState(0);
            pDlg->reject();
            return true;
        });
        w.slot_saveRecall();
    }
    QVERIFY(w.m_pSaveRecall == nullptr);
    QStringList listSaved;
    for (const char* pszSim : {"peak1", "avg1", "dir1"})
        listSaved << heard(sim(), pszSim).filter(QRegularExpression("^\\*SAV \\d+$")).value(0);
    QVERIFY2(!listSaved.contains(QString()), qPrintable(listSaved.join(',')));
    QVERIFY(w.isMeasuring());

    // Other windows, then the recall brings the saved ones back.
    w.closeAllSubWnds();
    w.addTraceSubWnd(0, m_pBench->chanOf("peak1", 1));
    sim().clearCommandLog();
    {
        CModalCloser closer([](QWidget* pModal) {
            auto* pDlg = qobject_cast<CTvPmSaveRecall*>(pModal);
            if (pDlg == nullptr)
                return false;
            pDlg->slot_recallPmState(0);
            return true;
        });
        w.slot_saveRecall();
    }
    QCOMPARE(viewTable(w), listViews);
    int i = 0;
    for (const char* pszSim : {"peak1", "avg1", "dir1"}) {
        const QStringList list = heard(sim(), pszSim);
        QString strRcl = listSaved.at(i++);
        strRcl.replace("*SAV", "*RCL");
        const int iRcl = list.indexOf(strRcl);
        QVERIFY2(iRcl >= 0, qPrintable(list.join(' ')));
        // Disarmed before, armed the normal way after.
        QVERIFY(indexOfStart(list, "ABOR") < iRcl);
        QVERIFY2(indexOfStart(list, "INIT", iRcl) > iRcl, qPrintable(list.join(' ')));
    }
    QVERIFY(w.isMeasuring());
    // pmsim took every command these commands sent.
    QCOMPARE(queuedErrors(sim()), QString());
}

// A readout whose channel measures through a correction table shows its
// mark; a save and recall of the set-up, the table still on in the
// instrument, leaves the mark as it was.
// 2.5 GHz saved, then pmsim and the program both stopped and started again,
// as after a power cycle of the bench: the recall brings the instrument back
// to 2.5 GHz, not the 1 GHz it starts with, and it refuses nothing.
void TstMainwndCommands::recallAfterRestartOfBoth()
{
    // Each run has a working folder of its own: this one keeps pmsim's run
    // folder and the program's list of saved states between them.
    QTemporaryDir keep;
    const QString strRun = keep.filePath(QStringLiteral("pmsim"));
    const QString strList = keep.filePath(QStringLiteral("state_list.dat"));
    QVERIFY(QDir().mkpath(strRun));
    m_pBench.reset();
    for (const bool bFirstRun : {true, false}) {
        m_pBench = std::make_unique<CMainWndSimBench>();
        m_pBench->sim().setStateDir(strRun);
        if (!bFirstRun)
            QVERIFY(QFile::copy(strList, QStringLiteral("state_list.dat")));
        QVERIFY(m_pBench->startUnconnected(QByteArray(), false));
        {
            CModalCloser closer(answerMeterLink({"*"}, true));
            wnd().slot_connectPm();
        }
        CTvPmCore& core = m_pBench->core();
        const int iHost = m_pBench->hostOf("avg1");
        const int iChan = m_pBench->chanOf("avg1", 1);
        if (bFirstRun) {
            QVERIFY(core.sendChanCmd(iChan, "SENS%d:FREQ", 2.5e9) >= 0);
            underDataMutex(core, [&] { return core.setSettsValue(ESI_CHAN_FREQUENCY, 2.5e9, iHost, iChan, 0); });
            saveOrRecall(wnd(), true);
            QVERIFY(QFile::copy(QStringLiteral("state_list.dat"), strList));
        } else {
            QCOMPARE(sim().execute("avg1", "SENS1:FREQ?").trimmed(), QByteArray("1000000000"));
            saveOrRecall(wnd(), false);
            QVERIFY2(heard(sim(), "avg1").filter(QRegularExpression("^\\*RCL \\d+$")).size() == 1,
                     qPrintable(heard(sim(), "avg1").join(' ')));
            QCOMPARE(queuedErrors(sim()), QString());
            QCOMPARE(sim().execute("avg1", "SENS1:FREQ?").trimmed(), QByteArray("2500000000"));
            QCOMPARE(core.getSettsValue_REAL(ESI_CHAN_FREQUENCY, iHost, iChan, 0), 2.5e9);
        }
        m_pBench.reset();
    }
}

void TstMainwndCommands::recallKeepsCorrectionMark()
{
    CMainWndProbe& w = wnd();
    CTvPmCore& core = m_pBench->core();
    const int iHost = m_pBench->hostOf("peak1");
    QVERIFY(readoutOf(w, iHost) != nullptr);
    QTRY_COMPARE(readoutText(w, iHost, "m_pQLblFdo"), QStringLiteral(" "));
    // As the correction table window turns the second table on.
    const int iChan = readoutOf(w, iHost)->m_iChan;
    QVERIFY(core.sendChanCmd(iChan, "SENS%d:CORR:CSET2", "\"TABLE2\"") >= 0);
    QVERIFY(core.sendChanCmd(iChan, "SENS%d:CORR:CSET2:STAT", 1) >= 0);
    {
        QMutexLocker lock(core.dataMutex()); // as the window writes the store
        core.setSettsValue(ESI_MORE_CSET2_STATE, 1, iHost, iChan, 0);
        core.setSettsValue(ESI_MORE_CSET2_TABLE, 1, iHost, iChan, 0);
    }
    QTRY_COMPARE(readoutText(w, iHost, "m_pQLblFdo"), QStringLiteral("频响偏置(2)"));

    saveOrRecall(w, true);
    saveOrRecall(w, false);
    QCOMPARE(core.getSettsValue_INT(ESI_MORE_CSET2_STATE, iHost, iChan, 0), 1);
    QCOMPARE(core.getSettsValue_INT(ESI_MORE_CSET2_TABLE, iHost, iChan, 0), 1);
    QCOMPARE(readoutOf(w, iHost)->m_iChan, iChan);
    QTRY_COMPARE(readoutText(w, iHost, "m_pQLblFdo"), QStringLiteral("频响偏置(2)"));
    QCOMPARE(queuedErrors(sim()), QString());
}

// The instrument lost the saved state (cleared at its front panel or by
// another program) and was set to another frequency meanwhile: it refuses
// the recall. The user is told which instrument refused, and the settings
// store keeps what the instrument really has, not the saved settings.
void TstMainwndCommands::recallRefusedIsReported()
{
    CMainWndProbe& w = wnd();
    CTvPmCore& core = m_pBench->core();
    const int iHost = m_pBench->hostOf("avg1");
    const int iChan = m_pBench->chanOf("avg1", 1);
    QCOMPARE(saveOrRecall(w, true), QStringList());
    const QString strSav = heard(sim(), "avg1").filter(QRegularExpression("^\\*SAV \\d+$")).value(0);
    QVERIFY2(!strSav.isEmpty(), qPrintable(heard(sim(), "avg1").join(' ')));
    sim().execute("avg1", "MEM:CLE STATE" + strSav.mid(5).toLatin1());
    sim().execute("avg1", "SENS1:FREQ 3e9");
    QCOMPARE(queuedErrors(sim()), QString());

    const QStringList listBoxes = saveOrRecall(w, false);
    QVERIFY2(heard(sim(), "avg1").contains(QString(strSav).replace("*SAV", "*RCL")),
             qPrintable(heard(sim(), "avg1").join(' ')));
    QCOMPARE(listBoxes.size(), 1);
    QVERIFY2(listBoxes.first().contains(core.getPmIDN(iHost)), qPrintable(listBoxes.first()));
    for (const QString& strOther : {core.getPmIDN(m_pBench->hostOf("peak1")),
                                    core.getPmIDN(m_pBench->hostOf("dir1"))})
        QVERIFY2(!listBoxes.first().contains(strOther), qPrintable(listBoxes.first()));
    QCOMPARE(sim().execute("avg1", "SENS1:FREQ?").trimmed(), QByteArray("3000000000"));
    QCOMPARE(core.getSettsValue_REAL(ESI_CHAN_FREQUENCY, iHost, iChan, 0), 3e9);
    QVERIFY(w.isMeasuring());
    // The refusal stays in the instrument's queue for the error list.
    QVERIFY(sim().execute("avg1", "SYST:ERR?").startsWith("-221"));
}

// The directional instrument measuring absorbed power: its readout says so
// after its window is selected, through a language switch and after a save
// and recall; nothing changes the direction on the way.
void TstMainwndCommands::directionalCaptionStays()
{
    CMainWndProbe& w = wnd();
    CTvPmCore& core = m_pBench->core();
    const int iHost = m_pBench->hostOf("dir1");
    QVERIFY(readoutOf(w, iHost) != nullptr);
    const int iMeas = readoutOf(w, iHost)->m_iMeasIndex;
    QTRY_COMPARE(readoutText(w, iHost, "m_pQLblFunc"), QStringLiteral("前向 均值"));
    // As the measurement panel sets input 1 to absorbed power.
    QVERIFY(core.sendDirCalcFeed(iHost, iMeas, 1, 0, 0, 0) >= 0);
    {
        QMutexLocker lock(core.dataMutex()); // as the panel writes the store
        core.setSettsValue(ESI_MEAS_FEED1_GATE, 0, iHost, -2, iMeas);
        core.setSettsValue(ESI_MEAS_FEED1_TYPE, 0, iHost, -2, iMeas);
    }
    QTRY_COMPARE(readoutText(w, iHost, "m_pQLblFunc"), QStringLiteral("吸收 均值"));

    const auto stays = [&](const QString& strText) {
        // A few display steps.
        for (int i = 0; i < 5; ++i) {
            QTest::qWait(120);
            if (readoutText(w, iHost, "m_pQLblFunc") != strText)
                return false;
        }
        return true;
    };
    w.slot_selectPmByNavi(iHost);
    for (QMdiSubWindow* pSub : w.m_pMdiArea->subWindowList()) {
        if (pSub->widget() == readoutOf(w, iHost))
            w.m_pMdiArea->setActiveSubWindow(pSub);
    }
    QVERIFY(stays(QStringLiteral("吸收 均值")));
    QVERIFY(vtInstallLanguage(1));
    QTRY_COMPARE(readoutText(w, iHost, "m_pQLblFunc"), QStringLiteral("F-R Avg"));
    QVERIFY(stays(QStringLiteral("F-R Avg")));
    QVERIFY(vtInstallLanguage(0));
    QTRY_COMPARE(readoutText(w, iHost, "m_pQLblFunc"), QStringLiteral("吸收 均值"));
    saveOrRecall(w, true);
    saveOrRecall(w, false);
    QTRY_COMPARE(readoutText(w, iHost, "m_pQLblFunc"), QStringLiteral("吸收 均值"));
    QVERIFY(stays(QStringLiteral("吸收 均值")));
    QCOMPARE(core.getSettsValue_INT(ESI_MEAS_FEED1_GATE, iHost, -2, iMeas), 0);
    QCOMPARE(queuedErrors(sim()), QString());
}

void TstMainwndCommands::chooseSecondSensor_data()
{
    QTest::addColumn<int>("viewType");
    QTest::newRow("trace") << int(EPVT_TRACE);
    QTest::newRow("CCDF") << int(EPVT_CCDF);
}

// The peak meter's second sensor ticked in the choice dialog: the new window
// shows that sensor, named in its title, and its curve is fetched from it.
void TstMainwndCommands::chooseSecondSensor()
{
    QFETCH(int, viewType);
    CMainWndProbe& w = wnd();
    CTvPmCore& core = m_pBench->core();
    const int iChan2 = m_pBench->chanOf("peak1", 2);
    const QString strSensor = core.getChanIDN(iChan2);
    QCOMPARE(viewTable(w).at(3), QStringLiteral("-"));
    QStringList listOffered;
    {
        CModalCloser closer([&](QWidget* pModal) {
            auto* pDlg = qobject_cast<CTvPmAddCheck*>(pModal);
            if (pDlg == nullptr)
                return false;
            for (QCheckBox* pBox : pDlg->findChildren<QCheckBox*>()) {
                listOffered << pBox->text();
                if (pBox->text() == strSensor)
                    pBox->setChecked(true);
            }
            pDlg->accept();
            return true;
        });
        if (viewType == EPVT_TRACE)
            w.slot_addTrace();
        else
            w.slot_addCCDF();
    }
    QVERIFY2(listOffered.contains(strSensor), qPrintable(listOffered.join(',')));
    CTvPmView* pView = w.viewAt(3);
    QVERIFY(pView != nullptr);
    QCOMPARE(pView->m_iViewType, viewType);
    QCOMPARE(pView->m_iChan, iChan2);
    QCOMPARE(pView->m_strChanIDN, strSensor);
    QVERIFY2(pView->m_strTitle.endsWith(strSensor), qPrintable(pView->m_strTitle));
    // Fetched from position 2 of the peak meter.
    sim().clearCommandLog();
    const QString strFetch = viewType == EPVT_TRACE ? QStringLiteral("TRAC2?") : QStringLiteral("PST2:CCDF:DATA?");
    QTRY_VERIFY2_WITH_TIMEOUT(!heard(sim(), "peak1").filter(strFetch, Qt::CaseInsensitive).isEmpty(),
                              qPrintable(heard(sim(), "peak1").mid(0, 40).join(' ')), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(viewType == EPVT_TRACE ? core.isTraceDataValid(iChan2) : core.isCCDFDataValid(iChan2),
                             10000);
}

void TstMainwndCommands::upgradeFailures_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("goOn");
    QTest::addColumn<QString>("message");
    // The file name carries no model code: the question comes first.
    QTest::newRow("name refused") << QByteArray(300, '\0') << false
                                  << QString::fromUtf8("下载提示|升级失败：\n文件名错误！");
    QTest::newRow("too small") << QByteArray(10, 'x') << true
                               << QString::fromUtf8("下载提示|升级失败：\n文件太小！");
    QTest::newRow("no package") << QByteArray(300, '\0') << true
                                << QString::fromUtf8("下载提示|升级失败：\n格式不匹配！");
}

void TstMainwndCommands::upgradeFailures()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, goOn);
    QFETCH(QString, message);
    CMainWndProbe& w = wnd();
    selectInstrument("peak1");
    const QString strFile = QDir::current().absoluteFilePath("other.dpm");
    QFile f(strFile);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.close();
    CModalCloser closer(upgradeAnswers(strFile, goOn ? QDialogButtonBox::Yes : QDialogButtonBox::No));
    w.slot_upgrade();
    QVERIFY(!w.isBusy());
    QCOMPARE(closer.boxes().value(closer.boxes().size() - 1), message);
    // Nothing was sent to the instrument, and measurement goes on.
    QVERIFY(!heard(sim(), "peak1").join(' ').contains("DIAG:DOWN"));
    QVERIFY(w.isMeasuring());
}

void TstMainwndCommands::upgradeAfterFailure()
{
    CMainWndProbe& w = wnd();
    selectInstrument("peak1");
    // A file that is no package, then one for this instrument: the second
    // attempt starts from a cleared result and succeeds.
    const QString strBad = QDir::current().absoluteFilePath("other.dpm");
    const QString strGood = QDir::current().absoluteFilePath("R314.dpm");
    for (const auto& file :
         {qMakePair(strBad, QByteArray(300, '\0')), qMakePair(strGood, buildFwPackage(9, 1, 40000 - 120))}) {
        QFile f(file.first);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(file.second);
    }
    QStringList listBoxes;
    for (const QString& strFile : {strBad, strGood}) {
        sim().clearCommandLog();
        CModalCloser closer(upgradeAnswers(strFile));
        w.slot_upgrade();
        listBoxes << closer.boxes().value(closer.boxes().size() - 1);
    }
    QCOMPARE(listBoxes, (QStringList{QString::fromUtf8("下载提示|升级失败：\n格式不匹配！"),
                                     QString::fromUtf8("下载提示|升级成功！")}));
    // No readout query reached the instrument while it was downloading.
    QStringList listAll;
    for (const SPmSimLogEntry& e : sim().commandLog("peak1"))
        listAll << e.strCommand;
    const int iFirst = indexOfStart(listAll, "DIAG:DOWN:FM #");
    int iLast = iFirst;
    while (indexOfStart(listAll, "DIAG:DOWN:FM", iLast + 1) > iLast)
        iLast = indexOfStart(listAll, "DIAG:DOWN:FM", iLast + 1);
    QVERIFY2(iFirst >= 0, qPrintable(listAll.mid(0, 20).join(' ')));
    for (int i = iFirst; i <= iLast; ++i)
        QVERIFY2(!listAll.at(i).startsWith("FETC"), qPrintable(listAll.at(i)));
    QCOMPARE(sim().execute("peak1", "DIAG:DOWN:FM:STAT?"), QByteArray("2,40000,40000,40000"));
    QVERIFY(w.isMeasuring());
    // pmsim took every command these commands sent.
    QCOMPARE(queuedErrors(sim()), QString());
}

void TstMainwndCommands::upgradeGivenUpStopsTheWorker()
{
    CMainWndProbe& w = wnd();
    selectInstrument("peak1");
    const QString strGood = QDir::current().absoluteFilePath("R314.dpm");
    QFile f(strGood);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(buildFwPackage(9, 1, 40000 - 120));
    f.close();
    // The blocks leave at once, then the instrument's settle time shows
    // progress only every few hundred milliseconds: the window gives up.
    w.setUpgradeStallTimeout(100);
    CModalCloser closer(upgradeAnswers(strGood));
    w.slot_upgrade();
    w.setUpgradeStallTimeout(0);
    QCOMPARE(closer.boxes().value(closer.boxes().size() - 1),
             QString::fromUtf8("下载提示|") + CMainWndBase::upgradeErrorText(VI_ERROR_TMO));
    // Measuring resumed only after the worker had stopped, and it stays stopped.
    QVERIFY(w.isMeasuring());
    QVERIFY(!w.m_pUpgrade->isDownloading());
    QCOMPARE(w.m_pUpgrade->result(), int(DOWN_ERR_STOPPED));
    const int iProgress = w.m_pUpgrade->progress();
    QTest::qWait(700);
    QCOMPARE(w.m_pUpgrade->progress(), iProgress);
    QVERIFY(iProgress < 100);
}

void TstMainwndCommands::supportWindows_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("instrument report") << "info";
    QTest::newRow("SCPI recorder") << "monitor";
    QTest::newRow("every instrument's readout") << "showAll";
    QTest::newRow("about") << "about";
    QTest::newRow("multi-pulse table") << "pulses";
    QTest::newRow("correction tables") << "fdo";
    QTest::newRow("LAN configuration") << "lan";
    QTest::newRow("help") << "help";
    QTest::newRow("trace history folder") << "traceHistory";
}

void TstMainwndCommands::supportWindows()
{
    QFETCH(QString, command);
    CMainWndProbe& w = wnd();
    selectInstrument("peak1");
    const int iChan = m_pBench->chanOf("peak1", 1);
    if (command == "info") {
        w.slot_openInstrInfo();
        QVERIFY(w.m_pInstrInfo != nullptr && w.m_pInstrInfo->isVisible());
        auto* pFirst = w.m_pInstrInfo;
        w.slot_openInstrInfo();
        QCOMPARE(w.m_pInstrInfo, pFirst);
    } else if (command == "monitor") {
        w.slot_openMonitor();
        QVERIFY(w.m_pMonitor != nullptr && w.m_pMonitor->isVisible());
    } else if (command == "showAll") {
        w.slot_openPmsPower();
        QVERIFY(w.m_pShowAll != nullptr && w.m_pShowAll->isVisible());
        QCOMPARE(w.core()->registeredPointer(EGPI_MULTI_PM_WND), static_cast<void*>(w.m_pShowAll));
    } else if (command == "about") {
        w.slot_openAbout();
        QVERIFY(w.m_pAbout != nullptr && w.m_pAbout->isVisible());
    } else if (command == "pulses") {
        // A pulse channel in normal mode with a trigger.
        CTvPmCore& c = *w.core();
        const int iHost = m_pBench->hostOf("peak1");
        underDataMutex(c, [&] {
            c.setSettsValue(ESI_CHAN_DET_MODE, 1, iHost, iChan, 0);
            return c.setSettsValue(ESI_TRIG_METHOD, 1, iHost, iChan, 0);
        });
        w.slot_openMultiPulse();
        QVERIFY(w.m_pParamPulses != nullptr && w.m_pParamPulses->isVisible());
        QCOMPARE(w.m_pParamPulses->curChan(), c.getHostCurChan(iHost));
        // It follows the current channel.
        const int iChan2 = m_pBench->chanOf("peak1", 2);
        emit w.signal_toolsChanChanged(iChan2);
        QCOMPARE(w.m_pParamPulses->curChan(), iChan2);
    } else if (command == "lan") {
        bool bSeen = false;
        CModalCloser closer([&](QWidget* pModal) {
            bSeen = bSeen || qobject_cast<CTvPmLanConfig*>(pModal) != nullptr;
            return false; // rejected
        });
        w.slot_configLan();
        QVERIFY(bSeen);
    } else if (command == "help" || command == "traceHistory") {
        CFakeDesktop desktop;
        if (command == "help")
            w.slot_openHelp();
        else
            w.findChild<QAction*>("m_pQActTraceHis")->trigger();
        const QString strWant = command == "help" ? QDir::current().absoluteFilePath("Help/user.pdf")
                                                  : QDir::current().absoluteFilePath("TraceHistory");
        QCOMPARE(desktop.listOpened.size(), 1);
        QCOMPARE(QDir::cleanPath(QFileInfo(desktop.listOpened.first()).absoluteFilePath()), strWant);
        if (command == "traceHistory")
            QVERIFY(QDir(strWant).exists());
    } else if (command == "fdo") {
        bool bSeen = false;
        CModalCloser closer([&](QWidget* pModal) {
            if (qobject_cast<CTvPmFDOs*>(pModal) == nullptr)
                return false;
            bSeen = true;
            return false; // rejected
        });
        w.slot_openFDO();
        QVERIFY(bSeen);
    }
    // The windows go with their instrument.
    CModalCloser closer(answerMeterLink({name("peak1")}, true));
    w.slot_disconnectPm();
    QVERIFY(!w.core()->checkPmIsConn(m_pBench->hostOf("peak1")));
    QTRY_VERIFY(w.m_pInstrInfo == nullptr || !w.m_pInstrInfo->isVisible());
    QVERIFY(w.m_pParamPulses == nullptr || !w.m_pParamPulses->isVisible());
}

void TstMainwndCommands::desktopThatCannotOpenIsNamed_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("text");
    QTest::newRow("user guide") << "m_pQActHelp"
                                << "Help/user.pdf"
                                << "没有找到能打开此文件的程序。请手动打开：";
    QTest::newRow("trace history folder") << "m_pQActTraceHis"
                                          << "TraceHistory"
                                          << "没有找到能打开文件夹的程序。请手动打开：";
    QTest::newRow("power history folder") << "m_pQActLogHis"
                                          << "PowerHistory"
                                          << "没有找到能打开文件夹的程序。请手动打开：";
}

void TstMainwndCommands::desktopThatCannotOpenIsNamed()
{
    QFETCH(QString, action);
    QFETCH(QString, path);
    QFETCH(QString, text);
    // No opener: the desktop takes nothing. The user is told what could not
    // be opened, with its whole path, to open it by hand.
    CFakeDesktop desktop;
    desktop.bAccept = false;
    CModalCloser closer(QDialogButtonBox::Ok);
    wnd().findChild<QAction*>(action)->trigger();
    QCOMPARE(desktop.listOpened.size(), 1);
    const QString strWhole = QDir::toNativeSeparators(QDir::current().absoluteFilePath(path));
    QCOMPARE(closer.boxes(), QStringList{"无法打开|" + text + "\n" + strWhole});
}

void TstMainwndCommands::serviceWindowsAfterLogin_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("opened");
    QTest::newRow("cancelled") << ""
                               << "";
    QTest::newRow("debug pages") << kDebugCode << "debug";
    QTest::newRow("tools window") << kToolsCode << "tools";
    QTest::newRow("calibration factors") << kCfCode << "cf";
    QTest::newRow("rights") << kRightsCode << "rights";
}

void TstMainwndCommands::serviceWindowsAfterLogin()
{
    QFETCH(QString, code);
    QFETCH(QString, opened);
    CMainWndProbe& w = wnd();
    selectInstrument("peak1");
    CTvPmAccessCodes::resetTries();
    QVERIFY(CTvPmAccessCodes::setCode(EAC_DEFAULT_PASSWORD, QLatin1String(kDebugCode)));
    QVERIFY(CTvPmAccessCodes::setCode(EAC_TOOLS, QLatin1String(kToolsCode)));
    QVERIFY(CTvPmAccessCodes::setCode(EAC_RIGHTS1, QLatin1String(kRightsCode)));
    QVERIFY(CTvPmAccessCodes::setCode(EAC_CF1, QLatin1String(kCfCode)));
    const bool bAuthority = g_bAuthority;
    g_bAuthority = false;
    // Nothing of the service area exists before the login.
    QVERIFY(w.serviceAccess()->debugPanel() == nullptr);
    QVERIFY(w.serviceAccess()->toolsWindow() == nullptr);
    QVERIFY(w.m_pCF == nullptr);
    bool bLogin = false;
    CModalCloser closer(answerLogin(code, &bLogin));
    w.slot_openAdvanFunc();
    QVERIFY(bLogin);
    QCOMPARE(w.serviceAccess()->debugPanel() != nullptr, opened == "debug");
    QCOMPARE(w.serviceAccess()->toolsWindow() != nullptr, opened == "tools");
    QCOMPARE(w.m_pCF != nullptr, opened == "cf");
    QCOMPARE(g_bAuthority, opened == "rights");
    if (opened == "debug") {
        // The worker's registry entry points at the panel.
        QCOMPARE(w.core()->registeredPointer(EGPI_DEBUG_WND),
                 static_cast<void*>(w.serviceAccess()->debugPanel()));
        QVERIFY(w.serviceAccess()->debugPanel()->isVisible());
    }
    if (opened == "cf") {
        QVERIFY(w.m_pCF->isVisible());
        // Measurement pauses while the table is written to the instrument.
        emit w.m_pCF->signal_setMainStartOrStop(1);
        QVERIFY(!w.isMeasuring());
        emit w.m_pCF->signal_setMainStartOrStop(0);
        QVERIFY(w.isMeasuring());
    }
    if (opened == "debug") {
        // And while the debug pages zero a sensor.
        emit w.serviceAccess()->signal_zeroStartOrEnd(1);
        QVERIFY(!w.isMeasuring());
        emit w.serviceAccess()->signal_zeroStartOrEnd(0);
        QVERIFY(w.isMeasuring());
    }
    g_bAuthority = bAuthority;
    CTvPmAccessCodes::resetTries();
}

QTEST_MAIN(TstMainwndCommands)
#include "tst_mainwnd_commands.moc"
