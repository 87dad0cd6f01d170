// The rules for offset-table names: the name in an instrument's reply, which names
// may go between quotes into a command, which names the user may give, and the
// 20-byte name field.
#include "TvPmFdoTable.h"

#include <QtTest>

// Qt Test runs a slot once for each row that its _data twin adds, and QFETCH takes the row's
// values by column name and type, so both must match. nameField() has no twin and runs once.
class TstCffdoNames : public QObject
{
    Q_OBJECT

private slots:
    void replyNames_data();
    void replyNames();
    void sendableNames_data();
    void sendableNames();
    void newNames_data();
    void newNames();
    void nameField();
};

void TstCffdoNames::replyNames_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QByteArray>("name");
    QTest::newRow("double quotes and line feed") << QByteArray("\"TABLE1\"\n") << QByteArray("TABLE1");
    QTest::newRow("single quotes, blanks around") << QByteArray("  'A B'  ") << QByteArray("A B");
    // The outer quotes go and each doubled quote inside stands for one, so "say ""hi""" becomes
    // say "hi".
    QTest::newRow("doubled quote inside") << QByteArray("\"say \"\"hi\"\"\"") << QByteArray("say \"hi\"");
    QTest::newRow("without quotes") << QByteArray("plain") << QByteArray("plain");
    QTest::newRow("empty string") << QByteArray("\"\"") << QByteArray();
    // One byte cannot be both the opening and the closing quote, so nothing is stripped.
    QTest::newRow("one quote only") << QByteArray("\"") << QByteArray("\"");
}

void TstCffdoNames::replyNames()
{
    QFETCH(QByteArray, reply);
    QFETCH(QByteArray, name);
    QCOMPARE(fdoNameFromReply(reply.constData()), name);
}

void TstCffdoNames::sendableNames_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("sendable");
    QTest::newRow("plain") << QByteArray("Cable_A") << true;
    QTest::newRow("blank inside") << QByteArray("A B") << true;
    // The 20-byte field ends in a NUL, which leaves 19 bytes for the name itself.
    QTest::newRow("19 bytes") << QByteArray(19, 'x') << true;
    QTest::newRow("20 bytes") << QByteArray(20, 'x') << false;
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("double quote") << QByteArray("A\"B") << false;
    QTest::newRow("single quote") << QByteArray("A'B") << false;
    // Between quotes this name would read "A";*RST;"" in the command: the string would end after A
    // and *RST would become a command of its own.
    QTest::newRow("semicolon") << QByteArray("A\";*RST;\"") << false;
    QTest::newRow("comma") << QByteArray("A,B") << false;
    QTest::newRow("line feed") << QByteArray("A\nB") << false;
    // Bytes above 0x7F may go into a command; this name is four bytes long.
    QTest::newRow("UTF-8") << QByteArray("表1") << true;
}

void TstCffdoNames::sendableNames()
{
    QFETCH(QByteArray, name);
    QFETCH(bool, sendable);
    QCOMPARE(fdoNameIsSendable(name), sendable);
}

void TstCffdoNames::newNames_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::newRow("16 characters") << "Horn-18G_0123456" << true;
    QTest::newRow("17 characters") << "Horn-18G_01234567" << false;
    // A new name is held to a stricter rule than a sendable one: "A B" may be sent, but a blank is
    // refused here.
    QTest::newRow("blank") << "Horn 18G" << false;
    QTest::newRow("tab") << "Horn\t18G" << false;
    // Two limits apply at once, 16 characters and 19 bytes. At three bytes a character, six make
    // 18 and seven make 21, so the seventh breaks the byte limit far below the character limit.
    QTest::newRow("six CJK characters, 18 bytes") << "衰减器表一二" << true;
    QTest::newRow("seven CJK characters, 21 bytes") << "衰减器表一二三" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("semicolon") << "a;b" << false;
    QTest::newRow("quote") << "a\"b" << false;
}

void TstCffdoNames::newNames()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QCOMPARE(fdoNameIsValidNew(text), valid);
}

void TstCffdoNames::nameField()
{
    SFdoTableInfo info = fdoEmptyInfo();
    QVERIFY(fdoStoreName(info.szName, QByteArray(19, 'a')));
    QCOMPARE(fdoNameOfField(info.szName), QByteArray(19, 'a'));
    // Too long: refused, the field keeps what it held.
    QVERIFY(!fdoStoreName(info.szName, QByteArray(20, 'b')));
    QCOMPARE(fdoNameOfField(info.szName), QByteArray(19, 'a'));
    QCOMPARE(fdoNameText("\xE8\xA1\xA8"), QStringLiteral("表"));
    // The byte B5 cannot begin a UTF-8 sequence, which is what sends this text down the Latin-1
    // path.
    QCOMPARE(fdoNameText("\xB5W"), QStringLiteral("µW")); // not UTF-8: one Latin-1 character per byte
}

QTEST_GUILESS_MAIN(TstCffdoNames)
#include "tst_cffdo_names.moc"
