// Keeping the display awake over D-Bus, against a fake screen-saver service on
// a private session bus started by the test: the inhibit is asked for and
// given back with the desktop's cookie; without the service nothing is held.
#include "CTvSysDisplayAwake.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QtTest>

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

class TstSystemDisplayAwake : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void noServiceNothingHeld();
    void inhibitAndRelease();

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

QTEST_GUILESS_MAIN(TstSystemDisplayAwake)
#include "tst_system_display_awake.moc"
