// Linux forms of the system services: ping (loopback only), the address check
// that guards it, the single-instance locks, the process list and the display
// inhibit without a session bus.
#include "CTvSysDisplayAwake.h"
#include "CTvSysInstanceGuard.h"
#include "CFakeSysServices.h"
#include "CTvSysPing.h"
#include "CTvSysPingBatch.h"
#include "CTvSysProcessList.h"
#include "TvSysServices.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>
#include <unistd.h>

class TstSystemServices : public QObject
{
    Q_OBJECT
private slots:
    void isIpAddress_data();
    void isIpAddress();
    void pingArgumentsCarryOnlyTheAddress();
    void pingLoopback();
    void pingRefusesNonAddresses_data();
    void pingRefusesNonAddresses();
    void pingProgramMissingIsFalse();
    void pingBatchOfLoopbackAddresses();
    void pingBatchKeepsItsDeadline();
    void instanceSecondStartRefused();
    void instanceStaleLockOfDeadProcessIgnored();
    void instanceFailureHoldsNothing();
    void processListFindsOwnProcess();
    void processListFakeProcRoot();
    void displayAwakeWithoutBusIsQuiet();
};

void TstSystemServices::isIpAddress_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::newRow("loopback") << "127.0.0.1" << true;
    QTest::newRow("lan") << "192.168.1.20" << true;
    QTest::newRow("padded") << " 127.0.0.1 " << true;
    QTest::newRow("ipv6 loopback") << "::1" << true;
    QTest::newRow("short form") << "127.1" << false;
    QTest::newRow("name") << "localhost" << false;
    QTest::newRow("option") << "-c 5 127.0.0.1" << false;
    QTest::newRow("shell") << "127.0.0.1;reboot" << false;
    QTest::newRow("space inside") << "127.0.0.1 -f" << false;
    QTest::newRow("octet too big") << "127.0.0.256" << false;
    QTest::newRow("empty") << "" << false;
}

void TstSystemServices::isIpAddress()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QCOMPARE(TvSys::isIpAddress(text), ok);
}

void TstSystemServices::pingArgumentsCarryOnlyTheAddress()
{
    const QStringList args = CTvSysPing::arguments(QStringLiteral("127.0.0.1"), 1, 2);
    QCOMPARE(args, QStringList({"-n", "-c", "1", "-W", "2", "127.0.0.1"}));
    QVERIFY(CTvSysPing::arguments(QStringLiteral("-f"), 1, 2).isEmpty());
}

void TstSystemServices::pingLoopback()
{
    CTvSysPing oPing;
    QVERIFY(oPing.ping(QStringLiteral("127.0.0.1"), 1, 2));
}

void TstSystemServices::pingRefusesNonAddresses_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("name") << "localhost";
    QTest::newRow("flood option") << "-f";
    QTest::newRow("injected") << "127.0.0.1 -c 100";
}

void TstSystemServices::pingRefusesNonAddresses()
{
    QFETCH(QString, text);
    // A program that would succeed if it were run: refusal must come first.
    CTvSysPing oPing(QStringLiteral("true"));
    QVERIFY(!oPing.ping(text, 1, 2));
}

void TstSystemServices::pingProgramMissingIsFalse()
{
    CTvSysPing oPing(QStringLiteral("/nonexistent/ping"));
    QVERIFY(!oPing.ping(QStringLiteral("127.0.0.1"), 1, 1));
}

void TstSystemServices::pingBatchOfLoopbackAddresses()
{
    // The system's ping, run side by side from threads: answers in the given
    // order, each address once; what is no address never answers.
    const QStringList listAddrs{"127.0.0.3", "127.0.0.1", "localhost", "127.0.0.3", "127.0.0.2"};
    QCOMPARE(CTvSysPingBatch::reachable(listAddrs), QStringList({"127.0.0.3", "127.0.0.1", "127.0.0.2"}));
}

void TstSystemServices::pingBatchKeepsItsDeadline()
{
    // One ping at a time of 400 ms each, and only 1 s in which a ping may
    // still start (its own bound is 8 s of a 9 s deadline): the rest are not
    // tried, and the batch ends with the pings it started.
    CFakePing fake({QStringLiteral("127.0.0.1")});
    fake.iDelayMs = 400;
    CTvSysPingBatch::SLimits limits;
    limits.iParallel = 1;
    limits.iDeadlineMs = CTvSysPing::runLimitMs(limits.iCount, limits.iWaitSec) + 1000;
    QStringList listAddrs;
    for (int i = 1; i <= 20; ++i)
        listAddrs << QStringLiteral("127.0.0.%1").arg(i);
    QElapsedTimer oClock;
    oClock.start();
    QCOMPARE(CTvSysPingBatch::reachable(listAddrs, limits), QStringList{QStringLiteral("127.0.0.1")});
    QVERIFY(oClock.elapsed() < limits.iDeadlineMs);
    QVERIFY2(fake.listAsked.size() >= 1 && fake.listAsked.size() < 20, qPrintable(fake.listAsked.join(' ')));
}

void TstSystemServices::instanceSecondStartRefused()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QStringList names{"AOne", "BTwo", "CThree"};
    CTvSysInstanceGuard first(dir.path());
    QVERIFY(first.acquire(names));
    CTvSysInstanceGuard second(dir.path());
    QVERIFY(!second.acquire(names));
    QVERIFY(!second.isHeld());
    // Only one name taken elsewhere is enough to refuse.
    CTvSysInstanceGuard third(dir.path());
    QVERIFY(!third.acquire({"Other", "BTwo"}));
    // The first instance is not disturbed; after it ends, a start succeeds.
    QVERIFY(first.isHeld());
    first.release();
    QVERIFY(second.acquire(names));
}

void TstSystemServices::instanceStaleLockOfDeadProcessIgnored()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    CTvSysInstanceGuard guard(dir.path());
    const QString strLock = guard.lockFilePath(QStringLiteral("AOne"));
    // A separate process takes the lock and dies without releasing it.
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--hold-lock"), strLock});
    QVERIFY(child.waitForFinished(20000));
    QCOMPARE(child.exitCode(), 0);
    QVERIFY(QFile::exists(strLock));
    QVERIFY(guard.acquire({QStringLiteral("AOne")}));
}

void TstSystemServices::instanceFailureHoldsNothing()
{
    QTemporaryDir dir;
    CTvSysInstanceGuard holder(dir.path());
    QVERIFY(holder.acquire({QStringLiteral("BTwo")}));
    CTvSysInstanceGuard failing(dir.path());
    QVERIFY(!failing.acquire({QStringLiteral("AOne"), QStringLiteral("BTwo")}));
    // "AOne" was taken in passing and must have been given back.
    CTvSysInstanceGuard other(dir.path());
    QVERIFY(other.acquire({QStringLiteral("AOne")}));
}

void TstSystemServices::processListFindsOwnProcess()
{
    CTvSysProcessList list;
    const QString strSelf = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    QVERIFY(list.isRunning(strSelf));
    QVERIFY(list.isRunning(strSelf + QStringLiteral(".exe")));
    QVERIFY(!list.isRunning(QStringLiteral("no_such_program_vt")));
    QVERIFY(!list.isRunning(QString()));
}

void TstSystemServices::processListFakeProcRoot()
{
    QTemporaryDir dir;
    QDir root(dir.path());
    QVERIFY(root.mkpath(QStringLiteral("123")));
    QVERIFY(root.mkpath(QStringLiteral("self")));
    QFile comm(root.filePath(QStringLiteral("123/comm")));
    QVERIFY(comm.open(QIODevice::WriteOnly));
    comm.write("Vantrel\n");
    comm.close();
    CTvSysProcessList list(dir.path());
    QVERIFY(list.isRunning(QStringLiteral("Vantrel.exe")));
    QVERIFY(!list.isRunning(QStringLiteral("vantrel"))); // case-sensitive
    QVERIFY(!list.isRunning(QStringLiteral("Vant")));
}

void TstSystemServices::displayAwakeWithoutBusIsQuiet()
{
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/vt_bus");
    CTvSysDisplayAwake awake;
    QElapsedTimer t;
    t.start();
    QVERIFY(!awake.inhibit(QStringLiteral("test"), QStringLiteral("test")));
    QVERIFY(!awake.isHeld());
    awake.release(); // nothing held: no effect
    QVERIFY(t.elapsed() < 10000);
}

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--hold-lock") == 0) {
        QCoreApplication app(argc, argv);
        QLockFile lock(QString::fromLocal8Bit(argv[2]));
        if (!lock.tryLock(0))
            return 2;
        ::_exit(0); // dies holding the lock
    }
    QCoreApplication app(argc, argv);
    TstSystemServices tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_system_services.moc"
