// What the user's terminal shows in normal use: the program as main runs it,
// with the logging rules of a user who set none, connects the simulated
// instruments, measures, has its menus opened and its commands clicked, and
// ends. No debug line reaches the terminal (the parts' debug texts are in
// logging categories that are off unless QT_LOGGING_RULES turns them on);
// the program's lines of information still do.
#include "CMainWnd.h"
#include "MainWndTestSupport.h"
#include "VtDisplayLog.h"
#include "VtMainWndLog.h"
#include "VtSettingsLog.h"
#include "VtSystemLog.h"

#include <QAction>
#include <QApplication>
#include <QLoggingCategory>
#include <QMenuBar>
#include <QMutex>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

namespace {
struct SLine
{
    QtMsgType eType;
    QString strCategory;
    QString strText;
};

// Every message, from any thread, as the default handler would print it.
QMutex s_oLinesMutex;
QList<SLine> s_listLines;

void keepLine(QtMsgType eType, const QMessageLogContext& context, const QString& strText)
{
    QMutexLocker lock(&s_oLinesMutex);
    s_listLines.append({eType, QString::fromLatin1(context.category), strText});
}

QStringList debugLines()
{
    QMutexLocker lock(&s_oLinesMutex);
    QStringList list;
    for (const SLine& line : qAsConst(s_listLines))
        if (line.eType == QtDebugMsg)
            list << line.strCategory + ": " + line.strText;
    return list;
}

// The instruments that received a command starting with strPrefix among
// pmsim's log entries from iFrom on.
QSet<QString> instrumentsSent(CPmSimFixture& sim, const QString& strPrefix, int iFrom)
{
    QSet<QString> set;
    const QVector<SPmSimLogEntry> vecLog = sim.sim().commandLog();
    for (int i = iFrom; i < vecLog.size(); ++i)
        if (vecLog.at(i).strCommand.startsWith(strPrefix))
            set.insert(vecLog.at(i).strInstrument);
    return set;
}

bool hasLine(const QString& strPart)
{
    QMutexLocker lock(&s_oLinesMutex);
    for (const SLine& line : qAsConst(s_listLines))
        if (line.strText.contains(strPart))
            return true;
    return false;
}
} // namespace

class TstMainwndTerminal : public QObject
{
    Q_OBJECT
private slots:
    void noDebugLinesInNormalUse();
    void debugLinesComeWhenTurnedOn();

};

void TstMainwndTerminal::noDebugLinesInNormalUse()
{
    CPmSimFixture sim; // its working folder is the program's
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    QtMessageHandler pOld = qInstallMessageHandler(keepLine);
    int iMenus = 0;
    const int iExit = runProgram([&](CMainWnd& frame) {
        CMainWndEx* pWnd = frame.mainWindow();
        QVERIFY(connectEveryInstrument(frame));
        // Measuring for a while: readouts asked again and again.
        const auto readouts = [&sim]() {
            int n = 0;
            for (const SPmSimLogEntry& e : sim.sim().commandLog())
                n += e.strCommand.startsWith(QLatin1String("FETC")) ? 1 : 0;
            return n;
        };
        QTRY_VERIFY_WITH_TIMEOUT(readouts() >= 20, 30000);
        // Every menu opened and closed again, as a user looks around.
        CModalCloser closer;
        closer.closeMenus();
        for (QAction* pMenu : pWnd->menuBar()->actions()) {
            pWnd->menuBar()->setActiveAction(pMenu);
            // Shown, then closed by the closer, which keeps its entries.
            QTRY_COMPARE_WITH_TIMEOUT(closer.menus().size(), iMenus + 1, 10000);
            pWnd->menuBar()->setActiveAction(nullptr);
            ++iMenus;
        }
        // Commands of the tool bar and the window menu, each done before the
        // next: Stop has reached every measured instrument (after the pass
        // under way), Start has them measured again, and each window command
        // has shown its choice, which the closer turns down.
        const QSet<QString> setMeasured = instrumentsSent(sim, "FETC", 0);
        QVERIFY(!setMeasured.isEmpty());
        int iFrom = sim.sim().commandLog().size();
        pWnd->findChild<QAction*>("m_pQActStop")->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(instrumentsSent(sim, "ABOR", iFrom), setMeasured, 30000);
        iFrom = sim.sim().commandLog().size();
        pWnd->findChild<QAction*>("m_pQActStart")->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(instrumentsSent(sim, "FETC", iFrom), setMeasured, 30000);
        for (const char* pszAction : {"m_pQActTrace", "m_pQActCCDF", "m_pQActLog"}) {
            auto* pAct = pWnd->findChild<QAction*>(pszAction);
            QVERIFY2(pAct != nullptr, pszAction);
            const int iDialogs = closer.texts().size();
            pAct->trigger(); // returns once its dialog has closed
            QVERIFY2(closer.texts().size() == iDialogs + 1, pszAction);
        }
        // The new windows measured for a while too.
        const int iBefore = readouts();
        QTRY_VERIFY_WITH_TIMEOUT(readouts() >= iBefore + 20, 30000);
        frame.close();
    });
    qInstallMessageHandler(pOld);
    QCOMPARE(iExit, 0);
    QVERIFY(iMenus >= 4);
    // The program's own information still comes.
    QVERIFY(hasLine("main window shown"));
    const QStringList listDebug = debugLines();
    QVERIFY2(listDebug.isEmpty(), qPrintable(QString("%1 debug lines, the first:\n%2")
                                                 .arg(listDebug.size())
                                                 .arg(listDebug.mid(0, 20).join('\n'))));
}

void TstMainwndTerminal::debugLinesComeWhenTurnedOn()
{
    // Off unless turned on; QT_LOGGING_RULES="vantrel.*.debug=true" (the
    // README's way, here through the same rules) turns every category of the
    // program on. Warnings are on either way.
    const QList<const QLoggingCategory*> listCategories{&lcVtSettings(), &lcVtDisplay(), &lcVtMainWnd(),
                                                        &lcVtSystem()};
    for (const QLoggingCategory* p : listCategories) {
        QVERIFY2(!p->isDebugEnabled(), p->categoryName());
        QVERIFY2(p->isWarningEnabled(), p->categoryName());
    }
    QLoggingCategory::setFilterRules(QStringLiteral("vantrel.*.debug=true"));
    for (const QLoggingCategory* p : listCategories)
        QVERIFY2(p->isDebugEnabled(), p->categoryName());
    QLoggingCategory::setFilterRules(QString());
}

int main(int argc, char** argv)
{
    // As a user who set no logging rules.
    qunsetenv("QT_LOGGING_RULES");
    qunsetenv("QT_LOGGING_CONF");
    QApplication app(argc, argv);
    TstMainwndTerminal test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mainwnd_terminal.moc"
