// The view base: binding to a channel or an instrument, the title, the pilot
// lamp rule (also when the worker marks a view from its own thread), the
// style file and the file a view replays.

#include "CoreHandTable.h"
#include "CTvPmView.h"
#include "TempWorkDir.h"

#include <QFile>
#include <QThread>
#include <QtTest>

namespace {

// Test view that only keeps count: settings updates, shown titles and lamp pauses land in public
// fields the tests read directly. The empty overrides leave the base class's binding, title and
// lamp logic as the sole thing under test. Since a Q_OBJECT class sits in an anonymous namespace
// here, the moc output must be included in this same source file.
class CProbeView : public CTvPmView
{
    Q_OBJECT

public:
    explicit CProbeView(CTvPmCore* pCore) : CTvPmView(pCore) {}
    void updateFromSetts() override { ++m_iUpdates; }
    void showTitle() override { m_listTitles << m_strTitle; }
    void readData() override {}
    void retranslateTexts() override {}

    int m_iUpdates = 0;
    QStringList m_listTitles;
    int m_iPauses = 0;
    QThread* m_pPauseThread = nullptr;

public slots:
    // Replaces the base slot without calling it, so a pause is merely counted. The recorded thread
    // is where the slot ran, not where the signal was emitted.
    void slot_pausePilopLamp() override
    {
        ++m_iPauses;
        m_pPauseThread = QThread::currentThread();
    }
};

} // namespace

class TstAcqView : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void initialState();
    void titleOfDevice();
    void bindChannel_data();
    void bindChannel();
    void bindHost_data();
    void bindHost();
    void assignChanOnlyOnChange();
    void assignHostBuildsTitleFirst();
    void lampRule();
    void lampWithoutLamp();
    void pauseFromWorkerThreadArrivesOnGuiThread();
    void styleFile();

private:
    std::unique_ptr<TempWorkDir> m_pDir;
    std::unique_ptr<CTvPmCore> m_pCore;
};

// Builds two instruments by hand. Host 0 (type 4) has channels 0 and 2 and deliberately none at
// position 1; host 1 (type 3) has the single channel 4. The expected numbers and names in the
// binding tests all come from these two lines, so change them together.
void TstAcqView::init()
{
    m_pDir.reset(new TempWorkDir);
    m_pCore.reset(new CTvPmCore(nullptr));
    CTvPmCore& c = *m_pCore;
    addHandHost(c, 0, 4, true, 0, "R314Q-P1", {{0, 2, "R312QN-A", true}, {2, 6, "R316A-C", true}});
    addHandHost(c, 1, 3, true, 4, "R313K-Q1", {{4, 3, "R313K-E", true}});
}

// Undoes init in reverse, so the core is gone before the directory that was set up ahead of it.
void TstAcqView::cleanup()
{
    m_pCore.reset();
    m_pDir.reset();
}

// A view starts unbound, with -1 in every binding index. The lamp flags start true, which is why
// the first markAcquiring(false) in the lamp tests counts as a change.
void TstAcqView::initialState()
{
    CProbeView v(m_pCore.get());
    QCOMPARE(v.m_iHost, -1);
    QCOMPARE(v.m_iChan, -1);
    QCOMPARE(v.m_iDevNum, -1);
    QCOMPARE(v.m_iMeasIndex, -1);
    QCOMPARE(v.m_iTickCount, 5);
    QVERIFY(v.m_bLampEnabled);
    QVERIFY(v.m_bAcquiring);
    QVERIFY(v.m_bActive);
    QCOMPARE(v.m_iViewType, 0);
    QVERIFY(v.importedFile().isEmpty());
}

// The device number becomes a letter (2 gives C, 0 gives A) and the bound channel's name follows
// the colon. With no channel bound that part stays empty.
void TstAcqView::titleOfDevice()
{
    CProbeView v(m_pCore.get());
    v.setDevice(2);
    QCOMPARE(v.m_iDevNum, 2);
    QCOMPARE(v.m_strTitle, QStringLiteral("设备C : "));
    QCOMPARE(v.m_listTitles, QStringList{QStringLiteral("设备C : ")});
    v.setChan(2);
    v.setDevice(0);
    QCOMPARE(v.m_strTitle, QStringLiteral("设备A : R316A-C"));
}

void TstAcqView::bindChannel_data()
{
    QTest::addColumn<int>("chan");
    QTest::addColumn<int>("host");
    QTest::addColumn<int>("chanType");
    QTest::addColumn<int>("hostType");
    QTest::addColumn<QString>("chanName");
    QTest::addColumn<QString>("hostName");
    QTest::addColumn<int>("updates");
    QTest::newRow("second channel of host 0") << 2 << 0 << 6 << 4 << "R316A-C"
                                              << "R314Q-P1" << 1;
    QTest::newRow("channel of host 1") << 4 << 1 << 3 << 3 << "R313K-E"
                                       << "R313K-Q1" << 1;
    // A channel number that no instrument has is still kept in the view and still triggers one
    // settings update, but finds no host. Only -1, meaning no channel, skips the update.
    QTest::newRow("unknown channel") << 9 << -1 << 0 << 0 << ""
                                     << "" << 1;
    QTest::newRow("no channel") << -1 << -1 << 0 << 0 << ""
                                << "" << 0;
}

void TstAcqView::bindChannel()
{
    QFETCH(int, chan);
    QFETCH(int, host);
    QFETCH(int, chanType);
    QFETCH(int, hostType);
    QFETCH(QString, chanName);
    QFETCH(QString, hostName);
    QFETCH(int, updates);
    CProbeView v(m_pCore.get());
    v.setChan(chan);
    QCOMPARE(v.m_iChan, chan);
    QCOMPARE(v.m_iHost, host);
    QCOMPARE(v.m_iChanType, chanType);
    QCOMPARE(v.m_iHostType, hostType);
    QCOMPARE(v.m_strChanIDN, chanName);
    QCOMPARE(v.m_strHostIDN, hostName);
    QCOMPARE(v.m_iUpdates, updates);
}

void TstAcqView::bindHost_data()
{
    QTest::addColumn<int>("host");
    QTest::addColumn<int>("feedPos");
    QTest::addColumn<int>("chan");
    QTest::addColumn<int>("chanType");
    QTest::addColumn<int>("updates");
    QTest::newRow("input 1 at position 0") << 0 << 0 << 0 << 2 << 1;
    QTest::newRow("input 1 at position 2") << 0 << 2 << 2 << 6 << 1;
    // The instrument has no channel at position 1: still bound to the host.
    QTest::newRow("input 1 at an absent position") << 0 << 1 << -1 << 0 << 1;
    QTest::newRow("no host") << -1 << 0 << -1 << 0 << 0;
}

void TstAcqView::bindHost()
{
    QFETCH(int, host);
    QFETCH(int, feedPos);
    QFETCH(int, chan);
    QFETCH(int, chanType);
    QFETCH(int, updates);
    // The host's channel comes from the first feed of its current measurement, so the feed
    // position is set before binding. Position 2 yields channel 2 of type 6; position 1 yields
    // channel -1.
    if (host >= 0) {
        m_pCore->setSettsValue(ESI_MEAS_CURRENT, 1, host, -2, 0);
        QCOMPARE(m_pCore->setSettsValue(ESI_MEAS_FEED1_CHAN, feedPos, host, -2, 1), 0);
    }
    CProbeView v(m_pCore.get());
    v.setHost(host);
    QCOMPARE(v.m_iHost, host);
    QCOMPARE(v.m_iChan, chan);
    QCOMPARE(v.m_iChanType, chanType);
    QCOMPARE(v.m_strHostIDN, host == 0 ? QStringLiteral("R314Q-P1") : QString());
    QCOMPARE(v.m_iUpdates, updates);
}

// The first argument is the channel, the second the device number in the title. Repeating the pair
// does nothing. Changing only the device (1 to 3) shows a new title without a settings update;
// changing only the channel (2 to 0) makes a settings update without showing a title.
void TstAcqView::assignChanOnlyOnChange()
{
    CProbeView v(m_pCore.get());
    v.assignChan(2, 1);
    QCOMPARE(v.m_iUpdates, 1);
    QCOMPARE(v.m_listTitles, QStringList{QStringLiteral("设备B : R316A-C")});
    v.assignChan(2, 1);
    QCOMPARE(v.m_iUpdates, 1);
    QCOMPARE(v.m_listTitles.size(), 1);
    v.assignChan(2, 3);
    QCOMPARE(v.m_iUpdates, 1);
    QCOMPARE(v.m_listTitles.last(), QStringLiteral("设备D : R316A-C"));
    v.assignChan(0, 3);
    QCOMPARE(v.m_iUpdates, 2);
    QCOMPARE(v.m_listTitles.size(), 2);
}

void TstAcqView::assignHostBuildsTitleFirst()
{
    CProbeView v(m_pCore.get());
    v.assignHost(1, 0, 3);
    // The title was built before the host's channel was known.
    QCOMPARE(v.m_listTitles, QStringList{QStringLiteral("设备A : ")});
    QCOMPARE(v.m_iMeasIndex, 3);
    QCOMPARE(v.m_iHost, 1);
    QCOMPARE(v.m_iChan, 4);
    QCOMPARE(v.m_iUpdates, 1);
    // A different measurement index alone is stored without another update or title.
    v.assignHost(1, 0, 2);
    QCOMPARE(v.m_iMeasIndex, 2);
    QCOMPARE(v.m_iUpdates, 1);
    QCOMPARE(v.m_listTitles.size(), 1);
}

// The pause signal belongs to the change from acquiring to paused, not to each call: a second
// false emits nothing, and neither does returning to true. Stopping the timer follows the same
// path, which makes the second signal.
void TstAcqView::lampRule()
{
    CProbeView v(m_pCore.get());
    QSignalSpy spy(&v, &CTvPmView::signal_pausePilopLamp);
    v.markAcquiring(false);
    QCOMPARE(spy.count(), 1);
    QVERIFY(!v.m_bAcquiring);
    v.markAcquiring(false);
    QCOMPARE(spy.count(), 1);
    v.markAcquiring(true);
    QCOMPARE(spy.count(), 1);
    QVERIFY(v.m_bAcquiring);
    v.slot_timerStartOrStop(false);
    QCOMPARE(spy.count(), 2);
    v.slot_timerStartOrStop(true);
    QVERIFY(v.m_bAcquiring);
    // The signal reaches the view's own slot.
    QCOMPARE(v.m_iPauses, 2);
}

// With the lamp disabled, markAcquiring leaves the flag alone in both directions: true survives a
// false, and false survives a true.
void TstAcqView::lampWithoutLamp()
{
    CProbeView v(m_pCore.get());
    v.m_bLampEnabled = false;
    QSignalSpy spy(&v, &CTvPmView::signal_pausePilopLamp);
    v.markAcquiring(false);
    v.slot_timerStartOrStop(false);
    QCOMPARE(spy.count(), 0);
    QVERIFY(v.m_bAcquiring);
    v.m_bAcquiring = false;
    v.markAcquiring(true);
    QVERIFY(!v.m_bAcquiring);
}

void TstAcqView::pauseFromWorkerThreadArrivesOnGuiThread()
{
    CProbeView v(m_pCore.get());
    QThread* pWorker = QThread::create([&v] {
        v.markAcquiring(true);
        v.markAcquiring(false);
        v.markAcquiring(false);
    });
    pWorker->start();
    // The wait blocks this thread without running its event loop, so the pause emitted by the
    // worker cannot be delivered yet and the zero below is no matter of timing. QTRY_COMPARE then
    // runs the loop and lets it through.
    QVERIFY(pWorker->wait(10000));
    delete pWorker;
    QCOMPARE(v.m_iPauses, 0); // queued, not yet delivered
    QTRY_COMPARE(v.m_iPauses, 1);
    QCOMPARE(v.m_pPauseThread, QThread::currentThread());
}

void TstAcqView::styleFile()
{
    CProbeView v(m_pCore.get());
    v.setStyleSheet(QStringLiteral("QWidget{color: red;}"));
    const QString strPath = m_pDir->filePath("view.qss");
    QFile f(strPath);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The length is given because the text has a NUL inside: 20 characters, the NUL, then 21 more
    // make 42. Only the part before the NUL may reach the style sheet, appended to what the view
    // already had.
    f.write(QByteArray("QLabel{color: blue;}\0QLabel{color: green;}", 42));
    f.close();
    v.applyStyleFile(strPath);
    QCOMPARE(v.styleSheet(), QStringLiteral("QWidget{color: red;}QLabel{color: blue;}"));
    // A file that cannot be found leaves the style sheet as it was.
    v.applyStyleFile(m_pDir->filePath("missing.qss"));
    QCOMPARE(v.styleSheet(), QStringLiteral("QWidget{color: red;}QLabel{color: blue;}"));
}

QTEST_MAIN(TstAcqView)
#include "tst_acq_view.moc"
