// The debug panel as a whole: the page set of each host type, rebinding to
// another instrument, the periodic debug read reaching only the bound
// instrument's pages, the construction commands of a new panel, the language
// switch, the zero hand-over, and the login without which no service window
// opens.
#include "CModalCloser.h"
#include "CPMTools.h"
#include "CTvPmAccessCodes.h"
#include "CTvPmDebug.h"
#include "CTvPmDebug4.h"
#include "CTvPmDebug5.h"
#include "CTvPmDebugChAdc.h"
#include "CTvPmDebugSwitch.h"
#include "CTvPmDebugZYNQ.h"
#include "CTvPmLogin.h"
#include "CTvPmServiceAccess.h"
#include "ServiceTestBench.h"
#include "VtResources.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>

// Builds service panels and logins on the instruments of one CServiceBench and judges them by
// three things: the state of the widgets, the log of commands each instrument received, and the
// signals sent. The bench is started once and shared, so init() sets language 0 and empties the
// log before each test, and many tests empty it again after building a panel to keep the
// construction commands out. Closed or replaced windows go by deferred deletion, so flushDeletes()
// has to run before a test can expect them gone. Logins block in a modal dialog, which the action
// made by typeCode() fills in meanwhile.
class TstServicePanel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void pageSetByHostType_data();
    void pageSetByHostType();
    void rebindSameType();
    void rebindOtherType();
    void setChanIgnored_data();
    void setChanIgnored();
    void debugReadReachesBoundHost();
    void debugReadOnlyWhileRegistered();
    void nothingReadWhileMeasurementStopped();
    void newPanelSendsConstructionCommands();
    void languageSwitch();
    void zeroHandOver();
    void loginOpens_data();
    void loginOpens();
    void loginShowsExistingPanel();

private:
    // Labels of a panel's top row.
    static QString topRowText(CTvPmDebug& panel);
    static void flushDeletes();

    // One bench serves all the tests; between them only its log is emptied.
    CServiceBench m_oBench;
};

namespace {
// Codes of this test, not the built-in ones.
const char* const kDebugCode = "dbg12345";
const char* const kToolsCode = "toolscodex";
const char* const kRightsCode = "1rights2";

// Types a code into the login dialog and presses Return, once per dialog;
// a dialog met again (after a wrong code) is cancelled.
CModalCloser::Action typeCode(const QString& strCode)
{
    // The list is held by a shared pointer so that copies of the returned action agree on which
    // dialogs have been typed into.
    auto pTyped = std::make_shared<QList<QWidget*>>();
    return [strCode, pTyped](QWidget* pModal) {
        auto* pLogin = qobject_cast<CTvPmLogin*>(pModal);
        // False hands the window back to the closer. This covers boxes that are not the login
        // dialog as well as a dialog already typed into, so a wrong code is tried once and cannot
        // loop.
        if (pLogin == nullptr || pTyped->contains(pModal))
            return false;
        pTyped->append(pModal);
        // An empty code types nothing, so the dialog is cancelled at the first meeting; the
        // "cancelled" row of loginOpens relies on this.
        if (strCode.isEmpty())
            return false;
        QTest::keyClicks(pLogin->passwordEdit(), strCode);
        // Return after this check: a box it opens must find the closer free.
        QPointer<CTvPmLogin> pGuard = pLogin;
        // The timer fires from an event loop after this action has returned. The dialog may have
        // been deleted by then, hence the guarded pointer.
        QTimer::singleShot(0, [pGuard] {
            if (pGuard)
                QTest::keyClick(pGuard->passwordEdit(), Qt::Key_Return);
        });
        // True tells the closer that the dialog is dealt with and must stay open until the Return
        // arrives.
        return true;
    };
}
} // namespace

void TstServicePanel::initTestCase()
{
    // QSignalSpy keeps signal arguments as QVariant, so a type used under this name in a signal
    // must be registered before a spy records it.
    qRegisterMetaType<M_INT32>("M_INT32");
    vtInitResources();
    // A failure here makes QtTest skip all the test functions, so none of them runs without
    // instruments.
    QVERIFY(m_oBench.start());
}

void TstServicePanel::init()
{
    // Runs before every data row too. It also puts the language back when languageSwitch() stops
    // at a failed check with language 1 installed.
    vtInstallLanguage(0);
    m_oBench.clearLog();
}

void TstServicePanel::cleanup()
{
    // QtTest calls this after a failed test as well, so windows left over from an early return do
    // not reach the next test.
    flushDeletes();
}

// Delivers the pending deleteLater() calls of all objects at once. Inside a test function control
// does not return to an event loop, and processEvents() alone does not carry out deletions posted
// at the same loop level.
void TstServicePanel::flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QString TstServicePanel::topRowText(CTvPmDebug& panel)
{
    QStringList list;
    // Only direct children count, which keeps the labels inside the page sets out of the result.
    // The texts come in child order, which the exact comparison in pageSetByHostType() depends on.
    for (QLabel* pLabel : panel.findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
        list << pLabel->text();
    return list.join(QLatin1Char('|'));
}

// At most one of the two page counts is above zero in a row: a host has 12 peak pages, 11
// multi-path pages or no pages. The title belongs to the set that exists and is not compared for
// type 17.
void TstServicePanel::pageSetByHostType_data()
{
    QTest::addColumn<QString>("instrument");
    QTest::addColumn<int>("peakPages");
    QTest::addColumn<int>("multiPathPages");
    QTest::addColumn<QString>("setTitle");
    QTest::newRow("type 2") << CServiceBench::kPeak2 << 12 << 0 << QStringLiteral("USB峰值功率计调试面板");
    QTest::newRow("type 16") << CServiceBench::kLan16 << 12 << 0 << QStringLiteral("USB峰值功率计调试面板");
    QTest::newRow("type 9") << CServiceBench::kMulti9 << 0 << 11 << QStringLiteral("USB多路径功率计调试面板");
    QTest::newRow("type 15") << CServiceBench::kLan15 << 0 << 11 << QStringLiteral("USB多路径功率计调试面板");
    QTest::newRow("type 17") << CServiceBench::kNone17 << 0 << 0 << QString();
}

void TstServicePanel::pageSetByHostType()
{
    QFETCH(QString, instrument);
    QFETCH(int, peakPages);
    QFETCH(int, multiPathPages);
    QFETCH(QString, setTitle);
    const QByteArray baName = instrument.toLatin1();
    const int iHost = m_oBench.host(baName);
    CTvPmDebug panel(m_oBench.core(), iHost, nullptr);
    QCOMPARE(panel.windowTitle(), QStringLiteral("USB功率测量平台调试面板"));
    QCOMPARE(
        topRowText(panel),
        QStringLiteral("Device : |%1|version: 1.2.3_beta_20260122").arg(m_oBench.core()->getPmIDN(iHost)));
    // Closing deletes the panel, so a panel on the stack as here must not be closed. Tests that
    // close a panel create it with new or let CTvPmServiceAccess own it.
    QVERIFY(panel.testAttribute(Qt::WA_DeleteOnClose));
    // A missing set counts as 0 pages, so one comparison covers both "no set" and "wrong number of
    // pages".
    QCOMPARE(panel.peakPages() != nullptr ? panel.peakPages()->pages().size() : 0, peakPages);
    QCOMPARE(panel.multiPathPages() != nullptr ? panel.multiPathPages()->pages().size() : 0, multiPathPages);
    // Searches the whole object tree, so a page that exists but is not listed by its set would
    // make the numbers differ.
    QCOMPARE(panel.findChildren<CTvPmDebugItems*>().size(), peakPages + multiPathPages);
    if (peakPages > 0)
        QCOMPARE(panel.peakPages()->windowTitle(), setTitle);
    if (multiPathPages > 0)
        QCOMPARE(panel.multiPathPages()->windowTitle(), setTitle);
    // A host type without pages sends nothing.
    if (peakPages + multiPathPages == 0)
        QVERIFY(m_oBench.log(baName).isEmpty());
}

// Between two hosts of the same type the panel keeps its page set and the very same page objects;
// only the host they talk to changes. The pointers are compared, not just the counts.
void TstServicePanel::rebindSameType()
{
    CTvPmDebug panel(m_oBench.core(), m_oBench.host(CServiceBench::kPeak2), nullptr);
    CTvPmDebug4* pSet = panel.peakPages();
    const QList<CTvPmDebugItems*> listPages = pSet->pages();
    // Drops what the construction sent to the first instrument, so that its log can be expected
    // empty after the click.
    m_oBench.clearLog();
    panel.setChan(m_oBench.firstChan(CServiceBench::kPeak2b));
    QCOMPARE(panel.host(), m_oBench.host(CServiceBench::kPeak2b));
    QCOMPARE(panel.peakPages(), pSet);
    QCOMPARE(pSet->pages(), listPages);
    QVERIFY(topRowText(panel).contains(QStringLiteral("R312Q-Q2002")));
    // Nothing is read again; the pages' commands go to the new instrument.
    QVERIFY(m_oBench.log(CServiceBench::kPeak2b).isEmpty());
    auto* pSwitch = panel.findChild<CTvPmDebugSwitch*>();
    pSwitch->onButton(0)->click();
    // The whole log is compared, so the click must send exactly one command and the rebinding
    // before it none.
    QCOMPARE(m_oBench.log(CServiceBench::kPeak2b), QStringList{"DIAG:SETT 256, 1"});
    QVERIFY(m_oBench.log(CServiceBench::kPeak2).isEmpty());
    for (CTvPmDebugItems* pPage : listPages)
        QCOMPARE(pPage->host(), m_oBench.host(CServiceBench::kPeak2b));
}

// Walks one panel through types 2, 4, 9, 16 and 17. Each change of type has to replace the page
// set, or remove it, without leaving pages of the previous host behind.
void TstServicePanel::rebindOtherType()
{
    CTvPmDebug panel(m_oBench.core(), m_oBench.host(CServiceBench::kPeak2), nullptr);
    // The guarded pointer turns null when the set is destroyed, which lets the test see the
    // deletion without touching freed memory.
    QPointer<CTvPmDebug4> pOld = panel.peakPages();
    // Type 2 to type 4: the same kind of page set, but a new one.
    panel.setDevice(m_oBench.host(CServiceBench::kPeak4));
    QVERIFY(panel.peakPages() != nullptr && panel.peakPages() != pOld.data());
    QCOMPARE(panel.peakPages()->findChild<CTvPmDebugSwitch*>()->host(), m_oBench.host(CServiceBench::kPeak4));
    flushDeletes();
    QVERIFY(!pOld);
    // Follows the second set from here on; the first one has just been shown to be gone.
    pOld = panel.peakPages();
    panel.setDevice(m_oBench.host(CServiceBench::kMulti9));
    QVERIFY(panel.peakPages() == nullptr);
    QPointer<CTvPmDebug5> pNew = panel.multiPathPages();
    QVERIFY(pNew);
    // Run after the new set exists on purpose: the late destruction of the old set must not clear
    // the panel's pointer to the new one.
    flushDeletes();
    // The old set is gone and the new one stays bound.
    QVERIFY(!pOld);
    QCOMPARE(panel.multiPathPages(), pNew.data());
    // If the old peak pages were still there, the search would find 12 + 11 = 23 pages.
    QCOMPARE(panel.findChildren<CTvPmDebugItems*>().size(), 11);
    // Back to a peak type and on to one without pages.
    panel.setChan(m_oBench.firstChan(CServiceBench::kLan16));
    QVERIFY(panel.peakPages() != nullptr);
    panel.setChan(m_oBench.firstChan(CServiceBench::kNone17));
    flushDeletes();
    QVERIFY(panel.peakPages() == nullptr && panel.multiPathPages() == nullptr);
    QVERIFY(panel.findChildren<CTvPmDebugItems*>().isEmpty());
    QVERIFY(topRowText(panel).contains(QStringLiteral("N140Q-N17001")));
}

void TstServicePanel::setChanIgnored_data()
{
    // The value -2 is a marker that setChanIgnored() replaces by the first channel of the bound
    // host; the other values are passed on as they are.
    QTest::addColumn<int>("chan"); // -2: a channel of the bound host
    QTest::newRow("none") << -1;
    QTest::newRow("channel of no host") << 9999;
    QTest::newRow("channel of the bound host") << -2;
}

// Takes host, page set and top row before the call and expects all three unchanged after it, with
// nothing sent. For the bound host's own channel this means that no second set of construction
// commands goes out.
void TstServicePanel::setChanIgnored()
{
    QFETCH(int, chan);
    const int iHost = m_oBench.host(CServiceBench::kMulti9);
    CTvPmDebug panel(m_oBench.core(), iHost, nullptr);
    CTvPmDebug5* pSet = panel.multiPathPages();
    const QString strTop = topRowText(panel);
    m_oBench.clearLog();
    panel.setChan(chan == -2 ? m_oBench.firstChan(CServiceBench::kMulti9) : chan);
    QCOMPARE(panel.host(), iHost);
    QCOMPARE(panel.multiPathPages(), pSet);
    QCOMPARE(topRowText(panel), strTop);
    QVERIFY(m_oBench.log(CServiceBench::kMulti9).isEmpty());
}

void TstServicePanel::debugReadReachesBoundHost()
{
    const int iHost = m_oBench.host(CServiceBench::kMulti9);
    CTvPmDebug panel(m_oBench.core(), iHost, nullptr);
    auto* pZynq = panel.findChild<CTvPmDebugZYNQ*>();
    auto* pChAdc = panel.findChild<CTvPmDebugChAdc*>();
    // Another instrument's read changes nothing here.
    QVERIFY(m_oBench.core()->acquireDebugData(m_oBench.host(CServiceBench::kLan15)) >= 0);
    // A field stays empty until a value for its own host arrives, so empty text shows that the
    // other instrument's data was turned away.
    QVERIFY(pZynq->fieldOfId(0)->text().isEmpty());
    QVERIFY(pChAdc->cell(0, 0)->text().isEmpty());

    QVERIFY(m_oBench.core()->acquireDebugData(iHost) >= 0);
    QCOMPARE(pZynq->fieldOfId(0)->text(), QStringLiteral("47.25000"));
    QCOMPARE(pZynq->fieldOfId(4)->text(), QStringLiteral("1.35000"));
    // Register 100 of the simulator: 3 x 1.25 + 2 x 0.03125; zero values with ten decimals.
    QCOMPARE(pChAdc->cell(0, 0)->text(), QStringLiteral("3.81250"));
    QCOMPARE(pChAdc->cell(0, 3)->text(), QStringLiteral("23.8750000000"));
    // Column 3 holds the zero values, one for each of the four channels.
    QCOMPARE(pChAdc->channelValues(3).size(), 4);
}

void TstServicePanel::debugReadOnlyWhileRegistered()
{
    CTvPmServiceAccess access(m_oBench.core());
    // The core gets the address at which access keeps its panel pointer, not a panel. Registering
    // once before the login is therefore enough for the core to notice the panel opening and
    // closing.
    registerDebugSlot(m_oBench.core(), access.debugPanelAddress());
    const int iChan = m_oBench.firstChan(CServiceBench::kMulti9);
    m_oBench.clearLog();
    QCOMPARE(m_oBench.core()->acquireDebugDataIfShown(iChan), int(M_ERROR_WND_CLOSED));
    QVERIFY(m_oBench.log(CServiceBench::kMulti9).isEmpty());
    // The count of tries is kept outside the access object, so failed logins of other tests could
    // otherwise affect this one.
    CTvPmAccessCodes::resetTries();
    QVERIFY(CTvPmAccessCodes::setCode(EAC_DEFAULT_PASSWORD, QLatin1String(kDebugCode)));
    {
        // The closer has to exist before login(), which blocks until the dialog ends, and the
        // braces remove it again straight afterwards.
        CModalCloser closer(typeCode(QLatin1String(kDebugCode)));
        QCOMPARE(access.login(nullptr, m_oBench.host(CServiceBench::kMulti9)), int(ELL_DEBUG));
    }
    QVERIFY(access.debugPanel() != nullptr);
    m_oBench.clearLog();
    QVERIFY(m_oBench.core()->acquireDebugDataIfShown(iChan) >= 0);
    QVERIFY(m_oBench.log(CServiceBench::kMulti9).contains(QStringLiteral("DIAG:SENS:TEMP?")));
    access.debugPanel()->close();
    // The panel pointer becomes null only when the deferred deletion has run, and from then on the
    // core refuses the read again.
    flushDeletes();
    QVERIFY(access.debugPanel() == nullptr);
    QCOMPARE(m_oBench.core()->acquireDebugDataIfShown(iChan), int(M_ERROR_WND_CLOSED));
}

// The pages read nothing themselves: with the measurement stopped (no
// acquisition pass) nothing is asked and no shown value changes.
void TstServicePanel::nothingReadWhileMeasurementStopped()
{
    const int iHost = m_oBench.host(CServiceBench::kMulti9);
    CTvPmDebug panel(m_oBench.core(), iHost, nullptr);
    // Shown so that anything the pages did only while visible would also take place during the
    // wait.
    panel.show();
    auto* pZynq = panel.findChild<CTvPmDebugZYNQ*>();
    auto* pChAdc = panel.findChild<CTvPmDebugChAdc*>();
    // A value set by hand serves as a marker: a read during the wait would overwrite 0.5 with the
    // instrument's own value.
    pZynq->fieldOfId(1)->setText(QStringLiteral("0.5"));
    m_oBench.clearLog();
    // Keeps the event loop running, which gives timers a chance to fire; a plain sleep would prove
    // nothing.
    QTest::qWait(400);
    QVERIFY(m_oBench.log(CServiceBench::kMulti9).isEmpty());
    QCOMPARE(pZynq->fieldOfId(1)->text(), QStringLiteral("0.5"));
    QVERIFY(pZynq->fieldOfId(0)->text().isEmpty());
    QVERIFY(!pChAdc->columnHasReadings(0));
}

void TstServicePanel::newPanelSendsConstructionCommands()
{
    // The second round shows that the commands go out for every new panel and not just for the
    // first one of the program.
    for (int i = 0; i < 2; ++i) {
        m_oBench.clearLog();
        auto* pPanel = new CTvPmDebug(m_oBench.core(), m_oBench.host(CServiceBench::kLan15), nullptr);
        // Read right after the constructor without running the event loop, so the commands must
        // have been sent by the constructor itself.
        const QStringList listLog = m_oBench.log(CServiceBench::kLan15);
        // Counts of exactly 1 catch a command sent twice as well as one left out.
        QCOMPARE(listLog.count(QStringLiteral("DIAG:DEB 1")), 1);
        QCOMPARE(listLog.count(QStringLiteral("SYST:COMM:LAN:MAC?")), 1);
        QCOMPARE(listLog.count(QStringLiteral("DIAG:SETT? 1200")), 1);
        QCOMPARE(listLog.count(QStringLiteral("DIAG:SETT? 1404")), 1);
        QPointer<CTvPmDebug> pGuard = pPanel;
        pPanel->close();
        flushDeletes();
        QVERIFY(!pGuard);
    }
}

// The panel is built in language 0 and switched while open, so this tests the retranslation of
// existing widgets, not only the texts of new ones.
void TstServicePanel::languageSwitch()
{
    CTvPmDebug panel(m_oBench.core(), m_oBench.host(CServiceBench::kLan15), nullptr);
    const QString strTop = topRowText(panel);
    QVERIFY(vtInstallLanguage(1));
    // Widgets learn of the new language through posted events, so the texts are compared only
    // after these have been delivered.
    QCoreApplication::processEvents();
    QCOMPARE(panel.windowTitle(), QStringLiteral("USB Power Measurement Platform Debug Panel"));
    QCOMPARE(panel.multiPathPages()->windowTitle(), QStringLiteral("USB Multi-path Power Meter Debug Panel"));
    QStringList listTitles;
    for (CTvPmDebugItems* pPage : panel.multiPathPages()->pages())
        listTitles << pPage->title();
    // The list fixes the order of the eleven pages along with their titles.
    QCOMPARE(listTitles,
             (QStringList{"Port Bit Switches", "Chip and Channel Selection", "Diagnostic Data Output",
                          "Production Use", "Version", "Free-run Sampling ADC",
                          "ZYNQ On-chip Voltages and Temperature", "Temperature ADC",
                          "External Trigger Setting", "Trigger ADC", "Zero and Noise Test"}));
    // The caption and the version text are not translated.
    QCOMPARE(topRowText(panel), strTop);
    QVERIFY(panel.findChild<CTvPmDebugSwitch*>()->onButton(0)->text() == QStringLiteral("On"));
    QVERIFY(vtInstallLanguage(0));
    QCoreApplication::processEvents();
    QCOMPARE(panel.multiPathPages()->pages().at(0)->title(), QStringLiteral("端口位开关"));
}

// Calls the forwarding slot of the page set directly, in place of a real zeroing, and watches the
// signal leave the panel: 1 for the start, 0 for the end.
void TstServicePanel::zeroHandOver()
{
    auto* pPanel = new CTvPmDebug(m_oBench.core(), m_oBench.host(CServiceBench::kMulti9), nullptr);
    QSignalSpy spy(pPanel, &CTvPmDebug::signal_zeroStartOrEnd);
    CTvPmDebug5* pSet = pPanel->multiPathPages();
    pSet->slot_forwardZeroStartOrEnd(1);
    pSet->slot_forwardZeroStartOrEnd(0);
    QCOMPARE(spy.size(), 2);
    QCOMPARE(spy.at(0).at(0).toInt(), 1);
    QCOMPARE(spy.at(1).at(0).toInt(), 0);
    // A panel that goes during a zeroing restarts the measurement on its way out.
    pSet->slot_forwardZeroStartOrEnd(1);
    // This second spy begins after the start signal, so it records only what the deletion sends. A
    // spy keeps its records when the sender is gone.
    QSignalSpy spyMain(pPanel, &CTvPmDebug::signal_zeroStartOrEnd);
    delete pPanel;
    // One end for the one open start; the completed pair before it must not cause another.
    QCOMPARE(spyMain.size(), 1);
    QCOMPARE(spyMain.at(0).at(0).toInt(), 0);
}

// Level and window are separate results: the debug code yields ELL_DEBUG even for type 1 or
// without a host, where no panel opens. Type 17 does get a panel, although it has no pages.
void TstServicePanel::loginOpens_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("instrument");
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("debugPanel");
    QTest::addColumn<bool>("tools");
    QTest::newRow("cancelled") << "" << CServiceBench::kMulti9 << int(ELL_DENIED) << false << false;
    QTest::newRow("wrong code") << "wrongcode" << CServiceBench::kMulti9 << int(ELL_DENIED) << false << false;
    QTest::newRow("debug code") << kDebugCode << CServiceBench::kMulti9 << int(ELL_DEBUG) << true << false;
    QTest::newRow("debug code, type 17")
        << kDebugCode << CServiceBench::kNone17 << int(ELL_DEBUG) << true << false;
    QTest::newRow("debug code, type 1")
        << kDebugCode << CServiceBench::kType1 << int(ELL_DEBUG) << false << false;
    QTest::newRow("debug code, no host") << kDebugCode << "" << int(ELL_DEBUG) << false << false;
    QTest::newRow("tools code") << kToolsCode << CServiceBench::kPeak2 << int(ELL_TOOLS) << false << true;
    QTest::newRow("rights code") << kRightsCode << CServiceBench::kPeak2 << int(ELL_AUTHORITY) << false
                                 << false;
}

void TstServicePanel::loginOpens()
{
    QFETCH(QString, code);
    QFETCH(QString, instrument);
    QFETCH(int, level);
    QFETCH(bool, debugPanel);
    QFETCH(bool, tools);
    // The "wrong code" row uses up a try, so the count is reset before each row and the codes are
    // set again.
    CTvPmAccessCodes::resetTries();
    QVERIFY(CTvPmAccessCodes::setCode(EAC_DEFAULT_PASSWORD, QLatin1String(kDebugCode)));
    QVERIFY(CTvPmAccessCodes::setCode(EAC_TOOLS, QLatin1String(kToolsCode)));
    QVERIFY(CTvPmAccessCodes::setCode(EAC_RIGHTS1, QLatin1String(kRightsCode)));
    // An empty instrument name stands for "no host" and becomes the id -1.
    const int iHost = instrument.isEmpty() ? -1 : m_oBench.host(instrument.toLatin1());

    CTvPmServiceAccess access(m_oBench.core());
    QSignalSpy spyLevel(&access, &CTvPmServiceAccess::signal_loginLevel);
    {
        CModalCloser closer(typeCode(code));
        QCOMPARE(access.login(nullptr, iHost), level);
    }
    QCOMPARE(access.debugPanel() != nullptr, debugPanel);
    QCOMPARE(access.toolsWindow() != nullptr, tools);
    if (debugPanel) {
        QCOMPARE(access.debugPanel()->host(), iHost);
        QVERIFY(access.debugPanel()->isVisible());
        QCOMPARE(access.debugPanel()->font().pointSize(), 10);
    }
    if (tools)
        QVERIFY(access.toolsWindow()->isVisible());
    // Levels without a window of the service area go to the main window.
    const bool bOther = level != ELL_DENIED && level != ELL_DEBUG && level != ELL_TOOLS;
    // The rights code, for example, must be reported once with its level, while denied, debug and
    // tools logins send nothing.
    QCOMPARE(spyLevel.size(), bOther ? 1 : 0);
    if (bOther)
        QCOMPARE(spyLevel.at(0).at(0).toInt(), level);
    access.closeAll();
    flushDeletes();
    QVERIFY(access.debugPanel() == nullptr && access.toolsWindow() == nullptr);
}

// A second login for the same host must bring back the open panel rather than build another, which
// the comparison with the first pointer shows.
void TstServicePanel::loginShowsExistingPanel()
{
    CTvPmAccessCodes::resetTries();
    QVERIFY(CTvPmAccessCodes::setCode(EAC_DEFAULT_PASSWORD, QLatin1String(kDebugCode)));
    CTvPmServiceAccess access(m_oBench.core());
    QSignalSpy spyZero(&access, &CTvPmServiceAccess::signal_zeroStartOrEnd);
    CTvPmDebug* pFirst = nullptr;
    for (int i = 0; i < 2; ++i) {
        CModalCloser closer(typeCode(QLatin1String(kDebugCode)));
        QCOMPARE(access.login(nullptr, m_oBench.host(CServiceBench::kMulti9)), int(ELL_DEBUG));
        if (i == 0)
            pFirst = access.debugPanel();
    }
    QCOMPARE(access.debugPanel(), pFirst);
    // Channel changes reach the open panel, and its zeroing reaches the owner.
    access.setChan(m_oBench.firstChan(CServiceBench::kLan15));
    QCOMPARE(pFirst->host(), m_oBench.host(CServiceBench::kLan15));
    // The page set is fetched again after the change of host, since a pointer taken before it
    // might belong to a replaced set.
    pFirst->multiPathPages()->slot_forwardZeroStartOrEnd(1);
    pFirst->multiPathPages()->slot_forwardZeroStartOrEnd(0);
    QCOMPARE(spyZero.size(), 2);
    // The panel has moved on to the other instrument, so closing the windows of its former host
    // must leave it open. Only the call for the host it is bound to now closes it.
    access.closeHostTools(m_oBench.host(CServiceBench::kMulti9));
    flushDeletes();
    QCOMPARE(access.debugPanel(), pFirst);
    access.closeHostTools(m_oBench.host(CServiceBench::kLan15));
    flushDeletes();
    QVERIFY(access.debugPanel() == nullptr);
}

QTEST_MAIN(TstServicePanel)
#include "tst_service_panel.moc"
