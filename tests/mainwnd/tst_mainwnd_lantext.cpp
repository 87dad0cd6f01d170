// The checks and texts every LAN text of the program is built with: which
// texts are addresses (and their plain form), subnet masks and host names,
// the VISA resource names made of them, and SCPI string quoting both ways.
#include "TvPmLanAddress.h"

#include <QtTest>

class TstMainwndLantext : public QObject
{
    Q_OBJECT
private slots:
    void addressTexts_data();
    void addressTexts();
    void hostNames_data();
    void hostNames();
    void scpiStrings_data();
    void scpiStrings();
};

void TstMainwndLantext::addressTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("plain"); // empty: no address
    QTest::addColumn<bool>("mask");
    QTest::newRow("plain") << "192.168.1.20"
                           << "192.168.1.20" << false;
    QTest::newRow("leading zeros") << "010.001.000.009"
                                   << "10.1.0.9" << false;
    QTest::newRow("blanks around") << " 10.0.0.1 "
                                   << "10.0.0.1" << false;
    QTest::newRow("group above 255") << "10.0.0.256"
                                     << "" << false;
    QTest::newRow("three groups") << "10.0.1"
                                  << "" << false;
    QTest::newRow("five groups") << "10.0.0.1.5"
                                 << "" << false;
    QTest::newRow("empty group") << "10..0.1"
                                 << "" << false;
    QTest::newRow("masked empty field") << "..."
                                        << "" << false;
    QTest::newRow("four digits") << "10.0.0.0001"
                                 << "" << false;
    QTest::newRow("sign") << "10.0.0.-1"
                          << "" << false;
    QTest::newRow("other digits") << QString::fromUtf8("١٠.0.0.1") << "" << false;
    QTest::newRow("command after it") << "10.0.0.1;*RST"
                                      << "" << false;
    QTest::newRow("option for ping") << "-c 99"
                                     << "" << false;
    QTest::newRow("host name") << "pm.local"
                               << "" << false;
    QTest::newRow("mask /24") << "255.255.255.0"
                              << "255.255.255.0" << true;
    QTest::newRow("mask /8 with zeros") << "255.000.000.000"
                                        << "255.0.0.0" << true;
    QTest::newRow("mask all ones") << "255.255.255.255"
                                   << "255.255.255.255" << true;
    QTest::newRow("mask /0") << "0.0.0.0"
                             << "0.0.0.0" << true;
    QTest::newRow("mask with a hole") << "255.0.255.0"
                                      << "255.0.255.0" << false;
    QTest::newRow("mask with a low bit") << "255.255.255.1"
                                         << "255.255.255.1" << false;
}

void TstMainwndLantext::addressTexts()
{
    QFETCH(QString, text);
    QFETCH(QString, plain);
    QFETCH(bool, mask);
    QCOMPARE(TvPmLan::canonicalAddress(text), plain);
    QCOMPARE(TvPmLan::isSubnetMask(text), mask);
    // Resource names come only from addresses, in their plain form.
    QCOMPARE(TvPmLan::lanResourceName(text),
             plain.isEmpty() ? QByteArray() : "TCPIP0::" + plain.toLatin1() + "::inst0::INSTR");
}

void TstMainwndLantext::hostNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("valid");
    QTest::newRow("one letter") << "a" << true;
    QTest::newRow("with - + .") << "lab-pm+2.bench" << true;
    QTest::newRow("32 characters") << QString(32, 'x') << true;
    QTest::newRow("33 characters") << QString(33, 'x') << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("leading hyphen") << "-pm" << false;
    QTest::newRow("trailing dot") << "pm." << false;
    QTest::newRow("blank") << "lab pm" << false;
    QTest::newRow("quote") << "pm\"x" << false;
    QTest::newRow("separator") << "pm;*RST" << false;
    QTest::newRow("line feed") << "pm\nx" << false;
}

void TstMainwndLantext::hostNames()
{
    QFETCH(QString, name);
    QTEST(TvPmLan::isHostName(name), "valid");
}

void TstMainwndLantext::scpiStrings_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("text");
    QTest::newRow("double quotes") << "\"lab-1\""
                                   << "lab-1";
    QTest::newRow("single quotes") << "'lab-1'"
                                   << "lab-1";
    QTest::newRow("doubled inside") << "\"a\"\"b\""
                                    << "a\"b";
    QTest::newRow("bare") << "lab-1"
                          << "lab-1";
    QTest::newRow("one quote") << "\""
                               << "\"";
    QTest::newRow("unbalanced") << "\"lab"
                                << "\"lab";
    QTest::newRow("empty string") << "\"\""
                                  << "";
}

void TstMainwndLantext::scpiStrings()
{
    QFETCH(QString, reply);
    QFETCH(QString, text);
    QCOMPARE(TvPmLan::scpiUnquoted(reply), text);
    // Quoting gives back a reply that reads as the same text.
    QCOMPARE(TvPmLan::scpiUnquoted(TvPmLan::scpiQuoted(text)), text);
}

QTEST_APPLESS_MAIN(TstMainwndLantext)
#include "tst_mainwnd_lantext.moc"
