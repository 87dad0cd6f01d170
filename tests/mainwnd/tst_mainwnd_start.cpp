// Start-up against a running program: a second start is refused with the
// critical box and exit code 0 while the first runs on undisturbed; the locks
// of a crashed instance do not block the next start; a start with arbitrary
// arguments is a normal start; a termination request closes the program
// normally with exit code 0.
#include "CMainWnd.h"
#include "CVantrelProcess.h"
#include "TvPmAppMain.h"
#include "TvPmStartup.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {
struct SBoxSeen
{
    int iCount = 0;
    QString strTitle;
    QString strText;
    QMessageBox::Icon eIcon = QMessageBox::NoIcon;
    int iButtons = 0;
    bool bFrameExisted = false;
};

// Answers the modal box that start-up shows, noting what it showed.
void answerBoxes(SBoxSeen& seen)
{
    auto* pTimer = new QTimer;
    QObject::connect(pTimer, &QTimer::timeout, [pTimer, &seen] {
        auto* pBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (pBox == nullptr)
            return;
        ++seen.iCount;
        seen.strTitle = pBox->windowTitle();
        seen.strText = pBox->text();
        seen.eIcon = pBox->icon();
        seen.iButtons = pBox->buttons().size();
        for (QWidget* w : QApplication::topLevelWidgets())
            seen.bFrameExisted |= qobject_cast<CMainWnd*>(w) != nullptr;
        pBox->button(QMessageBox::Ok)->click();
        pTimer->deleteLater();
    });
    pTimer->start(20);
}

QString readFile(const QString& strPath)
{
    QFile f(strPath);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}
} // namespace

class TstMainwndStart : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void secondStartRefused();
    void crashedInstanceDoesNotBlock();

private:
    QString runtimeDir() const { return m_oDir.filePath("runtime"); }
    QString workDir(const char* name) const
    {
        QDir().mkpath(m_oDir.filePath(name));
        return m_oDir.filePath(name);
    }
    QTemporaryDir m_oDir;
};

void TstMainwndStart::init()
{
    QVERIFY(m_oDir.isValid());
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeDir()));
}

void TstMainwndStart::secondStartRefused()
{
    CVantrelProcess first;
    QVERIFY(first.start(workDir("first"), runtimeDir(), {"--no-such-option", "value"}));
    QVERIFY2(first.waitForFirstFrame(), qPrintable(first.output()));

    // This process starts the program a second time.
    SBoxSeen seen;
    answerBoxes(seen);
    QVERIFY(!initApplication());
    QCOMPARE(runApplication(), 0);
    QCOMPARE(seen.iCount, 1);
    QCOMPARE(seen.strTitle, QString::fromUtf8("错误"));
    QCOMPARE(seen.strText, QString::fromUtf8("软件正在运行中！"));
    QCOMPARE(seen.eIcon, QMessageBox::Critical);
    QCOMPARE(seen.iButtons, 1);
    QVERIFY(!seen.bFrameExisted);

    // The first one runs on and closes normally.
    QVERIFY(first.isRunning());
    QCOMPARE(first.terminateAndWait(), 0);
    const QString strLog = readFile(m_oDir.filePath("first/running.log"));
    QVERIFY2(strLog.trimmed().endsWith("close(), status=0"), qPrintable(strLog));
    QVERIFY(QFile::exists(m_oDir.filePath("first/pmcustom.conf")));
}

void TstMainwndStart::crashedInstanceDoesNotBlock()
{
    CVantrelProcess crashed;
    QVERIFY(crashed.start(workDir("crashed"), runtimeDir()));
    QVERIFY2(crashed.waitForFirstFrame(), qPrintable(crashed.output()));
    crashed.kill();
    // Its lock files are left behind.
    QVERIFY(!QDir(runtimeDir()).entryList({"*.lock"}, QDir::Files).isEmpty());

    CVantrelProcess next;
    QVERIFY(next.start(workDir("next"), runtimeDir()));
    QVERIFY2(next.waitForFirstFrame(), qPrintable(next.output()));
    QCOMPARE(next.terminateAndWait(), 0);
}

QTEST_MAIN(TstMainwndStart)
#include "tst_mainwnd_start.moc"
