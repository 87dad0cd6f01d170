// A termination request (SIGINT, as Ctrl+C in the terminal of tools/run.sh
// sends it to the program and to pmsim at once) ends the program within a
// few seconds whatever dialog is open: the program runs as main runs it
// (initApplication, runApplication) and measures the simulated instruments;
// the signal comes while the box that reports lost instruments is shown,
// while pmsim ends so that the loss is reported only after the frame has
// closed (the box then kept the program running with no window to close it
// from), or while a dialog of a command runs modally.
// The frame still closes the normal way (configuration written, running log
// closed).
#include "CFakeSysServices.h"
#include "CMainWnd.h"
#include "CMainWndEx.h"
#include "CMainWndStallRig.h"
#include "CMutexHolder.h"
#include "CPmSimFixture.h"
#include "CTvPmAcqData.h"
#include "CTvPmMsgBox.h"
#include "MainWndTestSupport.h"
#include "TempWorkDir.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include <signal.h>

namespace {
// The longest a quit may take here; the test process gives up after it.
constexpr int kQuitLimitMs = 20000;

// Should the program never end, the test says so instead of hanging: a
// program stuck in a dialog's event loop never returns to the test.
class CWatchdog
{
public:
    CWatchdog()
        : m_oThread([this] {
              std::unique_lock<std::mutex> lock(m_oMutex);
              if (!m_oDone.wait_for(lock, std::chrono::milliseconds(3 * kQuitLimitMs), [this] { return m_bDone; })) {
                  std::fprintf(stderr, "FAIL: the program did not end after the termination request\n");
                  std::_Exit(2);
              }
          })
    {
    }
    ~CWatchdog()
    {
        {
            std::lock_guard<std::mutex> lock(m_oMutex);
            m_bDone = true;
        }
        m_oDone.notify_one();
        m_oThread.join();
    }

private:
    std::mutex m_oMutex;
    std::condition_variable m_oDone;
    bool m_bDone = false;
    std::thread m_oThread;
};

// pmsim's log of the commands it receives, one a line: "<date> <time>
// <instrument> <transport> <message>".
const char* const kCommandLog = "pmsim-commands.log";

// The instruments that received a message containing baPart past the first
// iFrom bytes of pmsim's command log.
QSet<QByteArray> sentSince(const QString& strLog, qint64 iFrom, const QByteArray& baPart)
{
    QSet<QByteArray> set;
    QFile log(strLog);
    if (!log.open(QIODevice::ReadOnly) || !log.seek(iFrom))
        return set;
    while (!log.atEnd()) {
        const QList<QByteArray> listFields = log.readLine().trimmed().split(' ');
        if (listFields.size() >= 5 && listFields.mid(4).join(' ').contains(baPart))
            set.insert(listFields.at(2));
    }
    return set;
}

// The box of the lost instruments, shown.
CTvPmMsgBox* lostBox()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* pBox = qobject_cast<CTvPmMsgBox*>(w);
            pBox != nullptr && pBox->isVisible() && pBox->text().contains(QStringLiteral("已断开")))
            return pBox;
    return nullptr;
}
} // namespace

class TstMainwndQuit : public QObject
{
    Q_OBJECT
private slots:
    void endsWhateverDialogIsOpen_data();
    void endsWhateverDialogIsOpen();
    void stopThenCloseAbortsTheInstruments();
    void closeAfterStopWithSilentInstruments();
};

void TstMainwndQuit::endsWhateverDialogIsOpen_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::newRow("lost instruments box") << "lost";
    QTest::newRow("pmsim and the program at once") << "atOnce";
    QTest::newRow("dialog of a command") << "command";
}

void TstMainwndQuit::endsWhateverDialogIsOpen()
{
    QFETCH(QString, dialog);
    CFakePing ping;
    // The simulated instruments: pmsim itself for the Ctrl+C of the run
    // command, which reaches it and the program together; else in the test.
    TempWorkDir dir;
    QProcess pmsim;
    CPmSimFixture sim; // its working folder is the program's
    if (dialog == "atOnce") {
        qputenv("VANTREL_VISA_CONF", QFile::encodeName(dir.filePath("visa.ini")));
        pmsim.setProcessChannelMode(QProcess::MergedChannels);
        pmsim.start(QString::fromLocal8Bit(qgetenv("VT_BINARY_DIR")) + "/bin/pmsim",
                    {"--visa-conf", dir.filePath("visa.ini"), "--any-port", "--log", dir.filePath(kCommandLog)});
        QVERIFY(pmsim.waitForStarted());
        QByteArray baOut;
        QDeadlineTimer deadline(60000);
        while (!baOut.contains("pmsim ready") && !deadline.hasExpired() && pmsim.state() == QProcess::Running)
            if (pmsim.waitForReadyRead(200))
                baOut += pmsim.readAll();
        QVERIFY2(baOut.contains("pmsim ready"), baOut.constData());
    } else {
        QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    }
    const QString strWorkDir = QDir::currentPath();

    CWatchdog watchdog;

    bool bRequested = false;
    QElapsedTimer quitClock;
    const int iExit = runProgram([&](CMainWnd& frame) {
        QVERIFY(connectEveryInstrument(frame));
        if (dialog == "atOnce") {
            // The worker waits for a reply when the request comes; pmsim
            // goes while the frame closes. The loss is reported after the
            // frame has closed, with the box over nothing.
            // The delays come in while measuring is stopped, so that the
            // first query after them is the one the worker waits for (a
            // query sent as they come in may be answered at once or late;
            // late, its time-out would report the instruments lost before
            // the request).
            const QString strLog = dir.filePath(kCommandLog);
            const QSet<QByteArray> setAll{"peak1", "avg1", "dir1"};
            qint64 iFrom = QFileInfo(strLog).size();
            frame.mainWindow()->findChild<QAction*>("m_pQActStop")->trigger();
            QTRY_COMPARE_WITH_TIMEOUT(sentSince(strLog, iFrom, "ABOR"), setAll, 30000);
            for (const QByteArray& baName : setAll)
                pmsim.write("{\"instrument\":\"" + baName + "\",\"replyDelayMs\":5000}\n");
            // pmsim applies its control lines in order and reports a bad one:
            // once this one is reported, the delays are in force.
            pmsim.write("{\"instrument\":\"no-such-instrument\"}\n");
            QByteArray baOut;
            QTRY_VERIFY_WITH_TIMEOUT((baOut += pmsim.readAll()).contains("no-such-instrument"), 30000);
            // Measuring again: its first query waits 5 s for the reply.
            iFrom = QFileInfo(strLog).size();
            frame.mainWindow()->findChild<QAction*>("m_pQActStart")->trigger();
            QTRY_VERIFY_WITH_TIMEOUT(!sentSince(strLog, iFrom, "?").isEmpty(), 30000);
            const auto pid = static_cast<pid_t>(pmsim.processId());
            std::thread([pid] {
                std::this_thread::sleep_for(std::chrono::milliseconds(500));
                ::kill(pid, SIGKILL);
            }).detach();
            quitClock.start();
            bRequested = true;
            ::raise(SIGINT);
        } else if (dialog == "lost") {
            // pmsim ends: the instruments go, and the box says so.
            sim.stop();
            QTRY_VERIFY_WITH_TIMEOUT(lostBox() != nullptr, 60000);
            QVERIFY(QApplication::activeModalWidget() == lostBox());
            quitClock.start();
            bRequested = true;
            ::raise(SIGINT);
        } else {
            // The Disconnect command asks which instruments to disconnect
            // in a modal dialog; the request comes while it waits.
            CModalCloser closer([&](QWidget* pModal) {
                if (!bRequested) {
                    quitClock.start();
                    bRequested = true;
                    ::raise(SIGINT);
                }
                return pModal->isVisible(); // left open: the program must end it
            });
            frame.mainWindow()->findChild<QAction*>("m_pQActDisconnect")->trigger();
        }
    });
    QVERIFY(bRequested);
    QVERIFY2(quitClock.elapsed() < kQuitLimitMs, qPrintable(QString::number(quitClock.elapsed())));
    QCOMPARE(iExit, 0);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    // Closed the normal way: configuration written, running log closed.
    QVERIFY(QFile::exists(QDir(strWorkDir).filePath("pmcustom.conf")));
    QFile log(QDir(strWorkDir).filePath("running.log"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY(log.readAll().trimmed().endsWith("close(), status=0"));
}

void TstMainwndQuit::stopThenCloseAbortsTheInstruments()
{
    // The user presses Stop while a pass is held up (as by an instrument
    // that answers late) and closes the window at once: the aborts Stop
    // handed to the worker still reach every instrument before the program
    // ends.
    CFakePing ping;
    CPmSimFixture sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    CWatchdog watchdog;
    bool bClosed = false;
    qint64 iCloseMs = -1;
    const int iExit = runProgram([&](CMainWnd& frame) {
        QVERIFY(connectEveryInstrument(frame));
        CMainWndEx* pWnd = frame.mainWindow();
        sim.sim().clearCommandLog();
        CMutexHolder pass(pWnd->dataMutex(), 1500);
        // The worker has taken up a request and waits in its pass.
        const int iRequests = pWnd->acqWorker()->requestCount();
        QTRY_VERIFY(pWnd->acqWorker()->requestCount() > iRequests);
        QTest::qWait(100);
        pWnd->findChild<QAction*>("m_pQActStop")->trigger();
        QElapsedTimer oClock;
        oClock.start();
        bClosed = frame.close();
        iCloseMs = oClock.elapsed();
    });
    QVERIFY(bClosed);
    QCOMPARE(iExit, 0);
    QVERIFY2(iCloseMs < kQuitLimitMs, qPrintable(QString::number(iCloseMs)));
    QSet<QString> setAborted;
    for (const SPmSimLogEntry& e : sim.sim().commandLog())
        if (e.strCommand.contains(QStringLiteral("ABOR")))
            setAborted.insert(e.strInstrument);
    const QStringList listAll = sim.sim().instrumentNames();
    QCOMPARE(setAborted, QSet<QString>(listAll.begin(), listAll.end()));
}

void TstMainwndQuit::closeAfterStopWithSilentInstruments()
{
    // Stop, then the window closes while every instrument is silent (pmsim
    // stopped): the aborts left for the worker hold the close no longer than
    // its wait for the worker allows, and the worker is not given up.
    CMainWndStallRig rig;
    QVERIFY2(rig.start(false), qPrintable(rig.sim().errorString()));
    CMainWndProbe& w = rig.wnd();
    QVERIFY(rig.sim().freeze());
    QTest::qWait(500);
    w.m_pQActStop->trigger();
    QElapsedTimer oClock;
    oClock.start();
    w.stopWorkersAndTools();
    QVERIFY2(oClock.elapsed() < w.workerStopTimeout(), qPrintable(QString::number(oClock.elapsed())));
    QVERIFY(!w.hasStuckWorker());
    QVERIFY(w.acqThread()->isFinished());
}

QTEST_MAIN(TstMainwndQuit)
#include "tst_mainwnd_quit.moc"
