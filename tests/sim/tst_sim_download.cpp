// Firmware download into the simulated instrument: "DIAG:DOWN:FM" slices are
// taken whatever their last byte, reassembled and checked, and only a whole
// package that passes the check replaces the installed firmware.

#include "CPmSimFixture.h"
#include "FwTestPackage.h"
#include "SimTestClients.h"
#include "TvFwBlockCommand.h"
#include "TvIeeeBlock.h"

#include <QtTest>

#include <functional>
#include <memory>
#include <vector>

namespace {

const QString g_strInstr = QStringLiteral("peak1");

// One command as a reader formats it, without the terminating line feed that
// the test clients append.
QByteArray sliceCommand(const QByteArray& pkg, int iOffset, int iLength, int iPosition)
{
    std::vector<char> buf(TVFW_COMMAND_BUFFER);
    const size_t n = buildDownloadCommand(buf.data(), buf.size(),
                                          reinterpret_cast<const uint8_t*>(pkg.constData()) + iOffset,
                                          size_t(iLength), iPosition, uint32_t(pkg.size()));
    return QByteArray(buf.data(), int(n) - 1);
}

// A package whose payload ends in the given bytes (the last slice's last bytes).
QByteArray packageEndingIn(const QByteArray& tail, int n)
{
    SFwTestPackageSpec spec;
    spec.sDevType = 9;
    QByteArray data(n - tail.size(), 'p');
    data += tail;
    spec.listComps = {{1, data}};
    return buildFwPackage(spec);
}

} // namespace

class TstSimDownload : public QObject
{
    Q_OBJECT

private:
    CPmSimFixture m_oFix;
    CPmSimulator& m_oSim = m_oFix.sim();

    std::unique_ptr<ISimClient> connectTo(const QString& transport)
    {
        const SPmSimEndpoint ep = m_oSim.endpoint(g_strInstr);
        if (transport == QLatin1String("SOCKET")) {
            auto c = std::make_unique<CRawClient>();
            return c->open(ep.strAddress, ep.uiSocketPort) ? std::move(c) : nullptr;
        }
        auto c = std::make_unique<CVxi11Client>();
        return c->open(ep.strAddress, ep.uiVxi11Port, ep.strVxi11Device) == 0 ? std::move(c) : nullptr;
    }
    // Sends the slices (offset, length, position) and waits until the
    // instrument has taken them (a query answered after them).
    QByteArray send(ISimClient& client, const QByteArray& pkg, const QList<QVector<int>>& slices)
    {
        for (const QVector<int>& s : slices)
            if (!client.write(sliceCommand(pkg, s.at(0), s.at(1), s.at(2))))
                return QByteArray("write failed");
        return client.query("DIAG:DOWN:FM:STAT?").trimmed();
    }
    QByteArray installed() { return m_oSim.execute(g_strInstr, "DIAG:DOWN:FM:IMAG?"); }

private slots:
    void initTestCase() { QVERIFY2(m_oFix.start(), qPrintable(m_oFix.errorString())); }
    void cleanupTestCase() { m_oFix.stop(); }
    void init() { m_oSim.execute(g_strInstr, "*CLS"); }

    void wholePackageInstalled_data()
    {
        QTest::addColumn<QString>("transport");
        QTest::addColumn<QByteArray>("package");
        QTest::addColumn<int>("block");
        for (const char* t : {"SOCKET", "VXI-11"}) {
            const QString tr = QString::fromLatin1(t);
            QTest::newRow(qPrintable(tr + " one slice ending in a line feed"))
                << tr << packageEndingIn("\n", 300) << 16000;
            QTest::newRow(qPrintable(tr + " slices ending in CR LF and a blank"))
                << tr << packageEndingIn("\r\n \r\n", 1000) << 133;
            QTest::newRow(qPrintable(tr + " slices holding ';' and '#' ending in '\"'"))
                << tr << packageEndingIn(";#13x;\"'\"", 500) << 64;
            QTest::newRow(qPrintable(tr + " ending on a slice boundary"))
                << tr << packageEndingIn("\n", 280) << 100;
        }
    }
    void wholePackageInstalled()
    {
        QFETCH(QString, transport);
        QFETCH(QByteArray, package);
        QFETCH(int, block);
        std::unique_ptr<ISimClient> client = connectTo(transport);
        QVERIFY(client);
        QList<QVector<int>> slices;
        const int L = package.size();
        slices.append({0, qMin(block, L), 0});
        int off = slices.first().at(1);
        while (L - off >= block) {
            slices.append({off, block, 1});
            off += block;
        }
        if (off < L)
            slices.append({off, L - off, 2});
        const QByteArray n = QByteArray::number(L);
        QCOMPARE(send(*client, package, slices), "2," + n + ',' + n + ',' + n);
        QCOMPARE(installed(), TvIeeeBlock::definite(package));
        QCOMPARE(m_oSim.execute(g_strInstr, "SYST:ERR?"), QByteArray("0,\"No Error\""));
    }

    // An installed image longer than the replies a client may have queued is
    // not queued whole for a client that does not read it (ten such clients
    // held ten images): refused, and the instrument says why.
    void imageLongerThanTheReplyQueue()
    {
        SFwTestPackageSpec spec;
        spec.sDevType = 9;
        spec.listComps = {{1, QByteArray(9 << 20, 'i')}};
        const QByteArray package = buildFwPackage(spec);
        std::unique_ptr<ISimClient> client = connectTo(QStringLiteral("SOCKET"));
        QVERIFY(client);
        const int block = 1000000 - 64;
        QList<QVector<int>> slices{{0, block, 0}};
        int off = block;
        while (package.size() - off > block) {
            slices.append({off, block, 1});
            off += block;
        }
        slices.append({off, package.size() - off, 2});
        QVERIFY(send(*client, package, slices).startsWith("2,"));
        QVERIFY(client->write("DIAG:DOWN:FM:IMAG?"));
        QByteArray errors;
        QTRY_VERIFY_WITH_TIMEOUT((errors += m_oSim.execute(g_strInstr, "SYST:ERR?")).contains("-430,"), 10000);
    }

    // Each row first installs a good package, then sends a faulty download:
    // the good firmware stays.
    void faultyDownloadKeepsFirmware_data()
    {
        QTest::addColumn<QByteArray>("package");
        QTest::addColumn<QList<QVector<int>>>("slices");
        QTest::addColumn<QByteArray>("state");

        const QByteArray pkg = packageEndingIn("\n", 400);
        const int L = pkg.size();
        QByteArray damaged = pkg;
        damaged[200] = char(damaged.at(200) ^ 0x01);
        const QByteArray n = QByteArray::number(L);
        QTest::newRow("damaged payload arrives whole")
            << damaged << QList<QVector<int>>{{0, 300, 0}, {300, L - 300, 2}} << "3,1000," + n + ',' + n;
        QTest::newRow("middle slice without a first one")
            << pkg << QList<QVector<int>>{{300, 100, 1}} << QByteArray("4,1000,0,1000");
        QTest::newRow("last slice short")
            << pkg << QList<QVector<int>>{{0, 300, 0}, {300, 50, 2}} << QByteArray("4,1000,0,") + n;
        QTest::newRow("more bytes than announced")
            << pkg << QList<QVector<int>>{{0, 300, 0}, {300, 300, 1}, {300, 300, 1}}
            << QByteArray("4,1000,0,") + n;
        QTest::newRow("broken off after the first slice")
            << pkg << QList<QVector<int>>{{0, 300, 0}} << "1,1000,300," + n;
    }
    void faultyDownloadKeepsFirmware()
    {
        QFETCH(QByteArray, package);
        QFETCH(QList<QVector<int>>, slices);
        QFETCH(QByteArray, state);
        std::unique_ptr<ISimClient> client = connectTo(QStringLiteral("SOCKET"));
        QVERIFY(client);
        // The firmware installed first: 1,000 bytes.
        const QByteArray good = packageEndingIn("g", 1000 - 120);
        QCOMPARE(good.size(), 1000);
        QCOMPARE(send(*client, good, {{0, 1000, 0}}), QByteArray("2,1000,1000,1000"));
        QCOMPARE(send(*client, package, slices), state);
        QCOMPARE(installed(), TvIeeeBlock::definite(good));
        // No reply follows a slice; the error queue stays clear.
        QCOMPARE(m_oSim.execute(g_strInstr, "SYST:ERR?"), QByteArray("0,\"No Error\""));
    }

    void restartedDownloadReplacesTheUnfinishedOne()
    {
        std::unique_ptr<ISimClient> client = connectTo(QStringLiteral("VXI-11"));
        QVERIFY(client);
        const QByteArray first = packageEndingIn("1", 500);
        const QByteArray second = packageEndingIn("2", 700);
        QVERIFY(client->write(sliceCommand(first, 0, 200, 0)));
        QVERIFY(client->write(sliceCommand(second, 0, 400, 0)));
        QCOMPARE(send(*client, second, {{400, second.size() - 400, 2}}), QByteArray("2,820,820,820"));
        QCOMPARE(installed(), TvIeeeBlock::definite(second));
    }
};

QTEST_MAIN(TstSimDownload)
#include "tst_sim_download.moc"
