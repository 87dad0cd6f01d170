// Response parsing and the found-instrument list: crafted responses for each
// rule of the merge, datagrams captured from a real responder
// (python3-zeroconf), malformed and hostile responses that must change
// nothing, and the "ServerSrv.txt" lines that mirror the list.

#include "CMdnsParser.h"
#include "CMdnsServerList.h"
#include "MdnsStatus.h"
#include "TempWorkDir.h"

#include <QFile>
#include <QtTest>

namespace {
// Wire form of a dotted name.
QByteArray dnsName(const QByteArray& dotted)
{
    QByteArray out;
    for (const QByteArray& label : dotted.split('.')) {
        // An empty label would write a zero length, which ends a name on the wire. Skipping it
        // lets a trailing dot, or an empty name, still give a well-formed result. Label lengths
        // are not checked, which one malformed row uses to build a 64-byte label.
        if (!label.isEmpty()) {
            out.append(char(label.size()));
            out.append(label);
        }
    }
    out.append('\0');
    return out;
}

QByteArray u16(int v)
{
    // Numbers in DNS go high byte first: port 5025 is 0x13a1 and becomes 13 a1.
    return QByteArray(1, char((v >> 8) & 0xFF)) + QByteArray(1, char(v & 0xFF));
}

// One resource record (class IN, TTL 120) with raw data.
QByteArray record(const QByteArray& owner, int type, const QByteArray& data, int declaredLen = -1)
{
    // A declaredLen of 0 or more replaces the true data length, so that a record can promise more
    // than it carries. With the default of -1 the two agree.
    return dnsName(owner) + u16(type) + u16(1) + QByteArray::fromHex("00000078") +
           u16(declaredLen < 0 ? data.size() : declaredLen) + data;
}

QByteArray ptr(const QByteArray& service, const QByteArray& instance)
{
    return record(service, 12, dnsName(instance));
}

QByteArray srv(const QByteArray& instance, int port, const QByteArray& target = "pm.local")
{
    // SRV data are priority, weight, port and target name, so the port is at bytes 4 and 5 and the
    // target begins at byte 6.
    return record(instance, 33, u16(0) + u16(0) + u16(port) + dnsName(target));
}

QByteArray txt(const QByteArray& instance, const QList<QByteArray>& strings)
{
    // TXT data are a row of strings, each behind its own length byte. One string can hold at most
    // 255 bytes, while the record as a whole may be longer.
    QByteArray data;
    for (const QByteArray& s : strings)
        data += char(s.size()) + s;
    return record(instance, 16, data);
}

QByteArray aRec(const QByteArray& host, const QByteArray& addr4)
{
    return record(host, 1, addr4);
}

QByteArray response(const QList<QByteArray>& records, int flags = 0x8400, const QList<QByteArray>& questions = {})
{
    // The twelve header bytes are ID, flags and four counts: questions, answers, authority and
    // additional records. The low byte of the question count is at index 5 and that of the answer
    // count at index 7, which is where the malformed rows patch them.
    QByteArray out = u16(0) + u16(flags) + u16(questions.size()) + u16(records.size()) + u16(0) + u16(0);
    for (const QByteArray& q : questions)
        out += dnsName(q) + u16(12) + u16(1);
    for (const QByteArray& r : records)
        out += r;
    return out;
}

// A response whose last record is owner + a record head (type 99, data
// length dataLen) + data, after an A and a PTR record that would add 192.168.1.5.
QByteArray withLastRecord(const QByteArray& owner, int dataLen = 0, const QByteArray& data = {})
{
    QByteArray out = response({record("m.local", 1, QByteArray::fromHex("c0a80105")),
                               record("_lxi._tcp.local", 12, dnsName("PM A._lxi._tcp.local"))});
    // response() counted two records. The third is appended by hand below, and without this count
    // the parser would have no reason to read it.
    out[7] = 3;
    // The ten bytes after the owner name are type, class, lifetime and data length. With no owner
    // and no data they are the end of the datagram, which lets malformed_data find where the last
    // owner name starts by subtracting 10.
    return out + owner + u16(99) + u16(1) + QByteArray::fromHex("00000078") + u16(dataLen) + data;
}

const QByteArray kLxi = "_lxi._tcp.local";
const QByteArray kRaw = "_scpi-raw._tcp.local";
const QByteArray kInstLxi = "PM A._lxi._tcp.local";
const QByteArray kInstRaw = "PM A._scpi-raw._tcp.local";
const QByteArray kAddr5 = QByteArray::fromHex("c0a80105"); // 192.168.1.5
const QList<QByteArray> kFullTxt = {"txtvers=1", "Manufacturer=Acme", "Model=PM1", "SerialNumber=S1",
                                    "FirmwareVersion=1.0"};

// The usual answer to the "_lxi" query.
QByteArray lxiAnswer(const QByteArray& host = "inst123.local", const QByteArray& addr = kAddr5)
{
    // The order matters: the PTR record names the service, and the parser reads TXT data only
    // after that.
    return response({ptr(kLxi, kInstLxi), srv(kInstLxi, 80), txt(kInstLxi, kFullTxt), aRec(host, addr)});
}

// The list as the file shows it: each record's 17 lines joined by "|", records by "\n".
QString expectedLines(const QStringList& records)
{
    // Each record ends with a line feed too, so its 16 separators plus the final one give 17
    // lines. An empty field stays as an empty line, and an empty list gives an empty text.
    QString out;
    for (const QString& r : records)
        out += QString(r).replace('|', '\n') + '\n';
    return out;
}

QByteArray readData(const QString& name)
{
    // The captures are found through VT_SOURCE_DIR, not the working directory. An unreadable file
    // gives an empty array, which captured() reports as a failure under the file's name.
    QFile f(QDir(qEnvironmentVariable("VT_SOURCE_DIR")).filePath("tests/mdns/data/" + name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

class TstMdnsParse : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls init and cleanup around each data row, not just around each function, so no
    // row sees the list or file of the one before.
    void init();
    void cleanup();
    void checkPacket_data();
    void checkPacket();
    void merge_data();
    void merge();
    void malformed_data();
    void malformed();
    void captured_data();
    void captured();
    void fileNotOpened();
    void listBounded();
    void listBoundedPerSource();

private:
    TempWorkDir* m_pDir = nullptr;
    CMdnsServerList* m_pList = nullptr;
    CMdnsParser* m_pParser = nullptr;

    QString fileText() const;
    QString pairsText() const;
};

void TstMdnsParse::init()
{
    // The tests look for "ServerSrv.txt" by its bare name, so a fresh folder is what makes "<no
    // file>" mean that this row wrote nothing.
    m_pDir = new TempWorkDir;
    QVERIFY(m_pDir->isValid());
    m_pList = new CMdnsServerList;
    m_pParser = new CMdnsParser(*m_pList);
}

void TstMdnsParse::cleanup()
{
    // The parser works on the list it was given in init, so it is deleted before that list.
    delete m_pParser;
    delete m_pList;
    delete m_pDir;
}

QString TstMdnsParse::fileText() const
{
    QFile f("ServerSrv.txt");
    // A missing file and an empty one are different results. An empty file means a write took
    // place with no instrument to show, while this text means no write took place.
    if (!f.open(QIODevice::ReadOnly))
        return "<no file>";
    return QString::fromUtf8(f.readAll());
}

QString TstMdnsParse::pairsText() const
{
    QStringList out;
    // Pairs keep the order of the list. One without expand info still appears, as the address
    // followed by "=", so a missing pair is not mistaken for an empty one.
    for (const SMdnsExpandInfo& p : m_pList->expandInfosHeld())
        out << QString::fromUtf8(p.strIpAddr + "=" + p.strExpandInfo);
    return out.join(';');
}

void TstMdnsParse::checkPacket_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("len"); // -1: the data's size
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("debug");
    QTest::addColumn<bool>("merged");
    // The length of 20 would be acceptable, so only the null pointer can cause this status.
    QTest::newRow("null data") << QByteArray() << 20 << MDNS_ERR_NULL_POINTER << "" << false;
    QTest::newRow("length 0") << QByteArray(20, '\0') << 0 << MDNS_ERR_EMPTY_DATA << "" << false;
    // Twelve bytes are a bare header. At least one byte more is needed to get past the size check.
    QTest::newRow("12 bytes") << QByteArray(12, '\0') << -1 << MDNS_ERR_PACKET_SHORT
                              << "error : The packet size is too small" << false;
    // A query, even one that carries answers, is never read.
    QTest::newRow("query ignored") << response({ptr(kLxi, kInstLxi), aRec("inst123.local", kAddr5)}, 0x0000)
                                   << -1 << MDNS_OK << "" << false;
    QTest::newRow("response read") << lxiAnswer() << -1 << MDNS_OK << "" << true;
    // Flags 0x8000 have the response bit but lack 0x0400, the authoritative bit. Both are needed,
    // as in the 0x8400 that response() uses by default.
    QTest::newRow("not authoritative")
        << response({ptr(kLxi, kInstLxi), aRec("inst123.local", kAddr5)}, 0x8000) << -1
        << MDNS_ERR_PACKET_KIND << "The packet is not a Query or Response." << false;
    // 0x8600 is the accepted 0x8400 plus 0x0200, the truncation bit. Records may be missing from
    // such a response, so none of it is merged.
    QTest::newRow("truncated response")
        << response({ptr(kLxi, kInstLxi), aRec("inst123.local", kAddr5)}, 0x8600) << -1
        << MDNS_ERR_PACKET_KIND << "The packet is not a Query or Response." << false;
}

void TstMdnsParse::checkPacket()
{
    QFETCH(QByteArray, data);
    QFETCH(int, len);
    QFETCH(int, status);
    QFETCH(QString, debug);
    QFETCH(bool, merged);
    if (!debug.isEmpty())
        QTest::ignoreMessage(QtDebugMsg, qPrintable(debug));
    // constData() of a null QByteArray returns a valid pointer to an empty string, so the null has
    // to be passed on by hand.
    const char* p = data.isNull() ? nullptr : data.constData();
    QCOMPARE(m_pParser->checkPacket(p, len < 0 ? data.size() : len), status);
    // The list is checked as well as the status, because an ignored query returns MDNS_OK just
    // like a response that was read.
    QCOMPARE(m_pList->serversHeld().size(), merged ? 1 : 0);
}

void TstMdnsParse::merge_data()
{
    QTest::addColumn<QList<QByteArray>>("datagrams");
    QTest::addColumn<QString>("file"); // records as "line1|line2|...|line17"
    QTest::addColumn<QString>("pairs");

    // These are the first nine of the 17 fields: valid mark, host, address, reserved, txtvers,
    // manufacturer, model, serial number and firmware. Four pairs of found mark and port follow,
    // for LXI, VXI-11, HiSLIP and raw SCPI. The ports read 80, 111, 4880 and 1 even where the mark
    // is 0.
    const QString inst = "1|inst123.local|192.168.1.5||1|Acme|PM1|S1|1.0|";
    QTest::newRow("lxi answer") << QList<QByteArray>{lxiAnswer()}
                                << expectedLines({inst + "1|80|0|111|0|4880|0|1"}) << "192.168.1.5=";
    // A later answer names another host: the record keeps its first name.
    const QByteArray rawAnswer =
        response({ptr(kRaw, kInstRaw), srv(kInstRaw, 5025), aRec("other.local", kAddr5)});
    // Records are matched by address, not by host name, so both answers end in one record. The
    // second has no TXT record and leaves the texts of the first alone.
    QTest::newRow("scpi-raw port added")
        << QList<QByteArray>{lxiAnswer(), rawAnswer} << expectedLines({inst + "1|80|0|111|0|4880|1|5025"})
        << "192.168.1.5=";
    // A response about other services leaves the known raw-SCPI port alone.
    QTest::newRow("scpi-raw port kept")
        << QList<QByteArray>{lxiAnswer(), rawAnswer, lxiAnswer()}
        << expectedLines({inst + "1|80|0|111|0|4880|1|5025"}) << "192.168.1.5=";
    // The PTR record sets the found mark, but the port comes from an SRV record. Until one arrives
    // the raw-SCPI port stays at 1.
    QTest::newRow("scpi-raw PTR alone gives port 1")
        << QList<QByteArray>{response({ptr(kRaw, kInstRaw), aRec("m.local", kAddr5)})}
        << expectedLines({"1|m.local|192.168.1.5|||||||0|80|0|111|0|4880|1|1"}) << "192.168.1.5=";
    // The five texts are replaced as a set: one known key is enough to take over all of them, and
    // those the response did not name become empty.
    QTest::newRow("txtvers alone clears the other texts")
        << QList<QByteArray>{lxiAnswer(), response({ptr(kLxi, kInstLxi), txt(kInstLxi, {"txtvers=2"}),
                                                    aRec("x.local", kAddr5)})}
        << expectedLines({"1|inst123.local|192.168.1.5||2|||||1|80|0|111|0|4880|0|1"}) << "192.168.1.5=";
    // "Other" is none of the known keys, so there is no new set and the old texts stay. This is
    // the counterpart of the row above.
    QTest::newRow("no TXT texts keep the old ones")
        << QList<QByteArray>{lxiAnswer(), response({ptr(kLxi, kInstLxi), txt(kInstLxi, {"Other=1"}),
                                                    aRec("x.local", kAddr5)})}
        << expectedLines({inst + "1|80|0|111|0|4880|0|1"}) << "192.168.1.5=";
    // The higher address arrives first and stays first, so neither the file nor the pairs are
    // sorted.
    QTest::newRow("two instruments in arrival order")
        << QList<QByteArray>{lxiAnswer("b.local", QByteArray::fromHex("0a000002")),
                             lxiAnswer("a.local", QByteArray::fromHex("0a000001"))}
        << expectedLines({"1|b.local|10.0.0.2||1|Acme|PM1|S1|1.0|1|80|0|111|0|4880|0|1",
                          "1|a.local|10.0.0.1||1|Acme|PM1|S1|1.0|1|80|0|111|0|4880|0|1"})
        << "10.0.0.2=;10.0.0.1=";
    // Without an A record the name is the instance label; it is no ".local" host.
    QTest::newRow("no A record") << QList<QByteArray>{response(
                                        {ptr(kLxi, kInstLxi), srv(kInstLxi, 80), txt(kInstLxi, kFullTxt)})}
                                 << ""
                                 << "";
    // A dropped record leaves no pair behind either.
    QTest::newRow("service name in the host") << QList<QByteArray>{lxiAnswer("lxi-4.local")} << ""
                                              << "";
    // This response is well formed and returns MDNS_OK although its instrument is dropped. It
    // still counts as merged, so the file is written and is empty instead of missing.
    QTest::newRow("host outside .local") << QList<QByteArray>{lxiAnswer("inst123.example")} << ""
                                         << "";
    // Responders may echo the questions they answer.
    QTest::newRow("questions skipped")
        << QList<QByteArray>{response({ptr(kLxi, kInstLxi), srv(kInstLxi, 80), txt(kInstLxi, kFullTxt),
                                       aRec("inst123.local", kAddr5)},
                                      0x8400, {kLxi, "_scpi-raw._tcp.local"})}
        << expectedLines({inst + "1|80|0|111|0|4880|0|1"}) << "192.168.1.5=";
    // A line end in a TXT value would write lines of an invented instrument.
    QTest::newRow("TXT value cut at a line feed")
        << QList<QByteArray>{response({ptr(kLxi, kInstLxi), txt(kInstLxi, {"Model=PM1\n1\nforged.local"}),
                                       aRec("m.local", kAddr5)})}
        << expectedLines({"1|m.local|192.168.1.5||||PM1|||1|80|0|111|0|4880|0|1"}) << "192.168.1.5=";
    // The value is all that follows the first "=", so "Model=A=B" gives "A=B".
    QTest::newRow("first = splits, later ones stay")
        << QList<QByteArray>{response(
               {ptr(kLxi, kInstLxi), txt(kInstLxi, {"Model=A=B"}), aRec("m.local", kAddr5)})}
        << expectedLines({"1|m.local|192.168.1.5||||A=B|||1|80|0|111|0|4880|0|1"}) << "192.168.1.5=";
    // The key is searched for within the string and not compared from its start, so "SubModel=X"
    // sets the model to X.
    QTest::newRow("key found anywhere in the string")
        << QList<QByteArray>{response(
               {ptr(kLxi, kInstLxi), txt(kInstLxi, {"SubModel=X"}), aRec("m.local", kAddr5)})}
        << expectedLines({"1|m.local|192.168.1.5||||X|||1|80|0|111|0|4880|0|1"}) << "192.168.1.5=";
    // The explicit length of 11 keeps the zero byte and the "CD" behind it in the test data;
    // without it the literal would end at "AB".
    QTest::newRow("value cut at a zero byte")
        << QList<QByteArray>{response({ptr(kLxi, kInstLxi), txt(kInstLxi, {QByteArray("Model=AB\0CD", 11)}),
                                       aRec("m.local", kAddr5)})}
        << expectedLines({"1|m.local|192.168.1.5||||AB|||1|80|0|111|0|4880|0|1"}) << "192.168.1.5=";
    // 45 strings of 7 bytes with their length byte, plus 8 for "Model=Z", make 323 bytes. That is
    // over 255, so the record's length needs both of its bytes, and the one known key comes last.
    QList<QByteArray> many;
    for (int i = 0; i < 45; ++i)
        many << QByteArray("k=") + QByteArray::number(1000 + i);
    many << "Model=Z";
    QTest::newRow("300-byte TXT walked to its end")
        << QList<QByteArray>{response({ptr(kLxi, kInstLxi), txt(kInstLxi, many), aRec("m.local", kAddr5)})}
        << expectedLines({"1|m.local|192.168.1.5||||Z|||1|80|0|111|0|4880|0|1"}) << "192.168.1.5=";
    // TXT data are read only after the response has named a service.
    QTest::newRow("TXT before the PTR ignored")
        << QList<QByteArray>{response(
               {txt(kInstLxi, kFullTxt), ptr(kLxi, kInstLxi), aRec("m.local", kAddr5)})}
        << expectedLines({"1|m.local|192.168.1.5|||||||1|80|0|111|0|4880|0|1"}) << "192.168.1.5=";
    // The expand info is not among the 17 lines of the file and shows only in the pairs. Its value
    // contains a "=" of its own, which stays part of it.
    QTest::newRow("expand info pair")
        << QList<QByteArray>{response({ptr(kRaw, kInstRaw), srv(kInstRaw, 5025),
                                       txt(kInstRaw, {"txtvers=1", "ExpandInfo=slot=2"}),
                                       aRec("m.local", kAddr5)})}
        << expectedLines({"1|m.local|192.168.1.5||1|||||0|80|0|111|0|4880|1|5025"}) << "192.168.1.5=slot=2";
    // VXI-11 is marked found by its PTR record alone and HiSLIP by its SRV record alone, so either
    // kind is enough. The services not mentioned keep the mark 0.
    QTest::newRow("every service") << QList<QByteArray>{response(
                                          {ptr("_vxi-11._tcp.local", "P._vxi-11._tcp.local"),
                                           srv("P._hislip._tcp.local", 4880), aRec("m.local", kAddr5)})}
                                   << expectedLines({"1|m.local|192.168.1.5|||||||0|80|1|111|1|4880|0|1"})
                                   << "192.168.1.5=";
    // The host's own announcement: A and AAAA only.
    QTest::newRow("announcement adds nothing")
        << QList<QByteArray>{response({aRec("bench7.local", QByteArray::fromHex("0a000002")),
                                       record("bench7.local", 28, QByteArray(16, '\1'))})}
        << "<no file>"
        << "";
    // response({}) is exactly 12 bytes and would be refused as too short. The added byte takes it
    // past that check, so the row reaches the case of a response with nothing in it.
    QTest::newRow("no records") << QList<QByteArray>{response({}) + '\0'} << "<no file>"
                                << "";
}

void TstMdnsParse::merge()
{
    QFETCH(QList<QByteArray>, datagrams);
    QFETCH(QString, file);
    QFETCH(QString, pairs);
    for (const QByteArray& d : datagrams)
        QCOMPARE(m_pParser->checkPacket(d.constData(), d.size()), MDNS_OK);
    // Merging only changes the list. The file is written here, once, after all datagrams of the
    // row, and only if one of them was merged.
    QCOMPARE(m_pList->writeServerFileIfMerged(), MDNS_OK);
    QCOMPARE(fileText(), file);
    QCOMPARE(pairsText(), pairs);
    for (const SMdnsServer& s : m_pList->serversHeld())
        QVERIFY(s.strReserved.isEmpty());
}

void TstMdnsParse::malformed_data()
{
    // Each would otherwise add 192.168.1.5; a malformed record drops the whole response.
    QTest::addColumn<QByteArray>("data");
    auto resp = [](const QList<QByteArray>& records) { return response(records); };
    QTest::newRow("A record of 3 bytes")
        << resp({ptr(kLxi, kInstLxi), record("m.local", 1, QByteArray::fromHex("c0a801"))});
    QTest::newRow("A record of 5 bytes")
        << resp({ptr(kLxi, kInstLxi), record("m.local", 1, QByteArray::fromHex("c0a8010507"))});
    // The record declares four bytes but the datagram ends after two. Trusting the declared length
    // would read past the buffer.
    QTest::newRow("A record past the end")
        << resp({ptr(kLxi, kInstLxi), record("m.local", 1, QByteArray::fromHex("c0a8"), 4)});
    // The six bytes are priority, weight and port 5025 (0x13a1), so the data end just where the
    // target name should begin.
    QTest::newRow("SRV without a target")
        << resp({ptr(kLxi, kInstLxi), record(kInstLxi, 33, QByteArray::fromHex("0000000013a1")),
                 aRec("m.local", kAddr5)});
    QTest::newRow("SRV shorter than its port")
        << resp({ptr(kLxi, kInstLxi), record(kInstLxi, 33, QByteArray::fromHex("00000000")),
                 aRec("m.local", kAddr5)});
    // Here the A and PTR records come first and are valid. They must still have no effect, so
    // nothing may reach the list before the last record has been read.
    QTest::newRow("TXT past the end")
        << resp({aRec("m.local", kAddr5), ptr(kLxi, kInstLxi),
                 record(kInstLxi, 16, QByteArray::fromHex("054d6f64656c"), 40)});
    // The length byte says 9 but only the 7 bytes of "Model=X" follow. The record's own length is
    // right, so the strings inside need a check of their own.
    QTest::newRow("TXT string longer than the data")
        << resp({aRec("m.local", kAddr5), ptr(kLxi, kInstLxi),
                 record(kInstLxi, 16, QByteArray::fromHex("09") + "Model=X")});
    // The first string, "a=b", is sound and the second claims 9 bytes where 5 are left, so the
    // check has to be repeated for each string.
    QTest::newRow("TXT second string past the data") << resp(
        {aRec("m.local", kAddr5), ptr(kLxi, kInstLxi),
         record(kInstLxi, 16, QByteArray::fromHex("03") + "a=b" + QByteArray::fromHex("09") + "Model")});
    // After its owner name the third record has only the two bytes of its type, where ten bytes of
    // header are needed.
    QByteArray cut = resp({aRec("m.local", kAddr5), ptr(kLxi, kInstLxi)}) + dnsName("x.local") + u16(16);
    cut[7] = 3;
    QTest::newRow("record cut in its header") << cut;
    // The answer count promises more records than the datagram holds.
    QByteArray counted = resp({aRec("m.local", kAddr5), ptr(kLxi, kInstLxi)});
    counted[7] = 3;
    QTest::newRow("count beyond the records") << counted;
    QByteArray looped = resp({aRec("m.local", kAddr5), ptr(kLxi, kInstLxi)});
    // looped.size() is taken before the append, so it is the offset at which this name starts, 84
    // here. The name is the label "a" and a pointer back to that label. A single offset byte is
    // enough because 84 is below 256.
    looped += QByteArray::fromHex("01 61 c0") + char(looped.size()) + u16(16);
    looped[7] = 3;
    QTest::newRow("looping owner name") << looped;
    // A last record that cannot be read refuses the response; the parser
    // does not go on from the refused name's first byte.
    const int last = withLastRecord({}).size() - 10; // where the last owner name begins
    // The pointer is at offset 84 and leads to 84, its own first byte.
    QTest::newRow("last owner name loops") << withLastRecord(QByteArray::fromHex("c0") + char(last));
    // Two bytes further on is the record's type field, directly behind the pointer, so the target
    // lies inside the datagram but ahead of the pointer.
    QTest::newRow("last owner name points forward") << withLastRecord(QByteArray::fromHex("c0") + char(last + 2));
    // Without its two top bits 0xffff is offset 16383, far beyond this short datagram.
    QTest::newRow("last owner name out of range") << withLastRecord(QByteArray::fromHex("ffff"));
    QTest::newRow("reserved label length") << withLastRecord(QByteArray::fromHex("80") + "abc");
    // 0x3f is 63, a permitted label length, but only 13 bytes follow: "abc" and the ten of the
    // record head.
    QTest::newRow("label running past the end") << withLastRecord(QByteArray::fromHex("3f") + "abc");
    QTest::newRow("last data length past the end") << withLastRecord(dnsName("x.local"), 40, "ab");
    // The label is 64 bytes long and its length byte 0x40 is no valid length. The good records
    // behind the question cannot be located once its name is refused.
    QTest::newRow("question name refused")
        << response({ptr(kLxi, kInstLxi), aRec("m.local", kAddr5)}, 0x8400, {QByteArray(64, 'q')});
    QByteArray cutQuestion = response({ptr(kLxi, kInstLxi), aRec("m.local", kAddr5)});
    cutQuestion[5] = 9; // nine questions: the records are read as questions and run out
    QTest::newRow("questions past the end") << cutQuestion;
    // The three counts add up past 16 bits: no empty response, a forged header.
    QByteArray wrapped = resp({ptr(kLxi, kInstLxi), aRec("m.local", kAddr5)});
    // The answer count becomes 65535 and the authority count 1. Their sum of 65536 is 0 in 16
    // bits, so a sum kept that narrow would take this for a response without records.
    wrapped[6] = char(0xFF);
    wrapped[7] = char(0xFF);
    wrapped[9] = 1;
    QTest::newRow("answer count wraps") << wrapped;
    // A line feed in a host label would write an invented instrument into the file.
    QTest::newRow("line feed in the host label")
        << resp({ptr(kLxi, kInstLxi), aRec("inst\n1\nforged.local", kAddr5)});
    // The control byte is in the owner of an SRV record while the A record is sound, so the rule
    // covers each name that is read and not just the host.
    QTest::newRow("control byte in an owner name")
        << resp({ptr(kLxi, kInstLxi), srv("PM\rA._lxi._tcp.local", 80), aRec("m.local", kAddr5)});
}

void TstMdnsParse::malformed()
{
    QFETCH(QByteArray, data);
    // parseResponse is called directly, without the header checks of checkPacket, so the status
    // comes from reading the records.
    QCOMPARE(m_pParser->parseResponse(data.constData(), data.size()), MDNS_ERR_NAME_PARSE);
    QVERIFY(m_pList->serversHeld().isEmpty());
    QVERIFY(m_pList->expandInfosHeld().isEmpty());
    QCOMPARE(fileText(), QString("<no file>"));
}

void TstMdnsParse::captured_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("pairs");
    // What python3-zeroconf sent for "PM A" (pm-a.local, 127.0.0.2) offering
    // _lxi (TXT with the five keys) and _scpi-raw on 5025 (TXT txtvers and
    // ExpandInfo): its probe, its two registration announcements and its
    // answer to our four-service query.
    const QString full = "1|pm-a.local|127.0.0.2||1|Acme|PM1|S1|1.0|";
    // The probe is refused by its header flags, so nothing is merged and no file is written.
    QTest::newRow("probe is neither query nor response") << QStringList{"zeroconf_probe.bin"} << "<no file>"
                                                         << "";
    QTest::newRow("lxi announcement") << QStringList{"zeroconf_announce_lxi.bin"}
                                      << expectedLines({full + "1|80|0|111|0|4880|0|1"}) << "127.0.0.2=";
    // The second announcement's TXT set (txtvers only) replaces the first's.
    QTest::newRow("both announcements")
        << QStringList{"zeroconf_announce_lxi.bin", "zeroconf_announce_scpiraw.bin"}
        << expectedLines({"1|pm-a.local|127.0.0.2||1|||||1|80|0|111|0|4880|1|5025"}) << "127.0.0.2=slot=2";
    // One datagram carries both services here. The full texts stay beside the raw-SCPI port and
    // the expand info, unlike the row above, where a later datagram replaced them.
    QTest::newRow("answer to the query")
        << QStringList{"zeroconf_answer_both.bin"} << expectedLines({full + "1|80|0|111|0|4880|1|5025"})
        << "127.0.0.2=slot=2";
}

void TstMdnsParse::captured()
{
    QFETCH(QStringList, files);
    QFETCH(QString, file);
    QFETCH(QString, pairs);
    for (const QString& name : files) {
        const QByteArray d = readData(name);
        QVERIFY2(!d.isEmpty(), qPrintable(name));
        // Only the probe causes a debug message. Registering it for the other captures would fail
        // them, as the message would not arrive.
        if (name.contains("probe"))
            QTest::ignoreMessage(QtDebugMsg, "The packet is not a Query or Response.");
        m_pParser->checkPacket(d.constData(), d.size());
    }
    m_pList->writeServerFileIfMerged();
    QCOMPARE(fileText(), file);
    QCOMPARE(pairsText(), pairs);
}

void TstMdnsParse::fileNotOpened()
{
    // A folder where the file should be: the list is updated all the same.
    QVERIFY(QDir().mkdir("ServerSrv.txt"));
    // Each of the two write calls below logs the message once, and one registration covers one
    // message.
    QTest::ignoreMessage(QtDebugMsg, "failed to open");
    QTest::ignoreMessage(QtDebugMsg, "failed to open");
    const QByteArray d = lxiAnswer();
    QCOMPARE(m_pParser->checkPacket(d.constData(), d.size()), MDNS_OK);
    QCOMPARE(m_pList->serversHeld().size(), 1);
    QCOMPARE(m_pList->writeServerFileIfMerged(), MDNS_ERR_FILE_OPEN);
    // writeServerFile has no condition on a merge, so it tries again and reports the same failure.
    QCOMPARE(m_pList->writeServerFile(), MDNS_ERR_FILE_OPEN);
}

void TstMdnsParse::listBoundedPerSource()
{
    // One sender answering for hundreds of instruments adds a few of them;
    // the instruments that answer for themselves still get in.
    for (int i = 0; i < 300; ++i) {
        // The number is spread over the last two address bytes, so that each datagram is about
        // another instrument: i = 299 gives 1 and 43.
        const QByteArray d = lxiAnswer("f" + QByteArray::number(i) + ".local",
                                       QByteArray::fromHex("0a00") + char(i >> 8) + char(i & 0xFF));
        // The third argument is the sender's address, which the limit is counted against. An
        // answer that adds nothing because the sender is at its limit still returns MDNS_OK.
        QCOMPARE(m_pParser->checkPacket(d.constData(), d.size(), "192.168.1.66"), MDNS_OK);
    }
    QCOMPARE(m_pList->serversHeld().size(), CMdnsServerList::kMaxPerSource);
    const QByteArray real = lxiAnswer("pm.local", QByteArray::fromHex("c0a80105"));
    QCOMPARE(m_pParser->checkPacket(real.constData(), real.size(), "192.168.1.5"), MDNS_OK);
    // The limit belongs to a sender and not to the list, so another address can add its instrument
    // while the first is full.
    QCOMPARE(m_pList->serversHeld().size(), CMdnsServerList::kMaxPerSource + 1);
    QCOMPARE(m_pList->serversHeld().last().strIpAddr, QByteArray("192.168.1.5"));
    // What the sender already has still merges; after a clear it starts again.
    const QByteArray known = response({ptr(kRaw, kInstRaw), srv(kInstRaw, 5025),
                                       aRec("f0.local", QByteArray::fromHex("0a000000"))});
    // The sender is at its limit, but the address is that of f0, the first record. Updating a
    // record takes no new place, so the port changes from 1 to 5025.
    QCOMPARE(m_pParser->checkPacket(known.constData(), known.size(), "192.168.1.66"), MDNS_OK);
    QCOMPARE(m_pList->serversHeld().first().usScpiRawPort, quint16(5025));
    // Clearing has to reset the counts per sender along with the records, or the full sender could
    // add nothing afterwards.
    m_pList->clear();
    QCOMPARE(m_pParser->checkPacket(real.constData(), real.size(), "192.168.1.66"), MDNS_OK);
    QCOMPARE(m_pList->serversHeld().size(), 1);
}

void TstMdnsParse::listBounded()
{
    // Forged answers about ever new instruments fill the list only up to its
    // limit until the next clear; known instruments still merge, and the
    // file is written once for the whole batch.
    const int forged = 2 * CMdnsServerList::kMaxServers;
    for (int i = 0; i < forged; ++i) {
        const QByteArray d = lxiAnswer("f" + QByteArray::number(i) + ".local",
                                       QByteArray::fromHex("0a00") + char(i >> 8) + char(i & 0xFF));
        // No sender is passed here, and the list is expected to reach its overall limit, so the
        // limit per sender does not hold these answers back.
        QCOMPARE(m_pParser->parseResponse(d.constData(), d.size()), MDNS_OK);
    }
    QCOMPARE(m_pList->serversHeld().size(), CMdnsServerList::kMaxServers);
    // The pairs are bounded together with the records. An instrument that found no place must not
    // leave a pair behind.
    QCOMPARE(m_pList->expandInfosHeld().size(), CMdnsServerList::kMaxServers);
    // Parsing alone does not touch the disk, so a burst of answers costs one write and not one for
    // each datagram.
    QCOMPARE(fileText(), QString("<no file>"));
    QCOMPARE(m_pList->writeServerFileIfMerged(), MDNS_OK);
    QCOMPARE(fileText().count('\n'), 17 * CMdnsServerList::kMaxServers);
    // Nothing merged since: no second write.
    QVERIFY(QFile::remove("ServerSrv.txt"));
    // With the file removed, a second write would bring it back. The status is MDNS_OK even though
    // there was nothing to do.
    QCOMPARE(m_pList->writeServerFileIfMerged(), MDNS_OK);
    QCOMPARE(fileText(), QString("<no file>"));

    const QByteArray known = response({ptr(kRaw, kInstRaw), srv(kInstRaw, 5025),
                                       aRec("f0.local", QByteArray::fromHex("0a000000"))});
    // The list is full, but f0 was the first to get in and is found by its address, so this
    // response updates it instead of asking for a new place.
    QCOMPARE(m_pParser->parseResponse(known.constData(), known.size()), MDNS_OK);
    QCOMPARE(m_pList->serversHeld().first().usScpiRawPort, quint16(5025));
}

QTEST_GUILESS_MAIN(TstMdnsParse)
#include "tst_mdns_parse.moc"
