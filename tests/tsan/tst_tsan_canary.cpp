// The ThreadSanitizer run's canary: faults put in on purpose, through the
// mechanisms the program orders its threads by (a queued signal after an
// unrelated emit, QMutexes taken in opposite orders, a value written and read
// under two different mutexes, a value written under a read lock, a
// QReadWriteLock and a QMutex taken in opposite orders, a value written and
// read around datagrams on unrelated loopback sockets), each run in a child process with the run's
// preloaded shim and options, must be reported (the sanitizer's exit code and
// its report); their correct forms must not, nor must a queued signal's
// argument that the emit copies for the slot. A change to the shim or the
// options that blinds ThreadSanitizer fails here.

#include <QProcess>
#include <QtTest>

class TstTsanCanary : public QObject
{
    Q_OBJECT

private slots:
    void fixture_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("report");

        QTest::newRow("queued signal after an unrelated emit")
            << "queued-after-unrelated-emit" << 66 << "WARNING: ThreadSanitizer: data race";
        QTest::newRow("queued signal of the writer") << "queued-by-the-writer" << 0 << "";
        QTest::newRow("queued signal's argument, copied by the emit") << "queued-argument-copy" << 0 << "";
        QTest::newRow("QMutexes taken in opposite orders")
            << "mutexes-in-opposite-orders" << 66 << "WARNING: ThreadSanitizer: lock-order-inversion";
        QTest::newRow("QMutexes taken in one order") << "mutexes-in-one-order" << 0 << "";
        QTest::newRow("written and read under two QMutexes")
            << "write-under-another-mutex" << 66 << "WARNING: ThreadSanitizer: data race";
        QTest::newRow("written and read under one QMutex") << "write-under-the-same-mutex" << 0 << "";
        QTest::newRow("written before a send and read after a receive on unrelated sockets")
            << "write-before-unrelated-socket" << 66 << "WARNING: ThreadSanitizer: data race";
        QTest::newRow("written under a read lock, read under a read lock")
            << "write-under-a-read-lock" << 66 << "WARNING: ThreadSanitizer: data race";
        QTest::newRow("written under the write lock, read under a read lock") << "write-under-the-write-lock" << 0 << "";
        QTest::newRow("QReadWriteLock and QMutex taken in opposite orders")
            << "rwlock-and-mutex-in-opposite-orders" << 66 << "WARNING: ThreadSanitizer: lock-order-inversion";
        QTest::newRow("QReadWriteLock and QMutex taken in one order") << "rwlock-and-mutex-in-one-order" << 0 << "";
    }

    void fixture()
    {
        QFETCH(QString, name);
        QFETCH(int, exitCode);
        QFETCH(QString, report);
        // The child inherits the run's LD_PRELOAD and TSAN_OPTIONS.
        QVERIFY2(qEnvironmentVariable("LD_PRELOAD").contains(QLatin1String("vt_tsan_qt")),
                 "the canary runs only in the ThreadSanitizer run, with the shim preloaded");
        QProcess child;
        child.start(QCoreApplication::applicationDirPath() + QStringLiteral("/tsan_canary_child"), {name});
        QVERIFY2(child.waitForFinished(120000), "the fixture did not end");
        const QString strErr = QString::fromLocal8Bit(child.readAllStandardError());
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        if (exitCode == 0) {
            QVERIFY2(!strErr.contains(QLatin1String("ThreadSanitizer")), qPrintable(strErr));
        } else {
            QVERIFY2(strErr.contains(report), qPrintable(strErr));
            // The report names the fixture's own code, not only Qt's.
            QVERIFY2(strErr.contains(QLatin1String("CTsanCanaryFixture.cpp")), qPrintable(strErr));
        }
        QCOMPARE(child.exitCode(), exitCode);
    }
};

QTEST_GUILESS_MAIN(TstTsanCanary)
#include "tst_tsan_canary.moc"
