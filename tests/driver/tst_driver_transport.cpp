// The locked write-then-read exchange against a loopback instrument through
// libvisa32 SOCKET resources, the raw accesses and the running log.

#include "CPmSimFixture.h"
#include "CScriptedScpiServer.h"
#include "CTvPmDriver.h"
#include "CVisaTestSession.h"
#include "TempWorkDir.h"

#include <visa.h>

#include <QtTest>

#include <atomic>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace {

// The driver with its abstract operations answered trivially; the tests fill
// the instrument table themselves.
class CDriverUnderTest : public CTvPmDriver
{
public:
    int checkHostType(const char*) override { return 0; }
    int checkChanType(const char*) override { return 0; }
    int createHostSettsAndData(int) override { return 0; }
    int createChanSettsAndData(int, int) override { return 0; }
    int queryChanSettsRange(int) override { return 0; }

    // Opens the driver's own lock to the tests, so that they can probe with tryLock() whether an
    // exchange has released it.
    QMutex& mutex() { return m_oMutex; }

    // Host 0 on the session, channels 4..7 at positions 1..4. Not marked
    // valid, so the driver leaves closing the session to the test.
    void addHost(M_UINT32 uiSession)
    {
        STvPmInfo info;
        info.uiHandle = uiSession;
        // A channel's position on the host follows from this first channel: channel 6 is at 6 - 4
        // + 1 = 3, which is the number the tests expect in place of "%d".
        info.iFirstChan = 4;
        for (int i = 0; i < 4; ++i) {
            SSensorInfo chan;
            chan.bConnected = true;
            info.mapChans.insert(4 + i, chan);
        }
        m_mapPmInfo.insert(0, info);
    }
};

// One emission of the driver's error signal, recorded together with the state of the driver's lock
// at that very moment.
struct SVisaError
{
    int iStatus;
    M_UINT32 uiSession;
    // True if tryLock() succeeded inside the slot, which means that the emitting exchange had
    // already let go of the mutex.
    bool bMutexFree;
};

// Captures: 1 the operation, up to the first opening parenthesis; 2 the text in parentheses; 3 the
// free text behind them; 4 the signed decimal status. Capture 2 is greedy and runs to the last
// closing parenthesis that still lets the rest match.
const QRegularExpression kLogLine(
    QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2} : ([^(]*)\\((.*)\\)(.*), status=(-?\\d+)$"));

// Gives one entry per log record. The empty piece behind the final line feed is dropped, so the
// size of the list is the number of records. A file that cannot be opened gives an empty list,
// which the size checks of the callers then report.
QStringList logLines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Fills a file with lines of 99 letters and a line feed, cut off at exactly the size asked for.
// The last line is therefore usually incomplete: 10485760 bytes end in 60 letters without a line
// feed. A failed check in here leaves just this helper, while the calling test runs on.
void writeFileOfSize(const QString& path, qint64 size)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    const QByteArray line(99, 'o');
    QByteArray chunk;
    // The shift binds tighter than the comparison, so the chunk grows in steps of 100 bytes until
    // it reaches 1048576, which makes it 1048600 bytes long. A size just above 10 MiB takes nine
    // whole chunks and one partial one.
    while (chunk.size() < 1 << 20)
        chunk += line + '\n';
    qint64 left = size;
    while (left > 0) {
        const qint64 n = qMin<qint64>(left, chunk.size());
        QCOMPARE(f.write(chunk.constData(), n), n);
        left -= n;
    }
}

} // namespace

class TstDriverTransport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void exchangeReadsReply();
    void channelPositionReplacesToken();
    void userTextIsNotAFormat();
    void replyClosedInsideBuffer_data();
    void replyClosedInsideBuffer();
    void writeOnly_data();
    void writeOnly();
    void failedReadAfterGoodWrite_data();
    void failedReadAfterGoodWrite();
    void failedWrite();
    void refusedTargets();
    void simulationSendsNothing();
    void longCommands();
    void concurrentExchangesKeepTheirReplies();
    void statusByte();
    void networkRead_data();
    void networkRead();
    void rawAccessLongCount();
    void lateReplyNeverAnswersLaterQuery_data();
    void lateReplyNeverAnswersLaterQuery();
    void lateReplyOverVxi11();
    void identityShapes_data();
    void identityShapes();
    void barrierAnswers_data();
    void barrierAnswers();

    void logStartAndClose();
    void logSize_data();
    void logSize();
    void logRotationReplacesOlderCopy();
    void logNotWritable();
    void logLineFormat();

private:
    // A fresh session to the loopback instrument, with the driver holding it as host 0.
    M_UINT32 openSession();

    std::unique_ptr<CScriptedScpiServer> m_pInstr;
    std::unique_ptr<TempWorkDir> m_pDir;
    std::unique_ptr<CDriverUnderTest> m_pDrv;
    std::unique_ptr<CVisaTestSession> m_pSession;
    ViSession m_uiSession = 0;
    QList<SVisaError> m_listErrors;
};

// Runs once before the first test, so the variable is set before a session is opened. The file it
// names is not created, and its temporary directory is removed when this function returns, so the
// path leads nowhere.
void TstDriverTransport::initTestCase()
{
    // Keep the VISA layer away from any configuration of the user running the tests.
    QTemporaryDir conf;
    qputenv("VANTREL_VISA_CONF", QFile::encodeName(conf.filePath(QStringLiteral("absent.ini"))));
}

// Builds a fresh set of objects for each test and data row. The work directory has to come before
// the driver, because the driver writes the "start" record of running.log into it as soon as it is
// constructed.
void TstDriverTransport::init()
{
    m_pDir.reset(new TempWorkDir);
    QVERIFY(m_pDir->isValid());
    m_pInstr.reset(new CScriptedScpiServer);
    QVERIFY(m_pInstr->port() > 0);
    m_pDrv.reset(new CDriverUnderTest);
    m_listErrors.clear();
    CDriverUnderTest* pDrv = m_pDrv.get();
    // The direct connection runs the slot inside the emission, on the emitting thread. A queued
    // call would come later, when the mutex is free in any case, and bMutexFree would prove
    // nothing.
    connect(
        pDrv, &CTvPmDriver::signal_sendVisaError, this,
        [this, pDrv](M_INT32 iStatus, M_UINT32 uiSession) {
            // tryLock() does not wait, so a mutex still held shows up as false here instead of
            // blocking the test. A lock that was obtained is given back at once, or the next
            // exchange would hang.
            const bool bFree = pDrv->mutex().tryLock();
            if (bFree)
                pDrv->mutex().unlock();
            m_listErrors.append({iStatus, uiSession, bFree});
        },
        Qt::DirectConnection);
}

// The order matters: the driver goes first, while the directory for its "close" record and the
// session it refers to still exist. The session is closed next, before the instrument at its other
// end, and the directory goes last.
void TstDriverTransport::cleanup()
{
    m_pDrv.reset();
    m_pSession.reset();
    m_uiSession = 0;
    m_pInstr.reset();
    m_pDir.reset();
}

// Returns 0 if the session could not be opened, so callers can wrap the call in QVERIFY. The
// driver is given the handle just in the success case. m_pSession stays the owner and closes the
// session in cleanup().
M_UINT32 TstDriverTransport::openSession()
{
    m_pSession = std::make_unique<CVisaTestSession>(m_pInstr->resource().toLatin1());
    if (m_pSession->openStatus() != VI_SUCCESS)
        return 0;
    m_pSession->useLineFeed(true);
    m_uiSession = m_pSession->vi();
    m_pDrv->addHost(m_uiSession);
    return m_uiSession;
}

void TstDriverTransport::exchangeReadsReply()
{
    QVERIFY(openSession());
    m_pInstr->setReply("*IDN?", "Tarvek Technology,R314Q,ZKPR013112,1.0.1\n");
    char reply[128];
    // The buffer is filled with a visible letter, so the comparison below holds only if the driver
    // puts the closing zero behind the reply itself.
    std::memset(reply, 'z', sizeof reply);
    M_UINT32 count = 0;
    const int st = m_pDrv->hostWriteRead(0, "*IDN?", sizeof reply, reply, &count);
    QVERIFY2(st >= 0, qPrintable(QString::number(st)));
    QCOMPARE(QByteArray(reply), QByteArray("Tarvek Technology,R314Q,ZKPR013112,1.0.1\n"));
    // 40 characters of identification and the line feed make 41; the closing zero is not counted.
    QCOMPARE(count, M_UINT32(41));
    QCOMPARE(m_pInstr->commands(), QList<QByteArray>({"*IDN?"}));
    QVERIFY(m_listErrors.isEmpty());
}

// The channel number given to the driver selects the host and is turned into the position on it:
// 6, 4 and 7 become 3, 1 and 4. The token is replaced wherever it stands in the command, at the
// end or in the middle.
void TstDriverTransport::channelPositionReplacesToken()
{
    QVERIFY(openSession());
    M_UINT32 count = 0;
    QCOMPARE(m_pDrv->chanWriteRead(6, "INIT%d", 0, nullptr, &count), 0);
    // With no read, the count is the number of bytes written: "INIT3" is 5, and the line feed
    // added by the driver makes 6.
    QCOMPARE(count, M_UINT32(6));
    QCOMPARE(m_pDrv->chanWriteRead(4, "SENS%d:FREQ 1e9", 0, nullptr, nullptr), 0);
    QCOMPARE(m_pDrv->chanWriteRead(7, "TRIG:SEQ%d:SOUR INT", 0, nullptr, nullptr), 0);
    // Write-only commands give no reply to wait on, so the test waits until the instrument has
    // taken in three commands before it compares them.
    QCOMPARE(m_pInstr->waitForCommands(3),
             QList<QByteArray>({"INIT3", "SENS1:FREQ 1e9", "TRIG:SEQ4:SOUR INT"}));
}

void TstDriverTransport::userTextIsNotAFormat()
{
    QVERIFY(openSession());
    // Conversions other than "%d" reach the instrument as typed; a printf
    // format would have read stray arguments or written through %n.
    QCOMPARE(m_pDrv->chanWriteRead(5, "DISP:TEXT \"%s%n%x%%\",%d", 0, nullptr, nullptr), 0);
    // Each "%d" is replaced, not just the first, and quotes around it make no difference. Channel
    // 5 is at position 2, which gives "2-2".
    QCOMPARE(m_pDrv->chanWriteRead(5, "MEM:NAME \"%d-%d\"", 0, nullptr, nullptr), 0);
    QCOMPARE(m_pInstr->waitForCommands(2),
             QList<QByteArray>({"DISP:TEXT \"%s%n%x%%\",2", "MEM:NAME \"2-2\""}));
}

// The size includes the closing zero, so a buffer of 8 holds at most 7 characters of reply.
// "ABCDEFG\n" has 8 bytes and loses its line feed, and a buffer of 1 has room for the zero alone.
void TstDriverTransport::replyClosedInsideBuffer_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("size");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("shorter than buffer") << QByteArray("ABC\n") << 8 << QByteArray("ABC\n");
    QTest::newRow("one byte of room left") << QByteArray("ABCDEF\n") << 8 << QByteArray("ABCDEF\n");
    QTest::newRow("fills buffer exactly") << QByteArray("ABCDEFG\n") << 8 << QByteArray("ABCDEFG");
    QTest::newRow("longer than buffer") << QByteArray("ABCDEFGHIJK\n") << 8 << QByteArray("ABCDEFG");
    QTest::newRow("one-byte buffer") << QByteArray("A\n") << 1 << QByteArray("");
}

void TstDriverTransport::replyClosedInsideBuffer()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, size);
    QFETCH(QByteArray, text);
    QVERIFY(openSession());
    m_pInstr->setReply("Q?", reply);
    // Exactly the size given, on the heap: a zero byte written behind it is caught.
    std::vector<char> buf(static_cast<size_t>(size), 'z');
    M_UINT32 count = 12345;
    const int st = m_pDrv->hostWriteRead(0, "Q?", size, buf.data(), &count);
    QVERIFY2(st >= 0, qPrintable(QString::number(st)));
    QCOMPARE(QByteArray(buf.data()), text);
    // The count is what was put into the buffer, not what the instrument sent: the 12-byte reply
    // in a buffer of 8 gives 7. A reply that is cut short still counts as a success, as the status
    // check above shows.
    QCOMPARE(count, M_UINT32(text.size()));
    // The tail of a reply that did not fit never reaches the next query.
    m_pInstr->setReply("N?", "next\n");
    char next[16] = {};
    QVERIFY(m_pDrv->hostWriteRead(0, "N?", sizeof(next), next, nullptr) >= 0);
    QCOMPARE(QByteArray(next), QByteArray("next\n"));
}

// Each row takes away one condition for reading: a size above zero or a buffer to read into.
// Without either one the exchange ends after the write.
void TstDriverTransport::writeOnly_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("withBuffer");
    QTest::newRow("size 0 with buffer") << 0 << true;
    QTest::newRow("negative size") << -4 << true;
    QTest::newRow("null buffer") << 128 << false;
}

void TstDriverTransport::writeOnly()
{
    QFETCH(int, size);
    QFETCH(bool, withBuffer);
    QVERIFY(openSession());
    m_pInstr->setReply("*IDN?", "should stay unread\n");
    char buf[16] = {};
    M_UINT32 count = 0;
    QCOMPARE(m_pDrv->hostWriteRead(0, "*IDN?", size, withBuffer ? buf : nullptr, &count), 0);
    // The count falls back to the bytes written, here "*IDN?" and its line feed. It would be the
    // length of the reply had the driver read one.
    QCOMPARE(count, M_UINT32(6));
    QCOMPARE(buf[0], '\0');
    QCOMPARE(m_pDrv->hostWriteRead(0, "*RST", 0, nullptr, nullptr), 0); // no count wanted
    QCOMPARE(m_pInstr->waitForCommands(2), QList<QByteArray>({"*IDN?", "*RST"}));
}

// The instrument has no reply scripted for "SILENT?", so the read runs into its time-out. For
// "DROP?" it closes the connection instead, and the read fails for another reason.
void TstDriverTransport::failedReadAfterGoodWrite_data()
{
    QTest::addColumn<QByteArray>("cmd");
    QTest::addColumn<bool>("drop");
    QTest::newRow("time-out") << QByteArray("SILENT?") << false;
    QTest::newRow("connection lost") << QByteArray("DROP?") << true;
}

void TstDriverTransport::failedReadAfterGoodWrite()
{
    QFETCH(QByteArray, cmd);
    QFETCH(bool, drop);
    const M_UINT32 uiSession = openSession();
    QVERIFY(uiSession);
    if (drop)
        m_pInstr->setCloseOn(cmd);
    // 300 ms keeps the time-out row short.
    QVERIFY(m_pDrv->setTimeout(uiSession, 300) >= 0);
    char reply[64] = {};
    M_UINT32 count = 99;
    const int st = m_pDrv->hostWriteRead(0, cmd.constData(), sizeof reply, reply, &count);
    QVERIFY(st < 0);
    // The write went through, yet the count is zero: after a failed read it does not report the
    // bytes written. The caller sees the same status as the signal carries, and the signal comes
    // exactly once.
    QCOMPARE(count, M_UINT32(0));
    QCOMPARE(m_listErrors.size(), 1);
    QCOMPARE(m_listErrors[0].iStatus, st);
    QCOMPARE(m_listErrors[0].uiSession, uiSession);
    QVERIFY2(m_listErrors[0].bMutexFree, "signal emitted while the transport mutex was held");
    // The command did arrive, once, so the failure belongs to the read and the driver has not sent
    // the command again.
    QCOMPARE(m_pInstr->commands(), QList<QByteArray>({cmd}));
    // The mutex is free for the next exchange.
    QVERIFY(m_pDrv->mutex().tryLock());
    m_pDrv->mutex().unlock();
}

// The handle belongs to no open session, so the write itself fails. tvWriteRead() takes the handle
// directly, without the host lookup, so the error comes from the transport: the count is set to
// zero and the signal is emitted.
void TstDriverTransport::failedWrite()
{
    const M_UINT32 uiBogus = 0x7FFF1234;
    M_UINT32 count = 55;
    char reply[16] = {};
    const int st = m_pDrv->tvWriteRead(uiBogus, "*IDN?", sizeof reply, reply, &count);
    QVERIFY(st < 0);
    QCOMPARE(count, M_UINT32(0));
    QCOMPARE(m_listErrors.size(), 1);
    QCOMPARE(m_listErrors[0].iStatus, st);
    QCOMPARE(m_listErrors[0].uiSession, uiBogus);
    QVERIFY(m_listErrors[0].bMutexFree);
}

// An unknown host or channel is refused before the transport is reached. Unlike a failed write,
// this leaves the count at 7 and emits no signal.
void TstDriverTransport::refusedTargets()
{
    QVERIFY(openSession());
    M_UINT32 count = 7;
    QCOMPARE(m_pDrv->hostWriteRead(5, "*IDN?", 0, nullptr, &count), int(M_ERROR_INVALID_HOST));
    QCOMPARE(m_pDrv->hostWriteRead(-1, "*IDN?", 0, nullptr, &count), int(M_ERROR_INVALID_HOST));
    QCOMPARE(m_pDrv->chanWriteRead(99, "INIT%d", 0, nullptr, &count), int(M_ERROR_INVALID_HOST));
    QCOMPARE(m_pDrv->chanWriteRead(-1, "INIT%d", 0, nullptr, &count), int(M_ERROR_INVALID_HOST));
    QCOMPARE(count, M_UINT32(7));
    QVERIFY(m_listErrors.isEmpty());
    // A marker sent over the same session: commands arrive in order, so if "MARK" is the first one
    // the instrument has seen, the refused calls sent nothing before it.
    QCOMPARE(m_pDrv->hostWriteRead(0, "MARK", 0, nullptr, nullptr), 0);
    QCOMPARE(m_pInstr->waitForCommands(1), QList<QByteArray>({"MARK"}));
}

// In simulation all three entry points return the simulated status and leave both count and buffer
// as they were, so callers must not take these for results.
void TstDriverTransport::simulationSendsNothing()
{
    QVERIFY(openSession());
    m_pDrv->setSimulate(true);
    m_pInstr->setReply("*IDN?", "x\n");
    char reply[32] = {};
    M_UINT32 count = 77;
    QCOMPARE(m_pDrv->hostWriteRead(0, "*IDN?", sizeof reply, reply, &count), int(M_SUCCESS_SIMULATED));
    QCOMPARE(m_pDrv->chanWriteRead(4, "TRAC%d?", sizeof reply, reply, &count), int(M_SUCCESS_SIMULATED));
    QCOMPARE(m_pDrv->tvWriteRead(m_uiSession, "*IDN?", sizeof reply, reply, &count),
             int(M_SUCCESS_SIMULATED));
    QCOMPARE(count, M_UINT32(77));
    QCOMPARE(QByteArray(reply, sizeof reply), QByteArray(sizeof reply, '\0'));
    // The host is looked up before simulation is considered: an unknown host is still an error
    // here.
    QCOMPARE(m_pDrv->hostWriteRead(3, "*IDN?", 0, nullptr, nullptr), int(M_ERROR_INVALID_HOST));
    m_pDrv->setSimulate(false);
    QCOMPARE(m_pDrv->hostWriteRead(0, "AFTER", 0, nullptr, nullptr), 0);
    // "AFTER" being the first command received shows that none of the simulated calls reached the
    // instrument.
    QCOMPARE(m_pInstr->waitForCommands(1), QList<QByteArray>({"AFTER"}));
}

void TstDriverTransport::longCommands()
{
    QVERIFY(openSession());
    QVERIFY(m_pDrv->setTimeout(m_uiSession, 10000) >= 0);
    // 1023998 characters, a line feed and a zero make 1024000 bytes. The count leaves out the
    // zero, hence 1023999.
    const QByteArray fits(1023998, 'A');  // with line feed and zero: exactly the buffer
    const QByteArray grows(1023999, 'B'); // one more: the buffer is reallocated
    M_UINT32 count = 0;
    QCOMPARE(m_pDrv->hostWriteRead(0, fits.constData(), 0, nullptr, &count), 0);
    QCOMPARE(count, M_UINT32(1023999));
    QCOMPARE(m_pDrv->hostWriteRead(0, grows.constData(), 0, nullptr, &count), 0);
    QCOMPARE(count, M_UINT32(1024000));
    // A short command after the growth shows that the enlarged buffer carries nothing over from
    // the long ones: 5 characters and the line feed are sent, not the old length.
    QCOMPARE(m_pDrv->hostWriteRead(0, "SHORT", 0, nullptr, &count), 0);
    QCOMPARE(count, M_UINT32(6));
    const QList<QByteArray> got = m_pInstr->waitForCommands(3, 10000);
    QCOMPARE(got.size(), 3);
    QVERIFY(got[0] == fits);
    QVERIFY(got[1] == grows);
    QCOMPARE(got[2], QByteArray("SHORT"));
}

// Replies are scripted before the threads start. Each query has its own answer, "A7?" gives "a7",
// so a reply handed to the wrong thread or to a later query shows up as a mismatch.
void TstDriverTransport::concurrentExchangesKeepTheirReplies()
{
    QVERIFY(openSession());
    for (int i = 0; i < 40; ++i) {
        m_pInstr->setReply("A" + QByteArray::number(i) + "?", "a" + QByteArray::number(i) + "\n");
        m_pInstr->setReply("B" + QByteArray::number(i) + "?", "b" + QByteArray::number(i) + "\n");
    }
    // Two threads share one session: each write-then-read must get its own reply.
    std::atomic<int> iWrong{0};
    // The workers just count what went wrong, in an atomic, and the check is made on the test's
    // own thread after both have been joined.
    auto worker = [this, &iWrong](char cPrefix) {
        for (int i = 0; i < 40; ++i) {
            const QByteArray cmd = QByteArray(1, cPrefix) + QByteArray::number(i) + "?";
            // Adding 32 turns the ASCII capital into its small letter: 'A' is 65 and 'a' is 97.
            const QByteArray want = QByteArray(1, char(cPrefix + 32)) + QByteArray::number(i) + "\n";
            char reply[32] = {};
            if (m_pDrv->hostWriteRead(0, cmd.constData(), sizeof reply, reply, nullptr) < 0 ||
                QByteArray(reply) != want)
                ++iWrong;
        }
    };
    std::thread a(worker, 'A');
    std::thread b(worker, 'B');
    a.join();
    b.join();
    QCOMPARE(iWrong.load(), 0);
    // Two threads with 40 queries each: no query was lost, repeated or joined by an extra command
    // of the driver.
    QCOMPARE(m_pInstr->commands().size(), 80);
}

void TstDriverTransport::statusByte()
{
    const M_UINT32 uiSession = openSession();
    QVERIFY(uiSession);
    // Over the socket the status byte is fetched with the text query "*STB?" and the decimal
    // answer is converted to a number.
    m_pInstr->setReply("*STB?", "16\n");
    unsigned int stb = 0xAAAA;
    QCOMPARE(m_pDrv->readSTB(uiSession, &stb), 0);
    QCOMPARE(stb, 16u);
    stb = 0xAAAA;
    QVERIFY(m_pDrv->readSTB(0x7FFF1234, &stb) < 0);
    QCOMPARE(stb, 0xAAAAu); // untouched on failure
    QVERIFY(m_pDrv->setTimeout(0x7FFF1234, 100) < 0);
    QVERIFY(m_listErrors.isEmpty()); // only the locked exchange signals
}

void TstDriverTransport::networkRead_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("size");
    QTest::addColumn<QByteArray>("inBuffer");

    QTest::newRow("text") << QByteArray("1.25,2\n") << 64 << QByteArray("1.25,2\n");
    // The header "#14" says that one digit follows and gives a length of 4 data bytes. The
    // explicit length in the constructor is needed because the data contains a zero byte. Its last
    // byte, 0x0A, would end a read that stops at the first line feed.
    const QByteArray blk = QByteArray("#14") + QByteArray("\x3F\x80\x00\x0A", 4) + "\n";
    QTest::newRow("block with line feed inside data") << blk << 64 << blk;
    // Header 3, data 4 and line feed 1 make exactly 8 bytes. This read needs no room for a closing
    // zero.
    QTest::newRow("block filling buffer") << blk << 8 << blk;
    // "#220" announces 20 bytes, so the whole reply has 25 and does not fit in 16. The header
    // alone is left in the buffer, and the call still succeeds.
    QTest::newRow("block too large") << QByteArray("#220" + QByteArray(20, 'd') + "\n") << 16
                                     << QByteArray("#220");
    // Nine length digits would need 11 bytes for the header, more than the 8 there are, so the
    // read stops after "#9".
    QTest::newRow("length digits do not fit") << QByteArray("#9000000004abcd\n") << 8 << QByteArray("#9");
    // A block of indefinite length carries no count and ends at its line feed.
    QTest::newRow("indefinite block") << QByteArray("#0abc\n") << 64 << QByteArray("#0abc\n");
}

void TstDriverTransport::networkRead()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, size);
    QFETCH(QByteArray, inBuffer);
    const M_UINT32 uiSession = openSession();
    QVERIFY(uiSession);
    m_pInstr->setReply("Q?", reply);
    // The raw write sends exactly the 3 bytes given, so the test supplies the line feed that ends
    // the query.
    QCOMPARE(CTvPmDriver::sendCommand(uiSession, "Q?\n", 3), 0);
    std::vector<char> buf(static_cast<size_t>(size), '\0');
    M_UINT32 count = 0;
    QVERIFY(m_pDrv->networkRead(uiSession, M_UINT32(size), buf.data(), count) >= 0);
    // The buffer is compared by count, since binary data may contain zeros and a full buffer has
    // no closing one.
    QCOMPARE(QByteArray(buf.data(), int(count)), inBuffer);
}

// The firmware upgrade keeps its counts in unsigned long: the raw read hands
// the count back there as well, and neither raw access adds a line feed.
void TstDriverTransport::rawAccessLongCount()
{
    const M_UINT32 uiSession = openSession();
    QVERIFY(uiSession);
    m_pInstr->setReply("*IDN?", "Tarvek Technology,R314Q,ZKPR013112,1.0.1\n");
    QCOMPARE(CTvPmDriver::sendCommand(uiSession, "*IDN?\n", 6), 0);
    char reply[128] = {0};
    unsigned long ulCount = 12345;
    QVERIFY(CTvPmDriver::receiveValue(uiSession, reply, sizeof reply, &ulCount) >= 0);
    QCOMPARE(ulCount, 41ul);
    QCOMPARE(QByteArray(reply, int(ulCount)), QByteArray("Tarvek Technology,R314Q,ZKPR013112,1.0.1\n"));
    QCOMPARE(m_pInstr->commands(), QList<QByteArray>({"*IDN?"}));
    QVERIFY(m_listErrors.isEmpty());
}

// --- A reply that comes after its time-out ---------------------------------------

void TstDriverTransport::lateReplyNeverAnswersLaterQuery_data()
{
    QTest::addColumn<QByteArray>("strayCmd");
    QTest::addColumn<bool>("identityKnown");
    QTest::addColumn<bool>("twice"); // answered twice at once, else once and late
    QTest::newRow("reading late, identification known") << QByteArray("MEAS?") << true << false;
    QTest::newRow("reading late, identification unknown") << QByteArray("MEAS?") << false << false;
    QTest::newRow("identification late") << QByteArray("*IDN?") << true << false;
    QTest::newRow("status byte late") << QByteArray("*STB?") << true << false;
    QTest::newRow("reply like an identification late, identification unknown")
        << QByteArray("SYST:INFO?") << false << false;
    QTest::newRow("reading answered twice") << QByteArray("MEAS?") << true << true;
    QTest::newRow("reading answered twice, identification unknown") << QByteArray("MEAS?") << false << true;
    QTest::newRow("identification answered twice") << QByteArray("*IDN?") << true << true;
}

// The instrument answers the k-th "MEAS?" with k, and one query (the third
// command) either only after the driver has given it up, or twice. Every
// reply the driver hands out afterwards, with identification and reading
// queries taking turns, must be the answer to its own query: the
// identification, or the count of "MEAS?" the instrument has received at that
// moment. Readings may fail while the session is brought back in step.
void TstDriverTransport::lateReplyNeverAnswersLaterQuery()
{
    QFETCH(QByteArray, strayCmd);
    QFETCH(bool, identityKnown);
    QFETCH(bool, twice);
    const QByteArray idn("Tarvek Technology,R314Q,ZKPR013112,1.0.1");
    std::atomic<int> iMeas{0};
    std::atomic<int> iCmds{0};
    std::atomic<bool> bStrayDone{false};
    // Without the opening "*IDN?" the stray query is the second command, not the third. The
    // handler counts all commands, so an additional one sent by the driver before that point would
    // shift the stray reply.
    const int iStrayAt = identityKnown ? 3 : 2;
    // The handler is in place before the session is opened, so the counting starts with the first
    // command. Its counters are atomics because the test body reads them while the instrument may
    // still be answering.
    m_pInstr->setHandler([&](const QByteArray& cmd) {
        const int n = ++iCmds;
        QByteArray reply;
        if (cmd == "MEAS?")
            reply = QByteArray::number(++iMeas);
        else if (cmd == "*IDN?" || cmd == "SYST:INFO?")
            reply = idn;
        else if (cmd == "*IDN?;*OPC?")
            reply = idn + ";1";
        else if (cmd == "*STB?")
            reply = "0";
        else
            return CScriptedScpiServer::SReply::none();
        if (n != iStrayAt)
            return CScriptedScpiServer::SReply::line(reply);
        // A doubled reply leaves at once, so there is nothing to wait for. In the late case the
        // flag stays false until the delay is over.
        bStrayDone = twice;
        if (twice)
            return CScriptedScpiServer::SReply::bytes(reply + '\n' + reply + '\n');
        // Well past the driver's time-out and past the first wait for its barrier.
        QThread::msleep(1000);
        bStrayDone = true;
        return CScriptedScpiServer::SReply::line(reply);
    });
    const M_UINT32 uiSession = openSession();
    QVERIFY(uiSession);
    QVERIFY(m_pDrv->setTimeout(uiSession, 300) >= 0);
    char reply[64] = {};
    if (identityKnown)
        QVERIFY(m_pDrv->hostWriteRead(0, "*IDN?", sizeof reply, reply, nullptr) >= 0);
    QVERIFY(m_pDrv->hostWriteRead(0, "MEAS?", sizeof reply, reply, nullptr) >= 0);
    QCOMPARE(QByteArray(reply).trimmed(), QByteArray("1"));

    // The stray one.
    int st = 0;
    if (strayCmd == "*STB?") {
        unsigned int stb = 0;
        st = m_pDrv->readSTB(uiSession, &stb);
    } else {
        st = m_pDrv->hostWriteRead(0, strayCmd.constData(), sizeof reply, reply, nullptr);
    }
    // Answered twice, the query itself succeeds with the first copy, and the second is left for
    // the next read to stumble on. Answered late, it ends in the time-out.
    QCOMPARE(st, twice ? VI_SUCCESS_TERM_CHAR : VI_ERROR_TMO);

    int iReadings = 0;
    int iIdents = 0;
    QElapsedTimer t;
    t.start();
    // Readings take the even turns and identifications the odd ones. A failed exchange is not
    // counted but still uses up its turn, and the 20 s limit ends the loop if the session does not
    // recover.
    for (int i = 0; (iReadings < 5 || iIdents < 5) && t.elapsed() < 20000; ++i) {
        const bool bIdn = i % 2 == 1;
        std::memset(reply, 0, sizeof reply);
        if (m_pDrv->hostWriteRead(0, bIdn ? "*IDN?" : "MEAS?", sizeof reply, reply, nullptr) < 0)
            continue;
        QVERIFY2(bStrayDone, "a reply taken while the stray one was still on its way");
        if (bIdn) {
            QCOMPARE(QByteArray(reply).trimmed(), idn);
            ++iIdents;
        } else {
            // Failed readings raise the instrument's count as well, so the expected value is its
            // current count and not the number of readings taken here. If "MEAS?" was the stray
            // query it was number 2, so a later reading of "2" would be the stale one.
            QCOMPARE(QByteArray(reply).trimmed(), QByteArray::number(iMeas.load()));
            ++iReadings;
        }
    }
    QCOMPARE(iReadings, 5);
    QCOMPARE(iIdents, 5);
}

// A VXI-11 instrument that answers a query after the driver's time-out keeps
// the reply in its output queue; the next query's read would take it.
void TstDriverTransport::lateReplyOverVxi11()
{
    CPmSimFixture sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    auto pSession = CVisaTestSession::openLikeDriver(sim.instr("avg1").toLatin1());
    QVERIFY(pSession);
    const M_UINT32 uiSession = pSession->vi();
    m_pDrv->addHost(uiSession);
    QVERIFY(m_pDrv->setTimeout(uiSession, 300) >= 0);
    char reply[128] = {};
    QVERIFY(m_pDrv->hostWriteRead(0, "FETC1?", sizeof reply, reply, nullptr) >= 0);
    // The undisturbed value serves as the reference for all later readings, so it has to be a
    // number and not some other text.
    const QByteArray baTrue = QByteArray(reply).trimmed();
    bool bNumber = false;
    baTrue.toDouble(&bNumber);
    QVERIFY2(bNumber, baTrue.constData());

    SPmSimMisbehaviour mis;
    // 800 ms is well past the 300 ms time-out, so the driver gives up before the reply is ready.
    mis.iReplyDelayMs = 800;
    QVERIFY(sim.sim().setMisbehaviour("avg1", mis));
    QCOMPARE(m_pDrv->hostWriteRead(0, "*IDN?", sizeof reply, reply, nullptr), VI_ERROR_TMO);
    sim.sim().clearMisbehaviour("avg1");
    QThread::msleep(900); // the identification is now in the instrument's output queue

    for (int i = 0; i < 5; ++i) {
        std::memset(reply, 0, sizeof reply);
        // Unlike in the socket test, a reading may not fail here: the stale identification has to
        // be out of the way within the first query itself.
        QVERIFY(m_pDrv->hostWriteRead(0, "FETC1?", sizeof reply, reply, nullptr) >= 0);
        QCOMPARE(QByteArray(reply).trimmed(), baTrue);
    }
    // The session is local to this test and closes on return, while the driver lives on until
    // cleanup(). Its host entry is dropped first, so it holds no closed handle.
    m_pDrv->m_mapPmInfo.clear();
}

// Once an identification has been noted, the line has to equal it exactly; one changed digit is
// enough to refuse it. With none noted the shape decides, and four fields are not sufficient:
// "1.5,2,3,4" has four and is still taken for a list of readings.
void TstDriverTransport::identityShapes_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("noted");
    QTest::addColumn<bool>("identity");
    const QByteArray idn("Tarvek Technology,R314Q,ZKPR013112,1.0.1");
    QTest::newRow("noted answer") << idn << idn << true;
    QTest::newRow("other answer than noted") << QByteArray("Tarvek Technology,R314Q,ZKPR013112,1.0.2") << idn
                                             << false;
    QTest::newRow("shape, none noted") << idn << QByteArray() << true;
    QTest::newRow("number list") << QByteArray("1.5,2,3,4") << QByteArray() << false;
    QTest::newRow("number") << QByteArray("-23.5") << QByteArray() << false;
    QTest::newRow("three fields") << QByteArray("Tarvek,R314Q,1") << QByteArray() << false;
    QTest::newRow("empty") << QByteArray() << QByteArray() << false;
}

void TstDriverTransport::identityShapes()
{
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, noted);
    QFETCH(bool, identity);
    QCOMPARE(CTvPmSessionSync::isIdentity(line, noted), identity);
}

// The answer needs both parts: an identification, judged by the noted text or by its shape, and
// the "1" of the completion query behind a semicolon. Each part alone is refused, so a late
// "*IDN?" reply cannot pass for the barrier.
void TstDriverTransport::barrierAnswers_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("noted");
    QTest::addColumn<bool>("answer");
    const QByteArray idn("Tarvek Technology,R314Q,ZKPR013112,1.0.1");
    QTest::newRow("noted identification and 1") << idn + ";1" << idn << true;
    QTest::newRow("noted identification alone") << idn << idn << false;
    QTest::newRow("other identification and 1") << QByteArray("Tarvek Technology,R314Q,ZKPR013112,1.0.2;1")
                                               << idn << false;
    QTest::newRow("shape and 1, none noted") << idn + ";1" << QByteArray() << true;
    QTest::newRow("shape alone, none noted") << idn << QByteArray() << false;
    QTest::newRow("a reading and 1") << QByteArray("-23.5;1") << QByteArray() << false;
    QTest::newRow("completion alone") << QByteArray("1") << QByteArray() << false;
}

// No single reply of another query, an identification included, stands for
// the barrier's answer.
void TstDriverTransport::barrierAnswers()
{
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, noted);
    QFETCH(bool, answer);
    QCOMPARE(CTvPmSessionSync::isBarrierAnswer(line, noted), answer);
}

// --- Running log -------------------------------------------------------------

void TstDriverTransport::logStartAndClose()
{
    // The driver made in init() has written "start" by now, and destroying it adds the second
    // record.
    m_pDrv.reset(); // writes "close"
    const QStringList lines = logLines(m_pDir->filePath("running.log"));
    QCOMPARE(lines.size(), 2);
    const QRegularExpressionMatch first = kLogLine.match(lines[0]);
    QVERIFY2(first.hasMatch(), qPrintable(lines[0]));
    QCOMPARE(first.captured(1), QStringLiteral("start"));
    QCOMPARE(first.captured(4), QStringLiteral("0"));
    QCOMPARE(kLogLine.match(lines[1]).captured(1), QStringLiteral("close"));

    // A second driver appends to a small log.
    CDriverUnderTest again;
    again.runninglog(5, "viOpenDefaultRM", "", "");
    // Two records of the first driver, then "start" and this entry of the second. That one is
    // still alive, so its "close" is missing, and the records can be read while it runs.
    QCOMPARE(logLines(m_pDir->filePath("running.log")).size(), 4);
}

// 10 x 1024 x 1024 = 10485760 bytes is the largest log that is still appended to; a single byte
// more moves it aside.
void TstDriverTransport::logSize_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("rotated");
    QTest::newRow("exactly 10 MiB") << qint64(10485760) << false;
    QTest::newRow("one byte more") << qint64(10485761) << true;
}

void TstDriverTransport::logSize()
{
    QFETCH(qint64, size);
    QFETCH(bool, rotated);
    // The driver from init() has to go first: its "close" record would otherwise end up in the
    // prepared file and change its size.
    m_pDrv.reset();
    const QString log = m_pDir->filePath("running.log");
    const QString old = m_pDir->filePath("running.log.1");
    QFile::remove(log);
    writeFileOfSize(log, size);
    {
        // The inner block ends the driver, so its "close" record is in the file before the file is
        // read.
        CDriverUnderTest drv;
        drv.runninglog(0, "viFindRsrc", "USB?*INSTR", "");
    }
    QFile f(log);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray all = f.readAll();
    if (rotated) {
        // The old text is kept whole beside the log; the log starts afresh.
        QCOMPARE(QFileInfo(old).size(), size);
        const QStringList lines = logLines(log);
        // "start", the entry above and "close". The later driver without entries of its own adds
        // two more, which makes 5.
        QCOMPARE(lines.size(), 3);
        QVERIFY(!all.contains("ooo"));
        QCOMPARE(kLogLine.match(lines[0]).captured(1), QStringLiteral("start"));
        // The next start appends to the fresh log.
        {
            CDriverUnderTest drv;
        }
        QCOMPARE(logLines(log).size(), 5);
    } else {
        QVERIFY(!QFile::exists(old));
        QVERIFY(all.size() > size);
        QVERIFY(all.startsWith(QByteArray(99, 'o') + '\n'));
        QVERIFY(all.endsWith("status=0\n"));
        // The filler ends in the middle of a line, so the first new record continues that line.
        // Cutting at the old size separates the three new records from it.
        const QStringList tail = QString::fromUtf8(all.mid(int(size))).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(tail.size(), 3);
    }
}

void TstDriverTransport::logRotationReplacesOlderCopy()
{
    m_pDrv.reset();
    const QString log = m_pDir->filePath("running.log");
    const QString old = m_pDir->filePath("running.log.1");
    QFile::remove(log);
    // A small older copy is put in the way. After the start its 100 bytes must have given way to
    // the full log of 10485761 bytes.
    writeFileOfSize(old, 100);
    writeFileOfSize(log, 10485761);
    {
        CDriverUnderTest drv;
    }
    QCOMPARE(QFileInfo(old).size(), qint64(10485761));
    QCOMPARE(logLines(log).size(), 2);
}

void TstDriverTransport::logNotWritable()
{
    m_pDrv.reset();
    const QString log = m_pDir->filePath("running.log");
    QFile::remove(log);
    // A directory under the log's name makes opening fail. The driver must still start, take log
    // entries and run an exchange, and must leave the directory alone.
    QVERIFY(QDir(m_pDir->path()).mkdir("running.log")); // cannot be opened as a file
    CDriverUnderTest drv;
    drv.runninglog(1, "x", "y", "z");
    QVERIFY(QFileInfo(log).isDir());
    char reply[8] = {};
    // Simulation lets the exchange be tried with an arbitrary handle and without an instrument.
    drv.setSimulate(true);
    QCOMPARE(drv.tvWriteRead(1, "*IDN?", sizeof reply, reply, nullptr), int(M_SUCCESS_SIMULATED));
}

void TstDriverTransport::logLineFormat()
{
    // The status is logged as a signed 32-bit number: 0xBFFF0015 is 3221159957, less 4294967296
    // gives -1073807339. "%1 %2" must come out unchanged, although QString::arg() would treat such
    // text as placeholders if it were part of the pattern.
    m_pDrv->runninglog(M_INT32(0xBFFF0015u), "viOpen", "TCPIP0::127.0.0.9::inst0::INSTR", "%1 %2 extra");
    const QStringList lines = logLines(m_pDir->filePath("running.log"));
    QCOMPARE(lines.size(), 2);
    const QRegularExpressionMatch m = kLogLine.match(lines[1]);
    QVERIFY2(m.hasMatch(), qPrintable(lines[1]));
    QCOMPARE(m.captured(1), QStringLiteral("viOpen"));
    QCOMPARE(m.captured(2), QStringLiteral("TCPIP0::127.0.0.9::inst0::INSTR"));
    QCOMPARE(m.captured(3), QStringLiteral("%1 %2 extra"));
    QCOMPARE(m.captured(4), QStringLiteral("-1073807339"));
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc output is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TstDriverTransport)
#include "tst_driver_transport.moc"
