// The client interface without a network: version text and id code with
// their argument checks, what a client answers before its worker exists, and
// exactly what the shared library exports.

#include "CMyThread.h"

#include <QProcess>
#include <QtTest>

#include <cstring>

class TstMdnsClient : public QObject
{
    Q_OBJECT
private slots:
    void versionText_data();
    void versionText();
    void idCode_data();
    void idCode();
    void versionNumber();
    void beforeWorker();
    void exports();
};

void TstMdnsClient::versionText_data()
{
    QTest::addColumn<bool>("nullBuffer");
    QTest::addColumn<uint>("size");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("buffer"); // first 8 bytes afterwards
    const QByteArray untouched(8, '#');
    QTest::newRow("null buffer") << true << 16u << MDNS_ERR_NULL_POINTER << untouched;
    QTest::newRow("size 0") << false << 0u << MDNS_ERR_BUFFER_SIZE << untouched;
    QTest::newRow("size 5, no room for the zero byte") << false << 5u << -1 << untouched;
    QTest::newRow("size 6") << false << 6u << 0 << QByteArray("1.4.0\0##", 8);
    QTest::newRow("size 64") << false << 64u << 0 << QByteArray("1.4.0\0##", 8);
}

void TstMdnsClient::versionText()
{
    QFETCH(bool, nullBuffer);
    QFETCH(uint, size);
    CMyThread client;
    QByteArray buf(64, '#');
    QTEST(client.getVersionText(nullBuffer ? nullptr : buf.data(), size), "status");
    QTEST(buf.left(8), "buffer");
}

void TstMdnsClient::idCode_data()
{
    QTest::addColumn<bool>("nullPointer");
    QTest::addColumn<uint>("size");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("value");
    QTest::newRow("null") << true << 2u << MDNS_ERR_NULL_POINTER << 7;
    QTest::newRow("size 0") << false << 0u << MDNS_ERR_BUFFER_SIZE << 7;
    QTest::newRow("size 1") << false << 1u << MDNS_ERR_BUFFER_SIZE << 7;
    QTest::newRow("size 2") << false << 2u << 0 << 114;
    QTest::newRow("size 4") << false << 4u << 0 << 114;
}

void TstMdnsClient::idCode()
{
    QFETCH(bool, nullPointer);
    QFETCH(uint, size);
    CMyThread client;
    quint16 value = 7;
    QTEST(client.getIdCode(nullPointer ? nullptr : &value, size), "status");
    QTEST(int(value), "value");
}

void TstMdnsClient::versionNumber()
{
    CMyThread client;
    QCOMPARE(client.getVersionNumber(), 0x00010400u);
    QCOMPARE(client.getVersionNumber(), 66560u);
}

void TstMdnsClient::beforeWorker()
{
    // The thread is not started: no worker, nothing to copy from, nothing sent.
    CMyThread client;
    QVERIFY(client.getServers().isEmpty());
    QCOMPARE(client.clearServers(), 0);
    QVERIFY(client.getStringPairs().isEmpty());
    QVERIFY(!client.hasWorker());
}

void TstMdnsClient::exports()
{
    QProcess nm;
    nm.start("nm", {"-D", "--defined-only", "-C", LANSCOUT_LIBRARY_FILE});
    QVERIFY2(nm.waitForFinished(), "nm (binutils) is needed");
    QCOMPARE(nm.exitCode(), 0);
    QStringList names;
    for (const QByteArray& line : nm.readAllStandardOutput().split('\n')) {
        const QByteArray name = line.mid(line.indexOf(' ', line.indexOf(' ') + 1) + 1).trimmed();
        if (!name.isEmpty() &&
            !QList<QByteArray>{"_init", "_fini", "_edata", "_end", "__bss_start"}.contains(name))
            names << QString::fromLatin1(name.left(name.indexOf('@') < 0 ? name.size() : name.indexOf('@')));
    }
    // The four functions by their plain names and the interface class, whose
    // type information goes with it. The class's name text and its table of
    // virtual operations are emitted only where the compiler needs them (an
    // optimised build inlines them away): allowed, not required.
    const QStringList required{"TvCreatClient", "TvCreateMdnsClient", "TvDestoryMdnsClient", "TvDestroyClient",
                               "typeinfo for CMdnsClient"};
    const QStringList optional{"typeinfo name for CMdnsClient", "vtable for CMdnsClient"};
    for (const QString& name : required)
        QVERIFY2(names.contains(name), qPrintable(name + " is not exported"));
    for (const QString& name : names)
        QVERIFY2(required.contains(name) || optional.contains(name), qPrintable(name + " is exported"));
}

QTEST_GUILESS_MAIN(TstMdnsClient)
#include "tst_mdns_client.moc"
