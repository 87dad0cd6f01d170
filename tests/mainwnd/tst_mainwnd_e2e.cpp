// The program end to end on a real X server: its start-up steps and outer
// frame (initApplication, CMainWnd, as main runs them) on Xvfb with the xcb
// platform, the simulated instruments of the default scenario connected
// through the Connect command,
// one window of each kind opened, measurement started with the Start button,
// a few seconds of measuring, every window compared with what the simulator
// itself answers, measurement stopped with the Stop button, and the frame
// closed the normal way.
//
// The instruments are connected through the Connect button of the tool bar
// and its dialog, every instrument ticked; the windows are then opened
// through the main window's own add operations.
//
// The test process starts Xvfb and runs itself again on it; the sanitizer's
// strict string checks are off there, as for every xcb process of the tests
// (libxkbcommon-x11 hands strndup a name without a terminator).
#include "CDriverFixture.h"
#include "CFakeSysServices.h"
#include "CMainWnd.h"
#include "CTvPmPlotCCDF.h"
#include "CTvPmPlotPower.h"
#include "CTvPmPlotTrace.h"
#include "CTvPmPowerView.h"
#include "CTvPmReadoutLabel.h"
#include "MainWndTestSupport.h"
#include "TempWorkDir.h"
#include "TvIeeeBlock.h"
#include "TvPmAppMain.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMdiSubWindow>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>

#include <cmath>

namespace {
const char* const kChildFlag = "VT_E2E_ON_XVFB";

// The number a readout shows ("-23.50" and the like).
double shownNumber(CTvPmPowerView* pView)
{
    auto* pLabel = pView->findChild<CTvPmReadoutLabel*>("m_pQLblValue");
    return pLabel ? pLabel->text().toDouble() : std::nan("");
}

double simReading(CPmSimulator& sim, const QString& strName, const QByteArray& baQuery)
{
    return sim.execute(strName, baQuery).trimmed().toDouble();
}

// Largest difference between two curves of the same length; infinite otherwise.
double maxDiff(const QVector<double>& a, const QVector<double>& b)
{
    if (a.isEmpty() || a.size() != b.size())
        return INFINITY;
    double d = 0;
    for (int i = 0; i < a.size(); ++i)
        d = std::max(d, std::fabs(a.at(i) - b.at(i)));
    return d;
}
} // namespace

class TstMainwndE2e : public QObject
{
    Q_OBJECT
private slots:
    void measureWithEveryKindOfWindow();
};

void TstMainwndE2e::measureWithEveryKindOfWindow()
{
    QCOMPARE(QGuiApplication::platformName(), QString("xcb"));
    // Nothing answers a ping: the LAN instruments come from the VISA search.
    CFakePing ping;
    CPmSimFixture sim; // its working folder is the program's
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    // The second channel of the peak power meter is set up for statistics
    // already: the settings container follows only an instrument's first
    // channel when a window of another one of the current instrument opens.
    for (const char* pszCmd : {"SENS2:DET:FUNC NORM", "TRIG:SEQ2:SOUR IMM", "INIT2:CONT ON"})
        sim.sim().execute("peak1", pszCmd);
    QVERIFY(initApplication());
    {
        CMainWnd frame(nullptr);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        CMainWndEx* pWnd = frame.mainWindow();
        auto* pNavi = pWnd->findChild<CNaviPane*>();
        auto* pSettings = pWnd->findChild<CSettings*>();
        QVERIFY(pNavi && pSettings);

        // Connect every instrument found, from the tool bar.
        QToolBar* pBar = pWnd->toolBar();
        auto* pConnect = pWnd->findChild<QAction*>("m_pQActConnect");
        auto* pStart = pWnd->findChild<QAction*>("m_pQActStart");
        auto* pStop = pWnd->findChild<QAction*>("m_pQActStop");
        QVERIFY(!pStart->isEnabled());
        {
            SMeterLinkSeen seen;
            CModalCloser closer(answerMeterLink({"*"}, true, &seen));
            QTest::mouseClick(pBar->widgetForAction(pConnect), Qt::LeftButton);
            QCOMPARE(seen.iDialogs, 1);
            QCOMPARE(seen.listRows.size(), 3);
        }
        CTvPmCore& core = *pWnd->core();
        const int iPeak = CDriverFixture::hostOf(&core, sim.sim(), "peak1");
        const int iAvg = CDriverFixture::hostOf(&core, sim.sim(), "avg1");
        const int iDir = CDriverFixture::hostOf(&core, sim.sim(), "dir1");
        QCOMPARE(pNavi->rowCount(), 3);
        QVERIFY(pStart->isEnabled());
        // Connecting opened a readout of each instrument and started measuring;
        // stopped and cleared here, so that the windows below are the test's.
        QVERIFY(pWnd->isMeasuring());
        QTest::mouseClick(pBar->widgetForAction(pStop), Qt::LeftButton);
        QVERIFY(!pWnd->isMeasuring());
        pWnd->closeAllSubWnds();

        // One window of each kind.
        const int iTraceChan = core.getChanInDriver(iPeak, 0);
        const int iCCDFChan = core.getChanInDriver(iPeak, 1);
        pWnd->addDigitSubWnd(0, iAvg, 0);
        pWnd->addLogSubWnd(1, iDir, 0);
        pWnd->addTraceSubWnd(2, iTraceChan);
        pWnd->addCCDFSubWnd(3, iCCDFChan);
        for (int i = 0; i < 4; ++i)
            QVERIFY(pWnd->viewAt(i) != nullptr);

        // Measure for a few seconds (VT_E2E_MEASURE_MS for a long run, as
        // under ThreadSanitizer), started from the tool bar.
        QTest::mouseClick(pBar->widgetForAction(pStart), Qt::LeftButton);
        QVERIFY(pWnd->isMeasuring());
        const int iMeasureMs = qEnvironmentVariableIntValue("VT_E2E_MEASURE_MS");
        QTest::qWait(iMeasureMs > 0 ? iMeasureMs : 3000);

        // Every window shows what the instrument answers itself.
        auto* pReadout = qobject_cast<CTvPmPowerView*>(pWnd->viewAt(0));
        QVERIFY(pReadout != nullptr);
        const double dAvg = simReading(sim.sim(), "avg1", "FETC1?");
        const int iRes = core.getSettsValue_INT(ESI_MEAS_RESOLUTION, iAvg, -2, 0);
        QVERIFY2(std::fabs(shownNumber(pReadout) - dAvg) <= std::pow(10.0, 1 - iRes),
                 qPrintable(QString("shown %1, instrument %2").arg(shownNumber(pReadout)).arg(dAvg)));

        auto* pHistory = qobject_cast<CTvPmPlotPower*>(pWnd->viewAt(1));
        QVERIFY(pHistory != nullptr);
        const double dDir = simReading(sim.sim(), "dir1", "FETC1?");
        // About one sample per 100 ms display step, all of them the reading.
        QVERIFY2(pHistory->m_vecY.size() >= 10, qPrintable(QString::number(pHistory->m_vecY.size())));
        for (double d : pHistory->m_vecY)
            QVERIFY2(std::fabs(d - dDir) < 1e-3, qPrintable(QString("%1 != %2").arg(d).arg(dDir)));

        auto* pTrace = qobject_cast<CTvPmPlotTrace*>(pWnd->viewAt(2));
        QVERIFY(pTrace != nullptr);
        const QVector<double> vecTrace =
            TvIeeeBlock::decodeFloats(sim.sim().execute("peak1", "TRAC1?"), true);
        QVERIFY2(
            maxDiff(pTrace->m_vecY, vecTrace) < 1e-3,
            qPrintable(QString("%1 points shown, %2 sent").arg(pTrace->m_vecY.size()).arg(vecTrace.size())));

        auto* pCCDF = qobject_cast<CTvPmPlotCCDF*>(pWnd->viewAt(3));
        QVERIFY(pCCDF != nullptr);
        const QVector<double> vecCCDF =
            TvIeeeBlock::decodeFloats(sim.sim().execute("peak1", "PST2:CCDF:DATA?"), true);
        QVERIFY2(
            maxDiff(pCCDF->m_vecY, vecCCDF) < 1e-3,
            qPrintable(QString("%1 points shown, %2 sent").arg(pCCDF->m_vecY.size()).arg(vecCCDF.size())));

        // A picture of the measuring window for whoever looks at the run.
        const QString strShot = QString::fromLocal8Bit(qgetenv("VT_BINARY_DIR")) + "/tests/mainwnd/e2e.png";
        frame.grab().save(strShot);

        // Stopped from the tool bar: the cycle stops at once, the worker
        // aborts every connected channel after the pass, and the windows
        // show it.
        sim.sim().clearCommandLog();
        QTest::mouseClick(pBar->widgetForAction(pStop), Qt::LeftButton);
        QVERIFY(!pWnd->isMeasuring());
        QTRY_COMPARE(sim.sim().commands("peak1"), (QStringList{"ABOR1", "ABOR2", "ABOR3"}));
        QTRY_COMPARE(sim.sim().commands("dir1"), QStringList{"ABOR1"});
        QTRY_VERIFY(!pReadout->m_bAcquiring);
        const int iSamples = pHistory->m_vecY.size();
        QTest::qWait(300);
        QCOMPARE(pHistory->m_vecY.size(), iSamples);

        QVERIFY(frame.close());
    }
    // Closed the normal way: configuration written, running log closed.
    QVERIFY(QFile::exists(sim.workDir().filePath("pmcustom.conf")));
    QFile log(sim.workDir().filePath("running.log"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY(log.readAll().trimmed().endsWith("close(), status=0"));
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty(kChildFlag))
        return runOnXvfb(argc, argv, kChildFlag);
    QApplication app(argc, argv);
    TstMainwndE2e test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mainwnd_e2e.moc"
