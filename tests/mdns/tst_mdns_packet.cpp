// The packets the discovery client writes (service query, host announcement)
// byte for byte, and the DNS name reader over well-formed, compressed and
// hostile names.

#include "CMdnsInterfaceChoice.h"
#include "CMdnsPacket.h"

#include <QtTest>

namespace {
QByteArray hex(const char* text)
{
    // Spaces only set the fields apart for the reader and are removed before decoding, so "04
    // 5f6c7869" becomes the five bytes 04 5f 6c 78 69.
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// A datagram whose body starts right after a 12-byte header of zeros.
QByteArray packet(const QByteArray& body)
{
    // Compression pointers count from the start of the datagram, header included. The first body
    // byte is therefore offset 12, and "c00c" in the rows below points at it.
    return QByteArray(12, '\0') + body;
}
} // namespace

// Qt Test runs a function ending in _data first and then its namesake once for each row. QFETCH
// finds a column by its name and type, so both must match the addColumn call.
class TstMdnsPacket : public QObject
{
    Q_OBJECT
private slots:
    void serviceQuery();
    void question_data();
    void question();
    void announcement_data();
    void announcement();
    void hostLabel_data();
    void hostLabel();
    void expandIpv6_data();
    void expandIpv6();
    void readName_data();
    void readName();
    void readNameArguments_data();
    void readNameArguments();
};

void TstMdnsPacket::serviceQuery()
{
    // The header has ID 0, flags 0 and a question count of 4. The questions take 21, 24, 24 and 26
    // bytes, which with the 12 header bytes make the 107 checked below.
    const QByteArray expected = hex("0000 0000 0004 0000 0000 0000"
                                    "04 5f6c7869 04 5f746370 05 6c6f63616c 00 000c 0001"
                                    "07 5f7678692d3131 04 5f746370 05 6c6f63616c 00 000c 0001"
                                    "07 5f6869736c6970 04 5f746370 05 6c6f63616c 00 000c 0001"
                                    "09 5f736370692d726177 04 5f746370 05 6c6f63616c 00 000c 0001");
    QCOMPARE(expected.size(), 107);
    // Comparing spaced hex text instead of raw bytes makes a failure show the differing byte in
    // readable form.
    QCOMPARE(CMdnsPacket::serviceQuery().toHex(' '), expected.toHex(' '));
}

void TstMdnsPacket::question_data()
{
    QTest::addColumn<QByteArray>("service");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("_lxi, 21 bytes") << QByteArray("_lxi")
                                    << hex("04 5f6c7869 04 5f746370 05 6c6f63616c 00 000c 0001");
    QTest::newRow("_scpi-raw, 26 bytes")
        << QByteArray("_scpi-raw") << hex("09 5f736370692d726177 04 5f746370 05 6c6f63616c 00 000c 0001");
}

void TstMdnsPacket::question()
{
    QFETCH(QByteArray, service);
    QFETCH(QByteArray, expected);
    QCOMPARE(CMdnsPacket::buildQuestion(service).toHex(' '), expected.toHex(' '));
    // The 17 bytes besides the service label are its length byte, 5 for "_tcp", 6 for "local", the
    // closing zero, and 4 for type and class. With "_lxi" that gives 4 + 17 = 21.
    QCOMPARE(expected.size(), service.size() + 17);
}

void TstMdnsPacket::announcement_data()
{
    QTest::addColumn<QString>("host");
    // The address is a number whose highest byte goes out first: 0xC0A80105 must appear as c0 a8
    // 01 05 on any host.
    QTest::addColumn<quint32>("ipv4");
    QTest::addColumn<QString>("ipv6");
    QTest::addColumn<QByteArray>("expected");
    // Two records make the answer count 2. Each writes the host name out in full, without a
    // compression pointer, followed by type (1 for A, 0x1c for AAAA), class, a lifetime of 0x3c =
    // 60 seconds and the data length.
    QTest::newRow("A and AAAA")
        << "bench7" << 0xC0A80105u << "fe80:0000:0000:0000:0000:0000:0000:0001"
        << hex("0000 8400 0000 0002 0000 0000"
               "06 62656e636837 05 6c6f63616c 00 0001 0001 0000003c 0004 c0a80105"
               "06 62656e636837 05 6c6f63616c 00 001c 0001 0000003c 0010 fe800000000000000000000000000001");
    // Without an IPv6 address the AAAA record is not sent with made-up data.
    QTest::newRow("A only") << "bench7" << 0x0A000002u << ""
                            << hex("0000 8400 0000 0001 0000 0000"
                                   "06 62656e636837 05 6c6f63616c 00 0001 0001 0000003c 0004 0a000002");
    // The label's length byte counts UTF-8 bytes, not characters.
    QTest::newRow("non-ASCII host")
        << QString::fromUtf8("仪器") << 0x7F000001u << ""
        << hex("0000 8400 0000 0001 0000 0000"
               "06 e4bbaae599a8 05 6c6f63616c 00 0001 0001 0000003c 0004 7f000001");
}

void TstMdnsPacket::announcement()
{
    QFETCH(QString, host);
    QFETCH(quint32, ipv4);
    QFETCH(QString, ipv6);
    QFETCH(QByteArray, expected);
    QCOMPARE(CMdnsPacket::announcement(host, ipv4, ipv6).toHex(' '), expected.toHex(' '));
}

void TstMdnsPacket::hostLabel_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("short") << "pm" << QByteArray("pm");
    // A label's length has only six bits, since the top two mark a pointer, so 63 is the longest
    // label that can be written.
    QTest::newRow("63 bytes kept") << QString(63, 'a') << QByteArray(63, 'a');
    QTest::newRow("70 bytes cut to 63") << QString(70, 'b') << QByteArray(63, 'b');
    // 62 ASCII bytes and a two-byte character: the character does not fit whole.
    QTest::newRow("cut on a character boundary")
        << QString(62, 'c') + QString::fromUtf8("é") << QByteArray(62, 'c');
    // Thirty characters of three bytes are 90 bytes. The cut keeps 21 of them, exactly 63 bytes,
    // so a full label can still end on a whole character.
    QTest::newRow("three-byte characters")
        << QString(30, QChar(0x4EEA)) << QString(21, QChar(0x4EEA)).toUtf8();
}

void TstMdnsPacket::hostLabel()
{
    QFETCH(QString, host);
    QFETCH(QByteArray, expected);
    QCOMPARE(CMdnsPacket::hostLabel(host), expected);
}

void TstMdnsPacket::expandIpv6_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // The scope after "%" has meaning only on the local host and has no place in the 16 address
    // bytes, so it is dropped before the groups are filled out.
    QTest::newRow("link-local with scope") << "fe80::1%eth0"
                                           << "fe80:0000:0000:0000:0000:0000:0000:0001";
    QTest::newRow("trailing zeros") << "2001:db8::"
                                    << "2001:0db8:0000:0000:0000:0000:0000:0000";
    QTest::newRow("already full") << "2001:0db8:0001:0002:0003:0004:0005:0006"
                                  << "2001:0db8:0001:0002:0003:0004:0005:0006";
    QTest::newRow("IPv4 is none") << "192.168.1.5"
                                  << "";
    // A second "::" leaves open how many zero groups each one stands for. Refused text gives an
    // empty string, the same value with which announcement() leaves out the AAAA record.
    QTest::newRow("garbage") << "fe80::1::2"
                             << "";
}

void TstMdnsPacket::expandIpv6()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(CMdnsInterfaceChoice::expandIpv6(text), expected);
    // The expanded text is what ipv6Bytes takes, and an AAAA record needs exactly 16 bytes of
    // data. Rows that expect a refusal have nothing to convert.
    if (!expected.isEmpty())
        QCOMPARE(CMdnsPacket::ipv6Bytes(expected).size(), 16);
}

void TstMdnsPacket::readName_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("start");
    QTest::addColumn<QByteArray>("name");
    // After a successful read the position is on the name's last byte, not behind it, so a caller
    // must step one further to reach the next field.
    QTest::addColumn<int>("end"); // where the position is left; start when the name is refused

    // Offsets: body starts at 12.
    const QByteArray lxi = hex("04 5f6c7869 04 5f746370 05 6c6f63616c 00"); // 12..28, zero at 28
    QTest::newRow("plain name") << packet(lxi) << 12 << QByteArray("_lxi._tcp.local") << 28;
    // The root name is a lone zero byte, already the last byte of the name. The outcome, an empty
    // name and an unmoved position, is the same as for a refusal, so these two results alone
    // cannot tell them apart.
    QTest::newRow("root name") << packet(hex("00 00")) << 12 << QByteArray() << 12;
    // "PM A" at 29, then a pointer to 12: the position rests on the pointer's second byte.
    QTest::newRow("compressed") << packet(lxi + hex("04 504d2041 c00c")) << 29
                                << QByteArray("PM A._lxi._tcp.local") << 35;
    // A pointer into the first name's middle ("_tcp.local" at 17).
    QTest::newRow("pointer into a name") << packet(lxi + hex("c011")) << 29 << QByteArray("_tcp.local") << 30;
    // "xx" at 29 points to 12, and "y" at 34 points to 29 (0x1d), so two jumps are followed. The
    // position stays with the first pointer met, whose second byte is at 37, wherever the later
    // ones lead.
    QTest::newRow("pointer chain") << packet(lxi + hex("02 7878 c00c 01 79 c01d")) << 34
                                   << QByteArray("y.xx._lxi._tcp.local") << 37;
    QTest::newRow("pointer to itself") << packet(hex("c00c")) << 12 << QByteArray() << 12;
    // Offset 14 holds a readable name "a", yet the pointer is refused because it leads forward.
    // Allowing only backward targets helps to keep a chain of pointers finite.
    QTest::newRow("pointer forward") << packet(hex("c00e 01 61 00")) << 12 << QByteArray() << 12;
    // Points back before the pointer but into its own labels: would go round forever.
    QTest::newRow("loop through own labels") << packet(hex("01 61 c00c")) << 12 << QByteArray() << 12;
    // Reading starts at "b" (16), jumps to "a" (12) and meets a pointer back to 16, so the second
    // jump has to be the one that is refused.
    QTest::newRow("two-pointer loop") << packet(hex("01 61 c010 01 62 c00c")) << 16 << QByteArray() << 16;
    // The target is the single zero byte at 12. The whole name is refused, and the label "a"
    // already read is not returned.
    QTest::newRow("pointer to the root") << packet(hex("00 01 61 c00c")) << 13 << QByteArray() << 13;
    QTest::newRow("pointer cut off") << packet(hex("01 61 c0")) << 12 << QByteArray() << 12;
    QTest::newRow("label of 63 bytes") << packet(QByteArray(1, char(63)) + QByteArray(63, 'x') + hex("00"))
                                       << 12 << QByteArray(63, 'x') << 76;
    // 64 is 0x40, which sets one of the two top bits. The byte is then no length at all, however
    // many bytes follow it.
    QTest::newRow("label of 64 bytes")
        << packet(QByteArray(1, char(64)) + QByteArray(64, 'x') + hex("00")) << 12 << QByteArray() << 12;
    // 3 * 64 + 62 + 1 = 255 bytes on the wire; four labels of 63 are 257.
    QByteArray label63 = QByteArray(1, char(63)) + QByteArray(63, 'x');
    QTest::newRow("name of 255 bytes")
        << packet(label63.repeated(3) + QByteArray(1, char(61)) + QByteArray(61, 'y') + hex("00")) << 12
        << QByteArray(63, 'x') + '.' + QByteArray(63, 'x') + '.' + QByteArray(63, 'x') + '.' +
               QByteArray(61, 'y')
        << 12 + 254;
    QTest::newRow("name over 255 bytes")
        << packet(label63.repeated(4) + hex("00")) << 12 << QByteArray() << 12;
    QTest::newRow("reserved 0x80 kind") << packet(hex("80 61 00")) << 12 << QByteArray() << 12;
    QTest::newRow("label past the end") << packet(hex("05 6162")) << 12 << QByteArray() << 12;
    // Both label bytes are there, but the datagram ends before a zero or a pointer closes the
    // name.
    QTest::newRow("no byte after the label") << packet(hex("02 6162")) << 12 << QByteArray() << 12;
    QTest::newRow("bytes above 0x7f kept") << packet(hex("02 c3a9 00")) << 12 << QByteArray("\xc3\xa9") << 15;
    // The position moves on to the closing zero at 14, which sets this apart from a refused name,
    // where it would stay at 12.
    QTest::newRow("a label of a dot reads as empty") << packet(hex("01 2e 00")) << 12 << QByteArray() << 14;
    QTest::newRow("dots in a label trimmed at the end")
        << packet(hex("02 612e 00")) << 12 << QByteArray("a") << 15;
}

void TstMdnsPacket::readName()
{
    QFETCH(QByteArray, data);
    QFETCH(int, start);
    QFETCH(QByteArray, name);
    QFETCH(int, end);
    int pos = start;
    QCOMPARE(CMdnsPacket::readName(data.constData(), data.size(), &pos), name);
    QCOMPARE(pos, end);
}

void TstMdnsPacket::readNameArguments_data()
{
    QTest::addColumn<bool>("nullData");
    QTest::addColumn<int>("len");
    QTest::addColumn<bool>("nullPos");
    QTest::addColumn<int>("pos");
    QTest::addColumn<QString>("debug");
    // Each row breaks one argument. The result must be an empty name, one debug message with the
    // code for that kind of error, and a position left as it was.
    QTest::newRow("null data") << true << 20 << false << 12 << "ParseComp error! iErr= -805359610";
    QTest::newRow("12 bytes") << false << 12 << false << 5 << "ParseComp error! iErr= -805359604";
    QTest::newRow("null position") << false << 20 << true << 0 << "ParseComp error! iErr= -805359610";
    QTest::newRow("position 0") << false << 20 << false << 0 << "ParseComp error! iErr= -805359608";
    QTest::newRow("position at the end") << false << 20 << false << 20 << "ParseComp error! iErr= -805359589";
    QTest::newRow("negative position") << false << 20 << false << -3 << "ParseComp error! iErr= -805359589";
}

void TstMdnsPacket::readNameArguments()
{
    QFETCH(bool, nullData);
    QFETCH(int, len);
    QFETCH(bool, nullPos);
    QFETCH(int, pos);
    QFETCH(QString, debug);
    // The datagram is 20 bytes long, the length most rows pass, so position 20 is the first one
    // outside it.
    const QByteArray data = packet(QByteArray(8, 'a'));
    int p = pos;
    // The expected message must be registered before the call. Qt Test also fails the row if it
    // does not arrive, so this line checks the code too.
    QTest::ignoreMessage(QtDebugMsg, qPrintable(debug));
    QVERIFY(
        CMdnsPacket::readName(nullData ? nullptr : data.constData(), len, nullPos ? nullptr : &p).isEmpty());
    QCOMPARE(p, pos);
}

QTEST_GUILESS_MAIN(TstMdnsPacket)
#include "tst_mdns_packet.moc"
