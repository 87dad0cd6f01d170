// Program-wide state: device table counts, the action gate with its unlock
// sequence as a hashed setting, the error store, the pointer registry, the
// sensor table, screens, files, the single-instance guard and ping.
#include "CFakeSysServices.h"
#include "CGlobal.h"
#include "CTvPmAccessCodes.h"
#include "CTvPmProgress.h"
#include "TempWorkDir.h"
#include "TvPmSensorSpec.h"
#include "TvPmStartup.h"
#include "TvPmStatus.h"
#include "TvSysServices.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QProgressBar>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QtTest>

namespace {
// Checks CGlobal and the free functions around it by their effects: return values, files in a
// temporary work dir, widget positions and locks. Small fakes take the place of platform services
// and record what they were asked, so a test can also show that a refused request was not passed
// on. State inside CGlobal is fresh for each test that makes one. The access-code tries and lock
// time, the installed services and the instance lock outlive such an object, so the tests reset or
// release them.
class CFakeAwake : public ITvSysDisplayAwake
{
public:
    // Returns true so that keepDisplayAwake() can report success. Each call leaves one entry, and
    // the test counts the entries.
    bool inhibit(const QString& strApp, const QString& strReason) override
    {
        calls << strApp + "|" + strReason;
        return true;
    }
    void release() override {}
    QStringList calls;
};

// Exactly one image name counts as running, which gives a yes and a no answer without starting a
// process.
class CFakeProcs : public ITvSysProcessList
{
public:
    bool isRunning(const QString& strImage) override { return strImage == "pmsim.exe"; }
};

// Feeds the gate one letter per call, the way it collects them, and drops the results. The keys
// must not contain A, because that action makes the gate judge the collected letters and clear
// them.
void typeKeys(CGlobal& g, const QString& keys)
{
    for (QChar c : keys)
        g.checkActionGate(QString(c));
}
} // namespace

class TstCoreGlobal : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void construction();
    void connectedInstrumentCount();
    void gateWithInstrumentConnected();
    void gateCollectsAndUnlocks_data();
    void gateCollectsAndUnlocks();
    void gateUnlockKeyIsAHashedSetting();
    void gateLocksAfterRepeatedFailures();
    void errorStore();
    void pointerRegistry();
    void sensorTable_data();
    void sensorTable();
    void moveWidgetOnScreen_data();
    void moveWidgetOnScreen();
    void screensWithOneScreen();
    void currentTimeText_data();
    void currentTimeText();
    void runTimedProgressStopsShortOf100();
    void filesAndTrace();
    void openLocalFileKeepsSpecialCharacters();
    void grabWidget();
    void singleInstanceGuard();
    void pingLoopbackAndRefusal();
    void pingHostNullSendsNothing();
    void applicationFontFallback();
    void startupServicesGoThroughTheInterfaces();
};

// Qt Test calls this before each test and each data row. Failed tries are counted outside CGlobal,
// so without the reset the refusals of one test could lock the gate in the next.
void TstCoreGlobal::init()
{
    CTvPmAccessCodes::resetTries();
}

void TstCoreGlobal::construction()
{
    CGlobal g;
    QCOMPARE(g.m_eLanguage, LANGUAGE_CN);
    QCOMPARE(g.m_eRunMode, ERM_DESKTOP);
    QVERIFY(g.m_listPtrs.isEmpty());
    QVERIFY(g.m_pAcqTimer == nullptr);
    // The constructor has already read the screens, and the rectangle compared below is that of
    // the first one.
    QCOMPARE(g.m_listScreens.size(), QGuiApplication::screens().size());
    QCOMPARE(g.m_oScreenRect, QGuiApplication::screens().first()->geometry());
    QVERIFY(g.m_iScale >= 1);
    QCOMPARE(g.m_sStateNow.subWnd[2].iMeasIndex, -1);
    g.m_oStateNow.subWnd[0].bUsed = true; // one record under two names
    QVERIFY(g.m_sStateNow.subWnd[0].bUsed);
    // A type name is unknown to QMetaType until it is registered. Queued signals look up their
    // argument types by name, so these names have to be known once a CGlobal exists.
    QVERIFY(QMetaType::type("M_S_STATE_NOW") != QMetaType::UnknownType);
    QVERIFY(QMetaType::type("M_S_SUB_WND_ATTR") != QMetaType::UnknownType);
    QVERIFY(QMetaType::type("M_S_SETT_CONFIG") != QMetaType::UnknownType);
}

void TstCoreGlobal::connectedInstrumentCount()
{
    CGlobal g;
    for (int k : {0, 1, 2})
        QCOMPARE(g.connectedInstrumentCount(k), 0);
    // Two entries, one with host 0 and one with host -1. Kind 0 counts both; kinds 1 and 2 count
    // one of them, and so does a kind outside the list such as -5.
    g.m_hashDevNumToHost.insert(0, 0);
    g.m_hashDevNumToHost.insert(1, -1);
    QCOMPARE(g.connectedInstrumentCount(0), 2);
    QCOMPARE(g.connectedInstrumentCount(1), 1);
    QCOMPARE(g.connectedInstrumentCount(2), 1);
    QCOMPARE(g.connectedInstrumentCount(-5), 1);
}

void TstCoreGlobal::gateWithInstrumentConnected()
{
    CGlobal g;
    g.checkActionGate("D"); // collected while nothing is connected
    g.m_hashDevNumToHost.insert(0, 3);
    // With an instrument in the table the gate lets actions through at once. It neither collects
    // the new letter nor clears the old ones, so the D from before is still there at the end.
    QCOMPARE(g.checkActionGate("D"), 0);
    QCOMPARE(g.checkActionGate("A"), 0);
    QCOMPARE(g.m_strActionKeys, QString("D"));
}

// No instrument is connected in these rows. The whole collected text must match, letter case
// included: one more letter in front is enough for a refusal.
void TstCoreGlobal::gateCollectsAndUnlocks_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("result");
    QTest::newRow("nothing collected") << "" << 1;
    QTest::newRow("unlock sequence") << "KORTH" << 0;
    QTest::newRow("lower case") << "korth" << 1;
    QTest::newRow("extra letter") << "DKORTH" << 1;
    QTest::newRow("codes of the actions") << "DISFME" << 1;
}

void TstCoreGlobal::gateCollectsAndUnlocks()
{
    QFETCH(QString, keys);
    QFETCH(int, result);
    // The settings file lies under this temporary directory, so the gate works with its built-in
    // sequence and no stored one can disturb the rows.
    TempWorkDir wd;
    CGlobal g;
    for (QChar c : keys)
        QCOMPARE(g.checkActionGate(QString(c)), 1);
    // Each letter was refused with 1 but still collected. A then judges the text as a whole, and
    // the collected keys are cleared whether it is accepted or not.
    QCOMPARE(g.m_strActionKeys, keys);
    QCOMPARE(g.checkActionGate("A"), result);
    QVERIFY(g.m_strActionKeys.isEmpty());
}

void TstCoreGlobal::gateUnlockKeyIsAHashedSetting()
{
    TempWorkDir wd;
    CGlobal g;
    // The new code replaces the built-in one: the old sequence is refused below, until resetCode()
    // brings it back.
    QVERIFY(CTvPmAccessCodes::setCode(EAC_GATE_UNLOCK, "ZQZQ"));
    QFile f(wd.filePath(CTvPmAccessCodes::settingsFile()));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray stored = f.readAll();
    // The file must hold the hash and must not hold the code in readable form.
    QVERIFY(stored.contains("sha256:"));
    QVERIFY(!stored.contains("ZQZQ"));
    typeKeys(g, "KORTH");
    QCOMPARE(g.checkActionGate("A"), 1);
    typeKeys(g, "ZQZQ");
    QCOMPARE(g.checkActionGate("A"), 0);
    QVERIFY(CTvPmAccessCodes::resetCode(EAC_GATE_UNLOCK));
    typeKeys(g, "KORTH");
    QCOMPARE(g.checkActionGate("A"), 0);
}

void TstCoreGlobal::gateLocksAfterRepeatedFailures()
{
    TempWorkDir wd;
    CGlobal g;
    for (int i = 0; i < CTvPmAccessCodes::MAX_FAILED_TRIES; ++i) {
        // A partial sequence counts as one failed try when A ends it. The loop makes exactly as
        // many as are allowed.
        typeKeys(g, "KOR");
        QCOMPARE(g.checkActionGate("A"), 1);
    }
    // Locked: even the right sequence is refused, in this or another object.
    typeKeys(g, "KORTH");
    QCOMPARE(g.checkActionGate("A"), 1);
    // A second object is refused as well, which shows that the lock does not belong to one
    // CGlobal.
    CGlobal g2;
    typeKeys(g2, "KORTH");
    QCOMPARE(g2.checkActionGate("A"), 1);
    // The lock ends after its time.
    CTvPmAccessCodes::setLockSeconds(0);
    CTvPmAccessCodes::resetTries();
    typeKeys(g, "KORTH");
    QCOMPARE(g.checkActionGate("A"), 0);
    // The lock time is a static setting and init() calls only resetTries(), so a non-zero time is
    // set again for the tests that follow.
    CTvPmAccessCodes::setLockSeconds(300);
}

void TstCoreGlobal::errorStore()
{
    CGlobal g;
    // An empty device name is dropped, both for a single text and for a list; no entry under an
    // empty key appears.
    g.appendErrorText("", "x");
    g.appendErrorList("", {"y"});
    QVERIFY(g.m_mapDevErrors.isEmpty());
    g.appendErrorText("R314Q-1", "first");
    g.appendErrorText("R314Q-1", "second");
    // This call adds to the stored errors and does not replace them, so all four texts remain in
    // the order they came.
    g.setDevErrorList("R314Q-1", {"third", "fourth"});
    QCOMPARE(g.m_mapDevErrors.value("R314Q-1"), QStringList({"first", "second", "third", "fourth"}));
}

void TstCoreGlobal::pointerRegistry()
{
    CGlobal g;
    // An index beyond the end of the list gives null, so asking before anything is registered is
    // allowed.
    QVERIFY(g.registeredPointer(EGPI_DEBUG_WND) == nullptr); // nothing registered
    void* views[4] = {};
    QObject* pDebug = nullptr;
    QObject* pPulse = nullptr;
    QObject* pMulti = nullptr;
    // The order must match the enumerators, as these are the positions in the list. Except for the
    // view table, the entries are addresses of pointer variables, not the window pointers
    // themselves.
    for (void* p : {static_cast<void*>(views), static_cast<void*>(&pDebug), static_cast<void*>(&pPulse),
                    static_cast<void*>(&pMulti)})
        g.m_listPtrs.append(QVariant::fromValue(p));
    QCOMPARE(g.m_listPtrs.at(1).userType(), int(QMetaType::VoidStar));
    QVERIFY(g.registeredPointer(EGPI_DEBUG_WND) == nullptr);
    QObject window;
    // Setting the variable after registration is enough, because the lookup reads through the
    // stored address. Until then it gives null, as it still does for the multi window.
    pDebug = &window;
    QCOMPARE(g.registeredPointer(EGPI_DEBUG_WND), static_cast<void*>(&window));
    QVERIFY(g.registeredPointer(EGPI_MULTI_PM_WND) == nullptr);
    QCOMPARE(g.registeredPointer(EGPI_VIEWS), static_cast<void*>(views)); // the table, not its first view
}

// The values stand in the order frequency, peak, average and CW, each as minimum then maximum;
// 9.91e37 fills a range the sensor does not have. Model names must match exactly, with no trimming
// and no change of case.
void TstCoreGlobal::sensorTable_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QList<double>>("values");
    const double n = 9.91e37;
    QTest::newRow("CW only") << "R312" << true << QList<double>{5e7, 2.65e10, n, n, n, n, -60, 20};
    QTest::newRow("peak and average")
        << "R312QN" << true << QList<double>{5e7, 1.8e10, -35, 20, -45, 20, n, n};
    QTest::newRow("all three") << "N140Q" << true << QList<double>{8e3, 1.1e11, -35, 20, -70, 26, -70, 26};
    QTest::newRow("zero Hz R317Q") << "R317Q" << true << QList<double>{0, 1.8e10, n, n, -35, 20, -35, 20};
    QTest::newRow("zero Hz R317W") << "R317W" << true << QList<double>{0, 6.7e10, n, n, -35, 20, -35, 20};
    QTest::newRow("first row") << "R310" << true << QList<double>{9e3, 6e9, n, n, n, n, -50, 20};
    QTest::newRow("trailing blank") << "R312 " << false << QList<double>{};
    QTest::newRow("lower case") << "r312" << false << QList<double>{};
    QTest::newRow("unknown") << "R399" << false << QList<double>{};
}

void TstCoreGlobal::sensorTable()
{
    QFETCH(QString, model);
    QFETCH(bool, found);
    QFETCH(QList<double>, values);
    // The number of rows is fixed here, so adding or removing a model means changing this figure
    // too.
    QCOMPARE(g_hashSensorSpec.size(), 42);
    // The start values differ from the table's, so a write on a failed lookup would show in the
    // first field.
    SSensorSpec spec{1, 2, 3, 4, 5, 6, 7, 8};
    QCOMPARE(findSensorSpec(model, spec), found);
    QCOMPARE(g_hashSensorSpec.contains(model), found);
    if (!found) {
        QCOMPARE(spec.dFreqMin, 1.0); // untouched
        return;
    }
    // Must follow the order of the values column, or correct table rows would fail.
    const QList<double> got{spec.dFreqMin, spec.dFreqMax, spec.dPeakMin, spec.dPeakMax,
                            spec.dAvgMin,  spec.dAvgMax,  spec.dCwMin,   spec.dCwMax};
    QCOMPARE(got, values);
}

void TstCoreGlobal::moveWidgetOnScreen_data()
{
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<int>("align");
    QTest::addColumn<QPoint>("pos");
    // The widget is 401 by 301, so the centre on this screen is x = 1920 + 1519 / 2 = 2679 and y =
    // 779 / 2 = 389, with the halves dropped.
    const QRect second(1920, 0, 1920, 1080);
    QTest::newRow("centre on second screen")
        << second << 132 << QPoint(1920 + (1920 - 401) / 2, (1080 - 301) / 2);
    QTest::newRow("left") << second << 1 << QPoint(1920, (1080 - 301) / 2);
    QTest::newRow("right") << second << 2 << QPoint(1920 + 1920 - 401, (1080 - 301) / 2);
    // An alignment that is not handled leaves the widget where it was, at 7, 9.
    QTest::newRow("other alignment") << second << 4 << QPoint(7, 9);
    // The widget is one pixel larger than the area: (400 - 401) / 2 is 0 in integer division, so
    // it does not move to -1.
    QTest::newRow("odd sizes round to zero") << QRect(0, 0, 400, 300) << 132 << QPoint(0, 0);
}

void TstCoreGlobal::moveWidgetOnScreen()
{
    QFETCH(QRect, rect);
    QFETCH(int, align);
    QFETCH(QPoint, pos);
    QWidget w;
    w.setAttribute(Qt::WA_DontShowOnScreen);
    w.resize(401, 301);
    w.move(7, 9);
    CGlobal::moveWidgetOnScreen(&w, rect, align);
    QCOMPARE(w.pos(), pos);
    // The corner form gives the same place.
    QWidget w2;
    w2.resize(401, 301);
    w2.move(7, 9);
    // QRect::right() is left + width - 1, here 3839, so the corner form has to count the last
    // pixel in. Taken as an outer edge, the right-aligned x would be 3438 and not 3439.
    CGlobal::moveWidgetOnScreen(&w2, rect.left(), rect.top(), rect.right(), rect.bottom(), align);
    QCOMPARE(w2.pos(), pos);
    CGlobal::moveWidgetOnScreen(nullptr, rect, align); // no effect, no crash
}

void TstCoreGlobal::screensWithOneScreen()
{
    // The checks below rest on a single screen; on a desktop with more of them this one fails
    // first.
    QCOMPARE(QGuiApplication::screens().size(), 1);
    QCOMPARE(CGlobal::screenIndexAtCursor(), 0);
    QCOMPARE(CGlobal::screenRect(0, false), QGuiApplication::primaryScreen()->geometry());
    QCOMPARE(CGlobal::screenRect(0, true), QGuiApplication::primaryScreen()->availableGeometry());
    // An index without a screen gives a null rectangle.
    QCOMPARE(CGlobal::screenRect(3, true), QRect());
    QVERIFY(CGlobal::screenScale() > 0.0);
    QCOMPARE(CGlobal::getWinVersionKind(), 1);
}

// Kind 1 is a time with milliseconds, and kind 3 a text without any digit. The last two rows show
// that kinds outside the list fall back to date and time with milliseconds, written without
// colons.
void TstCoreGlobal::currentTimeText_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("pattern");
    QTest::newRow("0") << 0 << R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d$)";
    QTest::newRow("1") << 1 << R"(^\d\d-\d\d-\d\d-\d{3}$)";
    QTest::newRow("2") << 2 << R"(^\d{4}-\d\d-\d\d$)";
    QTest::newRow("3") << 3 << R"(^\D+$)";
    QTest::newRow("7") << 7 << R"(^\d{4}-\d\d-\d\d \d\d-\d\d-\d\d-\d{3}$)";
    QTest::newRow("-1") << -1 << R"(^\d{4}-\d\d-\d\d \d\d-\d\d-\d\d-\d{3}$)";
}

void TstCoreGlobal::currentTimeText()
{
    QFETCH(int, kind);
    QFETCH(QString, pattern);
    const QString text = CGlobal::currentTimeText(kind);
    QVERIFY2(QRegularExpression(pattern).match(text).hasMatch(), qPrintable(text));
}

void TstCoreGlobal::runTimedProgressStopsShortOf100()
{
    int iMax = -1;
    bool bSeen = false;
    // Declared after the locals its lambda captures by reference, so it is destroyed before them.
    QTimer probe;
    probe.setInterval(1);
    connect(&probe, &QTimer::timeout, [&] {
        // The progress window is made inside the call under test, so it has to be looked for among
        // the top-level widgets.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<CTvPmProgress*>(w)) {
                bSeen = true;
                iMax = qMax(iMax, p->progressBar()->value());
            }
    });
    probe.start();
    QElapsedTimer t;
    t.start();
    // Blocks until the progress is done. The probe can fire only if events are processed
    // meanwhile, so bSeen also shows that the user interface stays alive.
    CGlobal::runTimedProgress("Reset", "Please wait", ":/image/images/icon/warn.png", nullptr, 3);
    probe.stop();
    // The lower bound is 100 times the 3 passed in.
    QVERIFY(t.elapsed() >= 300);
    QVERIFY(bSeen);
    QVERIFY(iMax >= 90);
    QVERIFY(iMax < 100);
    // deleteLater() only posts an event. Sending it here makes the deletion happen before the
    // search for a leftover window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QWidget* w : QApplication::topLevelWidgets())
        QVERIFY(qobject_cast<CTvPmProgress*>(w) == nullptr);
}

void TstCoreGlobal::filesAndTrace()
{
    TempWorkDir wd;
    // Makes the directories above the file name. A name without a directory part has nothing to
    // make and still counts as success.
    QVERIFY(CGlobal::makeFileDir("a/b/c/file.csv"));
    QVERIFY(QDir(wd.filePath("a/b/c")).exists());
    QVERIFY(CGlobal::makeFileDir("plain.csv"));
    QCOMPARE(writeDebugTrace("slot_x", "trace.txt"), 0);
    // The second call appends, so both entries are counted below.
    QCOMPARE(writeDebugTrace("slot_y", "trace.txt"), 0);
    QFile f(wd.filePath("trace.txt"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    QCOMPARE(text.count("The function name is :"), 2);
    QVERIFY(text.contains("The function name is :slot_y\n"));
    // The trace writer does not make missing directories; it returns the open error.
    QCOMPARE(writeDebugTrace("f", wd.filePath("missing/dir/trace.txt")), M_ERROR_FILE_OPEN);
}

void TstCoreGlobal::openLocalFileKeepsSpecialCharacters()
{
    TempWorkDir wd;
    // Takes the open requests in place of the real desktop and keeps the file names.
    CFakeDesktop desk;
    QVERIFY(CGlobal::openLocalFile("PowerHistory/run #1?.csv"));
    // An empty name is refused before it reaches the desktop, as the list holds just the one path.
    // That path was passed on although no such file was made.
    QVERIFY(!CGlobal::openLocalFile(QString()));
    // A local-file address that gives the name back whole ("#" and "?" are no
    // fragment or query).
    QCOMPARE(desk.listOpened, QStringList{wd.filePath("PowerHistory/run #1?.csv")});
}

void TstCoreGlobal::grabWidget()
{
    TempWorkDir wd;
    CGlobal::grabWidgetScreen(nullptr, "x.jpg"); // only a debug line
    QWidget w;
    w.resize(40, 30);
    w.setWindowTitle("Trace");
    // The missing directories are made on the way.
    CGlobal::grabWidgetScreen(&w, "shots/sub/w.jpg");
    QVERIFY(QFile::exists(wd.filePath("shots/sub/w.jpg")));
    // Without a name the file goes into the work dir, named after the window title and a dash.
    CGlobal::grabWidgetScreen(&w, QString());
    QVERIFY(!QDir(wd.path()).entryList({"Trace-*.jpg"}).isEmpty());
}

void TstCoreGlobal::singleInstanceGuard()
{
    // A directory of its own keeps a running program or another test from holding the same lock.
    QTemporaryDir dir;
    bool bUnique = false;
    QVERIFY(checkSingleInstanceIn(&bUnique, dir.path(), false));
    QVERIFY(bUnique);
    QString boxText;
    // Armed before the call that shows the message box. That box is modal and blocks, so this
    // timer, firing in its event loop, is what reads the text and closes it.
    QTimer::singleShot(100, [&boxText] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            boxText = box->windowTitle() + "|" + box->text();
            box->accept();
        }
    });
    // The lock is still held by the first call, so a second one is refused even within the same
    // process.
    QVERIFY(!checkSingleInstanceIn(&bUnique, dir.path(), true));
    QVERIFY(!bUnique);
    QCOMPARE(boxText, QString("错误|软件正在运行中！"));
    releaseSingleInstance();
    // Succeeds because the lock was released just before; the result pointer may be null.
    QVERIFY(checkSingleInstanceIn(nullptr, dir.path(), false));
    // Gives the lock up before the temporary directory is removed at the end of the test.
    releaseSingleInstance();
}

void TstCoreGlobal::pingLoopbackAndRefusal()
{
    // Sends a real ping. A host name is refused, and so is an address with more text behind it.
    QVERIFY(ping("127.0.0.1"));
    QVERIFY(!ping("localhost"));
    QVERIFY(!ping("127.0.0.1 -c 9"));
    QVERIFY(pingHost("127.0.0.1"));
}

void TstCoreGlobal::pingHostNullSendsNothing()
{
    CFakePing fake({"127.0.0.1", "127.0.0.2"});
    // Null and a text that is no address fail without a ping being sent; the list of asked
    // addresses below shows only the other two.
    QVERIFY(!pingHost(nullptr));
    QVERIFY(!pingHost("no-address"));
    QVERIFY(pingHost("127.0.0.1"));
    // Blanks around the address are trimmed before it is passed on.
    QVERIFY(ping(" 127.0.0.2 "));
    QCOMPARE(fake.listAsked, QStringList({"127.0.0.1", "127.0.0.2"}));
    // pingHost() asks for three echoes and ping() for one, in the order of the calls.
    QCOMPARE(fake.listCounts, QList<int>({3, 1}));
}

void TstCoreGlobal::applicationFontFallback()
{
    // A font file that cannot be loaded leads to the fallback family. family() gives the requested
    // name, so the font need not be installed here.
    setApplicationFontFrom("/nonexistent/font.ttf");
    QCOMPARE(QApplication::font().family(), QString("SimHei"));
    QCOMPARE(QApplication::font().pointSize(), 12);
}

void TstCoreGlobal::startupServicesGoThroughTheInterfaces()
{
    CFakeAwake awake;
    CFakeProcs procs;
    // The services are kept as plain pointers to objects of this test, so they are set back to
    // null before those go out of scope.
    TvSys::setDisplayAwake(&awake);
    TvSys::setProcessList(&procs);
    QVERIFY(keepDisplayAwake());
    QVERIFY(isProcessRunning("pmsim.exe"));
    QVERIFY(!isProcessRunning("other.exe"));
    TvSys::setDisplayAwake(nullptr);
    TvSys::setProcessList(nullptr);
    // Asking for processes must not touch the display service, so one entry is expected.
    QCOMPARE(awake.calls.size(), 1);
    // The worker's multi-instrument signal can be queued.
    CGlobal g;
    // The name is written without a blank after the comma, the normalized form in which Qt looks
    // up signal arguments.
    QVERIFY(QMetaType::type("QMap<M_INT32,M_REAL64>") != QMetaType::UnknownType);
}

// The tests create widgets, so main() must set up a QApplication; the macro does this when the
// build uses Qt Widgets.
QTEST_MAIN(TstCoreGlobal)
#include "tst_core_global.moc"
