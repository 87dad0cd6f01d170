// Model identification of the driver class: host and channel model tables,
// short codes, tie-breaks, the trace-capable test under the user-rights flag,
// and the hooks the stores call (first channel, channel-to-host, query).

#include "CTvPmUsbDrv.h"
#include "TempWorkDir.h"

#include <QtTest>

class TstDriverModel : public QObject
{
    Q_OBJECT

private slots:
    void init() { g_bAuthority = false; }
    void cleanup() { g_bAuthority = false; }

    void checkType_data();
    void checkType();
    void virtualChecksUseTheirTable();
    void traceCapable_data();
    void traceCapable();
    void authorityIsReadAtEachCheck();
    void hooksOnSimulatedTable();
    void chanDoQueryRefusals();
};

void TstDriverModel::checkType_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("host");
    QTest::addColumn<int>("chan");

    // Every table entry on its own (with a suffix, so the short-code rule stays out).
    QTest::newRow("family code") << QByteArray("QZVR31X") << 1 << 1;
    QTest::newRow("R312QN") << QByteArray("R312QN") << 2 << 2;
    QTest::newRow("R313K") << QByteArray("R313K") << 3 << 3;
    QTest::newRow("R314Q") << QByteArray("R314Q") << 4 << 4;
    QTest::newRow("R315TK") << QByteArray("R315TK") << 5 << 5;
    QTest::newRow("R316A") << QByteArray("R316A") << 6 << 6;
    QTest::newRow("R304A") << QByteArray("R304A") << 7 << 7;
    QTest::newRow("R301A") << QByteArray("R301A") << 8 << 8;
    QTest::newRow("R317A") << QByteArray("R317A") << 9 << 9;
    // From index 10 on the two tables differ.
    QTest::newRow("R325Q") << QByteArray("R325Q") << 15 << 10;
    QTest::newRow("R326Q") << QByteArray("R326Q") << 16 << 11;
    QTest::newRow("R331A") << QByteArray("R331A") << 10 << 12;
    QTest::newRow("R333A") << QByteArray("R333A") << 11 << 13;
    QTest::newRow("R335A") << QByteArray("R335A") << 12 << 14;
    QTest::newRow("R303A") << QByteArray("R303A") << 13 << 15;
    QTest::newRow("R305A") << QByteArray("R305A") << 14 << 16;
    QTest::newRow("N140Q host only") << QByteArray("N140Q") << 17 << 0;
    // Short codes: the whole text equal to one gives 1 in both tables.
    QTest::newRow("R310 exact") << QByteArray("R310") << 1 << 1;
    QTest::newRow("R311 exact") << QByteArray("R311") << 1 << 1;
    QTest::newRow("R312 exact") << QByteArray("R312") << 1 << 1;
    QTest::newRow("R313 exact") << QByteArray("R313") << 1 << 1;
    QTest::newRow("R310 with suffix") << QByteArray("R310A") << 0 << 0;
    QTest::newRow("R311 with prefix") << QByteArray("xR311") << 0 << 0;
    QTest::newRow("R313 with blank") << QByteArray("R313 ") << 3 << 3;
    // Tie-break: the lowest index that occurs anywhere wins.
    QTest::newRow("family and R316") << QByteArray("R316-QZVR31") << 1 << 1;
    QTest::newRow("R316 and R304") << QByteArray("R304R316") << 6 << 6;
    QTest::newRow("R325 and R331 host") << QByteArray("R331R325") << 10 << 10;
    // Nothing, or not case-equal.
    QTest::newRow("empty") << QByteArray("") << 0 << 0;
    QTest::newRow("lower-case family") << QByteArray("qzvr31") << 0 << 0;
    QTest::newRow("lower-case model") << QByteArray("r314q") << 0 << 0;
    QTest::newRow("unknown model") << QByteArray("X999") << 0 << 0;
    QTest::newRow("non-ASCII around model") << QByteArray("\xb0R314\xff") << 4 << 4;
    QTest::newRow("200 characters") << QByteArray(196, 'x') + "R305" << 14 << 16;
}

void TstDriverModel::checkType()
{
    QFETCH(QByteArray, text);
    QFETCH(int, host);
    QFETCH(int, chan);
    QCOMPARE(CTvPmUsbDrv::checkType(text.constData(), EPP_HOST), host);
    QCOMPARE(CTvPmUsbDrv::checkType(text.constData(), EPP_CHAN), chan);
    // Any property other than the host one selects the channel table.
    QCOMPARE(CTvPmUsbDrv::checkType(text.constData(), static_cast<EPmProperty>(7)), chan);
}

void TstDriverModel::virtualChecksUseTheirTable()
{
    TempWorkDir dir;
    CTvPmUsbDrv drv;
    CTvPmDriver& base = drv; // the search calls them through the base
    QCOMPARE(base.checkHostType("R325Q"), 15);
    QCOMPARE(base.checkChanType("R325Q"), 10);
    QCOMPARE(base.checkHostType("N140Q"), 17);
    QCOMPARE(base.checkChanType("N140Q"), 0);
    QCOMPARE(base.checkHostType(nullptr), 0);
    QCOMPARE(base.checkChanType(nullptr), 0);
}

void TstDriverModel::traceCapable_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("without");
    QTest::addColumn<bool>("with");
    for (int t = -1; t <= 18; ++t) {
        const bool bAlways = (t == 2 || t == 4 || t == 6 || t == 11 || t == 16);
        const bool bRights = (t == 5 || t == 7 || t == 10 || t == 13);
        QTest::addRow("type %d", t) << t << bAlways << (bAlways || bRights);
    }
}

void TstDriverModel::traceCapable()
{
    QFETCH(int, type);
    QFETCH(bool, without);
    QFETCH(bool, with);
    g_bAuthority = false;
    QCOMPARE(CTvPmUsbDrv::isTraceChanType(type), without);
    g_bAuthority = true;
    QCOMPARE(CTvPmUsbDrv::isTraceChanType(type), with);
}

void TstDriverModel::authorityIsReadAtEachCheck()
{
    QVERIFY(!CTvPmUsbDrv::isTraceChanType(EPCT_R315));
    g_bAuthority = true;
    QVERIFY(CTvPmUsbDrv::isTraceChanType(EPCT_R315));
    g_bAuthority = false;
    QVERIFY(!CTvPmUsbDrv::isTraceChanType(EPCT_R315));
}

void TstDriverModel::hooksOnSimulatedTable()
{
    TempWorkDir dir;
    CTvPmUsbDrv drv;
    // A host with channels at positions 1 and 4 and one without channels.
    STvPmInfo a;
    a.bValid = true;
    a.iFirstChan = 0;
    a.mapChans.insert(0, SSensorInfo());
    a.mapChans.insert(3, SSensorInfo());
    drv.m_mapPmInfo.insert(0, a);
    STvPmInfo c;
    c.bValid = true;
    c.iFirstChan = 4;
    drv.m_mapPmInfo.insert(1, c);

    CTvPmSettsValue& setts = drv;
    CTvPmData& data = drv;
    QCOMPARE(setts.getPmFirstChan(0), 0);
    QCOMPARE(setts.getPmFirstChan(1), -1); // no channels
    QCOMPARE(setts.getPmFirstChan(7), -1); // not in the table
    QCOMPARE(data.chan2pmindex(3), 0);
    QCOMPARE(data.chan2pmindex(1), -1);
    QCOMPARE(data.chan2pmindex(4), -1);
    QCOMPARE(data.chan2pmindex(-1), -1);
}

void TstDriverModel::chanDoQueryRefusals()
{
    TempWorkDir dir;
    CTvPmUsbDrv drv;
    char reply[512] = {0};
    char cmd[] = "SENS%d:FREQ? MIN";
    QCOMPARE(drv.chanDoQuery(-1, cmd, nullptr), M_ERROR_INVALID_CHAN); // channel checked first
    QCOMPARE(drv.chanDoQuery(-1, cmd, reply), M_ERROR_INVALID_CHAN);
    QCOMPARE(drv.chanDoQuery(0, cmd, nullptr), M_ERROR_NULL_POINTER);
    QCOMPARE(drv.chanDoQuery(0, cmd, reply), M_ERROR_INVALID_HOST); // no host holds channel 0
    drv.setSimulate(true);
    drv.findAllInstr("USB[0-1]*::?*INSTR");
    QCOMPARE(drv.chanDoQuery(2, cmd, reply), M_SUCCESS_SIMULATED);
    QCOMPARE(reply[0], '\0');
}

QTEST_GUILESS_MAIN(TstDriverModel)
#include "tst_driver_model.moc"
