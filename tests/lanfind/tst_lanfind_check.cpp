// LAN auto-find without a network: the joined text of found instruments
// taken apart, pinged and checked for duplicate addresses and host names
// (whole-text comparison), and the conflict boxes with their texts.

#include "CFakeSysServices.h"
#include "CModalCloser.h"
#include "CTvPmLanAutoFind.h"
#include "CTvSysPingBatch.h"
#include "VtResources.h"

#include <QTranslator>
#include <QtTest>

namespace {
// The joined text of records given as "address|host".
QString joined(const QStringList& records)
{
    QString out;
    for (const QString& r : records) {
        out += r.section('|', 0, 0) + CTvPmLanAutoFind::kFieldSep + r.section('|', 1) +
               CTvPmLanAutoFind::kFieldSep + CTvPmLanAutoFind::kRecordSep;
    }
    return out;
}
} // namespace

// Feeds joined texts to checkMessage with CFakePing deciding which addresses answer, then hands
// conflict texts of the same shape to showConflicts and reads the boxes that CModalCloser caught.
class TstLanfindCheck : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void checkMessage_data();
    void checkMessage();
    void manyAddressesPingedTogether();
    void showConflicts_data();
    void showConflicts();
    void englishTexts();
};

void TstLanfindCheck::initTestCase()
{
    vtInitResources();
}

void TstLanfindCheck::checkMessage_data()
{
    // "reachable" is input for the fake ping; the last four columns are expected results. A
    // conflict text holds a line break, a tab and the value for each conflict, and is empty when
    // there is none.
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("reachable");
    QTest::addColumn<QStringList>("addresses");
    QTest::addColumn<QStringList>("pinged");
    QTest::addColumn<QString>("addrConflicts");
    QTest::addColumn<QString>("nameConflicts");

    QTest::newRow("nothing found") << "" << QStringList{} << QStringList{} << QStringList{} << ""
                                   << "";
    QTest::newRow("two instruments") << joined({"10.0.0.1|a.local", "10.0.0.2|b.local"})
                                     << QStringList{"10.0.0.1", "10.0.0.2"}
                                     << QStringList{"10.0.0.1", "10.0.0.2"}
                                     << QStringList{"10.0.0.1", "10.0.0.2"} << ""
                                     << "";
    // Three records with one address give one ping, one list entry and one conflict line, not one
    // for each repeat.
    QTest::newRow("same reachable address, listed once")
        << joined({"10.0.0.1|a.local", "10.0.0.1|b.local", "10.0.0.1|c.local"}) << QStringList{"10.0.0.1"}
        << QStringList{"10.0.0.1"} << QStringList{"10.0.0.1"} << "\n\t10.0.0.1"
        << "";
    // Whole-text comparison: 192.168.1.1 is reported although 192.168.1.10 contains it.
    QTest::newRow("conflicts on .10 then .1")
        << joined(
               {"192.168.1.10|a.local", "192.168.1.10|b.local", "192.168.1.1|c.local", "192.168.1.1|d.local"})
        << QStringList{"192.168.1.10", "192.168.1.1"} << QStringList{"192.168.1.10", "192.168.1.1"}
        << QStringList{"192.168.1.10", "192.168.1.1"} << "\n\t192.168.1.10\n\t192.168.1.1"
        << "";
    QTest::newRow("same host name, both addresses kept")
        << joined({"10.0.0.1|pm.local", "10.0.0.2|pm.local"}) << QStringList{"10.0.0.1", "10.0.0.2"}
        << QStringList{"10.0.0.1", "10.0.0.2"} << QStringList{"10.0.0.1", "10.0.0.2"} << ""
        << "\n\tpm.local";
    // pm.local is contained in the xpm.local reported before it, so a substring search in the
    // conflict text would drop it.
    QTest::newRow("names compared whole")
        << joined({"10.0.0.1|xpm.local", "10.0.0.2|xpm.local", "10.0.0.3|pm.local", "10.0.0.4|pm.local"})
        << QStringList{} << QStringList{} << QStringList{"10.0.0.1", "10.0.0.2", "10.0.0.3", "10.0.0.4"} << ""
        << "\n\txpm.local\n\tpm.local";
    QTest::newRow("names compared whether or not reachable")
        << joined({"10.0.0.1|pm.local", "10.0.0.2|pm.local"}) << QStringList{} << QStringList{}
        << QStringList{"10.0.0.1", "10.0.0.2"} << ""
        << "\n\tpm.local";
    // Only an address that answered counts; each is pinged once.
    QTest::newRow("same unreachable address, no conflict")
        << joined({"10.0.0.9|a.local", "10.0.0.9|b.local"}) << QStringList{} << QStringList{}
        << QStringList{"10.0.0.9"} << ""
        << "";
    // Two empty names are equal, but they do not count as a shared name.
    QTest::newRow("empty host names, no conflict")
        << joined({"10.0.0.1|", "10.0.0.2|"}) << QStringList{"10.0.0.1", "10.0.0.2"}
        << QStringList{"10.0.0.1", "10.0.0.2"} << QStringList{"10.0.0.1", "10.0.0.2"} << ""
        << "";
    // The record without an address still takes part in the name comparison, hence the conflict on
    // a.local.
    QTest::newRow("empty address not pinged")
        << joined({"|a.local", "10.0.0.2|a.local"}) << QStringList{"10.0.0.2"} << QStringList{"10.0.0.2"}
        << QStringList{"10.0.0.2"} << ""
        << "\n\ta.local";
    // The extra separator gives the record one field too many. It is dropped before the ping, and
    // the record after it is still handled.
    QTest::newRow("separator inside a name skips the record")
        << joined({"10.0.0.1|a" + CTvPmLanAutoFind::kFieldSep + "b.local", "10.0.0.2|c.local"})
        << QStringList{"10.0.0.1", "10.0.0.2"} << QStringList{"10.0.0.2"} << QStringList{"10.0.0.2"} << ""
        << "";
}

void TstLanfindCheck::checkMessage()
{
    QFETCH(QString, message);
    QFETCH(QStringList, reachable);
    // Never passed to checkMessage, so it has to exist before the call and stay alive during it.
    CFakePing fake(reachable);
    const CTvPmLanAutoFind::SLanFindResult r = CTvPmLanAutoFind::checkMessage(message);
    // The order counts here: addresses come in the order of their records, whichever ping ends
    // first.
    QTEST(r.lstAddresses, "addresses");
    // Pinged in parallel: in any order.
    QStringList asked = fake.listAsked;
    asked.sort();
    QFETCH(QStringList, pinged);
    pinged.sort();
    QCOMPARE(asked, pinged);
    QTEST(r.strAddrConflicts, "addrConflicts");
    QTEST(r.strNameConflicts, "nameConflicts");
}

void TstLanfindCheck::manyAddressesPingedTogether()
{
    // 60 forged instruments, each ping taking its full wait: pinged side by
    // side while this thread's events go on (a frozen window before, and a
    // search of two minutes), all answering addresses found.
    QStringList records;
    QStringList reachable;
    for (int i = 1; i <= 60; ++i) {
        records << QStringLiteral("10.9.0.%1|f%1.local").arg(i);
        // Every second address answers, 30 of 60, collected in record order for the comparison
        // below.
        if (i % 2 == 0)
            reachable << QStringLiteral("10.9.0.%1").arg(i);
    }
    CFakePing fake(reachable);
    // One after another, 60 pings of 500 ms would take 30 seconds.
    fake.iDelayMs = 500;
    int iTicks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, this, [&iTicks] { ++iTicks; });
    // Ticks on this thread, so iTicks can only grow if checkMessage lets events run. At 100 ms
    // several ticks fit into a single ping.
    ticker.start(100);
    const CTvPmLanAutoFind::SLanFindResult r = CTvPmLanAutoFind::checkMessage(joined(records));
    QCOMPARE(r.lstAddresses, reachable);
    QVERIFY2(iTicks > 0, "no event was handled while the addresses were pinged");
    // Beyond the cap an address is not pinged at all.
    records.clear();
    for (int i = 1; i <= 200; ++i)
        records << QStringLiteral("10.8.%1.%2|g%1x%2.local").arg(i / 200).arg(i % 200);
    fake.iDelayMs = 0;
    // Drops the 60 addresses of the first part, which would otherwise be counted against the cap.
    fake.listAsked.clear();
    CTvPmLanAutoFind::checkMessage(joined(records));
    QCOMPARE(fake.listAsked.size(), CTvSysPingBatch::SLimits().iMaxAddresses);
}

void TstLanfindCheck::showConflicts_data()
{
    // Each expected box is written as title|text. The texts are the Chinese source strings, as no
    // translator is installed.
    QTest::addColumn<QString>("addrConflicts");
    QTest::addColumn<QString>("nameConflicts");
    QTest::addColumn<QStringList>("boxes");
    QTest::newRow("none") << ""
                          << "" << QStringList{};
    QTest::newRow("address") << "\n\t10.0.0.1"
                             << ""
                             << QStringList{
                                    "检测到IP地址冲突|此网络内存在相同IP的设备，设备IP地址为：\n\t10.0.0.1"};
    // The ending .local is cut from each name for display, although the conflict text carries it.
    QTest::newRow("names without .local")
        << ""
        << "\n\tpm.local\n\tlab.local"
        << QStringList{"检测到主机名称冲突|此网络内存在主机名称相同的设备，设备主机名称为：\n\tpm\n\tlab"};
    QTest::newRow("addresses first")
        << "\n\t10.0.0.1"
        << "\n\tpm.local"
        << QStringList{"检测到IP地址冲突|此网络内存在相同IP的设备，设备IP地址为：\n\t10.0.0.1",
                       "检测到主机名称冲突|此网络内存在主机名称相同的设备，设备主机名称为：\n\tpm"};
}

void TstLanfindCheck::showConflicts()
{
    QFETCH(QString, addrConflicts);
    QFETCH(QString, nameConflicts);
    // Has to exist before showConflicts, because a modal box holds up the call until something
    // closes it.
    CModalCloser catcher(QDialogButtonBox::NoButton);
    // The members are filled by position: addresses, address conflicts, name conflicts. The
    // address list stays empty.
    CTvPmLanAutoFind::showConflicts({{}, addrConflicts, nameConflicts});
    QTEST(catcher.boxes(), "boxes");
    QVERIFY(!QApplication::activeModalWidget());
}

void TstLanfindCheck::englishTexts()
{
    QTranslator en;
    // The translator is asked directly and never installed, so the other tests keep seeing the
    // source strings.
    QVERIFY(en.load(vtTranslationFile(1)));
    // The lookup goes by context and exact source text, so a changed character in the source
    // string loses its translation and fails here.
    QCOMPARE(en.translate("CTvPmLanAutoFind", "检测到IP地址冲突"), QString("IP Address Conflict"));
    QCOMPARE(en.translate("CTvPmLanAutoFind", "此网络内存在主机名称相同的设备，设备主机名称为：%1"),
             QString("Another device on this network has the host name %1"));
}

// Message boxes need a full application object, and the timer needs its event handling.
QTEST_MAIN(TstLanfindCheck)
#include "tst_lanfind_check.moc"
