// Text cleaning, identification and reply parsing, blocks, checksums and
// serial codes of the pmtv library.

#include "pmtv_p.h"

#include <QTextCodec>
#include <QtTest>

#include <cstring>

namespace {

// Runs an in-place text function on a copy held in a buffer of the text's
// size plus one, so that ASan catches any write past the terminator.
template <typename Fn> QByteArray inPlace(const QByteArray& text, Fn fn)
{
    // The buffer is zero-filled and one byte longer than the text, and the copy below leaves that
    // last byte alone, so it serves as the terminator, even for an empty text.
    QByteArray buf(text.size() + 1, '\0');
    std::memcpy(buf.data(), text.constData(), static_cast<size_t>(text.size()));
    // The function works on the vector and not on buf, because a QByteArray keeps a byte of its
    // own behind its size and a write one past the end would land there unnoticed.
    std::vector<char> heap(buf.begin(), buf.end());
    fn(heap.data());
    // This constructor stops at the first NUL, so tests compare the resulting C string and not the
    // bytes left behind a terminator that moved forward.
    return QByteArray(heap.data());
}

// Looks up the codec by name. The result belongs to Qt and must not be deleted, and it is null
// where Qt has no GBK support, so fullToHalfWidth_data checks it before adding rows.
QTextCodec* gbk()
{
    return QTextCodec::codecForName("GBK");
}

} // namespace

// Runs as a Qt Test class: each private slot is a test, and a slot with the suffix _data fills the
// table whose rows are fed one by one to the slot of the same name. The column names and types
// there must match the QFETCH calls here, as a mismatch shows only at run time. The class has no
// fields, so no test depends on the order of the others. Most tests preset outputs with a marker
// value, which lets them prove that a failed call wrote nothing.
class TstUtilText : public QObject
{
    Q_OBJECT

private slots:
    void removeLf_data();
    void removeLf();
    void killSpecialChar_data();
    void killSpecialChar();
    void killBlockComment_data();
    void killBlockComment();
    void killBlockCommentAcrossLines();
    void eraseExtraWhite_data();
    void eraseExtraWhite();
    void fullToHalfWidth_data();
    void fullToHalfWidth();
    void fullToHalfWidthGbkRoundTrip();
    void upperLower();
    void safeCopy_data();
    void safeCopy();
    void printable_data();
    void printable();
    void checkIdn_data();
    void checkIdn();
    void extractIdn_data();
    void extractIdn();
    void scpiError_data();
    void scpiError();
    void usbId_data();
    void usbId();
    void usbIdSerialSize();
    void ipValid_data();
    void ipValid();
    void block_data();
    void block();
    void checksums();
    void serialToCode_data();
    void serialToCode();
    void codeToSerial_data();
    void codeToSerial();
    void serialOutputSize();
    void thzText_data();
    void thzText();
};

void TstUtilText::removeLf_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("expected");
    // Only the run of line feeds at the very end goes. A carriage return stops the run, so "A\r\n"
    // keeps its "\r", and a line feed between other characters is never reached.
    QTest::newRow("two line feeds") << QByteArray("1.5E-3\n\n") << QByteArray("1.5E-3");
    QTest::newRow("carriage return stays") << QByteArray("A\r\n") << QByteArray("A\r");
    QTest::newRow("inner line feed stays") << QByteArray("a\nb") << QByteArray("a\nb");
    QTest::newRow("only line feeds") << QByteArray("\n\n") << QByteArray("");
    QTest::newRow("empty") << QByteArray("") << QByteArray("");
}

void TstUtilText::removeLf()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, expected);
    // The QCOMPARE in the lambda returns from the lambda alone when it fails. The failure is still
    // recorded for the row, and the outer comparison goes on with whatever text was produced.
    QCOMPARE(inPlace(text, [](char* t) { QCOMPARE(M_RemoveLf(t), t); }), expected);
    QVERIFY(M_RemoveLf(nullptr) == nullptr);
}

void TstUtilText::killSpecialChar_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("expected");
    // Trimming has to apply to what is left after the comment is cut: "  value 1 // note \t"
    // becomes "  value 1 " first, and only then can the blank before the slashes go as well.
    QTest::newRow("comment and whitespace") << QByteArray("  value 1 // note \t") << QByteArray("value 1");
    QTest::newRow("only comment") << QByteArray("// only") << QByteArray("");
    QTest::newRow("tabs and line feeds") << QByteArray("\t\nCMD 1\n\t") << QByteArray("CMD 1");
    // Blank, tab and line feed count as whitespace here, a carriage return does not.
    QTest::newRow("carriage return kept") << QByteArray("x\r") << QByteArray("x\r");
    QTest::newRow("inner whitespace kept") << QByteArray(" a  b ") << QByteArray("a  b");
    QTest::newRow("empty") << QByteArray("") << QByteArray("");
    QTest::newRow("blanks only") << QByteArray("   ") << QByteArray("");
}

void TstUtilText::killSpecialChar()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, expected);
    QCOMPARE(inPlace(text, [](char* t) { M_KillSpecialChar(t); }), expected);
    M_KillSpecialChar(nullptr);
}

void TstUtilText::killBlockComment_data()
{
    // flagIn and flagOut are the state carried from line to line, 1 while a block comment is open.
    // result is the return value, which is 1 only for a line that itself leaves a comment open.
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("flagIn");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("flagOut");

    QTest::newRow("closed comment") << QByteArray("a /* b */ c") << 0 << QByteArray("a  c") << 0 << 0;
    // When the line ends inside a comment, the text before the marker is kept untrimmed, so the
    // blank after "a" survives. Lines that end outside a comment are trimmed, as the next row
    // shows.
    QTest::newRow("opening comment") << QByteArray("a /* b") << 0 << QByteArray("a ") << 1 << 1;
    QTest::newRow("closing comment") << QByteArray("c */ d") << 1 << QByteArray("d") << 0 << 0;
    // A line wholly inside a comment comes back unchanged with result 0, just like plain code.
    // Only the flag, still 1, tells the two apart.
    QTest::newRow("inside comment") << QByteArray("x") << 1 << QByteArray("x") << 0 << 1;
    QTest::newRow("two comments") << QByteArray("a/*1*/b/*2*/c") << 0 << QByteArray("abc") << 0 << 0;
    QTest::newRow("closed then open") << QByteArray("a/*1*/b/*2") << 0 << QByteArray("ab") << 1 << 1;
    // Removing the block joins the blanks on both sides of it, hence two between "a" and "c". The
    // line comment and the outer whitespace are removed as well.
    QTest::newRow("line comment after")
        << QByteArray(" a /* b */ c // d ") << 0 << QByteArray("a  c") << 0 << 0;
    QTest::newRow("no comment") << QByteArray("  plain  ") << 0 << QByteArray("plain") << 0 << 0;
    // A "//" inside a block comment does not leave the comment open.
    QTest::newRow("slashes inside comment")
        << QByteArray("a /* http://x */ c") << 0 << QByteArray("a  c") << 0 << 0;
    // A close marker before any open marker is plain text, not a loop.
    QTest::newRow("stray close first")
        << QByteArray("x */ y /* z */ w") << 0 << QByteArray("x */ y  w") << 0 << 0;
    QTest::newRow("slash star slash") << QByteArray("a /*/ b") << 0 << QByteArray("a ") << 1 << 1;
}

void TstUtilText::killBlockComment()
{
    QFETCH(QByteArray, text);
    QFETCH(int, flagIn);
    QFETCH(QByteArray, expected);
    QFETCH(int, result);
    QFETCH(int, flagOut);
    // The flag is both input and output, so it works on a copy and the fetched start value stays
    // as it was.
    int flag = flagIn;
    int r = -1;
    // The size handed over counts the terminator, which is why one is added. With the bare text
    // length the last character would be cut off, as the raw buffer in killBlockCommentAcrossLines
    // shows.
    const QByteArray out =
        inPlace(text, [&](char* t) { r = M_KillBlockComment(t, static_cast<int>(text.size()) + 1, flag); });
    QCOMPARE(out, expected);
    QCOMPARE(r, result);
    QCOMPARE(flag, flagOut);
}

void TstUtilText::killBlockCommentAcrossLines()
{
    const char* lines[] = {"CMD1 /* start", "still comment", "end */ CMD2", "CMD3 // tail"};
    const char* expected[] = {"CMD1 ", "still comment", "CMD2", "CMD3"};
    const int results[] = {1, 0, 0, 0};
    // One flag lives through the whole loop while each line gets a fresh buffer, as when a file is
    // read line by line. It must start at 0, or the first line would be taken as the inside of a
    // comment.
    int flag = 0;
    for (int i = 0; i < 4; ++i) {
        char buf[64];
        std::strcpy(buf, lines[i]);
        // The results run 1, 0, 0, 0 although the second line is still commented out, so a caller
        // that wants to drop such lines has to look at the flag and not at the return value.
        QCOMPARE(M_KillBlockComment(buf, sizeof buf, flag), results[i]);
        QCOMPARE(QByteArray(buf), QByteArray(expected[i]));
    }
    QCOMPARE(flag, 0);
    // A buffer without terminator within size is cut, never read past.
    char raw[4] = {'a', 'b', 'c', 'd'};
    // The last byte within the size is given up for the terminator, so four characters in a size
    // of 4 leave "abc".
    flag = 0;
    QCOMPARE(M_KillBlockComment(raw, 4, flag), 0);
    QCOMPARE(QByteArray(raw), QByteArray("abc"));
    QCOMPARE(M_KillBlockComment(nullptr, 4, flag), 0);
}

void TstUtilText::eraseExtraWhite_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("expected");
    // Whitespace at the start vanishes, each later run shrinks to one blank whatever it was made
    // of, and the run at the end also leaves one blank: "  a \t b  " gives "a b ".
    QTest::newRow("runs and trailing") << QByteArray("  a \t b  ") << QByteArray("a b ");
    QTest::newRow("line feeds") << QByteArray("a\n\nb") << QByteArray("a b");
    QTest::newRow("no change") << QByteArray("a b") << QByteArray("a b");
    // A text of nothing but whitespace counts as leading whitespace throughout, so it ends up
    // empty and not as a single blank.
    QTest::newRow("whitespace only") << QByteArray(" \t ") << QByteArray("");
    QTest::newRow("empty") << QByteArray("") << QByteArray("");
    QTest::newRow("carriage return is not white") << QByteArray("a\r b") << QByteArray("a\r b");
}

void TstUtilText::eraseExtraWhite()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, expected);
    QCOMPARE(inPlace(text, [](char* t) { M_EraseExtraWhiteChar(t); }), expected);
    M_EraseExtraWhiteChar(nullptr);
}

void TstUtilText::fullToHalfWidth_data()
{
    // Without the codec this returns before any column exists, so the missing GBK support is
    // reported here and not as a crash through a null pointer in the test.
    QVERIFY(gbk() != nullptr);
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // In GBK a full-width sign is the lead byte 0xA3 followed by the ASCII code plus 0x80, for
    // example A3 C1 for the letter A (0x41). Each pair becomes one byte, so these 14 bytes shrink
    // to 7 and the work can be done in place.
    QTest::newRow("full-width letters and signs")
        << QString::fromUtf8("ＡＢＣ！１２３") << QString("ABC!123");
    QTest::newRow("ideographic space") << QString::fromUtf8("a　b") << QString("a b");
    // Both the curly quotes and the full-width ones map to the same ASCII sign, so opening and
    // closing quotes can no longer be told apart afterwards.
    QTest::newRow("quotes") << QString::fromUtf8("“x”＂‘y’＇") << QString("\"x\"\"'y''");
    QTest::newRow("full stops") << QString::fromUtf8("．·。") << QString("...");
    QTest::newRow("brackets") << QString::fromUtf8("〔a〕〈b〉") << QString("(a)<b>");
    QTest::newRow("chinese kept") << QString::fromUtf8("功率计：ＯＫ") << QString::fromUtf8("功率计:OK");
    QTest::newRow("ascii kept") << QString("plain 1.5") << QString("plain 1.5");
    // Not every double-byte sign with an ASCII lookalike is converted: the wide tilde and the
    // double angle brackets stay as they are, unlike the single angle brackets above.
    QTest::newRow("other punctuation kept") << QString::fromUtf8("～、《》") << QString::fromUtf8("～、《》");
}

void TstUtilText::fullToHalfWidth()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    // The function works on GBK bytes, so the text is encoded first and the result decoded again
    // for the comparison. Feeding it UTF-8 would test different byte pairs.
    const QByteArray in = gbk()->fromUnicode(text);
    const QByteArray out = inPlace(in, [](char* t) { QCOMPARE(M_DBCcase2SBCcase(t), t); });
    QCOMPARE(gbk()->toUnicode(out), expected);
}

void TstUtilText::fullToHalfWidthGbkRoundTrip()
{
    // A lead byte cut off at the end is kept and nothing past it is read.
    QCOMPARE(inPlace(QByteArray("ab\xA3"), [](char* t) { M_DBCcase2SBCcase(t); }), QByteArray("ab\xA3"));
    // A trail byte equal to an ASCII character belongs to its lead byte.
    QCOMPARE(inPlace(QByteArray("\x81\x41Z"), [](char* t) { M_DBCcase2SBCcase(t); }),
             QByteArray("\x81\x41Z"));
    QVERIFY(M_DBCcase2SBCcase(nullptr) == nullptr);
}

void TstUtilText::upperLower()
{
    // The two high bytes form one GBK character and must pass both conversions untouched. Read as
    // Latin-1 they would be letters, and 0xE3 would turn into 0xC3 in upper case, which would
    // damage the character. The "z" behind them shows that conversion goes on after the pair.
    char buf[] = "Cal.CSV_\xC4\xE3z";
    char* p = buf;
    QCOMPARE(M_StrToUpper(&p), buf);
    QCOMPARE(QByteArray(buf), QByteArray("CAL.CSV_\xC4\xE3Z"));
    QCOMPARE(M_StrToLower(&p), buf);
    QCOMPARE(QByteArray(buf), QByteArray("cal.csv_\xC4\xE3z"));
    // Both functions take a pointer to the text pointer, so there are two null cases: a null text
    // behind a valid pointer and a null argument itself. Each returns null.
    char* null = nullptr;
    QVERIFY(M_StrToUpper(&null) == nullptr);
    QVERIFY(M_StrToLower(nullptr) == nullptr);
}

void TstUtilText::safeCopy_data()
{
    QTest::addColumn<bool>("append");
    QTest::addColumn<QByteArray>("dst");
    // The size is that of the whole destination, terminator included. "hello" needs 5 + 1 = 6
    // bytes, so it fits in 6 and is refused with 34 in 5, where the old text stays whole instead
    // of being truncated.
    QTest::addColumn<uint>("size");
    QTest::addColumn<QByteArray>("src");
    QTest::addColumn<int>("result");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("copy fits") << false << QByteArray("old") << 6u << QByteArray("hello") << 0
                               << QByteArray("hello");
    QTest::newRow("copy one too long")
        << false << QByteArray("old") << 5u << QByteArray("hello") << 34 << QByteArray("old");
    QTest::newRow("append fits") << true << QByteArray("ab") << 6u << QByteArray("cde") << 0
                                 << QByteArray("abcde");
    // The text already there counts: the append would overrun the buffer.
    QTest::newRow("append overflows")
        << true << QByteArray("abc") << 6u << QByteArray("def") << 34 << QByteArray("abc");
    QTest::newRow("append source alone too long")
        << true << QByteArray("") << 3u << QByteArray("abc") << 34 << QByteArray("");
}

void TstUtilText::safeCopy()
{
    QFETCH(bool, append);
    QFETCH(QByteArray, dst);
    QFETCH(uint, size);
    QFETCH(QByteArray, src);
    QFETCH(int, result);
    QFETCH(QByteArray, expected);
    // The vector has exactly the size that is passed on, so a write past it can be detected. The
    // copy below includes the terminator, so each row needs a dst text shorter than its size.
    std::vector<char> buf(size, '\0');
    std::memcpy(buf.data(), dst.constData(), static_cast<size_t>(dst.size()) + 1);
    const int r = append ? M_SafeStrCat(buf.data(), size, src.constData())
                         : M_SafeStrCopy(buf.data(), size, src.constData());
    QCOMPARE(r, result);
    QCOMPARE(QByteArray(buf.data()), expected);
    // A null destination or source gives 22, and these calls come after the comparison of the
    // buffer so that they cannot disturb it.
    QCOMPARE(M_SafeStrCopy(nullptr, size, "x"), 22);
    QCOMPARE(M_SafeStrCat(buf.data(), size, nullptr), 22);
}

void TstUtilText::printable_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<uint>("length");
    QTest::addColumn<int>("expected");
    // The scan ends at the terminator or after length bytes, whichever comes first, so a length
    // larger than the text is allowed. The accepted range has blank and tilde as its ends, both
    // included.
    QTest::newRow("printable to terminator") << QByteArray("ABC 1.0") << 100u << 1;
    QTest::newRow("control char") << QByteArray("AB\x01") << 100u << 0;
    QTest::newRow("line feed") << QByteArray("AB\n") << 100u << 0;
    QTest::newRow("control beyond length") << QByteArray("AB\x01") << 2u << 1;
    QTest::newRow("high byte") << QByteArray("A\xB0") << 100u << 0;
    QTest::newRow("tilde and blank") << QByteArray("~ ") << 2u << 1;
    QTest::newRow("DEL") << QByteArray("\x7F") << 1u << 0;
    // With no character to look at, because of an empty text or a length of 0, the answer is 0 and
    // not 1.
    QTest::newRow("empty") << QByteArray("") << 10u << 0;
    QTest::newRow("length 0") << QByteArray("ABC") << 0u << 0;
    QTest::newRow("ends two before length") << QByteArray("AB") << 4u << 1;
}

void TstUtilText::printable()
{
    QFETCH(QByteArray, text);
    QFETCH(uint, length);
    QFETCH(int, expected);
    QCOMPARE(M_IsStringPrintable(text.constData(), length), expected);
    QCOMPARE(M_IsStringPrintable(nullptr, length), 0);
}

void TstUtilText::checkIdn_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("expected");
    QTest::newRow("good") << QByteArray("MAKER,MODEL,SN,1.0") << 0;
    // A good reply has exactly three commas, that is four fields. More and fewer commas give the
    // same code, -2.
    QTest::newRow("two commas") << QByteArray("A,B,C") << -2;
    QTest::newRow("four commas") << QByteArray("A,B,C,D,E") << -2;
    QTest::newRow("high byte in last field") << QByteArray("A,B,C,D\xB0x") << -1;
    // The code for a high byte depends on where it stands: in the first field the result is -2
    // although the text has three commas, while in the third or fourth field it is -1. A caller
    // cannot read -2 as a wrong comma count alone.
    QTest::newRow("high byte early") << QByteArray("A\xB0,B,C,D") << -2;
    QTest::newRow("third comma after high byte") << QByteArray("A,B,C\xB0,D") << -1;
    QTest::newRow("high byte last") << QByteArray("A,B,C,\xB0") << -1;
    QTest::newRow("empty") << QByteArray("") << -2;
}

void TstUtilText::checkIdn()
{
    QFETCH(QByteArray, text);
    QFETCH(int, expected);
    QCOMPARE(M_CheckIdn(text.constData()), expected);
    QCOMPARE(M_CheckIdn(nullptr), -3);
}

void TstUtilText::extractIdn_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("expected");
    // The result is the text between the first and the second comma, or up to the end when there
    // is no second one, without the blank that may follow the comma. With no comma at all the
    // output is an empty string.
    QTest::newRow("blank after comma") << QByteArray("MAKER, MODEL,SN,1.0") << QByteArray("MODEL");
    QTest::newRow("plain") << QByteArray("M,PM5,SN,1") << QByteArray("PM5");
    QTest::newRow("one comma") << QByteArray("M, PM5") << QByteArray("PM5");
    QTest::newRow("no comma") << QByteArray("MODEL") << QByteArray("");
    QTest::newRow("empty field") << QByteArray("M,,SN") << QByteArray("");
}

void TstUtilText::extractIdn()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, expected);
    // The function gets no output size, so the caller must provide the room. A buffer as long as
    // the whole text plus one is enough for any field of it. The fill character makes a missing
    // terminator show up in the comparison.
    std::vector<char> out(static_cast<size_t>(text.size()) + 1, '#');
    M_ExtractIdn(out.data(), text.constData());
    QCOMPARE(QByteArray(out.data()), expected);
    // These two calls have no result to compare; they pass if a null pointer on either side does
    // not crash.
    M_ExtractIdn(nullptr, text.constData());
    M_ExtractIdn(out.data(), nullptr);
}

void TstUtilText::scpiError_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<uint>("size");
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("message");

    // The number before the semicolon is the code. The message is what follows without its last
    // two characters, here the quote and the line feed, so "ABC\"\n" gives "ABC".
    QTest::newRow("error entry") << QByteArray("-113;ABC\"\n") << 64u << -113 << QByteArray("ABC");
    // The values 7 and "#" are the presets of the test and mean that neither output was written. A
    // reply starting with 0 and one that is too short both end this way, while the function still
    // returns 0.
    QTest::newRow("starts with 0") << QByteArray("0;No error\"\n") << 64u << 7 << QByteArray("#");
    QTest::newRow("too short") << QByteArray("-1") << 64u << 7 << QByteArray("#");
    QTest::newRow("no semicolon") << QByteArray("-222") << 64u << -222 << QByteArray("");
    // One character is fewer than the two that are dropped at the end, so the message is empty and
    // not a negative length.
    QTest::newRow("short message") << QByteArray("-100;x") << 64u << -100 << QByteArray("");
    QTest::newRow("message exactly fits") << QByteArray("-113;ABC\"\n") << 4u << -113 << QByteArray("ABC");
    // "ABC" needs 4 bytes with its terminator. With 3 the code is still stored but the message
    // buffer is left alone.
    QTest::newRow("message one too long") << QByteArray("-113;ABC\"\n") << 3u << -113 << QByteArray("#");
}

void TstUtilText::scpiError()
{
    QFETCH(QByteArray, text);
    QFETCH(uint, size);
    QFETCH(int, code);
    QFETCH(QByteArray, message);
    int c = 7;
    std::vector<char> msg(size, '#');
    // This terminator lies behind the size given to the parser, so reading the buffer as a string
    // ends even when the parser wrote nothing.
    msg.push_back('\0');
    QCOMPARE(ParseScpiError(text.constData(), &c, msg.data(), size), 0);
    QCOMPARE(c, code);
    // For rows that expect "#" only the first character is compared, since the untouched buffer is
    // a long run of it. Real messages are compared in full below, which also catches trailing
    // leftovers.
    QCOMPARE(QByteArray(msg.data()).left(message.size()), message);
    if (message != "#") {
        QCOMPARE(QByteArray(msg.data()), message);
    }
    // Null arguments give 0 as well, so the return value does not tell whether an error was
    // parsed. A caller has to preset the code and look at it afterwards.
    QCOMPARE(ParseScpiError(nullptr, &c, msg.data(), size), 0);
    QCOMPARE(ParseScpiError(text.constData(), nullptr, msg.data(), size), 0);
}

void TstUtilText::usbId_data()
{
    QTest::addColumn<QByteArray>("resource");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("vendor");
    QTest::addColumn<int>("product");
    QTest::addColumn<QByteArray>("serial");

    QTest::newRow("hex") << QByteArray("USB0::0x3399::0x5678::SN01::INSTR") << 0 << 0x3399 << 0x5678
                         << QByteArray("SN01");
    // Decimal ids are accepted too and name the same device as the row above: 13209 is 0x3399 and
    // 22136 is 0x5678.
    QTest::newRow("decimal") << QByteArray("USB0::13209::22136::SN01::INSTR") << 0 << 0x3399 << 0x5678
                             << QByteArray("SN01");
    QTest::newRow("upper X") << QByteArray("USB0::0X33AD::0X00C5::101::INSTR") << 0 << 0x33AD << 0x00C5
                             << QByteArray("101");
    // After a vendor id in hex, a product id without the prefix is refused. It would be a valid
    // decimal number, but reading 5678 as decimal would silently give 0x162E.
    QTest::newRow("hex product without 0x")
        << QByteArray("USB0::0x3399::5678::SN01::INSTR") << -4 << -1 << -1 << QByteArray("#");
    // An id that does not fit in 16 bits gives 5, a positive value among otherwise negative error
    // codes. Callers have to test for 0, as a test for less than 0 would miss it.
    QTest::newRow("decimal above 0xFFFF")
        << QByteArray("USB0::70000::1::SN01::INSTR") << 5 << -1 << -1 << QByteArray("#");
    QTest::newRow("decimal product above 0xFFFF")
        << QByteArray("USB0::1::65536::SN::INSTR") << 5 << -1 << -1 << QByteArray("#");
    QTest::newRow("id text too long")
        << QByteArray("USB0::0x012345::0x1::SN::INSTR") << -3 << -1 << -1 << QByteArray("#");
    QTest::newRow("too few fields") << QByteArray("USB0::0x3399::0x5678") << -2 << -1 << -1
                                    << QByteArray("#");
    QTest::newRow("not a number") << QByteArray("USB0::12a4::1::SN::INSTR") << -4 << -1 << -1
                                  << QByteArray("#");
    QTest::newRow("bad hex digits") << QByteArray("USB0::0xZZ::0x1::SN::INSTR") << -4 << -1 << -1
                                    << QByteArray("#");
}

void TstUtilText::usbId()
{
    QFETCH(QByteArray, resource);
    QFETCH(int, result);
    QFETCH(int, vendor);
    QFETCH(int, product);
    QFETCH(QByteArray, serial);
    const QByteArray original = resource;
    // The markers 0xFFFF and "#" show whether an output was written. A vendor of -1 in the table
    // stands for rows where all outputs must still hold them.
    unsigned short v = 0xFFFF;
    unsigned short p = 0xFFFF;
    char sn[32];
    std::memset(sn, '#', sizeof sn);
    // The fill has no end of its own, so the last byte is set to NUL before the buffer is ever
    // read as a string.
    sn[31] = '\0';
    QCOMPARE(M_ExtractUsbId(resource.constData(), &v, &p, sn, sizeof sn), result);
    QCOMPARE(resource, original); // the caller's name is not changed
    if (vendor >= 0) {
        QCOMPARE(static_cast<int>(v), vendor);
        QCOMPARE(static_cast<int>(p), product);
        QCOMPARE(QByteArray(sn), serial);
    } else {
        QCOMPARE(v, static_cast<unsigned short>(0xFFFF));
        QCOMPARE(sn[0], '#');
    }
    QCOMPARE(M_ExtractUsbId(nullptr, &v, &p, sn, sizeof sn), -1);
    QCOMPARE(M_ExtractUsbId(resource.constData(), &v, nullptr, sn, sizeof sn), -1);
}

void TstUtilText::usbIdSerialSize()
{
    unsigned short v = 0;
    unsigned short p = 0;
    char sn[5];
    std::memset(sn, '#', sizeof sn);
    // "SN01" needs 5 bytes: fits exactly.
    QCOMPARE(M_ExtractUsbId("USB0::0x3399::0x5678::SN01::INSTR", &v, &p, sn, 5), 0);
    QCOMPARE(QByteArray(sn), QByteArray("SN01"));
    // One byte too small: -6, the ids are still stored.
    std::memset(sn, '#', sizeof sn);
    v = p = 0;
    QCOMPARE(M_ExtractUsbId("USB0::0x3399::0x5678::SN01::INSTR", &v, &p, sn, 4), -6);
    // This failure differs from those in usbId, where the ids keep their old values: here both ids
    // are valid although the call did not return 0. Setting them to 0 before the call proves that
    // this call stored them.
    QCOMPARE(v, static_cast<unsigned short>(0x3399));
    QCOMPARE(p, static_cast<unsigned short>(0x5678));
    QCOMPARE(sn[0], '#');
}

void TstUtilText::ipValid_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("isMask");
    QTest::addColumn<int>("expected");

    // Success is 1 and errors are negative, so a plain truth test would accept a bad address too.
    QTest::newRow("address") << QByteArray("192.168.1.10") << 0 << 1;
    QTest::newRow("loopback") << QByteArray("127.0.0.1") << 0 << -5;
    QTest::newRow("multicast") << QByteArray("224.0.0.1") << 0 << -5;
    QTest::newRow("first octet 0") << QByteArray("0.1.2.3") << 0 << -5;
    QTest::newRow("223 ok") << QByteArray("223.255.255.255") << 0 << 1;
    QTest::newRow("three octets") << QByteArray("1.2.3") << 0 << -1;
    QTest::newRow("five octets") << QByteArray("1.2.3.4.5") << 0 << -4;
    QTest::newRow("octet 256") << QByteArray("1.2.3.256") << 0 << -2;
    // The digit count is judged before the value: 1000 is above 255 as well, yet the result is -3
    // and not the -2 of 256.
    QTest::newRow("four digits") << QByteArray("1.2.3.1000") << 0 << -3;
    QTest::newRow("leading zeros") << QByteArray("010.001.002.003") << 0 << 1;
    QTest::newRow("mask") << QByteArray("255.255.255.0") << 1 << 1;
    // A mask must be a run of one bits followed only by zero bits. Here ones return in the third
    // octet after the zeros of the second. For the same reason 128 (10000000) is fine as a last
    // octet behind three of 255, and 1 (00000001) is not.
    QTest::newRow("mask gap") << QByteArray("255.0.255.0") << 1 << -88;
    QTest::newRow("mask zero") << QByteArray("0.0.0.0") << 1 << -5;
    // The upper limit of 223 for the first octet holds for addresses only, otherwise no mask
    // starting with 255 could pass. A first octet of 0 is refused in both modes.
    QTest::newRow("mask all ones") << QByteArray("255.255.255.255") << 1 << 1;
    QTest::newRow("mask /25") << QByteArray("255.255.255.128") << 1 << 1;
    QTest::newRow("mask 255.255.255.1") << QByteArray("255.255.255.1") << 1 << -88;
    QTest::newRow("empty") << QByteArray("") << 0 << -5;
    // Characters other than digits and dots are refused.
    QTest::newRow("letter") << QByteArray("192.168.1.a") << 0 << -2;
    QTest::newRow("blank") << QByteArray("192.168.1. 1") << 0 << -2;
    QTest::newRow("minus") << QByteArray("-1.2.3.4") << 0 << -2;
    // Empty octets.
    QTest::newRow("two dots") << QByteArray("1..2.3") << 0 << -2;
    QTest::newRow("leading dot") << QByteArray(".1.2.3") << 0 << -2;
    QTest::newRow("trailing dot") << QByteArray("1.2.3.") << 0 << -2;
}

void TstUtilText::ipValid()
{
    QFETCH(QByteArray, text);
    QFETCH(int, isMask);
    QFETCH(int, expected);
    QCOMPARE(M_CheckIpValid(text.constData(), isMask), expected);
}

void TstUtilText::block_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<uint>("size");
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("lineFeed");

    // The header is "#", the number of length digits and the length itself, so 5 bytes give "#15"
    // and 1000 give "#41000". The result counts header, data and line feed but not the NUL: 3 + 5
    // + 1 = 9.
    QTest::newRow("5 bytes in 64") << 5 << 64u << QByteArray("#15") << 9 << true;
    QTest::newRow("5 bytes size 9") << 5 << 9u << QByteArray("#15") << 8 << false;
    // Header, data, line feed and NUL would take exactly 10 bytes, yet the line feed is left out.
    // It is added only when the size is larger than that sum, so 11 is the first size that gets
    // it.
    QTest::newRow("5 bytes size 10") << 5 << 10u << QByteArray("#15") << 8 << false;
    QTest::newRow("5 bytes size 11") << 5 << 11u << QByteArray("#15") << 9 << true;
    QTest::newRow("1000 bytes") << 1000 << 2000u << QByteArray("#41000") << 1007 << true;
    QTest::newRow("empty") << 0 << 64u << QByteArray("#10") << 4 << true;
    // The size decides only about the line feed. Header and data are written even for a size of 0,
    // so the caller must always provide room for them.
    QTest::newRow("size 0") << 3 << 0u << QByteArray("#13") << 6 << false;
    // A buffer of exactly header and data, nothing more.
    QTest::newRow("empty, buffer of the header only") << 0 << 3u << QByteArray("#10") << 3 << false;
    QTest::newRow("5 bytes, buffer of header and data") << 5 << 8u << QByteArray("#15") << 8 << false;
}

void TstUtilText::block()
{
    QFETCH(int, length);
    QFETCH(uint, size);
    QFETCH(QByteArray, header);
    QFETCH(int, result);
    QFETCH(bool, lineFeed);
    QByteArray data(length, '\0');
    for (int i = 0; i < length; ++i) {
        // The pattern varies from byte to byte and wraps at 256, so longer data contains zeros:
        // byte 73 is 73 * 7 + 1 = 512, stored as 0. The 1000-byte row thus shows that data is
        // copied by length and not as a string.
        data[i] = static_cast<char>(i * 7 + 1);
    }
    // The buffer holds exactly what is written (header, data, line feed, NUL).
    const int need = header.size() + length + (lineFeed ? 2 : 0);
    // For small sizes there is some room behind the expected output, at most up to the stated
    // size. For the row with size 2000 the buffer has just the 1008 bytes needed, so touching the
    // rest of the claimed size would be an overrun.
    std::vector<unsigned char> out(static_cast<size_t>(std::max(need, static_cast<int>(std::min(size, 20u)))),
                                   0xEE);
    QCOMPARE(M_String2BlockData(out.data(), size, data.constData(), static_cast<unsigned int>(length)),
             result);
    const QByteArray got(reinterpret_cast<const char*>(out.data()), need);
    QCOMPARE(got.left(header.size()), header);
    QCOMPARE(got.mid(header.size(), length), data);
    if (lineFeed) {
        // The explicit length of 2 takes in the terminator of the literal, so both the line feed
        // and the NUL behind it are checked.
        QCOMPARE(got.mid(header.size() + length), QByteArray("\n", 2));
    }
    std::vector<unsigned char> out2(out.size(), 0xEE);
    // The Ex variant must agree in both result and bytes. Only the needed bytes are compared, as
    // anything behind them is not part of the output.
    QCOMPARE(M_String2BlockDataEx(out2.data(), size, data.constData(), static_cast<unsigned int>(length)),
             result);
    QVERIFY(std::equal(out.begin(), out.begin() + need, out2.begin()));
}

void TstUtilText::checksums()
{
    const unsigned char data[] = {0x80, 0x90};
    unsigned char sum = 0xAA;
    QCOMPARE(M_ComputeChksum(&sum, data, 2), &sum);
    // 0x80 + 0x90 is 0x110. The one-byte sum keeps the low byte 0x10, while M_CalChecksum returns
    // the full value. The preset 0xAA does not show up in the sum, so the function starts from 0
    // and does not add to what was there.
    QCOMPARE(sum, static_cast<unsigned char>(0x10));
    QCOMPARE(M_CalChecksum(data, 2), 0x110u);
    sum = 0xAA;
    M_ComputeChksum(&sum, data, 0);
    QCOMPARE(sum, static_cast<unsigned char>(0));
    sum = 0xAA;
    // A negative length is treated like 0: the sum is cleared and no data is read.
    M_ComputeChksum(&sum, data, -3);
    QCOMPARE(sum, static_cast<unsigned char>(0));
    QVERIFY(M_ComputeChksum(nullptr, data, 2) == nullptr);
    QCOMPARE(M_CalChecksum(data, 0), 0u);
    // A long run of 0xFF does not overflow into nonsense.
    std::vector<unsigned char> big(100000, 0xFF);
    // 100000 * 255 = 25500000, far more than 8 or 16 bits can hold but well within an unsigned
    // int.
    QCOMPARE(M_CalChecksum(big.data(), static_cast<unsigned int>(big.size())), 25500000u);
}

void TstUtilText::serialToCode_data()
{
    QTest::addColumn<qlonglong>("serial");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("result");
    QTest::addColumn<QByteArray>("code");

    // A serial is four digits of year, two of month and then the sequence: 2023, 01, 123. The code
    // has a type letter, a year letter counted from A for 2011, a month letter from A for January
    // and five places of sequence, so 2023 is the 13th letter M and the result is ZMA00123.
    QTest::newRow("202301123") << 202301123LL << 0 << 0 << QByteArray("ZMA00123");
    QTest::newRow("20230112345") << 20230112345LL << 0 << 0 << QByteArray("ZMA12345");
    QTest::newRow("type 3 December") << 2024120007LL << 3 << 0 << QByteArray("QNL00007");
    // Above 99999 the first sequence place becomes a letter, with A for 10. 102345 is 10 and 2345,
    // so it reads A2345. The last letter used is X for 33, which makes 339999 the largest
    // sequence.
    QTest::newRow("ten-thousands letter") << 202301102345LL << 1 << 0 << QByteArray("WMAA2345");
    QTest::newRow("largest sequence") << 202301339999LL << 2 << 0 << QByteArray("DMAX9999");
    QTest::newRow("no sequence digits") << 202301LL << 0 << 0 << QByteArray("ZMA00000");
    QTest::newRow("year 2011") << 201105001LL << 0 << 0 << QByteArray("ZAE00001");
    // The year letters repeat after 25 years: 2036 - 2011 = 25 starts again at A, so a code for
    // 2036 looks like one for 2011.
    QTest::newRow("year wraps") << 203601001LL << 0 << 0 << QByteArray("ZAA00001");
    QTest::newRow("sequence too big") << 202301340000LL << 0 << -7 << QByteArray();
    QTest::newRow("year 2010") << 20101012345LL << 0 << -5 << QByteArray();
    QTest::newRow("month 13") << 202313123LL << 0 << -6 << QByteArray();
    QTest::newRow("month 0") << 202300123LL << 0 << -6 << QByteArray();
    QTest::newRow("five digits") << 20230LL << 0 << -4 << QByteArray();
    QTest::newRow("negative") << -202301123LL << 0 << -4 << QByteArray();
    QTest::newRow("type 4") << 202301123LL << 4 << -3 << QByteArray();
    QTest::newRow("type -1") << 202301123LL << -1 << -3 << QByteArray();
}

void TstUtilText::serialToCode()
{
    QFETCH(qlonglong, serial);
    QFETCH(int, type);
    QFETCH(int, result);
    QFETCH(QByteArray, code);
    char out[16];
    std::memset(out, '#', sizeof out);
    QCOMPARE(M_NumericSerialNumber2CodeString(out, sizeof out, serial, type), result);
    if (result == 0) {
        // On success the text variant is run on the same number, so both entry points are held to
        // one table.
        QCOMPARE(QByteArray(out), code);
        // The text form of the same serial gives the same code.
        char out2[16];
        QCOMPARE(M_NumericSerialNumber2CodeStringEx(out2, sizeof out2, QByteArray::number(serial).constData(),
                                                    type),
                 0);
        QCOMPARE(QByteArray(out2), code);
    } else {
        QCOMPARE(out[0], '#');
    }
    // The null output is checked before type and serial, so this is -1 even in rows where those
    // are bad.
    QCOMPARE(M_NumericSerialNumber2CodeString(nullptr, 16, serial, type), -1);
}

void TstUtilText::codeToSerial_data()
{
    QTest::addColumn<QByteArray>("code");
    QTest::addColumn<int>("result");
    QTest::addColumn<qlonglong>("serial");

    // The sequence is written with at least three digits and grows as needed: 00123 becomes 123,
    // 01234 becomes 1234, and A2345 becomes 102345. The type letter is checked but does not appear
    // in the number.
    QTest::newRow("ZMA00123") << QByteArray("ZMA00123") << 0 << 202301123LL;
    QTest::newRow("ZMA12345") << QByteArray("ZMA12345") << 0 << 20230112345LL;
    QTest::newRow("ZMAA2345") << QByteArray("ZMAA2345") << 0 << 202301102345LL;
    QTest::newRow("4 decimal places") << QByteArray("WMA01234") << 0 << 2023011234LL;
    // Reading accepts more than writing produces: year Z is 2036 and a sequence letter Z is 35,
    // giving 359999, although the writer wraps 2036 to A and stops at X.
    QTest::newRow("Z letter") << QByteArray("QZLZ9999") << 0 << 203612359999LL;
    QTest::newRow("seven characters") << QByteArray("ZMA0012") << -2 << 0LL;
    QTest::newRow("nine characters") << QByteArray("ZMA001234") << -2 << 0LL;
    QTest::newRow("bad type") << QByteArray("AMA00123") << -4 << 0LL;
    QTest::newRow("bad year") << QByteArray("Z1A00123") << -5 << 0LL;
    QTest::newRow("bad month") << QByteArray("ZMM00123") << -6 << 0LL;
    QTest::newRow("bad fourth") << QByteArray("ZMA-0123") << -7 << 0LL;
    QTest::newRow("bad digits") << QByteArray("ZMA0A123") << -7 << 0LL;
}

void TstUtilText::codeToSerial()
{
    QFETCH(QByteArray, code);
    QFETCH(int, result);
    QFETCH(qlonglong, serial);
    long long s = 0;
    QCOMPARE(M_SerialString2NumericNumber(code.constData(), &s), result);
    if (result == 0) {
        QCOMPARE(static_cast<qlonglong>(s), serial);
        char text[32];
        QCOMPARE(M_SerialString2NumericText(code.constData(), text, sizeof text), 0);
        QCOMPARE(QByteArray(text), QByteArray::number(serial));
        // And back to the same code, for codes of years the writer can form.
        char back[16];
        // The type is lost in the number, so type 0 is used for the way back and the first letter
        // is left out of the comparison. The condition skips codes the writer refuses, such as the
        // one with sequence 359999.
        if (M_NumericSerialNumber2CodeString(back, sizeof back, s, 0) == 0) {
            QCOMPARE(QByteArray(back + 1), code.mid(1));
        }
    } else {
        char text[32];
        QCOMPARE(M_SerialString2NumericText(code.constData(), text, sizeof text), result);
    }
    QCOMPARE(M_SerialString2NumericNumber(nullptr, &s), -1);
    // The length is checked before the null output, and the null output before the letters. So -3
    // is expected for eight-character codes only, including those with a bad letter or digit.
    if (code.size() == 8) {
        QCOMPARE(M_SerialString2NumericNumber(code.constData(), nullptr), -3);
    }
}

void TstUtilText::serialOutputSize()
{
    // The sizes are buffer sizes: eight characters need nine bytes.
    char out[9];
    std::memset(out, '#', sizeof out);
    QCOMPARE(M_NumericSerialNumber2CodeString(out, 8, 202301123LL, 0), -2);
    QCOMPARE(out[0], '#');
    QCOMPARE(M_NumericSerialNumber2CodeString(out, 9, 202301123LL, 0), 0);
    QCOMPARE(QByteArray(out), QByteArray("ZMA00123"));

    QCOMPARE(M_NumericSerialNumber2CodeStringEx(out, 9, nullptr, 0), -8);
    // The fifth character is the letter O and not a zero, so the text is not a number. A number
    // too large to hold gives -7 instead, the same code as a sequence that is too big, and an
    // empty text gives -4 like a serial with too few digits.
    QCOMPARE(M_NumericSerialNumber2CodeStringEx(out, 9, "2023O1123", 0), -9);
    QCOMPARE(M_NumericSerialNumber2CodeStringEx(out, 9, "99999999999999999999999", 0), -7);
    QCOMPARE(M_NumericSerialNumber2CodeStringEx(out, 9, "", 0), -4);

    char text[10];
    std::memset(text, '#', sizeof text);
    QCOMPARE(M_SerialString2NumericText("ZMA00123", text, 9), -9); // "202301123" needs 10
    QCOMPARE(text[0], '#');
    QCOMPARE(M_SerialString2NumericText("ZMA00123", text, 10), 0);
    QCOMPARE(QByteArray(text), QByteArray("202301123"));
    QCOMPARE(M_SerialString2NumericText("ZMA00123", nullptr, 10), -8);
    // A null code returns 0 here, unlike the -1 of M_SerialString2NumericNumber, so 0 alone does
    // not prove that a number was written.
    QCOMPARE(M_SerialString2NumericText(nullptr, text, 10), 0);
}

void TstUtilText::thzText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("hertz");
    QTest::newRow("1.5") << "1.5" << 1.5e12;
    QTest::newRow("empty") << "" << 0.0;
    // The whole text must be a number, so a unit behind it makes the result 0. That is also the
    // result for an empty text, so a caller cannot tell bad input from a real zero.
    QTest::newRow("not a number") << "1.5THz" << 0.0;
    QTest::newRow("negative") << "-0.25" << -0.25e12;
}

void TstUtilText::thzText()
{
    QFETCH(QString, text);
    QFETCH(double, hertz);
    // The start value of -1 shows that the output is written even when the result is 0. The output
    // pointer is optional, and the return value carries the same number.
    double out = -1.0;
    QCOMPARE(M_THzText2Hz(text, &out), hertz);
    QCOMPARE(out, hertz);
    QCOMPARE(M_THzText2Hz(text, nullptr), hertz);
}

// This main creates no application object, as the tests need neither an event loop nor a GUI. The
// moc output is included below it because the class with Q_OBJECT is defined in a source file and
// not in a header.
QTEST_APPLESS_MAIN(TstUtilText)
#include "tst_util_text.moc"
