// LAN auto-find against python3-zeroconf inside a private network namespace
// the test makes: the finder lives on a thread of its own as the main window
// keeps it, the first search waits out its start-up time with events
// handled, the joined text carries every instrument, unreachable ones are
// left out, a shared host name is reported, and ending the thread releases
// the discovery client and its thread.

#include "CMdnsTestResponder.h"
#include "CModalCloser.h"
#include "CTvPmLanAutoFind.h"
#include "TempWorkDir.h"
#include "TestNetNamespace.h"
#include "TestThreads.h"
#include "VtResources.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QThread>
#include <QtTest>

namespace {
QString entry(const QString& addr, const QString& host)
{
    return addr + CTvPmLanAutoFind::kFieldSep + host + CTvPmLanAutoFind::kFieldSep +
           CTvPmLanAutoFind::kRecordSep;
}
} // namespace

class TstLanfindNetns : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void findOnItsThread();

private:
    TempWorkDir* m_pDir = nullptr;
    CMdnsTestResponder m_responder;
};

void TstLanfindNetns::initTestCase()
{
    if (!VtNetNs::entered())
        QSKIP(qPrintable(VtNetNs::whyNot()));
    vtInitResources();
    qputenv("VANTREL_MDNS_INTERFACE", "lo");
    m_pDir = new TempWorkDir;
    QVERIFY(m_pDir->isValid());
    using R = CMdnsTestResponder;
    // One responder per instrument. 10.99.0.1 has no route here: it never
    // answers a ping. pm-d.local is the host name of two instruments.
    const QJsonArray responders{
        QJsonArray{R::service("_lxi._tcp.local.", "PM A", "pm-a.local.", "127.0.0.2", 80)},
        QJsonArray{R::service("_scpi-raw._tcp.local.", "PM B", "pm-b.local.", "127.0.0.3", 5025)},
        QJsonArray{R::service("_lxi._tcp.local.", "PM C", "pm-c.local.", "10.99.0.1", 80)},
        QJsonArray{R::service("_lxi._tcp.local.", "PM D1", "pm-d.local.", "127.0.0.4", 80)},
        QJsonArray{R::service("_lxi._tcp.local.", "PM D2", "pm-d.local.", "127.0.0.5", 80)}};
    QVERIFY2(m_responder.start(responders, 60000), qPrintable(m_responder.error()));
}

void TstLanfindNetns::cleanupTestCase()
{
    m_responder.stop();
    delete m_pDir;
}

void TstLanfindNetns::findOnItsThread()
{
    // As the main window keeps it: no parent, its own thread, deleted when
    // the thread ends; the searches run on this (the GUI) thread.
    QElapsedTimer sinceStart;
    sinceStart.start();
    auto* thread = new QThread;
    QPointer<CTvPmLanAutoFind> finder = new CTvPmLanAutoFind(nullptr);
    finder->moveToThread(thread);
    connect(thread, &QThread::finished, finder, &QObject::deleteLater);
    thread->start(QThread::InheritPriority);

    bool eventSeen = false;
    QTimer::singleShot(300, [&] { eventSeen = true; });
    finder->getVectorMessage();
    QVERIFY2(sinceStart.elapsed() >= CTvPmLanAutoFind::kReadyMs,
             qPrintable(QString::number(sinceStart.elapsed())));
    QVERIFY2(eventSeen, "events were not handled while waiting");

    // Every instrument arrives within a few query rounds.
    const QStringList expected{entry("127.0.0.2", "pm-a.local"), entry("127.0.0.3", "pm-b.local"),
                               entry("10.99.0.1", "pm-c.local"), entry("127.0.0.4", "pm-d.local"),
                               entry("127.0.0.5", "pm-d.local")};
    auto complete = [&] {
        for (const QString& e : expected) {
            if (!finder->message().contains(e))
                return false;
        }
        return finder->message().size() == expected.join(QString()).size();
    };
    QElapsedTimer t;
    t.start();
    while (!complete() && t.elapsed() < 40000) {
        QTest::qWait(1000);
        QElapsedTimer later;
        later.start();
        finder->getVectorMessage();
        QVERIFY(later.elapsed() < 1000); // only the first search waits
    }
    QVERIFY2(complete(), qPrintable(finder->message()));

    CModalCloser catcher(QDialogButtonBox::NoButton);
    QStringList found = finder->getIPMessages();
    found.sort();
    QCOMPARE(found, (QStringList{"127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5"}));
    QCOMPARE(catcher.titles(), QStringList{"检测到主机名称冲突"});
    QCOMPARE(catcher.messages(), QStringList{"此网络内存在主机名称相同的设备，设备主机名称为：\n\tpm-d"});

    // Ending the finder's thread deletes it, which stops the discovery thread.
    QCOMPARE(vtThreadCount("CMyThread"), 1);
    thread->quit();
    QVERIFY(thread->wait(30000));
    QVERIFY(finder.isNull());
    QTRY_COMPARE_WITH_TIMEOUT(vtThreadCount("CMyThread"), 0, 2000);
    delete thread;
}

VT_NETNS_TEST_MAIN(TstLanfindNetns, QApplication)
#include "tst_lanfind_netns.moc"
