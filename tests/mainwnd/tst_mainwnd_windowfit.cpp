// Every window as the program lays it out, legible and whole: the outer frame
// at its minimum size (1680 x 960) against pmsim with each kind of pane, and
// every dialog and support window its commands open, in Chinese and in
// English. Run once as it is and once more with QT_SCALE_FACTOR=2 (a second
// CTest entry). A text that is cut, elided, drawn over another or hardly set
// off from its background fails (CWindowFitCheck); the pictures are kept in
// <build>/artifacts/window-fit/. With VT_WINDOWFIT_DESKTOP set, the test runs
// on its own Xvfb with openbox managing the windows, and every window a
// command opens must also open over the main window, name it in its
// WM_TRANSIENT_FOR and stay above it after a click on it
// (CWindowStackCheck).
#include "CDriverFixture.h"
#include "CFakeSysServices.h"
#include "CMainWnd.h"
#include "CTvPmMdiArea.h"
#include "CTvPmView.h"
#include "CWindowFitCheck.h"
#include "CTvPmHistoryFile.h"
#include "CTvPmMsgBox.h"
#include "CWindowStackCheck.h"
#include "CoreDataLock.h"
#include "MainWndTestSupport.h"
#include "TvPmAppMain.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QMdiSubWindow>
#include <QTextEdit>
#include <QPointer>
#include <QScreen>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>

#include <qcustomplot.h>

#include <cmath>
#include <memory>

namespace {
const QSize kMinSize(1680, 960);
const char* const kChildFlag = "VT_WINDOWFIT_ON_XVFB";

QString scaleTag()
{
    const QByteArray scale = qgetenv("QT_SCALE_FACTOR");
    return scale.isEmpty() ? QStringLiteral("100") : QString::number(int(scale.toDouble() * 100));
}

QString langTag(int iLang)
{
    return iLang == 1 ? QStringLiteral("en") : QStringLiteral("cn");
}

// True when the screen (the X server's pixels) shows the widget as it draws
// itself, but for a few pixels (a blinking caret, anti-aliasing at the edges).
bool shownAsDrawn(QWidget* w)
{
    const QPoint at = w->mapToGlobal(QPoint(0, 0));
    const QImage drawn = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage shown = QGuiApplication::primaryScreen()
                             ->grabWindow(0, at.x(), at.y(), w->width(), w->height())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    if (shown.size() != drawn.size())
        return false;
    qint64 iDiffer = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            if (drawn.pixel(x, y) != shown.pixel(x, y))
                ++iDiffer;
    return iDiffer * 100 < qint64(drawn.width()) * drawn.height();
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
    void relativeReadout_data();
    void relativeReadout();
    void narrowHistory_data();
    void narrowHistory();
    void paneDeleted_data();
    void paneDeleted();
    void commandWindows_data();
    void commandWindows();
    void messageBoxes_data();
    void messageBoxes();
    void historyFromFileMaximised_data();
    void historyFromFileMaximised();
    void lostInstrumentBox_data();
    void lostInstrumentBox();

private:
    void setLanguage(int iLang);
    void settle();
    // The pane of a slot made active and removed by the Delete command.
    void deletePane(int iSlot);
    // Readout, history, pulse trace and CCDF in slots 0-3, measuring.
    void openEveryPane();
    void stopAndClosePanes();
    // The side tabs of the settings and parameter panes a user can choose now.
    QList<QAbstractButton*> pageTabs() const;
    // Relative measurement of the active pane switched as a user does it: the
    // check box on a page of the settings pane.
    bool setRelative(bool bOn);
    // A pane's header (the readout's title, a plot's title) shown, whole and
    // saying which instrument it is.
    QStringList headerProblems(QMdiSubWindow* pSub, const QString& strName);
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
    std::unique_ptr<CWindowStackCheck> m_pStack;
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
    QFile::setPermissions(m_oRuntime.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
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
    m_pStack = std::make_unique<CWindowStackCheck>(m_pFrame.get(), strOut);
    if (qEnvironmentVariableIsSet(kChildFlag))
        QVERIFY2(CWindowStackCheck::onDesktop(), "no window manager on the display");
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

void TstMainwndWindowfit::openEveryPane()
{
    CTvPmCore& core = *m_pWnd->core();
    const int iPeak = CDriverFixture::hostOf(&core, m_oSim.sim(), "peak1");
    if (m_pWnd->subWindowAt(0) == nullptr)
        m_pWnd->addDigitSubWnd(0, CDriverFixture::hostOf(&core, m_oSim.sim(), "dir1"), 0);
    m_pWnd->addLogSubWnd(1, CDriverFixture::hostOf(&core, m_oSim.sim(), "avg1"), 0);
    m_pWnd->addTraceSubWnd(2, core.getChanInDriver(iPeak, 0));
    m_pWnd->addCCDFSubWnd(3, core.getChanInDriver(iPeak, 1));
    m_pWnd->findChild<QAction*>("m_pQActStart")->trigger();
    QTest::qWait(800);
    settle();
}

void TstMainwndWindowfit::stopAndClosePanes()
{
    m_pWnd->findChild<QAction*>("m_pQActStop")->trigger();
    m_pWnd->closeAllSubWnds();
    settle();
}

QList<QAbstractButton*> TstMainwndWindowfit::pageTabs() const
{
    QList<QAbstractButton*> list;
    for (QAbstractButton* pTab : m_pWnd->findChildren<QAbstractButton*>())
        if (qstrcmp(pTab->metaObject()->className(), "CTvPmTabBtn") == 0 && pTab->isVisible() &&
            pTab->isEnabled())
            list << pTab;
    return list;
}

bool TstMainwndWindowfit::setRelative(bool bOn)
{
    for (QAbstractButton* pTab : pageTabs()) {
        pTab->click();
        settle();
        for (auto* pCheck : m_pWnd->findChildren<QCheckBox*>(QStringLiteral("m_pQChkRelative"))) {
            if (!pCheck->isVisible() || !pCheck->isEnabled())
                continue;
            QStyleOptionButton opt;
            opt.initFrom(pCheck);
            const QRect box = pCheck->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &opt, pCheck);
            if (pCheck->isChecked() != bOn)
                QTest::mouseClick(pCheck, Qt::LeftButton, Qt::NoModifier, box.center());
            settle();
            return pCheck->isChecked() == bOn;
        }
    }
    return false;
}

QStringList TstMainwndWindowfit::headerProblems(QMdiSubWindow* pSub, const QString& strName)
{
    auto* pView = qobject_cast<CTvPmView*>(pSub->widget());
    if (pView == nullptr)
        return {strName + ": no view in the pane"};
    const QString strTitle = pView->m_strTitle;
    QString strShown;
    QRect oRoom, oNeed;
    if (auto* pPlot = pView->findChild<QCustomPlot*>()) {
        for (int i = 0; i < pPlot->plotLayout()->elementCount(); ++i) {
            auto* pText = qobject_cast<QCPTextElement*>(pPlot->plotLayout()->elementAt(i));
            if (pText == nullptr || !pText->visible() || !pPlot->isVisible())
                continue;
            strShown = pText->text();
            oRoom = pText->rect() & pPlot->rect();
            oNeed = QFontMetrics(pText->font()).boundingRect(pText->text());
        }
    } else if (auto* pLabel = pView->findChild<QLabel*>(QStringLiteral("m_pQLblTitle"));
               pLabel && pLabel->isVisible()) {
        // What of the label lies inside the view.
        const QPoint at = pLabel->mapTo(pView, QPoint(0, 0));
        strShown = pLabel->text();
        oRoom = pLabel->contentsRect() & pView->rect().translated(-at);
        oNeed = QFontMetrics(pLabel->font()).boundingRect(pLabel->text());
    }
    if (strTitle.isEmpty() || strShown != strTitle)
        return {QString("%1: the pane shows the header \"%2\" instead of \"%3\"")
                    .arg(strName, strShown, strTitle)};
    if (oRoom.width() + 1 < oNeed.width() || oRoom.height() + 3 < oNeed.height())
        return {QString("%1: the header \"%2\" needs %3x%4, has %5x%6")
                    .arg(strName, strShown)
                    .arg(oNeed.width())
                    .arg(oNeed.height())
                    .arg(oRoom.width())
                    .arg(oRoom.height())};
    return {};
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
    // Each window once, however long it stays modal.
    QList<QWidget*> listChecked;
    bool bTableOpened = false;
    const QList<QWidget*> listBefore = visibleWindows();
    {
        CModalCloser closer([&](QWidget* pModal) {
            // The file dialogs are Qt's own.
            if (qobject_cast<QFileDialog*>(pModal) != nullptr || listChecked.contains(pModal))
                return false;
            const QString strWho = QString("%1_modal%2").arg(strName).arg(listChecked.size());
            listChecked << pModal;
            problems << checkWindow(pModal, strWho) << m_pStack->check(pModal, strWho + "_" + langTag(m_iLang));
            // The list of correction tables opens the chosen table's window.
            if (qstrcmp(pModal->metaObject()->className(), "CTvPmFDOs") == 0 && !bTableOpened) {
                bTableOpened = true;
                auto* pTable = pModal->findChild<QTableWidget*>();
                if (pTable == nullptr || pTable->rowCount() == 0)
                    problems << strName + ": the list of correction tables lists none";
                else
                    pTable->setCurrentCell(0, 0);
                QMetaObject::invokeMethod(pModal, "slot_okeyClicked");
                return true;
            }
            // A modal window that is no dialog is closed as its user closes it.
            if (qobject_cast<QDialog*>(pModal) == nullptr)
                pModal->close();
            return false;
        });
        pAct->trigger();
        settle();
    }
    for (QWidget* w : visibleWindows()) {
        if (listBefore.contains(w))
            continue;
        if (!listChecked.contains(w)) {
            const QString strWho = QString("%1_window%2").arg(strName).arg(listChecked.size());
            listChecked << w;
            problems << checkWindow(w, strWho) << m_pStack->check(w, strWho + "_" + langTag(m_iLang));
        }
        w->close();
    }
    if (listChecked.isEmpty())
        problems << strName + ": the command opened no window";
    else if (bTableOpened && listChecked.size() < 2)
        problems << strName + ": the chosen correction table opened no window";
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
    const int iDir = CDriverFixture::hostOf(&core, m_oSim.sim(), "dir1");
    QStringList problems;

    // One readout alone fills the document area: the widest readout.
    m_pWnd->addDigitSubWnd(0, iDir, 0);
    m_pWnd->findChild<QAction*>("m_pQActStart")->trigger();
    QTest::qWait(600);
    problems << checkWindow(m_pFrame.get(), "main_readout");

    // Every kind of pane at once.
    openEveryPane();
    problems << checkWindow(m_pFrame.get(), "main_panes");
    for (int i = 0; i < 4; ++i)
        if (QMdiSubWindow* pSub = m_pWnd->subWindowAt(i))
            problems << checkWindow(pSub, QString("main_pane%1").arg(i));

    // Every page of the settings and parameter panes.
    int iPage = 0;
    for (QAbstractButton* pTab : pageTabs()) {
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

    stopAndClosePanes();
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
}

void TstMainwndWindowfit::relativeReadout_data()
{
    mainWindowWithEveryPane_data();
}

void TstMainwndWindowfit::relativeReadout()
{
    QFETCH(int, lang);
    setLanguage(lang);
    CTvPmCore& core = *m_pWnd->core();
    QStringList problems;

    // The directional readout (the widest) alone, measuring relative to the
    // power it had when relative measurement was switched on; then the input
    // drops, so that value and extremes are negative and relative.
    m_pWnd->addDigitSubWnd(0, CDriverFixture::hostOf(&core, m_oSim.sim(), "dir1"), 0);
    QMdiSubWindow* pSub = m_pWnd->subWindowAt(0);
    pSub->mdiArea()->setActiveSubWindow(pSub);
    m_pWnd->findChild<QAction*>("m_pQActStart")->trigger();
    QTest::qWait(600);
    settle();
    QVERIFY(setRelative(true));
    auto* pMin = pSub->findChild<QLabel*>(QStringLiteral("m_pQLblMin"));
    auto* pValue = pSub->findChild<QLabel*>(QStringLiteral("m_pQLblValue"));
    // A drop of a thousandth of a decibel: a relative value that rounds to zero.
    m_oSim.sim().execute("dir1", "SENS1:CORR:GAIN2 -0.001;:SENS1:CORR:GAIN2:STAT 1");
    auto* pMax = pSub->findChild<QLabel*>(QStringLiteral("m_pQLblMax"));
    QTRY_VERIFY_WITH_TIMEOUT(pValue->text().contains("0.00") && pMin->text().contains("0.00") &&
                                 pMax->text().contains("0.00"),
                             15000);
    settle();
    problems << checkWindow(pSub, "main_relative_zero");
    m_oSim.sim().execute("dir1", "SENS1:CORR:GAIN2 -12.13;:SENS1:CORR:GAIN2:STAT 1");
    QTRY_VERIFY_WITH_TIMEOUT(pMin->text().contains("-12.13") && pValue->text().contains("-12.13"), 15000);
    settle();
    problems << checkWindow(m_pFrame.get(), "main_relative_alone");

    // The same readout as a quarter of the area.
    openEveryPane();
    problems << checkWindow(pSub, "main_relative_quarter");

    pSub->mdiArea()->setActiveSubWindow(pSub);
    settle();
    QVERIFY(setRelative(false));
    m_oSim.sim().execute("dir1", "SENS1:CORR:GAIN2:STAT 0;:SENS1:CORR:GAIN2 0");
    stopAndClosePanes();
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
}

void TstMainwndWindowfit::narrowHistory_data()
{
    mainWindowWithEveryPane_data();
}

void TstMainwndWindowfit::narrowHistory()
{
    QFETCH(int, lang);
    setLanguage(lang);
    CTvPmCore& core = *m_pWnd->core();
    // A history that steps by 0.03 dB: its value axis spans a few hundredths
    // of a decibel, and its tick labels need the decimals to tell them apart.
    m_pWnd->addLogSubWnd(0, CDriverFixture::hostOf(&core, m_oSim.sim(), "avg1"), 0);
    QMdiSubWindow* pSub = m_pWnd->subWindowAt(0);
    auto* pPlot = pSub->findChild<QCustomPlot*>();
    QVERIFY(pPlot != nullptr);
    m_pWnd->findChild<QAction*>("m_pQActStart")->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(pPlot->graph(0)->dataCount() >= 3, 15000);
    m_oSim.sim().execute("avg1", "SENS1:CORR:GAIN2 0.03;:SENS1:CORR:GAIN2:STAT 1");
    QTRY_VERIFY_WITH_TIMEOUT(pPlot->yAxis->range().size() > 0.02 && pPlot->yAxis->range().size() < 0.1, 15000);
    settle();
    const QStringList problems = checkWindow(pSub, "main_history_narrow");
    m_oSim.sim().execute("avg1", "SENS1:CORR:GAIN2:STAT 0;:SENS1:CORR:GAIN2 0");
    stopAndClosePanes();
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
}

void TstMainwndWindowfit::paneDeleted_data()
{
    QTest::addColumn<int>("lang");
    QTest::addColumn<QList<int>>("order");
    QTest::addColumn<bool>("ownClose");
    // Slots of the panes in the order they go: 0 readout, 1 history, 2 pulse
    // trace, 3 CCDF. Each deletion rearranges the rest, widening some.
    const QList<QList<int>> orders = {{0, 1, 2}, {0, 2, 3}, {1, 0, 3}, {1, 3, 2}, {2, 3, 0}, {3, 2, 1}};
    for (int lang = 0; lang < 2; ++lang)
        for (const QList<int>& order : orders)
            for (bool ownClose : {false, true}) {
                QStringList tags;
                for (int i : order)
                    tags << QString::number(i);
                QTest::newRow(qPrintable(
                    QString("%1/%2/%3").arg(langTag(lang), tags.join('-'), ownClose ? "closed" : "deleted")))
                    << lang << order << ownClose;
            }
}

void TstMainwndWindowfit::paneDeleted()
{
    QFETCH(int, lang);
    QFETCH(QList<int>, order);
    QFETCH(bool, ownClose);
    setLanguage(lang);
    openEveryPane();
    QStringList problems;
    QString strGone;
    for (int iSlot : order) {
        strGone += QString::number(iSlot);
        if (ownClose) {
            // The sub-window closed on its own (a window manager's or the
            // sub-window's own close), not through the Delete command.
            m_pWnd->subWindowAt(iSlot)->close();
            QTest::qWait(400);
            settle();
        } else {
            deletePane(iSlot);
        }
        QVERIFY(m_pWnd->subWindowAt(iSlot) == nullptr);
        const QString strName = QString("main_without%1%2").arg(strGone, ownClose ? "c" : "");
        problems << checkWindow(m_pFrame.get(), strName);
        // The panes left share the whole area between them.
        QRect oArea;
        qint64 iCovered = 0;
        for (int i = 0; i < 4; ++i)
            if (QMdiSubWindow* pSub = m_pWnd->subWindowAt(i)) {
                oArea = pSub->mdiArea()->viewport()->rect();
                iCovered += qint64(pSub->width()) * pSub->height();
            }
        if (iCovered < qint64(oArea.width()) * oArea.height() * 85 / 100)
            problems << QString("%1: the panes left cover only %2 % of the area")
                            .arg(strName)
                            .arg(iCovered * 100 / (qint64(oArea.width()) * oArea.height()));
        for (int i = 0; i < 4; ++i)
            if (QMdiSubWindow* pSub = m_pWnd->subWindowAt(i)) {
                // Every pane left lies whole in the area, apart from the others.
                if (!oArea.contains(pSub->geometry()))
                    problems << QString("%1: pane %2 at %3,%4 %5x%6 runs out of the area")
                                    .arg(strName)
                                    .arg(i)
                                    .arg(pSub->x())
                                    .arg(pSub->y())
                                    .arg(pSub->width())
                                    .arg(pSub->height());
                for (int j = i + 1; j < 4; ++j)
                    if (QMdiSubWindow* pOther = m_pWnd->subWindowAt(j);
                        pOther && pOther->geometry().intersects(pSub->geometry()))
                        problems << QString("%1: panes %2 and %3 overlap").arg(strName).arg(i).arg(j);
                problems << headerProblems(pSub, QString("%1 pane %2").arg(strName).arg(i));
            }
    }
    stopAndClosePanes();
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
}

void TstMainwndWindowfit::commandWindows_data()
{
    QTest::addColumn<int>("lang");
    QTest::addColumn<QString>("action");
    const char* const actions[] = {
        "m_pQActConnect",   "m_pQActDisconnect", "m_pQActTrace", "m_pQActCCDF",       "m_pQActDigit",
        "m_pQActLog",       "m_pQActErrorList",  "m_pQActLan",   "m_pQActSaveRecall", "m_pQActAbout",
        "m_pQActInstrInfo", "m_pQActScpiRecord", "m_pQActFDO",   "m_pQActMultiPulse", "m_pQActMultiPms",
        "m_pQActUpgrade",   "m_pQActDeveloper",  "m_pQActAutoSet", "m_pQActReset"};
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
    const int iAvg = CDriverFixture::hostOf(&core, m_oSim.sim(), "avg1");
    m_pWnd->addDigitSubWnd(0, iAvg, 0);
    settle();
    // The multi-pulse table opens for a pulse channel in normal mode with a
    // trigger: the peak power meter's first channel, made the current one.
    const bool bPulses = action == QLatin1String("m_pQActMultiPulse");
    const int iPeak = CDriverFixture::hostOf(&core, m_oSim.sim(), "peak1");
    const int iPeakChan = core.getChanInDriver(iPeak, 0);
    const int iWasMode = core.getSettsValue_INT(ESI_CHAN_DET_MODE, iPeak, iPeakChan, 0);
    const int iWasMethod = core.getSettsValue_INT(ESI_TRIG_METHOD, iPeak, iPeakChan, 0);
    if (bPulses) {
        // As the settings pane sets them: the instrument and the settings kept of it.
        for (const char* pszCmd : {"SENS1:DET:FUNC NORM", "TRIG:SEQ1:SOUR INT", "INIT1:CONT ON"})
            m_oSim.sim().execute("peak1", pszCmd);
        underDataMutex(core, [&] {
            core.setSettsValue(ESI_CHAN_DET_MODE, 1, iPeak, iPeakChan, 0);
            core.setSettsValue(ESI_TRIG_METHOD, 1, iPeak, iPeakChan, 0);
        });
        QVERIFY(QMetaObject::invokeMethod(m_pWnd, "slot_selectPmByNavi", Q_ARG(M_INT32, iPeak)));
        settle();
    }
    const QStringList problems = checkCommand(action, action.mid(7));
    if (bPulses) {
        underDataMutex(core, [&] {
            core.setSettsValue(ESI_CHAN_DET_MODE, iWasMode, iPeak, iPeakChan, 0);
            core.setSettsValue(ESI_TRIG_METHOD, iWasMethod, iPeak, iPeakChan, 0);
        });
        QVERIFY(QMetaObject::invokeMethod(m_pWnd, "slot_selectPmByNavi", Q_ARG(M_INT32, iAvg)));
    }
    m_pWnd->closeAllSubWnds();
    settle();
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
}

void TstMainwndWindowfit::messageBoxes_data()
{
    mainWindowWithEveryPane_data();
}

void TstMainwndWindowfit::messageBoxes()
{
    QFETCH(int, lang);
    setLanguage(lang);
    // The SCPI recorder's export, on a desktop that opens nothing: the box
    // saying so is raised over the recorder, a window of its own without the
    // main window's style sheet.
    QTemporaryDir work;
    const QString strWasIn = QDir::currentPath();
    QVERIFY(QDir::setCurrent(work.path()));
    const QList<QWidget*> listBefore = visibleWindows();
    m_pWnd->findChild<QAction*>("m_pQActScpiRecord")->trigger();
    settle();
    QWidget* pRecorder = nullptr;
    for (QWidget* w : visibleWindows())
        if (!listBefore.contains(w))
            pRecorder = w;
    QVERIFY(pRecorder != nullptr);
    auto* pEdit = pRecorder->findChild<QTextEdit*>();
    QVERIFY(pEdit != nullptr);
    pEdit->setPlainText(QStringLiteral("*IDN?\nSENS1:AVER:COUN 16"));
    QStringList problems;
    int iBoxes = 0;
    m_pDesktop->bAccept = false;
    for (const char* pszButton : {"m_pQPbtnSaveTxt", "m_pQPbtnSavePro"}) {
        CModalCloser closer([&](QWidget* pModal) {
            problems << checkWindow(pModal, QString("%1_box").arg(QLatin1String(pszButton).mid(8)));
            ++iBoxes;
            return false;
        });
        pRecorder->findChild<QPushButton*>(pszButton)->click();
        settle();
    }
    m_pDesktop->bAccept = true;
    pRecorder->close();
    settle();
    QDir::setCurrent(strWasIn);
    QCOMPARE(iBoxes, 2);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
}

void TstMainwndWindowfit::historyFromFileMaximised_data()
{
    mainWindowWithEveryPane_data();
}

void TstMainwndWindowfit::historyFromFileMaximised()
{
    QFETCH(int, lang);
    if (!CWindowStackCheck::onDesktop())
        QSKIP("a window is maximised by a window manager");
    setLanguage(lang);
    // A history read from a file, alone in the area; then the main window
    // is maximised, and the pane must follow as a live one does.
    QTemporaryDir work;
    const QString strPath = work.filePath("history.csv");
    QVector<double> vecTime, vecPower;
    for (int i = 0; i < 200; ++i) {
        vecTime << i * 0.1;
        vecPower << -20.0 + 5.0 * std::sin(i / 10.0);
    }
    QString strError;
    QVERIFY(CTvPmHistoryFile::writeCsv(strPath, {"Time(s)", "Power(dBm)"}, vecTime, vecPower,
                                       CTvPmHistoryFile::ProgressFn(), strError));
    m_pWnd->addLogSubWnd(0, strPath);
    QMdiSubWindow* pSub = m_pWnd->subWindowAt(0);
    QVERIFY(pSub != nullptr);
    settle();
    QStringList problems = checkWindow(pSub, "history_file");
    m_pFrame->showMaximized();
    QVERIFY(QTest::qWaitFor([&] { return m_pFrame->width() > kMinSize.width(); }, 5000));
    QVERIFY(QTest::qWaitFor([&] { return pSub->width() > kMinSize.width() / 2; }, 5000));
    settle();
    // The plot fills its pane, newly laid out and drawn.
    auto* pPlot = pSub->findChild<QCustomPlot*>();
    QVERIFY(pPlot != nullptr);
    QWidget* pView = pSub->widget();
    if (pPlot->viewport().width() + 40 < pView->width() || pPlot->viewport().height() + 80 < pView->height())
        problems << QString("history_file: the plot keeps %1x%2 in a pane of %3x%4")
                        .arg(pPlot->viewport().width())
                        .arg(pPlot->viewport().height())
                        .arg(pView->width())
                        .arg(pView->height());
    problems << checkWindow(pSub, "history_file_maximised") << headerProblems(pSub, "history_file_maximised");
    // On a desktop: the screen shows the pane as it draws itself now, not
    // what it showed before (a pane not repainted keeps its old picture there).
    if (CWindowStackCheck::onDesktop() && !QTest::qWaitFor([&] { return shownAsDrawn(pSub); }, 3000))
        problems << "history_file_maximised: the screen does not show the pane as it draws itself";
    m_pFrame->showNormal();
    m_pFrame->resize(kMinSize);
    QVERIFY(QTest::qWaitFor([&] { return m_pFrame->size() == kMinSize; }, 5000));
    m_pWnd->closeAllSubWnds();
    settle();
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
}

void TstMainwndWindowfit::lostInstrumentBox_data()
{
    mainWindowWithEveryPane_data();
}

void TstMainwndWindowfit::lostInstrumentBox()
{
    QFETCH(int, lang);
    setLanguage(lang);
    // An instrument lost while measuring: the box that says so, shown
    // without waiting for an answer, is checked as it stands.
    CTvPmCore& core = *m_pWnd->core();
    m_pWnd->addDigitSubWnd(0, CDriverFixture::hostOf(&core, m_oSim.sim(), "peak1"), 0);
    m_pWnd->findChild<QAction*>("m_pQActStart")->trigger();
    SPmSimMisbehaviour gone;
    gone.iCloseAfter = 1;
    gone.bRefuseConnections = true;
    QVERIFY(m_oSim.sim().setMisbehaviour("peak1", gone));
    CTvPmMsgBox* pBox = nullptr;
    QVERIFY(QTest::qWaitFor(
        [&] {
            for (QWidget* w : visibleWindows())
                if ((pBox = qobject_cast<CTvPmMsgBox*>(w)) != nullptr)
                    return true;
            return false;
        },
        15000));
    settle();
    QStringList problems = checkWindow(pBox, "lost_box") << m_pStack->check(pBox, "lost_box_" + langTag(m_iLang));
    // Its line keeps the same room to the panel's edge on both sides.
    auto* pPanel = pBox->findChild<QWidget*>(QStringLiteral("CTvPmMsgText"));
    auto* pText = pBox->findChild<QLabel*>(QStringLiteral("m_pQLblText"));
    QVERIFY(pPanel != nullptr && pText != nullptr);
    if (!pText->wordWrap()) {
        const int iLeft = pText->mapTo(pPanel, QPoint(0, 0)).x();
        const int iRight = pPanel->width() - iLeft - QFontMetrics(pText->font()).horizontalAdvance(pText->text());
        if (iRight < 8 || qAbs(iLeft - iRight) > 6)
            problems << QString("lost_box: the text keeps %1 px to the panel's left edge, %2 px to its right")
                            .arg(iLeft)
                            .arg(iRight);
    }
    pBox->close();
    m_oSim.sim().clearMisbehaviour("peak1");
    m_pWnd->findChild<QAction*>("m_pQActStop")->trigger();
    m_pWnd->closeAllSubWnds();
    {
        CModalCloser closer(answerMeterLink({"*"}, true));
        m_pWnd->findChild<QAction*>("m_pQActConnect")->trigger();
    }
    QVERIFY(m_pWnd->core()->connectedInstrumentCount(1) == 3);
    m_pWnd->findChild<QAction*>("m_pQActStop")->trigger();
    m_pWnd->closeAllSubWnds();
    settle();
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet("VT_WINDOWFIT_DESKTOP") && !qEnvironmentVariableIsSet(kChildFlag))
        return runOnXvfb(argc, argv, kChildFlag, true);
    QApplication app(argc, argv);
    TstMainwndWindowfit test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_mainwnd_windowfit.moc"
