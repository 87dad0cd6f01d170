// The in-process office layer: workbooks and documents written, read back,
// and refused when the file is not what it claims to be.
#include "CCsvCodec.h"
#include "COfficeDocument.h"
#include "COfficeFile.h"
#include "COfficeWorkbook.h"
#include "COfficeZip.h"
#include "OfficeTestUtil.h"
#include "TempWorkDir.h"
#include "TvOpenpyxl.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTextCodec>
#include <quazip.h>
#include <quazipfile.h>

namespace {

// Each pair becomes one entry, stored under its name as given and in list order. Open, write and
// close failures all come back as false, so callers wrap the call in QVERIFY and a broken fixture
// is not mistaken for a refused load.
bool makeZip(const QString& strPath, const QList<QPair<QString, QByteArray>>& lstParts)
{
    QuaZip z(strPath);
    if (!z.open(QuaZip::mdCreate))
        return false;
    for (const auto& p : lstParts) {
        QuaZipFile f(&z);
        // A short write counts as failure too. Only one entry of the archive can be open for
        // writing at a time, so each one is closed before the next is opened.
        if (!f.open(QIODevice::WriteOnly, QuaZipNewInfo(p.first)) || f.write(p.second) != p.second.size())
            return false;
        f.close();
    }
    // Closing writes the zip's central directory, so the error state is read only after it; a
    // check before this line would miss a failure in that last step.
    z.close();
    return z.getZipError() == 0;
}

// The package's entry point: a reader follows the relationship whose type ends in officeDocument
// to find the main part, here xl/workbook.xml. makeXlsx must store the workbook under exactly that
// name.
const char* kPkgRels =
    "<?xml version=\"1.0\"?><Relationships "
    "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">\n<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"xl/workbook.xml\"/></Relationships>";
// The sheet carries no path of its own. Its r:id "rId1" must match the Id that bookRels gives the
// worksheet relationship, or the sheet cannot be resolved.
const char* kBook =
    "<?xml version=\"1.0\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">\n<sheets><sheet "
    "name=\"Data\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";

// Targets are relative to the folder of the workbook part, so "worksheets/sheet1.xml" means
// xl/worksheets/sheet1.xml. The target goes in unescaped and unchecked, which lets badWorkbooks
// pass paths that lead nowhere or out of the package.
QByteArray bookRels(const QString& strSheetTarget)
{
    return QStringLiteral("<?xml version=\"1.0\"?><Relationships "
                          "xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                          "relationships\">\n<Relationship Id=\"rId1\" "
                          "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                          "worksheet\" Target=\"%1\"/>\n<Relationship Id=\"rId2\" "
                          "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                          "sharedStrings\" Target=\"sharedStrings.xml\"/>\n</Relationships>")
        .arg(strSheetTarget)
        .toUtf8();
}

// Both arguments are pasted in verbatim, so a test can supply cells that break the format. The
// dimension element has to come before sheetData in a worksheet; the empty default leaves it out
// altogether.
QByteArray sheetXml(const QByteArray& oInner, const QByteArray& oDim = QByteArray())
{
    return QByteArray("<?xml version=\"1.0\"?><worksheet "
                      "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">") +
           oDim + "<sheetData>" + oInner + "</sheetData></worksheet>";
}

// A minimal workbook of one sheet "Data" with one shared string "hello".
bool makeXlsx(const QString& strPath, const QByteArray& oSheet,
              const QString& strTarget = QStringLiteral("worksheets/sheet1.xml"))
{
    // With a single entry in the table, index 0 is the only valid shared string. The tests use 1
    // and -1 as the nearest indexes outside it.
    const QByteArray oSst =
        "<?xml version=\"1.0\"?><sst "
        "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><t>hello</t></si></sst>";
    // The sheet is always stored as xl/worksheets/sheet1.xml, whatever strTarget says, so any
    // other target gives a relationship without its part. No [Content_Types].xml is written;
    // hugeDeclaredDimension loads such packages successfully, so the reader must keep doing
    // without it.
    return makeZip(strPath, {{QStringLiteral("_rels/.rels"), kPkgRels},
                             {QStringLiteral("xl/workbook.xml"), kBook},
                             {QStringLiteral("xl/_rels/workbook.xml.rels"), bookRels(strTarget)},
                             {QStringLiteral("xl/sharedStrings.xml"), oSst},
                             {QStringLiteral("xl/worksheets/sheet1.xml"), oSheet}});
}

} // namespace

// Qt Test runs the private slots in the order declared here, and a slot named x_data fills the
// table over which x runs once per row. The class has no data members, so no test leaves state
// behind for another and each one builds its own books and files.
class TstOfficeLayer : public QObject
{
    Q_OBJECT

private slots:
    void columnNames_data();
    void columnNames();
    void cellNames_data();
    void cellNames();
    void workbookRoundTrip();
    void styleSharing();
    void mainTypeFollowsSuffix_data();
    void mainTypeFollowsSuffix();
    void csvRoundTrip();
    void csvRead_data();
    void csvRead();
    void csvSparseWrite();
    void badWorkbooks_data();
    void badWorkbooks();
    void hugeDeclaredDimension();
    void legacyWorkbookRead();
    void damagedLegacyWorkbook_data();
    void damagedLegacyWorkbook();
    void boundedPart();
    void failedSaveKeepsTarget();
    void documentRoundTrip();
    void documentMainTypeFollowsSuffix_data();
    void documentMainTypeFollowsSuffix();
    void documentMacrosAreUnkept();
    void documentSelection();
    void badDocuments_data();
    void badDocuments();
    void mutatedPartsNeverCrash();
};

// Column letters count like base 26 without a zero digit, so the rows sit on both sides of each
// change: 25 is Z and 26 is AA, 701 is ZZ and 702 is AAA. Columns are zero-based.
void TstOfficeLayer::columnNames_data()
{
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("name");
    // A negative column has no name and gives an empty string rather than some wrapped letter.
    QTest::newRow("-1") << -1 << "";
    QTest::newRow("0") << 0 << "A";
    QTest::newRow("25") << 25 << "Z";
    QTest::newRow("26") << 26 << "AA";
    QTest::newRow("51") << 51 << "AZ";
    QTest::newRow("52") << 52 << "BA";
    QTest::newRow("701") << 701 << "ZZ";
    QTest::newRow("702") << 702 << "AAA";
    // The last column of the grid: X, F and D are 24, 6 and 4, so 24*676 + 6*26 + 4 = 16384, which
    // is 16383 counted from zero.
    QTest::newRow("16383") << 16383 << "XFD";
}

// Checks both directions from one table: the number gives the name, and the name with a row
// appended parses back to the same number.
void TstOfficeLayer::columnNames()
{
    QFETCH(int, col);
    QFETCH(QString, name);
    QCOMPARE(OfficeCellRef::columnName(col), name);
    // The empty name is not parsed back, because "7" alone has no column letters.
    if (!name.isEmpty()) {
        // Starting from -1 makes the comparisons fail if parseCell reports success without setting
        // its outputs. The 7 in the name comes back as 6 because rows are zero-based as well.
        int r = -1, c = -1;
        QVERIFY(OfficeCellRef::parseCell(name + QStringLiteral("7"), r, c));
        QCOMPARE(c, col);
        QCOMPARE(r, 6);
    }
}

// Valid and invalid names are paired around the limits of the grid, 16384 columns by 1048576 rows,
// so a bound that is off by one fails a row here.
void TstOfficeLayer::cellNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("ok");
    QTest::newRow("A1") << "A1" << true;
    // Dollar signs, which mark absolute references in formulas, are accepted and do not alter the
    // cell meant.
    QTest::newRow("anchored") << "$B$3" << true;
    QTest::newRow("last cell") << "XFD1048576" << true;
    QTest::newRow("row 0") << "A0" << false;
    QTest::newRow("leading zero") << "A01" << false;
    QTest::newRow("lower case") << "a1" << false;
    QTest::newRow("four letters") << "ABCD1" << false;
    QTest::newRow("column beyond XFD") << "XFE1" << false;
    QTest::newRow("row beyond sheet") << "A1048577" << false;
    // This row number does not fit a 32-bit int, so the parser has to stop or check while it
    // gathers digits; testing the range only after an overflow could let a wrapped value through.
    QTest::newRow("huge row") << "A99999999999" << false;
    QTest::newRow("no row") << "AB" << false;
    QTest::newRow("trailing text") << "A1x" << false;
}

// Only the verdict is compared. r and c are plain outputs and are not read, since a refused name
// need not set them; columnNames checks the numbers themselves.
void TstOfficeLayer::cellNames()
{
    QFETCH(QString, name);
    QFETCH(bool, ok);
    int r, c;
    QCOMPARE(OfficeCellRef::parseCell(name, r, c), ok);
}

// Fills a book with values and formats that are easy to lose, saves it as .xlsx, loads it into a
// second, separate book and compares the two, so nothing can pass merely because it was still in
// memory.
void TstOfficeLayer::workbookRoundTrip()
{
    TempWorkDir oDir;
    COfficeWorkbook oBook;
    COfficeSheet* s1 = oBook.sheet(0);
    QVERIFY(oBook.renameSheet(0, QStringLiteral("功率")));
    QVERIFY(s1->setValue(0, 0, QStringLiteral("Time")));
    // Leading and trailing spaces, quotes and a line break in one string: XML consumers may trim
    // or normalise such white space unless the writer marks it to be preserved.
    QVERIFY(s1->setValue(0, 1, QStringLiteral("  spaced, \"quoted\"\nline  ")));
    QVERIFY(s1->setValue(1, 0, 0.1));
    // Seventeen significant digits and an exponent near the lower end of the double range, to
    // catch a writer that rounds to a few digits or flushes tiny numbers to zero.
    QVERIFY(s1->setValue(1, 1, -1.2345678901234567e-300));
    QVERIFY(s1->setValue(2, 0, 12345678901234.5));
    QVERIFY(s1->setValue(2, 1, true));
    // XML 1.0 does not allow the characters 1 and 2, even escaped. The save has to drop them, so
    // these 11 characters come back as the 9 of "ctl chars"; written out raw they would make the
    // whole sheet unreadable.
    QVERIFY(s1->setValue(3, 0, QStringLiteral("ctl\x01\x02 chars")));
    // Column 27 is AB, so this cell needs a two-letter reference, and it leaves row 4 without
    // cells. The int comes back as a double.
    QVERIFY(s1->setValue(5, 27, 42));
    COfficeCellStyle st;
    st.bBold = true;
    st.dFontSize = 14;
    st.oFontColor = QColor(255, 0, 0);
    st.oFillColor = QColor(0, 128, 255);
    st.strBorder = QStringLiteral("thin");
    st.oBorderColor = QColor(10, 20, 30);
    st.strHAlign = QStringLiteral("center");
    st.strVAlign = QStringLiteral("center");
    st.bWrap = true;
    st.strNumFmt = QStringLiteral("0.000");
    // A cell holds only an index into its own book's style table. The index from internStyle has
    // no meaning in another book, which is why the check after loading looks the style up in oBack
    // and compares contents, not numbers.
    QVERIFY(s1->setStyle(1, 0, oBook.internStyle(st)));
    COfficeCellStyle txt;
    txt.strNumFmt = QStringLiteral("@");
    QVERIFY(s1->setStyle(0, 0, oBook.internStyle(txt)));
    s1->addMerge({6, 0, 7, 2});
    s1->setColumnWidth(1, 20);
    // No cell is set in row 4, so the height survives only if the writer also emits rows that have
    // a format but no values.
    s1->setRowHeight(4, 33.5);
    QVERIFY(oBook.insertSheet(1, QStringLiteral("Second")));
    // Without a name the book makes one up from the position: the third sheet becomes "Sheet3",
    // although no "Sheet2" exists.
    QVERIFY(oBook.insertSheet(2));
    QCOMPARE(oBook.sheet(2)->name(), QStringLiteral("Sheet3"));
    oBook.sheet(1)->setValue(0, 0, QStringLiteral("on the second"));
    oBook.setActiveSheet(1);

    const QString strPath = oDir.filePath(QStringLiteral("round.xlsx"));
    // The detail text is taken from a second save to the same path, so that path must stay
    // writable over its own earlier result.
    QVERIFY2(COfficeFile::save(oBook, strPath).ok(), qPrintable(COfficeFile::save(oBook, strPath).strDetail));
    COfficeWorkbook oBack;
    const SOfficeResult oRes = COfficeFile::load(oBack, strPath);
    QVERIFY2(oRes.ok(), qPrintable(oRes.strDetail));
    QCOMPARE(oBack.sheetCount(), 3);
    QCOMPARE(oBack.activeSheet(), 1);
    QCOMPARE(oBack.sheet(0)->name(), QStringLiteral("功率"));
    QCOMPARE(oBack.sheet(1)->name(), QStringLiteral("Second"));
    const COfficeSheet* b1 = oBack.sheet(0);
    QCOMPARE(b1->value(0, 0), QVariant(QStringLiteral("Time")));
    QCOMPARE(b1->value(0, 1), QVariant(QStringLiteral("  spaced, \"quoted\"\nline  ")));
    // QCOMPARE treats doubles as equal when they differ by no more than about one part in 10^12,
    // so these lines catch lost digits and exponents but not a change in the last bit.
    QCOMPARE(b1->value(1, 0).toDouble(), 0.1);
    QCOMPARE(b1->value(1, 1).toDouble(), -1.2345678901234567e-300);
    QCOMPARE(b1->value(2, 0).toDouble(), 12345678901234.5);
    QCOMPARE(b1->value(2, 1), QVariant(true));
    QCOMPARE(b1->value(3, 0), QVariant(QStringLiteral("ctl chars")));
    QCOMPARE(b1->value(5, 27).toDouble(), 42.0);
    // A cell that was never set reads as an invalid QVariant, not as an empty string or zero.
    // Callers can tell "no cell" from "blank text" that way.
    QVERIFY(!b1->value(4, 4).isValid());
    QVERIFY(oBack.style(b1->style(1, 0)) == st);
    QCOMPARE(oBack.style(b1->style(0, 0)).strNumFmt, QStringLiteral("@"));
    QCOMPARE(b1->merges().size(), 1);
    QVERIFY(b1->merges().first() == (SOfficeRange{6, 0, 7, 2}));
    QCOMPARE(b1->columnWidth(1), 20.0);
    // -1 is the answer for a column that was given no width of its own; only column 1 was set
    // above.
    QCOMPARE(b1->columnWidth(2), -1.0);
    QCOMPARE(b1->rowHeight(4), 33.5);
    QCOMPARE(oBack.sheet(1)->value(0, 0), QVariant(QStringLiteral("on the second")));
}

void TstOfficeLayer::styleSharing()
{
    // Equal formats share one entry however often they are asked for.
    COfficeWorkbook oBook;
    // a and b are built separately, so the equal index has to come from comparing contents.
    COfficeCellStyle a;
    a.bBold = true;
    const int i = oBook.internStyle(a);
    COfficeCellStyle b;
    b.bBold = true;
    QCOMPARE(oBook.internStyle(b), i);
    b.oFillColor = Qt::red;
    QVERIFY(oBook.internStyle(b) != i);
    // The three are the two distinct formats interned here and the one a new book already holds.
    QCOMPARE(oBook.styleCount(), 3);
}

// Each suffix maps to its own content type for the workbook part. The upper-case row makes sure
// that the suffix is matched without regard to case.
void TstOfficeLayer::mainTypeFollowsSuffix_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("type");
    QTest::newRow("xlsx") << "a.xlsx"
                          << "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml";
    QTest::newRow("XLSX") << "b.XLSX"
                          << "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml";
    QTest::newRow("xlsm") << "c.xlsm"
                          << "application/vnd.ms-excel.sheet.macroEnabled.main+xml";
    QTest::newRow("xltx") << "d.xltx"
                          << "application/vnd.openxmlformats-officedocument.spreadsheetml.template.main+xml";
}

// A package whose workbook type does not match its suffix is refused by office programs.
void TstOfficeLayer::mainTypeFollowsSuffix()
{
    // Saves a one-cell book under the given name, reads the type list straight from the zip, then
    // loads the file again to show that the reader accepts each of these types too.
    QFETCH(QString, name);
    QFETCH(QString, type);
    TempWorkDir oDir;
    const QString strPath = oDir.filePath(name);
    COfficeWorkbook oBook;
    QVERIFY(oBook.sheet(0)->setValue(0, 0, 1.0));
    QVERIFY(COfficeFile::save(oBook, strPath).ok());
    COfficeZipReader oZip;
    QVERIFY(oZip.open(strPath).ok());
    QByteArray oTypes;
    QVERIFY(oZip.readPart(QStringLiteral("[Content_Types].xml"), oTypes, 1 << 20));
    // The search is for one exact run of bytes, so it also depends on PartName coming before
    // ContentType, on double quotes and on a single space between them. A writer that reorders the
    // attributes fails here although its package would be valid.
    QVERIFY2(
        oTypes.contains(QByteArray("PartName=\"/xl/workbook.xml\" ContentType=\"") + type.toLatin1() + '"'),
        oTypes.constData());
    COfficeWorkbook oBack;
    QVERIFY(COfficeFile::load(oBack, strPath).ok());
    QCOMPARE(oBack.sheet(0)->value(0, 0), QVariant(1.0));
}

// The raw bytes are compared first and the loaded values second. A round trip alone would not
// notice a writer and reader that share the same wrong quoting.
void TstOfficeLayer::csvRoundTrip()
{
    TempWorkDir oDir;
    COfficeWorkbook oBook;
    COfficeSheet* s = oBook.sheet(0);
    s->setValue(0, 0, QStringLiteral("频率/GHz"));
    s->setValue(0, 1, QStringLiteral("a,b"));
    s->setValue(0, 2, QStringLiteral("say \"hi\""));
    s->setValue(1, 0, 1.5);
    s->setValue(1, 2, 0.1);
    s->setValue(2, 1, QStringLiteral("two\nlines"));
    s->setValue(4, 0, -3e-12);
    const QString strPath = oDir.filePath(QStringLiteral("t.csv"));
    QVERIFY(COfficeFile::save(oBook, strPath).ok());
    const QByteArray oRaw = officeFileBytes(strPath);
    // 0x22 is the double quote. A field holding a comma or a quote is enclosed in quotes and inner
    // quotes are doubled, so the first line reads: 频率/GHz,"a,b","say ""hi""". The other fields
    // stay bare.
    const QString q(QChar(0x22));
    const QString strHead =
        QString::fromUtf8("频率/GHz,") + q + "a,b" + q + "," + q + "say " + q + q + "hi" + q + q + q;
    const QByteArray oHead = strHead.toUtf8() + "\r\n1.5,,0.1\r\n";
    // Matching from the first byte also shows that the file is UTF-8 without a byte order mark.
    QVERIFY(oRaw.startsWith(oHead));
    // Row 3 has no cells and becomes an empty line, which keeps row 4 in its place. Row 4 ends
    // after its own last cell; it is not padded with commas to the width of the first rows.
    QVERIFY(oRaw.contains("\r\n\r\n-3e-12\r\n"));
    COfficeWorkbook oBack;
    QVERIFY(COfficeFile::load(oBack, strPath).ok());
    const COfficeSheet* b = oBack.sheet(0);
    // CSV has no sheet names, so the sheet takes the file name without its suffix: t.csv gives
    // "t".
    QCOMPARE(b->name(), QStringLiteral("t"));
    QCOMPARE(b->value(0, 0), QVariant(QStringLiteral("频率/GHz")));
    QCOMPARE(b->value(0, 1), QVariant(QStringLiteral("a,b")));
    QCOMPARE(b->value(0, 2), QVariant(QStringLiteral("say \"hi\"")));
    QCOMPARE(b->value(1, 0), QVariant(1.5));
    // The empty field between the two commas must not create a cell holding an empty string.
    QVERIFY(!b->value(1, 1).isValid());
    QCOMPARE(b->value(1, 2), QVariant(0.1));
    QCOMPARE(b->value(2, 1), QVariant(QStringLiteral("two\nlines")));
    QCOMPARE(b->value(4, 0), QVariant(-3e-12));
}

// a1 and b2 are the expected contents of those two cells. An invalid QVariant stands for a cell
// that must not exist.
void TstOfficeLayer::csvRead_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("a1");
    QTest::addColumn<QVariant>("b2");
    // The three leading bytes are the UTF-8 byte order mark. If it were not removed, it would
    // become part of the text in A1.
    QTest::newRow("bom and crlf") << QByteArray("\xEF\xBB\xBFname,x\r\n1,2\r\n") << "name" << QVariant(2.0);
    QTest::newRow("lf, no final newline") << QByteArray("name,x\n1,2") << "name" << QVariant(2.0);
    // The loader is not told the encoding. These bytes have to be recognised as something other
    // than UTF-8 from their content alone.
    QTest::newRow("gb18030") << QTextCodec::codecForName("GB18030")->fromUnicode(
                                    QStringLiteral("功率,x\n1,-7.5\n"))
                             << QStringLiteral("功率") << QVariant(-7.5);
    // Only a field that is a number as a whole is converted; reading just the leading "1.2" would
    // destroy such text.
    QTest::newRow("text that looks almost numeric")
        << QByteArray("a,b\n1,1.2.3\n") << "a" << QVariant(QStringLiteral("1.2.3"));
    // An open quote swallows the rest of the file, commas and line break included, into A1. That
    // leaves no second row, and the load still succeeds.
    QTest::newRow("unterminated quote") << QByteArray("\"open,x\n1,2") << "open,x\n1,2" << QVariant();
}

void TstOfficeLayer::csvRead()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, a1);
    QFETCH(QVariant, b2);
    TempWorkDir oDir;
    const QString strPath = oDir.filePath(QStringLiteral("in.csv"));
    QFile f(strPath);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    // The bytes may still sit in QFile's buffer until it is closed, so the load must come after
    // this.
    f.close();
    COfficeWorkbook oBook;
    QVERIFY(COfficeFile::load(oBook, strPath).ok());
    QCOMPARE(oBook.sheet(0)->value(0, 0).toString(), a1);
    QCOMPARE(oBook.sheet(0)->value(1, 1), b2);
}

void TstOfficeLayer::csvSparseWrite()
{
    // Cells far apart write only the rows and columns up to the last one;
    // a sheet spanning more than the limit is refused instead of written.
    TempWorkDir oDir;
    COfficeWorkbook oBook;
    oBook.sheet(0)->setValue(2, 3, 1.0);
    QVERIFY(COfficeFile::save(oBook, oDir.filePath(QStringLiteral("s.csv"))).ok());
    // The only cell is at row 2, column 3: two empty lines, then three commas for columns 0 to 2,
    // then the value. The number 1.0 is written as plain "1".
    QCOMPARE(officeFileBytes(oDir.filePath(QStringLiteral("s.csv"))), QByteArray("\r\n\r\n,,,1\r\n"));
    // The last cell of the grid stretches the used area to 1048576 by 16384, about 17 thousand
    // million positions, though the sheet holds just two cells. The limit therefore has to look at
    // the span, not at the number of cells.
    oBook.sheet(0)->setValue(1048575, 16383, 2.0);
    const SOfficeResult o = COfficeFile::save(oBook, oDir.filePath(QStringLiteral("big.csv")));
    QCOMPARE(o.eStatus, OFFICE_ERR_TOO_LARGE);
    QVERIFY(!QFile::exists(oDir.filePath(QStringLiteral("big.csv"))));
}

// kind selects the file that badWorkbooks builds. The statuses separate a file in which no
// workbook can be found from one whose workbook is found but damaged, from a known format that is
// not read, and from a path with no file.
void TstOfficeLayer::badWorkbooks_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("status");
    QTest::newRow("text named .xlsx") << "text" << int(OFFICE_ERR_NOT_PACKAGE);
    QTest::newRow("zip that is no workbook") << "zip" << int(OFFICE_ERR_NOT_PACKAGE);
    QTest::newRow("truncated zip") << "truncated" << int(OFFICE_ERR_NOT_PACKAGE);
    QTest::newRow("shared string past the end") << "sst" << int(OFFICE_ERR_BAD_CONTENT);
    QTest::newRow("negative shared string") << "sstneg" << int(OFFICE_ERR_BAD_CONTENT);
    QTest::newRow("cell below the last row") << "farcell" << int(OFFICE_ERR_BAD_CONTENT);
    QTest::newRow("row number beyond the sheet") << "farrow" << int(OFFICE_ERR_BAD_CONTENT);
    QTest::newRow("number that is not one") << "nan" << int(OFFICE_ERR_BAD_CONTENT);
    QTest::newRow("malformed sheet xml") << "xml" << int(OFFICE_ERR_BAD_CONTENT);
    QTest::newRow("sheet part missing") << "nopart" << int(OFFICE_ERR_BAD_CONTENT);
    QTest::newRow("target outside the package") << "escape" << int(OFFICE_ERR_BAD_CONTENT);
    QTest::newRow("legacy .xls without a workbook") << "xls" << int(OFFICE_ERR_BAD_CONTENT);
    QTest::newRow("legacy content, other name") << "ole" << int(OFFICE_ERR_BAD_CONTENT);
    QTest::newRow("binary .xlsb") << "xlsb" << int(OFFICE_ERR_UNSUPPORTED);
    QTest::newRow("missing file") << "missing" << int(OFFICE_ERR_NOT_FOUND);
}

// Builds one bad file per row and loads it into a book that already has content, so every kind of
// refusal is also checked for leaving that content alone.
void TstOfficeLayer::badWorkbooks()
{
    QFETCH(QString, kind);
    QFETCH(int, status);
    TempWorkDir oDir;
    QString strPath = oDir.filePath(QStringLiteral("bad.xlsx"));
    // Captures strPath by reference and writes to whatever it holds at the call, so a branch that
    // needs another file name must assign it first. The file is closed when the lambda returns,
    // before the load.
    auto writeRaw = [&](const QByteArray& b) {
        QFile f(strPath);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(b);
    };
    if (kind == QLatin1String("text")) {
        writeRaw("just text, not a workbook");
    } else if (kind == QLatin1String("zip")) {
        QVERIFY(makeZip(strPath, {{QStringLiteral("readme.txt"), "hello"}}));
    } else if (kind == QLatin1String("truncated")) {
        QVERIFY(makeXlsx(strPath, sheetXml("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>")));
        QByteArray b = officeFileBytes(strPath);
        // A zip keeps its central directory at the end, so the first half of the file has lost it.
        // Opening for writing empties the old file first; without that the second half would
        // remain in place.
        writeRaw(b.left(b.size() / 2));
    } else if (kind == QLatin1String("sst")) {
        // Index 1 is the first one past a table of a single string, the case a "greater than" test
        // in place of "greater or equal" would let through.
        QVERIFY(makeXlsx(strPath, sheetXml("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>1</v></c></row>")));
    } else if (kind == QLatin1String("sstneg")) {
        QVERIFY(makeXlsx(strPath, sheetXml("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>-1</v></c></row>")));
    } else if (kind == QLatin1String("farcell")) {
        // The cell's own reference goes beyond row 1048576 while its row element is valid, so
        // checking the row element alone is not enough.
        QVERIFY(makeXlsx(strPath, sheetXml("<row r=\"1\"><c r=\"A2000000\"><v>1</v></c></row>")));
    } else if (kind == QLatin1String("farrow")) {
        // Here the cell has no reference and takes its row from the row element, whose number is
        // too large for a 32-bit int.
        QVERIFY(makeXlsx(strPath, sheetXml("<row r=\"99999999999\"><c><v>1</v></c></row>")));
    } else if (kind == QLatin1String("nan")) {
        // A cell without a type attribute is numeric, so "abc" is an error and must not turn
        // silently into zero or text.
        QVERIFY(makeXlsx(strPath, sheetXml("<row r=\"1\"><c r=\"A1\"><v>abc</v></c></row>")));
    } else if (kind == QLatin1String("xml")) {
        // Not built with sheetXml, which would add the closing tags; the text has to end inside
        // the open cell.
        QVERIFY(makeXlsx(strPath, QByteArray("<?xml version=\"1.0\"?><worksheet "
                                             "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/"
                                             "main\"><sheetData><row r=\"1\"><c r=\"A1\"><v>1</v>")));
    } else if (kind == QLatin1String("nopart")) {
        QVERIFY(makeXlsx(strPath, sheetXml(""), QStringLiteral("worksheets/nothere.xml")));
    } else if (kind == QLatin1String("escape")) {
        // The target is relative to xl/, so the first step up reaches the package root and the
        // next ones leave it. Such a path has to be refused and never looked up.
        QVERIFY(makeXlsx(strPath, sheetXml(""), QStringLiteral("../../../etc/passwd")));
    } else if (kind == QLatin1String("xls")) {
        strPath = oDir.filePath(QStringLiteral("old.xls"));
        // The 8 signature bytes and 504 zero bytes make 512, the size of the legacy container's
        // header. The file is recognised as legacy, but no workbook can be found in it.
        writeRaw(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(504, '\0'));
    } else if (kind == QLatin1String("ole")) {
        strPath = oDir.filePath(QStringLiteral("old.dat"));
        // The same bytes under an unrelated suffix give the same status, so recognition has to
        // rest on the content and not on the name.
        writeRaw(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(504, '\0'));
    } else if (kind == QLatin1String("xlsb")) {
        strPath = oDir.filePath(QStringLiteral("binary.xlsb"));
        QVERIFY(makeZip(strPath, {{QStringLiteral("xl/workbook.bin"), "x"}}));
    } else if (kind == QLatin1String("missing")) {
        strPath = oDir.filePath(QStringLiteral("nofolder/none.xlsx"));
    }
    COfficeWorkbook oBook;
    // Set before the load so that a reader which clears or fills the book as it goes, and only
    // then finds the error, is caught by the last comparison.
    oBook.sheet(0)->setValue(0, 0, QStringLiteral("kept"));
    const SOfficeResult o = COfficeFile::load(oBook, strPath);
    QCOMPARE(int(o.eStatus), status);
    QVERIFY(!o.strDetail.isEmpty());
    // A refused load leaves the book as it was.
    QCOMPARE(oBook.sheet(0)->value(0, 0), QVariant(QStringLiteral("kept")));
}

void TstOfficeLayer::hugeDeclaredDimension()
{
    // A sheet that declares the whole grid but holds two cells, one of them
    // without a dimension element at all: both load into two cells.
    TempWorkDir oDir;
    const QString strPath = oDir.filePath(QStringLiteral("dim.xlsx"));
    // The declared area is the full grid, and a reader that reserved memory from it would ask for
    // about 17 thousand million cells. The first cell refers to shared string 0, "hello"; the
    // second is the very last cell.
    QVERIFY(makeXlsx(strPath, sheetXml("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row><row "
                                       "r=\"1048576\"><c r=\"XFD1048576\"><v>7</v></c></row>",
                                       "<dimension ref=\"A1:XFD1048576\"/>")));
    COfficeWorkbook oBook;
    const SOfficeResult o = COfficeFile::load(oBook, strPath);
    QVERIFY2(o.ok(), qPrintable(o.strDetail));
    // The count is of cells actually stored, whatever area the sheet declares.
    QCOMPARE(oBook.sheet(0)->cellCount(), qint64(2));
    QCOMPARE(oBook.sheet(0)->value(0, 0), QVariant(QStringLiteral("hello")));
    QCOMPARE(oBook.sheet(0)->value(1048575, 16383), QVariant(7.0));

    const QString strNoDim = oDir.filePath(QStringLiteral("nodim.xlsx"));
    // With no references on rows or cells, position follows from order: the second cell of the
    // first row is (0, 1) and the first cell of the second row is (1, 0).
    QVERIFY(makeXlsx(
        strNoDim, sheetXml("<row><c><v>1</v></c><c><v>2</v></c></row><row><c t=\"s\"><v>0</v></c></row>")));
    COfficeWorkbook oBook2;
    QVERIFY(COfficeFile::load(oBook2, strNoDim).ok());
    QCOMPARE(oBook2.sheet(0)->value(0, 1), QVariant(2.0));
    QCOMPARE(oBook2.sheet(0)->value(1, 0), QVariant(QStringLiteral("hello")));
}

void TstOfficeLayer::boundedPart()
{
    // A part that inflates beyond its limit is cut off and reported, not held.
    TempWorkDir oDir;
    const QString strPath = oDir.filePath(QStringLiteral("z.zip"));
    QVERIFY(makeZip(strPath, {{QStringLiteral("big.xml"), QByteArray(1 << 20, 'x')}}));
    COfficeZipReader oZip;
    QVERIFY(oZip.open(strPath).ok());
    QByteArray oData;
    // The part is 1048576 bytes long when inflated, against a limit of 4096. Repeated bytes
    // compress very well, so the size of the zip itself gives no warning.
    QVERIFY(!oZip.readPart(QStringLiteral("big.xml"), oData, 4096));
    // This flag tells a part that is too big from one that is absent, since readPart returns false
    // for both. The output must be empty as well, so that no caller parses a cut-off part.
    QVERIFY(oZip.partOverLimit());
    QVERIFY(oData.isEmpty());
    // Part names are matched without regard to case. The same reader is used again here, so a
    // refused read must leave it able to go on; the limit of 2 MiB now leaves room for the 1 MiB
    // part.
    QVERIFY(oZip.readPart(QStringLiteral("BIG.xml"), oData, 2 << 20));
    QCOMPARE(oData.size(), 1 << 20);
    QVERIFY(!oZip.readPart(QStringLiteral("none.xml"), oData, 10));
}

void TstOfficeLayer::failedSaveKeepsTarget()
{
    TempWorkDir oDir;
    COfficeWorkbook oBook;
    oBook.sheet(0)->setValue(0, 0, 1.0);
    // The folder does not exist: refused, nothing created.
    SOfficeResult o = COfficeFile::save(oBook, oDir.filePath(QStringLiteral("no/such/dir/a.xlsx")));
    QCOMPARE(o.eStatus, OFFICE_ERR_WRITE);
    // Looks for the topmost missing folder, so that a save which creates part of the path before
    // giving up is noticed too.
    QVERIFY(!QFileInfo::exists(oDir.filePath(QStringLiteral("no"))));
    // The target is a folder: refused, the folder stays and no temporary is left.
    QVERIFY(QDir(oDir.path()).mkdir(QStringLiteral("taken.xlsx")));
    o = COfficeFile::save(oBook, oDir.filePath(QStringLiteral("taken.xlsx")));
    QCOMPARE(o.eStatus, OFFICE_ERR_WRITE);
    QVERIFY(QFileInfo(oDir.filePath(QStringLiteral("taken.xlsx"))).isDir());
    // The folder taken.xlsx is not counted among the files, so zero means that no temporary file
    // stayed beside it.
    QCOMPARE(QDir(oDir.path()).entryList(QDir::Files).size(), 0);
    // A good save replaces an old file whole.
    const QString strPath = oDir.filePath(QStringLiteral("good.xlsx"));
    QFile f(strPath);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // A long old file: a save that wrote over its beginning without dropping the rest would leave
    // these bytes trailing behind the new package.
    f.write(QByteArray(100000, 'o'));
    f.close();
    QVERIFY(COfficeFile::save(oBook, strPath).ok());
    COfficeWorkbook oBack;
    QVERIFY(COfficeFile::load(oBack, strPath).ok());
    QCOMPARE(oBack.sheet(0)->value(0, 0), QVariant(1.0));
}

// Builds a document with a heading, two formats in one paragraph, a picture and a table, then
// saves it, loads it into another object and compares. The indexes vec[0] to vec[2] below follow
// the order in which the paragraphs are added here.
void TstOfficeLayer::documentRoundTrip()
{
    TempWorkDir oDir;
    QImage oImg(40, 20, QImage::Format_RGB32);
    oImg.fill(Qt::green);
    const QString strPng = oDir.filePath(QStringLiteral("p.png"));
    QVERIFY(oImg.save(strPng));

    COfficeDocument oDoc;
    // A new document already has one paragraph, so the heading goes into that one and no empty
    // paragraph comes before it.
    SDocParaRef r = oDoc.lastParagraph();
    r.pPara->strStyle = QStringLiteral("Heading1");
    oDoc.appendText(r, QStringLiteral("标题"));
    oDoc.moveToEnd();
    oDoc.insertParagraphAfter();
    // The typing format applies to text typed from now on. It is reset before " plain" is typed,
    // so the paragraph ends up with two runs of which only the first is bold.
    oDoc.typingFormat().bBold = true;
    oDoc.typingFormat().dSize = 16;
    oDoc.typingFormat().strFont = QStringLiteral("Arial");
    oDoc.typeText(QStringLiteral("bold\ttext"));
    oDoc.typingFormat() = SDocFormat();
    oDoc.typeText(QStringLiteral(" plain"));
    SDocRun oPic;
    QString strWhy;
    QVERIFY2(COfficeDocument::pictureFromFile(strPng, oPic, strWhy, 400), qPrintable(strWhy));
    // 40 pixels at 96 per inch are 30 points, and a point is 12700 EMU, giving 381000. The picture
    // is within the limit passed in, so it keeps its natural width.
    QCOMPARE(oPic.iCx, qint64(30 * 12700));
    oDoc.insertParagraphAfter();
    oDoc.appendPicture(oDoc.lastParagraph(), oPic);
    oDoc.insertParagraphAfter();
    const int t = oDoc.addTable(oDoc.lastParagraph(), 2, 3);
    QCOMPARE(t, 0);
    SDocTable* pT = oDoc.table(0);
    pT->strStyle = QStringLiteral("TableGrid");
    COfficeDocument::setCellText(pT->vecRows[0][0], QStringLiteral("A"));
    // The line break splits the cell into two paragraphs instead of staying in the text; the check
    // after loading expects exactly two.
    COfficeDocument::setCellText(pT->vecRows[1][2], QStringLiteral("first\nsecond"));
    oDoc.m_bLandscape = true;

    const QString strPath = oDir.filePath(QStringLiteral("d.docx"));
    QVERIFY(COfficeFile::save(oDoc, strPath).ok());
    COfficeDocument oBack;
    const SOfficeResult o = COfficeFile::load(oBack, strPath);
    QVERIFY2(o.ok(), qPrintable(o.strDetail));
    QVERIFY(oBack.m_bLandscape);
    const auto vec = oBack.paragraphs();
    // Guards the fixed indexes used below: on a shorter document the test ends here instead of
    // reading past the end.
    QVERIFY(vec.size() >= 5);
    QCOMPARE(vec[0].pPara->strStyle, QStringLiteral("Heading1"));
    QCOMPARE(vec[0].pPara->text(), QStringLiteral("标题"));
    QCOMPARE(vec[1].pPara->text(), QStringLiteral("bold\ttext plain"));
    QCOMPARE(vec[1].pPara->vecRuns.size(), 2);
    QVERIFY(vec[1].pPara->vecRuns[0].bBold);
    QCOMPARE(vec[1].pPara->vecRuns[0].dSize, 16.0);
    QCOMPARE(vec[1].pPara->vecRuns[0].strFont, QStringLiteral("Arial"));
    QVERIFY(!vec[1].pPara->vecRuns[1].bBold);
    QCOMPARE(vec[2].pPara->vecRuns.size(), 1);
    QVERIFY(vec[2].pPara->vecRuns[0].isPicture());
    QCOMPARE(vec[2].pPara->vecRuns[0].oImage, oPic.oImage);
    QCOMPARE(vec[2].pPara->vecRuns[0].iCx, oPic.iCx);
    QCOMPARE(oBack.tableCount(), 1);
    const SDocTable* b = oBack.table(0);
    QCOMPARE(b->strStyle, QStringLiteral("TableGrid"));
    QCOMPARE(b->vecRows.size(), 2);
    QCOMPARE(b->columnCount(), 3);
    QCOMPARE(b->vecRows[0][0].vecParas.first().text(), QStringLiteral("A"));
    QCOMPARE(b->vecRows[1][2].vecParas.size(), 2);
    QCOMPARE(b->vecRows[1][2].vecParas[1].text(), QStringLiteral("second"));
    // The document still ends in a paragraph after its table.
    QVERIFY(!oBack.blocks().last().bTable);
}

// The document counterpart of the workbook table: plain, macro-enabled and template files each
// need a main type of their own.
void TstOfficeLayer::documentMainTypeFollowsSuffix_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("type");
    QTest::newRow("docx")
        << "a.docx"
        << "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";
    QTest::newRow("docm") << "b.docm"
                          << "application/vnd.ms-word.document.macroEnabled.main+xml";
    QTest::newRow("dotx")
        << "c.dotx"
        << "application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml";
}

void TstOfficeLayer::documentMainTypeFollowsSuffix()
{
    QFETCH(QString, name);
    QFETCH(QString, type);
    TempWorkDir oDir;
    const QString strPath = oDir.filePath(name);
    COfficeDocument oDoc;
    oDoc.typeText(QStringLiteral("x"));
    QVERIFY(COfficeFile::save(oDoc, strPath).ok());
    COfficeZipReader oZip;
    QVERIFY(oZip.open(strPath).ok());
    QByteArray oTypes;
    QVERIFY(oZip.readPart(QStringLiteral("[Content_Types].xml"), oTypes, 1 << 20));
    // As with workbooks, the match covers the exact order and spacing of the two attributes.
    QVERIFY2(
        oTypes.contains(QByteArray("PartName=\"/word/document.xml\" ContentType=\"") + type.toLatin1() + '"'),
        oTypes.constData());
}

// A document's macros are a part of their own that a save would leave out.
void TstOfficeLayer::documentMacrosAreUnkept()
{
    TempWorkDir oDir;
    const QString strPath = oDir.filePath(QStringLiteral("m.docm"));
    // The package is put together by hand because a saved COfficeDocument could not contain a
    // macro part.
    COfficeZipWriter oZip;
    oZip.addPart(
        QStringLiteral("_rels/.rels"),
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"r1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
        "Target=\"word/document.xml\"/></Relationships>");
    oZip.addPart(
        QStringLiteral("word/document.xml"),
        "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>"
        "<w:p><w:r><w:t>text</w:t></w:r></w:p></w:body></w:document>");
    // The 64 bytes are no real macro project. Its presence in the package has to be enough for the
    // loader to report it, without its content being read.
    oZip.addPart(QStringLiteral("word/vbaProject.bin"), QByteArray(64, '\x01'));
    QVERIFY(oZip.save(strPath).ok());
    COfficeDocument oDoc;
    QVERIFY(COfficeFile::load(oDoc, strPath).ok());
    QCOMPARE(oDoc.paragraphs().first().pPara->text(), QStringLiteral("text"));
    // The load itself succeeds. The loss is only recorded in the list, so a caller has to look
    // there before saving over the original file.
    QVERIFY(oDoc.m_lstUnkept.contains(QStringLiteral("macros")));
}

void TstOfficeLayer::documentSelection()
{
    COfficeDocument oDoc;
    oDoc.typeText(QStringLiteral("Hello world"));
    oDoc.typeParagraph();
    oDoc.typeText(QStringLiteral("next"));
    // Each paragraph counts its text plus one for its mark, which reads as \r: 11 + 1 + 4 + 1 =
    // 17.
    QCOMPARE(oDoc.length(), 17);
    QCOMPARE(oDoc.text(0, 17), QStringLiteral("Hello world\rnext\r"));
    // Typing over a selection replaces it; a format change applies to the selection.
    oDoc.setSelection(6, 11);
    oDoc.applyFormat([](SDocRun& r) { r.bBold = true; });
    QCOMPARE(oDoc.paragraphs()[0].pPara->vecRuns.size(), 2);
    QVERIFY(oDoc.paragraphs()[0].pPara->vecRuns[1].bBold);
    oDoc.typeText(QStringLiteral("there"));
    // An end beyond the document is cut to its length; 100 is far more than the 17 characters
    // present.
    QCOMPARE(oDoc.text(0, 100), QStringLiteral("Hello there\rnext\r"));
    // Both ends are clamped as well: -5 becomes 0 and 1000 becomes the length.
    oDoc.setSelection(-5, 1000);
    QCOMPARE(oDoc.selectionStart(), 0);
    QCOMPARE(oDoc.selectionEnd(), oDoc.length());
    oDoc.moveToEnd();
    // The end position lies before the last paragraph's mark, here 16 of 17, so that typed text
    // goes into that paragraph and not behind it.
    QCOMPARE(oDoc.selectionStart(), oDoc.length() - 1);
}

void TstOfficeLayer::badDocuments_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("status");
    QTest::newRow("not a zip") << "text" << int(OFFICE_ERR_NOT_PACKAGE);
    QTest::newRow("workbook, not a document") << "xlsx" << int(OFFICE_ERR_NOT_PACKAGE);
    QTest::newRow("malformed body") << "xml" << int(OFFICE_ERR_BAD_CONTENT);
    // The one row that must load: a picture that cannot be found costs the picture, not the
    // document.
    QTest::newRow("picture part missing") << "nopic" << int(OFFICE_OK);
    QTest::newRow("too many cells in a row") << "widerow" << int(OFFICE_ERR_TOO_LARGE);
}

// Each branch writes one damaged or unsuitable file under the same name, and the shared part at
// the end loads it and compares the status.
void TstOfficeLayer::badDocuments()
{
    QFETCH(QString, kind);
    QFETCH(int, status);
    TempWorkDir oDir;
    const QString strPath = oDir.filePath(QStringLiteral("bad.docx"));
    const QByteArray oRels =
        "<?xml version=\"1.0\"?><Relationships "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">\n<Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
        "Target=\"word/document.xml\"/></Relationships>";
    // Leaves the body element open; each branch adds its content and the closing tags it wants.
    // The "xml" branch stops early so that the document ends inside a run.
    const QByteArray oHead =
        "<?xml version=\"1.0\"?><w:document "
        "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
        "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"><w:body>";
    if (kind == QLatin1String("text")) {
        QFile f(strPath);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("plain");
    } else if (kind == QLatin1String("xlsx")) {
        // An intact workbook under a .docx name: the package opens, but its main part is not a
        // document, and the suffix must not hide that.
        QVERIFY(makeXlsx(strPath, sheetXml("")));
    } else if (kind == QLatin1String("xml")) {
        QVERIFY(makeZip(strPath, {{QStringLiteral("_rels/.rels"), oRels},
                                  {QStringLiteral("word/document.xml"), oHead + "<w:p><w:r><w:t>x</w:t>"}}));
    } else if (kind == QLatin1String("nopic")) {
        // The package has no relationships for the document part, so the id rId9 refers to nothing
        // at all.
        QVERIFY(
            makeZip(strPath, {{QStringLiteral("_rels/.rels"), oRels},
                              {QStringLiteral("word/document.xml"),
                               oHead + "<w:p><w:r><w:t>before</w:t></w:r><w:r><w:drawing><a:blip "
                                       "r:embed=\"rId9\"/></w:drawing></w:r></w:p></w:body></w:document>"}}));
    } else if (kind == QLatin1String("widerow")) {
        // One row of 100 cells, each with the empty paragraph a cell needs, so the number of cells
        // is the only thing wrong. The reader's limit lies below 100.
        QByteArray oRow = "<w:tbl><w:tr>";
        for (int i = 0; i < 100; ++i)
            oRow += "<w:tc><w:p/></w:tc>";
        QVERIFY(makeZip(strPath, {{QStringLiteral("_rels/.rels"), oRels},
                                  {QStringLiteral("word/document.xml"),
                                   oHead + oRow + "</w:tr></w:tbl></w:body></w:document>"}}));
    }
    COfficeDocument oDoc;
    const SOfficeResult o = COfficeFile::load(oDoc, strPath);
    QCOMPARE(int(o.eStatus), status);
    if (status == OFFICE_OK) {
        // The picture that cannot be had is dropped; the text stays.
        QCOMPARE(oDoc.paragraphs().first().pPara->text(), QStringLiteral("before"));
    }
}

void TstOfficeLayer::mutatedPartsNeverCrash()
{
    // Damaged XML inside a well-formed package: every load ends in a result,
    // never a crash (the test runs under the address sanitizer).
    TempWorkDir oDir;
    COfficeWorkbook oGood;
    oGood.sheet(0)->setValue(0, 0, QStringLiteral("text"));
    oGood.sheet(0)->setValue(1, 1, 2.5);
    oGood.sheet(0)->addMerge({2, 0, 3, 1});
    COfficeCellStyle st;
    st.bBold = true;
    st.oFillColor = Qt::red;
    oGood.sheet(0)->setStyle(1, 1, oGood.internStyle(st));
    const QString strGood = oDir.filePath(QStringLiteral("good.xlsx"));
    QVERIFY(COfficeFile::save(oGood, strGood).ok());
    COfficeDocument oDoc;
    oDoc.typeText(QStringLiteral("para"));
    oDoc.addTable(oDoc.lastParagraph(), 2, 2);
    const QString strGoodDoc = oDir.filePath(QStringLiteral("good.docx"));
    QVERIFY(COfficeFile::save(oDoc, strGoodDoc).ok());

    // Reads a package back into the form makeZip takes, so that a part can be altered and the
    // whole written again. An archive that cannot be opened gives an empty list, which the QVERIFY
    // below turns into a failure.
    auto partsOf = [](const QString& strPath) {
        QList<QPair<QString, QByteArray>> lst;
        COfficeZipReader z;
        if (!z.open(strPath).ok())
            return lst;
        for (const QString& n : z.partNames()) {
            QByteArray b;
            z.readPart(n, b, 1 << 20);
            lst.append({n, b});
        }
        return lst;
    };
    const auto lstBook = partsOf(strGood);
    const auto lstDoc = partsOf(strGoodDoc);
    QVERIFY(!lstBook.isEmpty() && !lstDoc.isEmpty());
    // Mostly characters that carry meaning in XML and cell references, so that many changes hit
    // structure. The last two bytes are a character XML does not allow and a byte that cannot
    // occur in UTF-8.
    const QByteArray oAlphabet("<>/\"=:0123456789-AZ rstvc\x01\xff");
    // The fixed seed gives the same damage in every run, so a failure at a certain round can be
    // repeated.
    QRandomGenerator oRand(20261217);
    int iRefused = 0;
    for (int i = 0; i < 300; ++i) {
        const bool bDoc = i % 2;
        // A copy, so each round starts from the undamaged parts and the changes do not pile up.
        // Odd rounds take the document, even ones the workbook, 150 of each.
        auto lst = bDoc ? lstDoc : lstBook;
        auto& part = lst[int(oRand.bounded(lst.size()))];
        if (part.second.isEmpty())
            continue;
        // One to six changes per part. About one in three removes up to 8 bytes, where a removal
        // past the end just stops there; the others overwrite a single byte.
        for (int k = 0, n = 1 + int(oRand.bounded(6)); k < n; ++k) {
            const int iPos = int(oRand.bounded(part.second.size()));
            if (oRand.bounded(3) == 0)
                part.second.remove(iPos, 1 + int(oRand.bounded(8)));
            else
                part.second[iPos] = oAlphabet.at(int(oRand.bounded(oAlphabet.size())));
            // bounded() needs a range above zero, so no further position may be drawn once the
            // part is empty.
            if (part.second.isEmpty())
                break;
        }
        const QString strPath = oDir.filePath(bDoc ? QStringLiteral("m.docx") : QStringLiteral("m.xlsx"));
        // Zipping the parts again gives them correct checksums. Damage done to the finished zip
        // would mostly be refused by the archive layer and never reach the XML readers.
        QVERIFY(makeZip(strPath, lst));
        SOfficeResult o;
        if (bDoc) {
            COfficeDocument d;
            o = COfficeFile::load(d, strPath);
            // A damaged file may still load. Whatever was accepted must then be consistent enough
            // to be written out again.
            if (o.ok())
                QVERIFY(COfficeFile::save(d, oDir.filePath(QStringLiteral("re.docx"))).ok());
        } else {
            COfficeWorkbook b;
            o = COfficeFile::load(b, strPath);
            if (o.ok())
                QVERIFY(COfficeFile::save(b, oDir.filePath(QStringLiteral("re.xlsx"))).ok());
        }
        iRefused += o.ok() ? 0 : 1;
    }
    // Keeps the test from passing emptily: if no file at all was refused, the damage did not reach
    // anything the readers check.
    QVERIFY(iRefused > 0);
}

void TstOfficeLayer::legacyWorkbookRead()
{
    // Written by xlwt: every sheet with its name and values; dates as serial days.
    TempWorkDir oDir;
    const QString strPath = oDir.filePath(QStringLiteral("bench.xls"));
    // Null leaves a cell out, and the second sheet begins with an empty row, so the reader has to
    // place cells by their stored positions and not by counting them.
    const QJsonArray sheets{
        QJsonObject{{"name", QStringLiteral("测量")},
                    {"rows", QJsonArray{QJsonArray{QStringLiteral("频率(GHz)"), "Offset"},
                                        QJsonArray{1, -0.25},
                                        QJsonArray{2.5, QJsonValue::Null, QJsonObject{{"date", "2024-03-01"}}}}}},
        QJsonObject{{"name", "Notes"},
                    {"rows", QJsonArray{QJsonArray{}, QJsonArray{QJsonValue::Null, QJsonValue::Null, "far"}}}}};
    QVERIFY(TvOpenpyxl::writeXls(strPath, sheets));
    // Kept to show further down that the refused save did not touch the source file.
    const QByteArray oBefore = officeFileBytes(strPath);
    COfficeWorkbook oBook;
    const SOfficeResult o = COfficeFile::load(oBook, strPath);
    QVERIFY2(o.ok(), qPrintable(o.strDetail));
    QCOMPARE(oBook.sheetCount(), 2);
    QCOMPARE(oBook.activeSheet(), 0);
    const COfficeSheet* p = oBook.sheet(0);
    QCOMPARE(p->name(), QStringLiteral("测量"));
    QCOMPARE(p->value(0, 0), QVariant(QStringLiteral("频率(GHz)")));
    QCOMPARE(p->value(0, 1), QVariant(QStringLiteral("Offset")));
    QCOMPARE(p->value(1, 0), QVariant(1.0));
    QCOMPARE(p->value(1, 1), QVariant(-0.25));
    QCOMPARE(p->value(2, 0), QVariant(2.5));
    QVERIFY(!p->value(2, 1).isValid());
    // Serial days count from 1899-12-30, so 2024-03-01 is 45352. The value arrives as a plain
    // double with nothing to mark it as a date.
    QCOMPARE(p->value(2, 2), QVariant(double(QDate(1899, 12, 30).daysTo(QDate(2024, 3, 1)))));
    // Two cells in each of the three rows; the null in the last row is not counted.
    QCOMPARE(p->cellCount(), qint64(6));
    QCOMPARE(oBook.sheet(1)->name(), QStringLiteral("Notes"));
    QCOMPARE(oBook.sheet(1)->value(1, 2), QVariant(QStringLiteral("far")));
    QCOMPARE(oBook.sheet(1)->cellCount(), qint64(1));

    // Read only: formats and formulas are not read, so the book says a save
    // would drop content, and nothing writes .xls; it is written as .xlsx.
    QVERIFY(!oBook.unkeptContent().isEmpty());
    // The target is the file just loaded, so the refusal has to come before anything is opened for
    // writing.
    QCOMPARE(int(COfficeFile::save(oBook, strPath).eStatus), int(OFFICE_ERR_UNSUPPORTED));
    QCOMPARE(officeFileBytes(strPath), oBefore);
    const QString strCopy = oDir.filePath(QStringLiteral("bench.xlsx"));
    QVERIFY(COfficeFile::save(oBook, strCopy).ok());
    COfficeWorkbook oCopy;
    QVERIFY(COfficeFile::load(oCopy, strCopy).ok());
    QCOMPARE(oCopy.sheet(0)->value(1, 1), QVariant(-0.25));
    QCOMPARE(oCopy.sheet(1)->name(), QStringLiteral("Notes"));
}

void TstOfficeLayer::damagedLegacyWorkbook_data()
{
    QTest::addColumn<int>("keep"); // bytes of the good file kept; the rest is cut or overwritten
    QTest::addColumn<bool>("scramble");
    // 512 bytes is just the container's header, which then points to sectors that are no longer
    // there.
    QTest::newRow("header only") << 512 << false;
    // A negative keep is a divisor: -2 keeps half of the file, whatever its length.
    QTest::newRow("cut in half") << -2 << false;
    QTest::newRow("sectors overwritten") << 512 << true;
}

void TstOfficeLayer::damagedLegacyWorkbook()
{
    QFETCH(int, keep);
    QFETCH(bool, scramble);
    TempWorkDir oDir;
    const QString strPath = oDir.filePath(QStringLiteral("bad.xls"));
    const QJsonArray rows{QJsonArray{1, 2}, QJsonArray{"a", "b"}};
    QVERIFY(TvOpenpyxl::writeXls(strPath, {QJsonObject{{"name", "S"}, {"rows", rows}}}));
    QByteArray b = officeFileBytes(strPath);
    const int iKeep = keep < 0 ? b.size() / -keep : keep;
    if (scramble) {
        // Overwrites all bytes after the header with a fixed pattern and keeps the length, so the
        // header still looks right and the error shows only when the sectors are followed. Byte
        // 512 becomes 0xA5 and byte 513 becomes 0xBA.
        for (int i = iKeep; i < b.size(); ++i)
            b[i] = char(0xA5 ^ (i * 31));
    } else {
        b.truncate(iKeep);
    }
    QFile f(strPath);
    // The cut file is shorter than the one on disk, so the old content has to go; otherwise its
    // tail would complete the file again.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(b);
    f.close();
    COfficeWorkbook oBook;
    oBook.sheet(0)->setValue(0, 0, QStringLiteral("kept"));
    const SOfficeResult o = COfficeFile::load(oBook, strPath);
    QCOMPARE(int(o.eStatus), int(OFFICE_ERR_BAD_CONTENT));
    QVERIFY(!o.strDetail.isEmpty());
    QCOMPARE(oBook.sheet(0)->value(0, 0), QVariant(QStringLiteral("kept")));
}

// Q_OBJECT is used in a .cpp file here, so the generated .moc has to be included after the class;
// without it the test slots have no meta-object and the program does not link.
QTEST_MAIN(TstOfficeLayer)
#include "tst_office_layer.moc"
