// Diagnostic and service commands: register writes, batched register reads
// and their texts, the debug register sets by host type, the ADC
// temperature, the error queue and the sensor EEPROM image, against a
// scripted loopback instrument reached through libvisa32.

#include "CDrvTestBench.h"
#include "CScriptedScpiServer.h"
#include "CTvPmUsbDrv.h"
#include "TvIeeeBlock.h"

#include <QSignalSpy>
#include <QtTest>

#include <cstring>
#include <memory>

namespace {

using Chans = QList<QPair<int, int>>;
using Reply = CScriptedScpiServer::SReply;

void putU16(QByteArray& b, int at, quint16 v)
{
    // Low byte first. The mask keeps the value within one byte before the cast to char, which may
    // be signed.
    b[at] = char(v & 0xFF);
    b[at + 1] = char(v >> 8);
}
void putU32(QByteArray& b, int at, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}

// A sensor EEPROM image: directory of two entries, the head block at
// headOffset and a calibration-factor table of `points` points (declared as
// declaredPoints) at tableOffset.
QByteArray eepromImage(int headOffset, int tableOffset, int points, int declaredPoints)
{
    // Zero-filled up to the end of the later block. For offsets 31 and 86 with 3 points that is
    // max(124, 86) = 124 bytes; the three parts then join without a gap, as the directory ends at
    // 17 + 2 * 7 = 31 and the head block at 31 + 55 = 86.
    QByteArray img(qMax(tableOffset + 14 + 8 * points, headOffset + 55), '\0');
    img[0] = char(0x5A);
    putU16(img, 1, 0x1234);
    img[16] = char(2); // entries
    putU16(img, 17, quint16(headOffset));
    putU16(img, 24, quint16(tableOffset));
    std::memcpy(img.data() + headOffset, "R312QN-SENSOR-01", 16);
    putU32(img, headOffset + 26, 0xA1B2C3D4u);
    putU16(img, tableOffset, quint16(declaredPoints));
    putU32(img, tableOffset + 2, 77u);
    for (int i = 0; i < points; ++i) {
        // Each point is 8 bytes behind the 14-byte table head: a dword, a word at +4 and a word
        // left at zero. Point 2 holds 1000000002 and 102.
        putU32(img, tableOffset + 14 + 8 * i, 1000000000u + quint32(i));
        putU16(img, tableOffset + 18 + 8 * i, quint16(100 + i));
    }
    return img;
}

} // namespace

// Each test function, and each row of a table, gets a fresh bench, scripted instrument and driver,
// so command logs and canned replies do not leak from one case into the next.
class TstDriverDiag : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<CDrvTestBench> m_pBench;
    // Borrowed from m_pBench and valid only as long as the bench lives; it must not be deleted.
    CScriptedScpiServer* m_pServer = nullptr; // the bench's scripted instrument
    std::unique_ptr<CTvPmUsbDrv> m_pDrv;
    int m_iHost = -1;

    int addHostOfType(int iType) { return m_pBench->addHost(*m_pDrv, iType, Chans{}, 0); }

private slots:
    // Signal spies record arguments by their metatype name. Without these registrations the
    // driver's typedef names would be unknown to them and the recorded arguments unusable.
    void initTestCase()
    {
        qRegisterMetaType<M_INT32>("M_INT32");
        qRegisterMetaType<M_UINT32>("M_UINT32");
        qRegisterMetaType<M_REAL64>("M_REAL64");
    }
    void init()
    {
        // The order matters: the bench must be up before the driver is created and a host is
        // added. Being the first host of a new driver, it has to get index 0.
        m_pBench.reset(new CDrvTestBench);
        QVERIFY(m_pBench->isReady());
        m_pServer = &m_pBench->instr();
        m_pDrv.reset(new CTvPmUsbDrv);
        m_iHost = addHostOfType(EPHT_R312);
        QCOMPARE(m_iHost, 0);
    }
    void cleanup()
    {
        // Torn down in reverse: the driver goes first, while the instrument it talks to still
        // exists, and the borrowed pointer is cleared before its owner is destroyed.
        m_pDrv.reset();
        m_pServer = nullptr;
        m_pBench.reset();
    }

    void registerWrites()
    {
        CTvPmUsbDrv& drv = *m_pDrv;
        // Recording is armed on purpose, so that the empty list at the end proves something.
        drv.setScpiRecordState(ESRS_RECORD_ARMED);
        QCOMPARE(drv.sendCmd_DIAGINT(m_iHost, 1200, -5), 0);
        // 2^32 - 1 must go out as an unsigned number; passing through a signed type would send -1.
        QCOMPARE(drv.sendCmd_DIAGUINT(m_iHost, 1002, 4294967295u), 0);
        QCOMPARE(drv.sendCmd_DIAGUINT(m_iHost, 1002, 0), 0);
        QCOMPARE(drv.sendCmd_DIAGINT(-1, 1, 1), M_ERROR_INVALID_HOST);
        QCOMPARE(drv.sendCmd_DIAGUINT(-1, 1, 1), M_ERROR_INVALID_HOST);
        // Writes have no reply to wait for, so the server may log them a little after the calls
        // return and the comparison is retried. The exact list also shows that the two calls with
        // host -1 sent nothing.
        QTRY_COMPARE(
            m_pServer->commands(),
            (QList<QByteArray>{"DIAG:SETT 1200, -5", "DIAG:SETT 1002, 4294967295", "DIAG:SETT 1002, 0"}));
        QVERIFY(drv.getScpiList().isEmpty()); // service commands are never recorded
    }

    void adcTemperature_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("emitted");
        QTest::addColumn<uint>("code");
        QTest::addColumn<double>("volt");
        // The code is read as a real number and cut to an integer, so 1234.7 gives 1234; the
        // voltage keeps its fraction.
        QTest::newRow("code and voltage") << QByteArray("1234.7,0.5\n") << true << 1234u << 0.5;
        QTest::newRow("integer code") << QByteArray("+42,-1.25E-1\n") << true << 42u << -0.125;
        QTest::newRow("second field missing") << QByteArray("1234\n") << false << 0u << 0.0;
        QTest::newRow("code not a number") << QByteArray("abc,1\n") << false << 0u << 0.0;
        // The code is delivered unsigned, so a negative one is refused instead of wrapping round
        // to a large number.
        QTest::newRow("negative code") << QByteArray("-5,1\n") << false << 0u << 0.0;
        QTest::newRow("voltage not a number") << QByteArray("5,volt\n") << false << 0u << 0.0;
    }
    void adcTemperature()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, emitted);
        QFETCH(uint, code);
        QFETCH(double, volt);
        CTvPmUsbDrv& drv = *m_pDrv;
        QSignalSpy spy(&drv, &CTvPmUsbDrv::signal_sendADCTempData);
        m_pServer->setReply("DIAG:SENS:TEMP?", reply);
        const int iStatus = drv.queryADCTemp(m_iHost);
        QCOMPARE(m_pServer->commands(), QList<QByteArray>{"DIAG:SENS:TEMP?"});
        // A reply with one bad field is dropped whole: an error status and no signal, even when
        // the other field was readable.
        if (!emitted) {
            QCOMPARE(iStatus, M_ERROR_INVALID_REPLY);
            QCOMPARE(spy.count(), 0);
            return;
        }
        QVERIFY(iStatus >= 0);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toInt(), m_iHost);
        QCOMPARE(spy.at(0).at(1).toUInt(), code);
        QCOMPARE(spy.at(0).at(2).toDouble(), volt);
        QCOMPARE(drv.queryADCTemp(-1), M_ERROR_INVALID_HOST);
    }

    void registerReads_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("format");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QStringList>("emitted"); // "register=text"
        QTest::addColumn<bool>("complete");
        // The format number picks the text: 0 five decimals, 1 five significant digits, 2 ten
        // decimals, 3 an integer. Fields are matched to registers by position, starting at first.
        QTest::newRow("five fixed") << 0 << 5 << 0 << QByteArray("1;2;3;4;5\n")
                                    << QStringList{"0=1.00000", "1=2.00000", "2=3.00000", "3=4.00000",
                                                   "4=5.00000"}
                                    << true;
        QTest::newRow("integer") << 0 << 1 << 3 << QByteArray("2.7\n") << QStringList{"0=2"} << true;
        // The integer form cuts toward zero: -2.7 becomes -2, not -3.
        QTest::newRow("integer negative")
            << 200 << 1 << 3 << QByteArray("-2.7\n") << QStringList{"200=-2"} << true;
        // Values that did arrive are still emitted; the missing two registers show up only in the
        // error status.
        QTest::newRow("short reply") << 100 << 4 << 0 << QByteArray("1;2\n")
                                     << QStringList{"100=1.00000", "101=2.00000"} << false;
        QTest::newRow("g form") << 100 << 2 << 1 << QByteArray("123456.789;0.000123456\n")
                                << QStringList{"100=1.2346e+05", "101=0.00012346"} << true;
        QTest::newRow("ten decimals") << 116 << 2 << 2 << QByteArray("0.5;-0.25\n")
                                      << QStringList{"116=0.5000000000", "117=-0.2500000000"} << true;
        // An unknown format still emits each register, with an empty text, and counts as complete.
        // An integer out of range in the next row is handled the same way.
        QTest::newRow("unknown format")
            << 7 << 2 << 9 << QByteArray("1;2\n") << QStringList{"7=", "8="} << true;
        QTest::newRow("integer out of range")
            << 0 << 2 << 3 << QByteArray("1e30;3\n") << QStringList{"0=", "1=3"} << true;
        // The bad field is skipped, but its position still counts: the 3 belongs to register 2 and
        // not to register 1. The status reports the gap.
        QTest::newRow("field not a number")
            << 0 << 3 << 0 << QByteArray("1;x;3\n") << QStringList{"0=1.00000", "2=3.00000"} << false;
        // Surplus values are dropped without an error, since no register was asked for them. A
        // separator at the end does not count as an empty field either.
        QTest::newRow("more values than asked")
            << 0 << 2 << 0 << QByteArray("1;2;3;4\n") << QStringList{"0=1.00000", "1=2.00000"} << true;
        QTest::newRow("trailing separator")
            << 0 << 2 << 0 << QByteArray("1;2;\n") << QStringList{"0=1.00000", "1=2.00000"} << true;
    }
    void registerReads()
    {
        QFETCH(int, first);
        QFETCH(int, count);
        QFETCH(int, format);
        QFETCH(QByteArray, reply);
        QFETCH(QStringList, emitted);
        QFETCH(bool, complete);
        CTvPmUsbDrv& drv = *m_pDrv;
        QSignalSpy spy(&drv, &CTvPmUsbDrv::signal_sendDiagDatas);
        m_pServer->setHandler([reply](const QByteArray&) { return Reply::bytes(reply); });
        const int iStatus = drv.queryDiagData(m_iHost, first, count, format);
        // All registers go out in a single message, each query with a leading colon and a closing
        // semicolon. For first 0 and count 2 that is ":DIAG:SETT? 0;:DIAG:SETT? 1;".
        QByteArray cmd;
        for (int i = 0; i < count; ++i)
            cmd += ":DIAG:SETT? " + QByteArray::number(first + i) + ";";
        QCOMPARE(m_pServer->commands(), QList<QByteArray>{cmd});
        QStringList got;
        for (const QList<QVariant>& args : spy) {
            QCOMPARE(args.at(0).toInt(), m_iHost);
            got << QStringLiteral("%1=%2").arg(args.at(1).toInt()).arg(args.at(2).toString());
        }
        QCOMPARE(got, emitted);
        if (complete)
            QVERIFY(iStatus >= 0);
        else
            QCOMPARE(iStatus, M_ERROR_INVALID_REPLY);
    }

    void registerReadArguments()
    {
        CTvPmUsbDrv& drv = *m_pDrv;
        QCOMPARE(drv.queryDiagData(-1, 0, 5, 0), M_ERROR_INVALID_HOST);
        QCOMPARE(drv.queryDiagData(m_iHost, 0, 0, 0), M_ERROR_OUT_OF_RANGE);
        QCOMPARE(drv.queryDiagData(m_iHost, 0, -3, 0), M_ERROR_OUT_OF_RANGE);
        // A count of 2^30 has to be refused before a command string of that size is built.
        QCOMPARE(drv.queryDiagData(m_iHost, 0, 1 << 30, 0), M_ERROR_OUT_OF_RANGE);
        // Gives a wrongly sent command time to reach the server before the log is checked for
        // being empty.
        QTest::qWait(20);
        QVERIFY(m_pServer->commands().isEmpty());
    }

    void debugSets_data()
    {
        QTest::addColumn<int>("hostType");
        QTest::addColumn<QByteArray>("failingBatch");  // answered with garbage; empty: none
        QTest::addColumn<QList<QByteArray>>("firsts"); // first register query of each batch sent
        QTest::addColumn<bool>("ok");
        // The temperature query comes first, then one batch per entry, named by its first
        // register. Types 2 and 16 share this set, while 3, 7 and 15 use the other.
        const QList<QByteArray> set1{"DIAG:SENS:TEMP?",  ":DIAG:SETT? 0;",   ":DIAG:SETT? 100;",
                                     ":DIAG:SETT? 104;", ":DIAG:SETT? 108;", ":DIAG:SETT? 112;",
                                     ":DIAG:SETT? 116;", ":DIAG:SETT? 118;", ":DIAG:SETT? 120;"};
        const QList<QByteArray> set2{"DIAG:SENS:TEMP?",  ":DIAG:SETT? 0;",   ":DIAG:SETT? 100;",
                                     ":DIAG:SETT? 116;", ":DIAG:SETT? 120;", ":DIAG:SETT? 200;"};
        QTest::newRow("type 2") << 2 << QByteArray() << set1 << true;
        QTest::newRow("type 16") << 16 << QByteArray() << set1 << true;
        QTest::newRow("type 3") << 3 << QByteArray() << set2 << true;
        QTest::newRow("type 15") << 15 << QByteArray() << set2 << true;
        // The failing batch is itself in the log, so four entries are expected: temperature, 0,
        // 100 and 104. Nothing after it may be sent.
        QTest::newRow("type 2 stops at a failing step")
            << 2 << QByteArray(":DIAG:SETT? 104;") << set1.mid(0, 4) << false;
        QTest::newRow("type 7 stops at the temperature")
            << 7 << QByteArray("DIAG:SENS:TEMP?") << set2.mid(0, 1) << false;
        // A host type without a register set is no error: nothing is sent and the status is still
        // a success.
        QTest::newRow("type 1 has none") << 1 << QByteArray() << QList<QByteArray>{} << true;
        QTest::newRow("type 17 has none") << 17 << QByteArray() << QList<QByteArray>{} << true;
    }
    void debugSets()
    {
        QFETCH(int, hostType);
        QFETCH(QByteArray, failingBatch);
        QFETCH(QList<QByteArray>, firsts);
        QFETCH(bool, ok);
        CTvPmUsbDrv& drv = *m_pDrv;
        const int iHost = addHostOfType(hostType);
        QSignalSpy spy(&drv, &CTvPmUsbDrv::signal_sendDiagDatas);
        m_pServer->setHandler([failingBatch](const QByteArray& cmd) {
            if (!failingBatch.isEmpty() && cmd.startsWith(failingBatch))
                return Reply::line("garbage");
            if (cmd == "DIAG:SENS:TEMP?")
                return Reply::line("2048,0.75");
            // Every query ends in a semicolon, so counting them gives the number of values to
            // answer: 0.5, 1.5 and so on, one per register.
            QList<QByteArray> values;
            for (int i = 0; i < cmd.count(';'); ++i)
                values << QByteArray::number(i + 0.5);
            return Reply::line(values.join(';'));
        });
        const int iStatus = drv.acquireDebugData(iHost);
        QList<QByteArray> firstsSent;
        // Cuts each batch down to its first query for comparison with the expected list. The
        // temperature query contains no semicolon and is kept whole.
        for (const QByteArray& c : m_pServer->commands())
            firstsSent << (c.contains(';') ? c.left(c.indexOf(';') + 1) : c);
        QCOMPARE(firstsSent, firsts);
        if (ok) {
            QVERIFY(iStatus >= 0);
        } else {
            QVERIFY(iStatus < 0);
        }
        // The sums are the batch sizes in sending order, 21 registers for the first set and 30 for
        // the second. The temperature is not among them because it is announced through a
        // different signal.
        if (ok && !firsts.isEmpty())
            QCOMPARE(spy.count(),
                     hostType == 2 || hostType == 16 ? 5 + 2 + 2 + 2 + 4 + 2 + 2 + 2 : 5 + 16 + 4 + 4 + 1);
        // An unknown host is reported here as an invalid channel, unlike the single queries, which
        // return the invalid host code.
        QCOMPARE(drv.acquireDebugData(-1), M_ERROR_INVALID_CHAN);
    }

    void systemError()
    {
        CTvPmUsbDrv& drv = *m_pDrv;
        QCOMPARE(drv.acquireSystemError(-1), QString());
        QTest::qWait(20);
        QVERIFY(m_pServer->commands().isEmpty());
        m_pServer->setReply("SYST:ERR?", "-113,\"Undefined header\"\n");
        // The reply is handed on as received, including its line end, so a caller that shows it
        // has to trim it.
        QCOMPARE(drv.acquireSystemError(m_iHost), QStringLiteral("-113,\"Undefined header\"\n"));
        // The instrument drops the connection instead of answering. The failure comes back as an
        // empty string, just like an unknown host, so the two cannot be told apart by the result.
        m_pServer->setHandler([](const QByteArray&) { return Reply::close(); });
        QCOMPARE(drv.acquireSystemError(m_iHost), QString());
    }

    void eeprom_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("result");
        QTest::newRow("image") << TvIeeeBlock::definite(eepromImage(31, 86, 3, 3), true) << 0;
        QTest::newRow("not a block") << QByteArray("ABC\n") << int(ESEE_NOT_BLOCK);
        QTest::newRow("bad length digit")
            << QByteArray("#31a0AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\n") << int(ESEE_BAD_DIGITS);
        // 60 points would need 86 + 14 + 480 = 580 bytes of an image that has 124.
        QTest::newRow("table beyond the image")
            << TvIeeeBlock::definite(eepromImage(31, 86, 3, 60), true) << int(ESEE_OUTSIDE);
        QTest::newRow("head block beyond the image")
            << TvIeeeBlock::definite(eepromImage(31, 86, 3, 3).left(60), true) << int(ESEE_OUTSIDE);
        // The helper places the head block at 65520 and so builds a large image, which is cut back
        // to the usual 124 bytes. In the directory the offset 0xFFF0 reads as -16.
        QTest::newRow("negative offset")
            << TvIeeeBlock::definite(eepromImage(0xFFF0, 86, 3, 3).left(124), true) << int(ESEE_OUTSIDE);
        QTest::newRow("point count 0")
            << TvIeeeBlock::definite(eepromImage(31, 86, 3, 0), true) << int(ESEE_COUNT_RANGE);
    }
    void eeprom()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, result);
        CTvPmUsbDrv& drv = *m_pDrv;
        m_pServer->setReply("DIAG:SETT? 2027, 500", reply);
        M_S_SENS_EEPROM_HEADER header;
        SHeadBlockStruct head;
        tagCalFactor calf;
        // Cleared first, since the failing rows may leave the structures partly or wholly
        // unfilled.
        std::memset(&header, 0, sizeof(header));
        std::memset(&head, 0, sizeof(head));
        std::memset(&calf, 0, sizeof(calf));
        const int iResult = drv.acquirePmsInfo(m_iHost, header, head, calf);
        QCOMPARE(m_pServer->commands(), QList<QByteArray>{"DIAG:SETT? 2027, 500"});
        // The decoder's own error codes come through the driver call unchanged, so a caller can
        // tell a damaged image from a failed transfer.
        QCOMPARE(iResult, result);
        if (result == 0) {
            QCOMPARE(int(header.ucHdrByte0), 0x5A);
            QCOMPARE(int(header.usHdrWord1), 0x1234);
            QCOMPARE(int(header.ucBlockCount), 2);
            QCOMPARE(int(header.blocks[0].sBlockOffset), 31);
            QCOMPARE(int(header.blocks[1].sBlockOffset), 86);
            QCOMPARE(QByteArray(head.szHeadText0, 16), QByteArray("R312QN-SENSOR-01"));
            QCOMPARE(head.uiHeadDword26, 0xA1B2C3D4u);
            QCOMPARE(int(calf.usPointCount), 3);
            QCOMPARE(calf.uiCalDword2, 77u);
            QCOMPARE(calf.points[2].uiPointDword0, 1000000002u);
            // The stored word is 100 plus the point index, which confirms that the points are read
            // in steps of 8 bytes.
            QCOMPARE(int(calf.points[2].usPointWord4), 102);
            QCOMPARE(calf.points[3].uiPointDword0, 0u);
        }
        QCOMPARE(drv.acquirePmsInfo(-1, header, head, calf), M_ERROR_INVALID_HOST);
    }
};

QTEST_GUILESS_MAIN(TstDriverDiag)
#include "tst_driver_diag.moc"
