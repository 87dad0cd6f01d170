// Keeping the display awake over D-Bus, against a fake screen-saver service on
// a private session bus started by the test: the inhibit is asked for and
// given back with the desktop's cookie; without the service nothing is held.
// Keeping the system awake: a fake logind on the same private bus, used as the
// system bus, hands out the inhibitor lock, which is held open until release.
#include "CTvSysDisplayAwake.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QtTest>

#include <poll.h>
#include <unistd.h>

class CFakeScreenSaver : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    QStringList inhibits;
    QList<uint> uninhibits;

public slots:
    uint Inhibit(const QString& app, const QString& reason)
    {
        inhibits << app + "|" + reason;
        return 4711;
    }
    void UnInhibit(uint cookie) { uninhibits << cookie; }
};

class CFakeLogind : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public:
    QStringList inhibits;
    int iWriteEnd = -1; // the lock is released once every read end is closed

public slots:
    QDBusUnixFileDescriptor Inhibit(const QString& what, const QString& who, const QString& why,
                                    const QString& mode)
    {
        inhibits << QStringList{what, who, why, mode}.join('|');
        int fds[2];
        if (::pipe(fds) != 0)
            return QDBusUnixFileDescriptor();
        iWriteEnd = fds[1];
        QDBusUnixFileDescriptor lock(fds[0]); // a copy of the read end
        ::close(fds[0]);
        return lock;
    }
};

// Whether a reader still holds the other end of the pipe.
bool pipeHasReader(int iWriteEnd)
{
    pollfd p = {iWriteEnd, POLLOUT, 0};
    return ::poll(&p, 1, 0) == 1 && !(p.revents & POLLERR);
}

class TstSystemDisplayAwake : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void noServiceNothingHeld();
    void inhibitAndRelease();
    void systemSleepLockHeldUntilRelease();

private:
    QProcess m_oDaemon;
};

void TstSystemDisplayAwake::initTestCase()
{
    m_oDaemon.start(qEnvironmentVariable("VT_DBUS_DAEMON", "dbus-daemon"),
                    {"--session", "--nofork", "--nopidfile", "--print-address"});
    QVERIFY(m_oDaemon.waitForStarted(5000));
    QVERIFY(m_oDaemon.waitForReadyRead(5000));
    const QByteArray address = m_oDaemon.readLine().trimmed();
    QVERIFY(address.startsWith("unix:"));
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", address);
    QVERIFY(QDBusConnection::sessionBus().isConnected());
}

void TstSystemDisplayAwake::cleanupTestCase()
{
    m_oDaemon.kill();
    m_oDaemon.waitForFinished(5000);
}

void TstSystemDisplayAwake::noServiceNothingHeld()
{
    CTvSysDisplayAwake awake;
    QVERIFY(!awake.inhibit("Vantrel", "test"));
    QVERIFY(!awake.isHeld());
}

void TstSystemDisplayAwake::inhibitAndRelease()
{
    CFakeScreenSaver fake;
    QDBusConnection bus = QDBusConnection::sessionBus();
    QVERIFY(bus.registerService("org.freedesktop.ScreenSaver"));
    QVERIFY(bus.registerObject("/org/freedesktop/ScreenSaver", &fake, QDBusConnection::ExportAllSlots));
    {
        CTvSysDisplayAwake awake;
        QVERIFY(awake.inhibit("Vantrel", "measuring"));
        QVERIFY(awake.isHeld());
        QVERIFY(awake.inhibit("Vantrel", "again")); // held once only
        QCOMPARE(fake.inhibits, QStringList({"Vantrel|measuring"}));
    } // destruction gives it back
    QTRY_COMPARE(fake.uninhibits, QList<uint>({4711u}));
    bus.unregisterObject("/org/freedesktop/ScreenSaver");
    bus.unregisterService("org.freedesktop.ScreenSaver");
}

void TstSystemDisplayAwake::systemSleepLockHeldUntilRelease()
{
    CFakeLogind fake;
    QDBusConnection bus = QDBusConnection::systemBus();
    QVERIFY(bus.isConnected());
    QVERIFY(bus.registerService("org.freedesktop.login1"));
    QVERIFY(bus.registerObject("/org/freedesktop/login1", &fake, QDBusConnection::ExportAllSlots));
    {
        CTvSysDisplayAwake awake;
        QVERIFY(awake.inhibit("Vantrel", "measuring"));
        QVERIFY(awake.isSleepHeld());
        QVERIFY(!awake.isScreenSaverHeld()); // no screen saver on the bus now
        QCOMPARE(fake.inhibits, QStringList({"sleep:idle|Vantrel|measuring|block"}));
        QVERIFY(pipeHasReader(fake.iWriteEnd));
        awake.release();
        QVERIFY(!awake.isSleepHeld());
        QVERIFY(!pipeHasReader(fake.iWriteEnd));
    }
    ::close(fake.iWriteEnd);
    bus.unregisterObject("/org/freedesktop/login1");
    bus.unregisterService("org.freedesktop.login1");
}

QTEST_GUILESS_MAIN(TstSystemDisplayAwake)
#include "tst_system_display_awake.moc"
