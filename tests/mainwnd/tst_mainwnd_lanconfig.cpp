// The LAN configuration dialog against the simulated instruments: which
// instruments it lists and what it asks them, what OK writes (only the records
// the user changed, addresses in their plain form, text in SCPI quotes) as
// pmsim logs and takes it, refusals of unusable fields with nothing sent, a
// write that fails, replies of unusual form from a scripted instrument, the
// address field rule and the language switch.
#include "CDriverFixture.h"
#include "CDrvTestBench.h"
#include "CModalCloser.h"
#include "CTvPmLanConfig.h"
#include "CTvPmTitleBar.h"
#include "VtResources.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

namespace {
const QStringList kSims{"peak1", "avg1", "dir1"};

template <class T> T* field(CTvPmLanConfig& d, const char* pszName)
{
    return d.findChild<T*>(QStringLiteral("CTvPmLanConfig_") + QLatin1String(pszName));
}
QLineEdit* edit(CTvPmLanConfig& d, const QString& strField)
{
    return field<QLineEdit>(d, strField.toLatin1().constData());
}
QComboBox* devices(CTvPmLanConfig& d)
{
    return field<QComboBox>(d, "device");
}
QComboBox* modes(CTvPmLanConfig& d)
{
    return field<QComboBox>(d, "mode");
}
QPushButton* okButton(CTvPmLanConfig& d)
{
    return d.findChild<QPushButton*>("CTvPmDialog_ok");
}

// Applies "index|field|value" edits the way a user makes them: the record is
// chosen in the device combo, then the field is typed into (field "mode"
// chooses a mode index, "show" only chooses the record).
void applyEdits(CTvPmLanConfig& d, const QStringList& listEdits)
{
    for (const QString& e : listEdits) {
        const QStringList p = e.split('|');
        devices(d)->setCurrentIndex(p.at(0).toInt());
        const QString& strField = p.at(1);
        if (strField == "show")
            continue;
        if (strField == "mode") {
            modes(d)->setCurrentIndex(p.at(2).toInt());
            continue;
        }
        QLineEdit* pEdit = edit(d, strField);
        pEdit->setFocus();
        pEdit->setText(QString());
        pEdit->setCursorPosition(0);
        QTest::keyClicks(pEdit, p.at(2));
    }
}

// Runs the dialog with a script once its loop is up; a dialog left open is
// rejected after the script, so that a failure never hangs the test.
int run(CTvPmLanConfig& d, const std::function<void()>& script)
{
    QTimer::singleShot(0, &d, [&d, script]() {
        script();
        if (d.isVisible())
            d.reject();
    });
    return d.exec();
}
} // namespace

class TstMainwndLanconfig : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void listsConnectedLanInstruments_data();
    void listsConnectedLanInstruments();
    void nothingToConfigureShowsNothing();
    void okSendsChangedRecordsOnly_data();
    void okSendsChangedRecordsOnly();
    void unusableFieldsAreRefused_data();
    void unusableFieldsAreRefused();
    void correctedFieldIsSent();
    void failedWriteIsReported();
    void repliesOfUnusualForm_data();
    void repliesOfUnusualForm();
    void modeLocksAddressFields_data();
    void modeLocksAddressFields();
    void languageSwitch();

private:
    CTvPmUsbDrv& drv() { return *m_pFix->driver(); }
    // The LAN commands each instrument was sent (queries left out), as "sim|command".
    QStringList lanWrites() const;
    QStringList lanQueries(const QString& strSim) const;

    std::unique_ptr<CDriverFixture> m_pFix;
};

void TstMainwndLanconfig::initTestCase()
{
    vtInitResources();
}

void TstMainwndLanconfig::init()
{
    m_pFix = std::make_unique<CDriverFixture>();
    QVERIFY2(m_pFix->start(), qPrintable(m_pFix->simFixture().errorString()));
    QVERIFY2(m_pFix->connect(), qPrintable(m_pFix->errorString()));
    // Host ids in the order of the scenario, so that record i is kSims[i].
    for (int i = 0; i < kSims.size() - 1; ++i)
        QVERIFY(m_pFix->hostOf(kSims[i]) < m_pFix->hostOf(kSims[i + 1]));
}

void TstMainwndLanconfig::cleanup()
{
    m_pFix.reset();
    vtInstallLanguage(0);
}

QStringList TstMainwndLanconfig::lanWrites() const
{
    QStringList list;
    for (const QString& sim : kSims) {
        for (const QString& c : m_pFix->sim().commands(sim)) {
            if (c.contains("LAN") && !c.contains('?'))
                list << sim + "|" + c;
        }
    }
    return list;
}

QStringList TstMainwndLanconfig::lanQueries(const QString& strSim) const
{
    QStringList list;
    for (const QString& c : m_pFix->sim().commands(strSim)) {
        if (c.contains("LAN"))
            list << c;
    }
    return list;
}

void TstMainwndLanconfig::listsConnectedLanInstruments_data()
{
    QTest::addColumn<QStringList>("disconnected");
    QTest::addColumn<QStringList>("overUsb");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QString>("firstHostName");
    QTest::addColumn<QString>("firstAddress");
    QTest::newRow("all three") << QStringList{} << QStringList{} << kSims << "pmsim-ZKPR014001"
                               << "127.0.0.2";
    QTest::newRow("one disconnected")
        << QStringList{"peak1"} << QStringList{} << QStringList{"avg1", "dir1"} << "pmsim-ZKPR013001"
        << "127.0.0.3";
    QTest::newRow("one not over LAN")
        << QStringList{} << QStringList{"avg1"} << QStringList{"peak1", "dir1"} << "pmsim-ZKPR014001"
        << "127.0.0.2";
}

void TstMainwndLanconfig::listsConnectedLanInstruments()
{
    QFETCH(QStringList, disconnected);
    QFETCH(QStringList, overUsb);
    QFETCH(QStringList, listed);
    for (const QString& s : disconnected)
        drv().setPmConnState(m_pFix->hostOf(s), false);
    for (const QString& s : overUsb)
        drv().m_mapPmInfo[m_pFix->hostOf(s)].iRemoteWay = ERW_USB;

    CTvPmLanConfig d(&drv(), nullptr);
    QCOMPARE(d.recordCount(), listed.size());
    QStringList names;
    for (const QString& s : listed)
        names << drv().getPmIDN(m_pFix->hostOf(s));
    QStringList shown;
    for (int i = 0; i < devices(d)->count(); ++i)
        shown << devices(d)->itemText(i);
    QCOMPARE(shown, names);

    // Five queries to each listed instrument, in this order; none to the others.
    const QStringList five{"SYST:COMM:LAN:HOST?", "SYST:COMM:LAN:DHCP?", "SYST:COMM:LAN:ADDR?",
                           "SYST:COMM:LAN:SMAS?", "SYST:COMM:LAN:DGAT?"};
    for (const QString& s : kSims)
        QCOMPARE(lanQueries(s), listed.contains(s) ? five : QStringList());

    // Record 0 shown, the instrument's quoted strings without their quotes.
    QCOMPARE(devices(d)->currentIndex(), 0);
    QTEST(edit(d, "hostname")->text(), "firstHostName");
    QCOMPARE(modes(d)->currentIndex(), 0);
    QTEST(edit(d, "ip")->text(), "firstAddress");
    QCOMPARE(edit(d, "mask")->text(), QString("255.0.0.0"));
    QCOMPARE(edit(d, "gateway")->text(), QString("127.0.0.1"));
    QVERIFY(edit(d, "ip")->isEnabled());
}

void TstMainwndLanconfig::nothingToConfigureShowsNothing()
{
    for (const QString& s : kSims)
        drv().setPmConnState(m_pFix->hostOf(s), false);
    CTvPmLanConfig d(&drv(), nullptr);
    bool bShown = false;
    QTimer::singleShot(0, &d, [&]() {
        bShown = d.isVisible();
        d.reject();
    });
    QCOMPARE(d.exec(), 0);
    QVERIFY(!bShown);
    QVERIFY(lanWrites().isEmpty());
    for (const QString& s : kSims)
        QVERIFY(m_pFix->sim().commands(s).isEmpty());
}

void TstMainwndLanconfig::okSendsChangedRecordsOnly_data()
{
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<QStringList>("writes");
    // What the instruments answer afterwards: "sim|query|reply".
    QTest::addColumn<QStringList>("after");
    const QString tail3 = R"(:SYST:COMM:LAN:ADDR "127.0.0.3";:SYST:COMM:LAN:SMAS "255.0.0.0";)"
                          R"(:SYST:COMM:LAN:DGAT "127.0.0.1";)";
    QTest::newRow("untouched") << QStringList{} << QStringList{} << QStringList{};
    QTest::newRow("looked at, not changed")
        << QStringList{"2|show|", "1|show|"} << QStringList{} << QStringList{};
    QTest::newRow("host name of the second")
        << QStringList{"1|hostname|lab-pm2"}
        << QStringList{R"(avg1|:SYST:COMM:LAN:HOST "lab-pm2";:SYST:COMM:LAN:DHCP 0;)" + tail3}
        << QStringList{R"(avg1|SYST:COMM:LAN:HOST?|"lab-pm2")",
                       "peak1|SYST:COMM:LAN:HOST?|\"pmsim-ZKPR014001\""};
    QTest::newRow("DHCP sends no addresses")
        << QStringList{"0|mode|1"}
        << QStringList{R"(peak1|:SYST:COMM:LAN:HOST "pmsim-ZKPR014001";:SYST:COMM:LAN:DHCP 1;)"}
        << QStringList{"peak1|SYST:COMM:LAN:DHCP?|1", R"(peak1|SYST:COMM:LAN:ADDR?|"127.0.0.2")"};
    QTest::newRow("addresses in their plain form")
        << QStringList{"2|ip|010.001.002.003", "2|mask|255.255.255.000", "2|gateway|10.1.2.254"}
        << QStringList{R"(dir1|:SYST:COMM:LAN:HOST "pmsim-ZKPR030401";:SYST:COMM:LAN:DHCP 0;)"
                       R"(:SYST:COMM:LAN:ADDR "10.1.2.3";:SYST:COMM:LAN:SMAS "255.255.255.0";)"
                       R"(:SYST:COMM:LAN:DGAT "10.1.2.254";)"}
        << QStringList{R"(dir1|SYST:COMM:LAN:ADDR?|"10.1.2.3")",
                       R"(dir1|SYST:COMM:LAN:SMAS?|"255.255.255.0")"};
    QTest::newRow("edits kept across instruments")
        << QStringList{"0|hostname|a1", "2|hostname|c3", "1|show|"}
        << QStringList{R"(peak1|:SYST:COMM:LAN:HOST "a1";:SYST:COMM:LAN:DHCP 0;:SYST:COMM:LAN:ADDR "127.0.0.2";)"
                       R"(:SYST:COMM:LAN:SMAS "255.0.0.0";:SYST:COMM:LAN:DGAT "127.0.0.1";)",
                       R"(dir1|:SYST:COMM:LAN:HOST "c3";:SYST:COMM:LAN:DHCP 0;:SYST:COMM:LAN:ADDR "127.0.0.4";)"
                       R"(:SYST:COMM:LAN:SMAS "255.0.0.0";:SYST:COMM:LAN:DGAT "127.0.0.1";)"}
        << QStringList{R"(peak1|SYST:COMM:LAN:HOST?|"a1")", R"(dir1|SYST:COMM:LAN:HOST?|"c3")"};
    QTest::newRow("changed back is unchanged")
        << QStringList{"0|hostname|other", "0|hostname|pmsim-ZKPR014001", "0|mode|1", "0|mode|0"}
        << QStringList{} << QStringList{};
    // The host-name field takes no character that could end the quoted text
    // or start another command.
    QTest::newRow("typed quote and separator are dropped")
        << QStringList{"1|hostname|pm\";*RST;x"}
        << QStringList{R"(avg1|:SYST:COMM:LAN:HOST "pmRSTx";:SYST:COMM:LAN:DHCP 0;)" + tail3}
        << QStringList{R"(avg1|SYST:COMM:LAN:HOST?|"pmRSTx")"};
}

void TstMainwndLanconfig::okSendsChangedRecordsOnly()
{
    QFETCH(QStringList, edits);
    QFETCH(QStringList, writes);
    QFETCH(QStringList, after);
    CTvPmLanConfig d(&drv(), nullptr);
    m_pFix->sim().clearCommandLog();
    CModalCloser catcher(QDialogButtonBox::NoButton);
    const int iResult = run(d, [&]() {
        applyEdits(d, edits);
        QTest::mouseClick(okButton(d), Qt::LeftButton);
    });
    QCOMPARE(iResult, 1);
    QVERIFY2(catcher.boxes().isEmpty(), qPrintable(catcher.boxes().join('\n')));
    QCOMPARE(lanWrites(), writes);
    for (const QString& a : after) {
        const QStringList p = a.split('|');
        QCOMPARE(m_pFix->sim().execute(p.at(0), p.at(1).toLatin1()), p.at(2).toLatin1());
    }
}

void TstMainwndLanconfig::unusableFieldsAreRefused_data()
{
    QTest::addColumn<QStringList>("preset"); // "sim|command" run on the instrument first
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<int>("shownRecord");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("boxText");
    QTest::newRow("reply host name unusable") << QStringList{R"(avg1|SYST:COMM:LAN:HOST "bad name")"}
                                              << QStringList{"1|ip|127.0.0.9", "0|show|"} << 1 << "hostname"
                                              << "设备%1的主机名称无效：“bad name”";
    QTest::newRow("IP group above 255") << QStringList{} << QStringList{"2|ip|300.1.2.3"} << 2 << "ip"
                                        << "设备%1的IP地址无效：“300.1.2.3”";
    QTest::newRow("IP with three groups") << QStringList{} << QStringList{"0|ip|10.1.2"} << 0 << "ip"
                                          << "设备%1的IP地址无效：“10.1.2.”";
    QTest::newRow("mask with holes") << QStringList{} << QStringList{"0|mask|255.0.255.0"} << 0 << "mask"
                                     << "设备%1的子网掩码无效：“255.0.255.0”";
    QTest::newRow("gateway empty") << QStringList{} << QStringList{"1|gateway|"} << 1 << "gateway"
                                   << "设备%1的默认网关无效：“”";
    QTest::newRow("no mode chosen") << QStringList{} << QStringList{"1|mode|-1", "1|hostname|x1"} << 1
                                    << "mode"
                                    << "请为设备%1选择网络模式";
    // A fault in a later record stops the good change of an earlier one too.
    QTest::newRow("fault after a good change")
        << QStringList{} << QStringList{"0|hostname|good1", "2|ip|1.2.3.256"} << 2 << "ip"
        << "设备%1的IP地址无效：“1.2.3.256”";
}

void TstMainwndLanconfig::unusableFieldsAreRefused()
{
    QFETCH(QStringList, preset);
    QFETCH(QStringList, edits);
    QFETCH(int, shownRecord);
    QFETCH(QString, focus);
    QFETCH(QString, boxText);
    for (const QString& p : preset)
        m_pFix->sim().execute(p.section('|', 0, 0), p.section('|', 1).toLatin1());
    CTvPmLanConfig d(&drv(), nullptr);
    m_pFix->sim().clearCommandLog();
    CModalCloser catcher(QDialogButtonBox::NoButton);
    bool bStillOpen = false;
    const int iResult = run(d, [&]() {
        applyEdits(d, edits);
        QTest::mouseClick(okButton(d), Qt::LeftButton);
        bStillOpen = d.isVisible();
        QCOMPARE(devices(d)->currentIndex(), shownRecord);
        QWidget* pFocus = d.focusWidget();
        QVERIFY(pFocus);
        QCOMPARE(pFocus->objectName(), "CTvPmLanConfig_" + focus);
    });
    QVERIFY(bStillOpen);
    QCOMPARE(iResult, 0);
    const QString strName = drv().getPmIDN(m_pFix->hostOf(kSims[shownRecord]));
    QCOMPARE(catcher.boxes(), QStringList{"网络配置|" + boxText.arg(strName)});
    QCOMPARE(lanWrites(), QStringList());
}

void TstMainwndLanconfig::correctedFieldIsSent()
{
    CTvPmLanConfig d(&drv(), nullptr);
    m_pFix->sim().clearCommandLog();
    CModalCloser catcher(QDialogButtonBox::NoButton);
    const int iResult = run(d, [&]() {
        applyEdits(d, {"1|ip|10.0.0.300"});
        QTest::mouseClick(okButton(d), Qt::LeftButton);
        QVERIFY(d.isVisible());
        applyEdits(d, {"1|ip|10.0.0.30"});
        QTest::mouseClick(okButton(d), Qt::LeftButton);
    });
    QCOMPARE(iResult, 1);
    QCOMPARE(catcher.boxes().size(), 1);
    QCOMPARE(lanWrites(), QStringList{R"(avg1|:SYST:COMM:LAN:HOST "pmsim-ZKPR013001";:SYST:COMM:LAN:DHCP 0;)"
                                      R"(:SYST:COMM:LAN:ADDR "10.0.0.30";:SYST:COMM:LAN:SMAS "255.0.0.0";)"
                                      R"(:SYST:COMM:LAN:DGAT "127.0.0.1";)"});
}

// An instrument that no longer takes commands is named, the dialog stays
// open, and a second OK does not send again what one instrument took.
void TstMainwndLanconfig::failedWriteIsReported()
{
    CTvPmLanConfig d(&drv(), nullptr);
    SPmSimMisbehaviour mis;
    mis.iCloseAfter = 1;
    QVERIFY(m_pFix->sim().setMisbehaviour("avg1", mis));
    drv().sendPmCmd(m_pFix->hostOf("avg1"), "*CLS"); // the last message avg1 takes
    m_pFix->sim().clearCommandLog();
    CModalCloser catcher(QDialogButtonBox::NoButton);
    bool bOpenAfterFirst = false;
    bool bOpenAfterSecond = false;
    run(d, [&]() {
        applyEdits(d, {"0|hostname|first", "1|hostname|second"});
        QTest::mouseClick(okButton(d), Qt::LeftButton);
        bOpenAfterFirst = d.isVisible();
        QTest::mouseClick(okButton(d), Qt::LeftButton);
        bOpenAfterSecond = d.isVisible();
    });
    QVERIFY(bOpenAfterFirst && bOpenAfterSecond);
    const QString strAvg = drv().getPmIDN(m_pFix->hostOf("avg1"));
    const QString strBox = QString("网络配置|以下设备的网络配置发送失败：\n%1").arg(strAvg);
    QCOMPARE(catcher.boxes(), QStringList({strBox, strBox}));
    QCOMPARE(lanWrites().size(), 1);
    QVERIFY(lanWrites().at(0).startsWith(R"(peak1|:SYST:COMM:LAN:HOST "first";)"));
    QCOMPARE(m_pFix->sim().execute("avg1", "SYST:COMM:LAN:HOST?"), QByteArray("\"pmsim-ZKPR013001\""));
}

void TstMainwndLanconfig::repliesOfUnusualForm_data()
{
    QTest::addColumn<QStringList>(
        "replies"); // host, DHCP, address, mask, gateway; "<close>" ends the connection
    QTest::addColumn<QString>("hostName");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("ip");
    QTest::addColumn<bool>("addressesEnabled");
    QTest::newRow("quoted strings, DHCP on")
        << QStringList{"\"lab-1\"", "1", "\"10.0.0.5\"", "\"255.255.255.0\"", "\"10.0.0.1\""} << "lab-1" << 1
        << "10.0.0.5" << false;
    QTest::newRow("single quotes, ON")
        << QStringList{"'lab-2'", "ON", "'10.0.0.6'", "'255.0.0.0'", "'10.0.0.1'"} << "lab-2" << 1
        << "10.0.0.6" << false;
    QTest::newRow("bare texts, OFF") << QStringList{"lab-3", "off", "10.0.0.7", "255.0.0.0", "10.0.0.1"}
                                     << "lab-3" << 0 << "10.0.0.7" << true;
    QTest::newRow("unknown DHCP text") << QStringList{"lab-4", "MAYBE", "10.0.0.8", "255.0.0.0", "10.0.0.1"}
                                       << "lab-4" << -1 << "10.0.0.8" << true;
    // Queries that fail leave empty texts; an empty DHCP text counts as static.
    QTest::newRow("instrument gone while asked")
        << QStringList{"lab-5", "<close>", "", "", ""} << "lab-5" << 0 << "..." << true;
}

// Whatever the replies, an OK that changed nothing sends nothing.
void TstMainwndLanconfig::repliesOfUnusualForm()
{
    QFETCH(QStringList, replies);
    QFETCH(QString, hostName);
    QFETCH(int, mode);
    QFETCH(QString, ip);
    QFETCH(bool, addressesEnabled);
    CDrvTestBench bench;
    QVERIFY(bench.isReady());
    const QList<QByteArray> queries{"SYST:COMM:LAN:HOST?", "SYST:COMM:LAN:DHCP?", "SYST:COMM:LAN:ADDR?",
                                    "SYST:COMM:LAN:SMAS?", "SYST:COMM:LAN:DGAT?"};
    for (int i = 0; i < queries.size(); ++i) {
        if (replies.at(i) == "<close>")
            bench.instr().setCloseOn(queries.at(i));
        else
            bench.instr().setReply(queries.at(i), replies.at(i).toLatin1() + '\n');
    }
    CTvPmUsbDrv scripted;
    const int iHost = bench.addHost(scripted, 1, {{1, 1}}, 0);
    QVERIFY(iHost >= 0);
    scripted.m_mapPmInfo[iHost].iRemoteWay = ERW_TCPIP;
    scripted.m_mapPmInfo[iHost].strName = "PM-LAN-1";
    scripted.setPmConnState(iHost, true);

    CTvPmLanConfig d(&scripted, nullptr);
    QCOMPARE(d.recordCount(), 1);
    QCOMPARE(edit(d, "hostname")->text(), hostName);
    QCOMPARE(modes(d)->currentIndex(), mode);
    QCOMPARE(edit(d, "ip")->text(), ip);
    for (const char* f : {"ip", "mask", "gateway", "lbl_ip", "lbl_mask", "lbl_gateway"})
        QVERIFY2(field<QWidget>(d, f)->isEnabled() == addressesEnabled, f);
    bench.instr().clearCommands();
    CModalCloser catcher(QDialogButtonBox::NoButton);
    QCOMPARE(run(d, [&]() { QTest::mouseClick(okButton(d), Qt::LeftButton); }), 1);
    QVERIFY(catcher.boxes().isEmpty());
    QCOMPARE(bench.instr().commands(), QList<QByteArray>());
}

void TstMainwndLanconfig::modeLocksAddressFields_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("DHCP") << 1 << false;
    QTest::newRow("static") << 0 << true;
    QTest::newRow("none") << -1 << true;
}

void TstMainwndLanconfig::modeLocksAddressFields()
{
    QFETCH(int, mode);
    QFETCH(bool, enabled);
    CTvPmLanConfig d(&drv(), nullptr);
    modes(d)->setCurrentIndex(1 - qAbs(mode)); // start from the other state
    modes(d)->setCurrentIndex(mode);
    for (const char* f : {"ip", "mask", "gateway", "lbl_ip", "lbl_mask", "lbl_gateway"})
        QVERIFY2(field<QWidget>(d, f)->isEnabled() == enabled, f);
    QVERIFY(edit(d, "hostname")->isEnabled());
}

void TstMainwndLanconfig::languageSwitch()
{
    CTvPmLanConfig d(&drv(), nullptr);
    const QMap<QString, QPair<QString, QString>> labels{{"lbl_device", {"设备选择", "Device"}},
                                                        {"lbl_hostname", {"主机名称", "Host Name"}},
                                                        {"lbl_mode", {"网络模式", "Network Mode"}},
                                                        {"lbl_ip", {"IP地址", "IP Address"}},
                                                        {"lbl_mask", {"子网掩码", "Subnet Mask"}},
                                                        {"lbl_gateway", {"默认网关", "Gateway"}}};
    for (int lang : {1, 0}) {
        QVERIFY(vtInstallLanguage(lang));
        QCoreApplication::processEvents();
        for (auto it = labels.constBegin(); it != labels.constEnd(); ++it)
            QCOMPARE(field<QLabel>(d, it.key().toLatin1().constData())->text(),
                     lang ? it.value().second : it.value().first);
        QCOMPARE(d.findChild<CTvPmTitleBar*>()->title(), QString(lang ? "LAN Configuration" : "网络配置"));
        QCOMPARE(modes(d)->itemText(0), QString(lang ? "Static" : "静态"));
        QCOMPARE(modes(d)->itemText(1), QString(lang ? "DHCP" : "动态"));
        QCOMPARE(okButton(d)->text(), QString(lang ? "OK" : "确定"));
    }
    QCOMPARE(modes(d)->currentIndex(), 0);
}

QTEST_MAIN(TstMainwndLanconfig)
#include "tst_mainwnd_lanconfig.moc"
