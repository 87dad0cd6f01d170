// Every window as the program lays it out, legible and whole: the outer frame
// at its minimum size (1680 x 960) against pmsim with each kind of pane, and
// every dialog and support window its commands open, in Chinese and in
// English. Run once as it is and once more with QT_SCALE_FACTOR=2 (a second
// CTest entry). A text that is cut, elided, drawn over another or hardly set
// off from its background fails (CWindowFitCheck); the pictures are kept in
// <build>/artifacts/window-fit/.
#include "CDriverFixture.h"
#include "CFakeSysServices.h"
#include "CMainWnd.h"
#include "CTvPmMdiArea.h"
#include "CWindowFitCheck.h"
#include "MainWndTestSupport.h"
#include "TvPmAppMain.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>

#include <memory>

namespace {
const QSize kMinSize(1680, 960);

QString scaleTag()
{
    const QByteArray scale = qgetenv("QT_SCALE_FACTOR");
    return scale.isEmpty() ? QStringLiteral("100") : QString::number(int(scale.toDouble() * 100));
}

QString langTag(int iLang)
{
    return iLang == 1 ? QStringLiteral("en") : QStringLiteral("cn");
}

QList<QWidget*> visibleWindows()
{
    QList<QWidget*> list;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            list << w;
    return list;
}
} // namespace

class TstMainwndWindowfit : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void mainWindowWithEveryPane_data();
    void mainWindowWithEveryPane();
    void commandWindows_data();
    void commandWindows();

private:
    void setLanguage(int iLang);
    void settle();
    // The pane of a slot made active and removed by the Delete command.
    void deletePane(int iSlot);
    QStringList checkWindow(QWidget* w, const QString& strName);
    // The problems of every window a command opens, modal or not.
    QStringList checkCommand(const QString& strAction, const QString& strName);

    QTemporaryDir m_oRuntime;
    CPmSimFixture m_oSim;
    std::unique_ptr<CFakePing> m_pPing;
    std::unique_ptr<CFakeDesktop> m_pDesktop;
    std::unique_ptr<CMainWnd> m_pFrame;
    CMainWndEx* m_pWnd = nullptr;
    std::unique_ptr<CWindowFitCheck> m_pCheck;
    int m_iLang = 0;
};

void TstMainwndWindowfit::initTestCase()
{
    m_pPing = std::make_unique<CFakePing>();
    m_pDesktop = std::make_unique<CFakeDesktop>();
    QVERIFY2(m_oSim.start(), qPrintable(m_oSim.errorString()));
    // A runtime folder of its own: the single-instance guard of the program
    // must not meet another test's (or this test's 200 % run's) lock.
    QVERIFY(m_oRuntime.isValid());
    QFile::setPermissions(m_oRuntime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_oRuntime.path()));
    QVERIFY(initApplication());
    m_pFrame = std::make_unique<CMainWnd>(nullptr);
    m_pFrame->showNormal();
    m_pFrame->resize(kMinSize);
    QVERIFY(QTest::qWaitForWindowExposed(m_pFrame.get()));
    QCOMPARE(m_pFrame->size(), kMinSize);
    m_pWnd = m_pFrame->mainWindow();
    m_iLang = m_pFrame->language();

    // Connected through the Connect command, every instrument ticked; the
    // readouts it opens are closed and measuring stopped, so that each case
    // opens its own panes.
    {
        CModalCloser closer(answerMeterLink({"*"}, true));
        m_pWnd->findChild<QAction*>("m_pQActConnect")->trigger();
    }
    QVERIFY(m_pWnd->core()->connectedInstrumentCount(1) == 3);
    m_pWnd->findChild<QAction*>("m_pQActStop")->trigger();
    m_pWnd->closeAllSubWnds();

    const QString strOut = QString::fromLocal8Bit(qgetenv("VT_BINARY_DIR")) + "/artifacts/window-fit";
    m_pCheck = std::make_unique<CWindowFitCheck>(strOut, scaleTag());
}

void TstMainwndWindowfit::cleanupTestCase()
{
    if (m_pFrame)
        m_pFrame->close();
    m_pFrame.reset();
}

void TstMainwndWindowfit::setLanguage(int iLang)
{
    if (m_iLang != iLang)
        m_pWnd->findChild<QAction*>("m_pQActLanguage")->trigger();
    m_iLang = iLang;
    settle();
}

void TstMainwndWindowfit::deletePane(int iSlot)
{
    QMdiSubWindow* pSub = m_pWnd->subWindowAt(iSlot);
    pSub->mdiArea()->setActiveSubWindow(pSub);
    {
        CModalCloser closer(QDialogButtonBox::Yes);
        m_pWnd->findChild<QAction*>("m_pQActDelete")->trigger();
    }
    QTest::qWait(400);
    settle();
}

void TstMainwndWindowfit::settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

QStringList TstMainwndWindowfit::checkWindow(QWidget* w, const QString& strName)
{
    return m_pCheck->check(w, strName + "_" + langTag(m_iLang));
}

QStringList TstMainwndWindowfit::checkCommand(const QString& strAction, const QString& strName)
{
    auto* pAct = m_pWnd->findChild<QAction*>(strAction);
    if (pAct == nullptr)
        return {"no action " + strAction};
    QStringList problems;
    int iModal = 0;
    const QList<QWidget*> listBefore = visibleWindows();
    {
        CModalCloser closer([&](QWidget* pModal) {
            // The file dialogs are Qt's own.
            if (qobject_cast<QFileDialog*>(pModal) == nullptr)
                problems << checkWindow(pModal, QString("%1_modal%2").arg(strName).arg(iModal++));
            return false;
        });
        pAct->trigger();
        settle();
    }
    int iWindow = 0;
    for (QWidget* w : visibleWindows()) {
        if (listBefore.contains(w))
            continue;
        problems << checkWindow(w, QString("%1_window%2").arg(strName).arg(iWindow++));
        w->close();
    }
    settle();
    return problems;
}

void TstMainwndWindowfit::mainWindowWithEveryPane_data()
{
    QTest::addColumn<int>("lang");
    QTest::newRow("cn") << 0;
    QTest::newRow("en") << 1;
}

void TstMainwndWindowfit::mainWindowWithEveryPane()
{
    QFETCH(int, lang);
    setLanguage(lang);
    CTvPmCore& core = *m_pWnd->core();
    const int iPeak = CDriverFixture::hostOf(&core, m_oSim.sim(), "peak1");
    const int iAvg = CDriverFixture::hostOf(&core, m_oSim.sim(), "avg1");
    const int iDir = CDriverFixture::hostOf(&core, m_oSim.sim(), "dir1");
    QStringList problems;

    // One readout alone fills the document area: the widest readout.
    m_pWnd->addDigitSubWnd(0, iDir, 0);
    m_pWnd->findChild<QAction*>("m_pQActStart")->trigger();
    QTest::qWait(600);
    problems << checkWindow(m_pFrame.get(), "main_readout");

    // Every kind of pane at once.
    m_pWnd->addLogSubWnd(1, iAvg, 0);
    m_pWnd->addTraceSubWnd(2, core.getChanInDriver(iPeak, 0));
    m_pWnd->addCCDFSubWnd(3, core.getChanInDriver(iPeak, 1));
    QTest::qWait(800);
    settle();
    problems << checkWindow(m_pFrame.get(), "main_panes");
    for (int i = 0; i < 4; ++i)
        if (QMdiSubWindow* pSub = m_pWnd->subWindowAt(i))
            problems << checkWindow(pSub, QString("main_pane%1").arg(i));

    // Every page of the settings and parameter panes.
    int iPage = 0;
    for (QAbstractButton* pTab : m_pWnd->findChildren<QAbstractButton*>()) {
        if (qstrcmp(pTab->metaObject()->className(), "CTvPmTabBtn") != 0 || !pTab->isVisible() || !pTab->isEnabled())
            continue;
        pTab->click();
        settle();
        problems << checkWindow(m_pFrame.get(), QString("main_page%1").arg(iPage++));
    }

    // A pane deleted with the Delete command: the one that widens keeps its header.
    deletePane(3);
    QVERIFY(m_pWnd->subWindowAt(3) == nullptr);
    problems << checkWindow(m_pFrame.get(), "main_pane_deleted");
    for (int i = 0; i < 4; ++i)
        if (QMdiSubWindow* pSub = m_pWnd->subWindowAt(i))
            problems << checkWindow(pSub, QString("main_widened%1").arg(i));
    // Down to the readout alone, which takes the whole area.
    for (int iSlot : {2, 1}) {
        deletePane(iSlot);
        problems << checkWindow(m_pWnd->subWindowAt(0), QString("main_widened_to%1").arg(iSlot));
    }

    m_pWnd->findChild<QAction*>("m_pQActStop")->trigger();
    m_pWnd->closeAllSubWnds();
    settle();
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
}

void TstMainwndWindowfit::commandWindows_data()
{
    QTest::addColumn<int>("lang");
    QTest::addColumn<QString>("action");
    const char* const actions[] = {"m_pQActConnect",    "m_pQActDisconnect", "m_pQActTrace",     "m_pQActCCDF",
                                   "m_pQActDigit",      "m_pQActLog",        "m_pQActErrorList", "m_pQActLan",
                                   "m_pQActSaveRecall", "m_pQActAbout",      "m_pQActInstrInfo", "m_pQActScpiRecord",
                                   "m_pQActFDO",        "m_pQActMultiPulse", "m_pQActMultiPms",  "m_pQActUpgrade",
                                   "m_pQActDeveloper"};
    for (int lang = 0; lang < 2; ++lang)
        for (const char* a : actions)
            QTest::newRow(qPrintable(langTag(lang) + "/" + a)) << lang << QString(a);
}

void TstMainwndWindowfit::commandWindows()
{
    QFETCH(int, lang);
    QFETCH(QString, action);
    setLanguage(lang);
    // The readout and delete commands ask about the panes there are.
    CTvPmCore& core = *m_pWnd->core();
    m_pWnd->addDigitSubWnd(0, CDriverFixture::hostOf(&core, m_oSim.sim(), "avg1"), 0);
    settle();
    const QStringList problems = checkCommand(action, action.mid(7));
    m_pWnd->closeAllSubWnds();
    settle();
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
}

QTEST_MAIN(TstMainwndWindowfit)
#include "tst_mainwnd_windowfit.moc"
