// pmsim's command log read by a test's thread while the simulator's thread
// appends to it, as every threaded test reads it: what a reader takes home
// must be its own, so that neither thread sees the other's changes unordered
// (the ThreadSanitizer run reports such an access), and what it reads is
// whole and in arrival order.

#include "CPmSimCommandLog.h"

#include <QTest>

#include <atomic>
#include <thread>

class TstSimCommandlog : public QObject
{
    Q_OBJECT

private slots:
    void readWhileAppending_data()
    {
        QTest::addColumn<bool>("entries");
        QTest::addColumn<bool>("oneInstrument");
        QTest::newRow("commands, every instrument") << false << false;
        QTest::newRow("commands, one instrument") << false << true;
        QTest::newRow("entries, every instrument") << true << false;
        QTest::newRow("entries, one instrument") << true << true;
    }

    void readWhileAppending()
    {
        QFETCH(bool, entries);
        QFETCH(bool, oneInstrument);
        constexpr int kMessages = 3000;
        CPmSimCommandLog log;
        std::atomic<bool> bDone{false};
        std::thread appender([&] {
            for (int i = 0; i < kMessages; ++i)
                log.append(i % 2 == 0 ? QStringLiteral("peak1") : QStringLiteral("avg1"), QStringLiteral("SOCKET"),
                           "FETC" + QByteArray::number(i) + "?\n");
            bDone.store(true);
        });
        const QString strOnly = oneInstrument ? QStringLiteral("peak1") : QString();
        int iReads = 0;
        bool bInOrder = true;
        while (!bDone.load() || iReads == 0) {
            QStringList list;
            if (entries) {
                // Taken home and changed there, as a test keeps a log.
                QVector<SPmSimLogEntry> vec = log.entries(strOnly);
                for (SPmSimLogEntry& e : vec)
                    list << e.strCommand;
            } else {
                list = log.commands(strOnly);
                list.append(QStringLiteral("mine"));
                list.removeLast();
            }
            int iLast = -1;
            for (const QString& str : list) {
                const int iNumber = str.mid(4, str.size() - 5).toInt();
                bInOrder = bInOrder && iNumber > iLast && (!oneInstrument || iNumber % 2 == 0);
                iLast = iNumber;
            }
            ++iReads;
        }
        appender.join();
        QVERIFY(bInOrder);
        QCOMPARE(log.commands().size(), kMessages);
        QCOMPARE(log.commands(QStringLiteral("peak1")).size(), kMessages / 2);
    }
};

QTEST_GUILESS_MAIN(TstSimCommandlog)
#include "tst_sim_commandlog.moc"
