// CPMExcel on the in-process workbook layer: lifecycle, sheets, cell and
// range operations, and the refusals users rely on.
#include "COfficeFile.h"
#include "COfficeWorkbook.h"
#include "COfficeZip.h"
#include "CPMExcel.h"
#include "CPMWord.h"
#include "OfficeTestUtil.h"
#include "TempWorkDir.h"
#include "TvOpenpyxl.h"
#include "VtResources.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

namespace {

// The bytes of a zip package made of the given parts.
QByteArray zipBytes(const QList<QPair<QString, QByteArray>>& lstParts)
{
    // The archive is written to a temporary folder that disappears on return; its bytes are read
    // into the result before that.
    QTemporaryDir oTmp;
    COfficeZipWriter oZip;
    for (const auto& p : lstParts)
        oZip.addPart(p.first, p.second);
    const QString strPath = oTmp.filePath(QStringLiteral("z.zip"));
    // A failed save gives an empty array, which legacyAndBrokenFiles takes to mean that no file is
    // to be made.
    return oZip.save(strPath).ok() ? officeFileBytes(strPath) : QByteArray();
}

// A one-sheet workbook (A1 = 5) with a chart part, a conditional format or a
// formula shared down A2:A3, none of which the model keeps.
QByteArray workbookWith(bool bChart, bool bConditional, bool bSharedFormula = false)
{
    // The parts form a chain: the package relationships lead to xl/workbook.xml, whose own
    // relationships lead to xl/s.xml. Both use the id r1 without conflict, as an id counts within
    // its own relationships part.
    const QByteArray oRels =
        "<?xml version=\"1.0\"?><Relationships "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"r1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
        "Target=\"xl/workbook.xml\"/></Relationships>";
    const QByteArray oBook =
        "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
        "<sheet name=\"S\" sheetId=\"1\" r:id=\"r1\"/></sheets></workbook>";
    const QByteArray oBookRels =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"r1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
        "Target=\"s.xml\"/></Relationships>";
    // With the shared formula, A2 holds the text A1+1 for the range A2:A3 and A3 only its index 0.
    // The stored results follow from A1 = 5: 6 and then 7.
    const QByteArray oSheet =
        QByteArray(
            "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
            "<row r=\"1\"><c r=\"A1\"><v>5</v></c></row>") +
        (bSharedFormula
             ? "<row r=\"2\"><c r=\"A2\"><f t=\"shared\" ref=\"A2:A3\" si=\"0\">A1+1</f><v>6</v></c></row>"
               "<row r=\"3\"><c r=\"A3\"><f t=\"shared\" si=\"0\"/><v>7</v></c></row>"
             : "") +
        "</sheetData>" + (bConditional ? "<conditionalFormatting sqref=\"A1\"/>" : "") + "</worksheet>";
    QList<QPair<QString, QByteArray>> lst{{QStringLiteral("_rels/.rels"), oRels},
                                          {QStringLiteral("xl/workbook.xml"), oBook},
                                          {QStringLiteral("xl/_rels/workbook.xml.rels"), oBookRels},
                                          {QStringLiteral("xl/s.xml"), oSheet}};
    // No relationship points at the chart, so it can be noticed only by being in the package.
    if (bChart)
        lst.append({QStringLiteral("xl/charts/chart1.xml"), "<c/>"});
    return zipBytes(lst);
}

// Kept as UTF-8 bytes, so the tests convert it with fromUtf8 before they search the caught
// messages.
const char* kReadOnly = "文件为只读模式打开，无法进行修改！";

QVariantList row(std::initializer_list<QVariant> l)
{
    return QVariantList(l);
}

} // namespace

class TstOfficeExcel : public QObject
{
    Q_OBJECT

private slots:
    void columnName_data();
    void columnName();
    void fillRangeName_data();
    void fillRangeName();
    void transposeTable();
    void refusedAddresses_data();
    void refusedAddresses();
    void numberFormat();
    void numberFormatTable_data();
    void numberFormatTable();
    void readOnlyMode();
    void openMissing();
    void failureTextsInEnglish_data();
    void failureTextsInEnglish();
    void openCreatesFolders();
    void legacyAndBrokenFiles_data();
    void legacyAndBrokenFiles();
    void unkeptContentIsReadable();
    void legacyWorkbookIsRead();
    void sheets();
    void formats();
    void rowAndColumnData();
    void usedRange();
    void usedRangeTooLarge();
    void fillAndReadBack();
    void csvWorkbook();
    void secondOpenKeepsFirst();
    void failedSaveIsReported();
    void destructionSaves();
};

void TstOfficeExcel::columnName_data()
{
    // Columns count from 0 and have no zero digit: 26 names of one letter (0 to 25), then 676 of
    // two (26 to 701), so 702 is the first with three. A negative column has no name.
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("name");
    QTest::newRow("-1") << -1 << "";
    QTest::newRow("0") << 0 << "A";
    QTest::newRow("25") << 25 << "Z";
    QTest::newRow("26") << 26 << "AA";
    QTest::newRow("701") << 701 << "ZZ";
    QTest::newRow("702") << 702 << "AAA";
}

void TstOfficeExcel::columnName()
{
    QFETCH(int, col);
    QFETCH(QString, name);
    QCOMPARE(CPMExcel::columnName(col), name);
}

void TstOfficeExcel::fillRangeName_data()
{
    QTest::addColumn<QVariant>("table");
    QTest::addColumn<QString>("name");
    // Four rows of two values, the header counted like any other row, reach from A1 to B4. A flat
    // list, as in the next row, counts as a single row.
    QVariantList lstTable{row({"Time", "Power"}), row({1, 2}), row({3, 4}), row({5, 6})};
    QTest::newRow("header and three rows") << QVariant(lstTable) << "A1:B4";
    QTest::newRow("flat list") << QVariant(row({1, 2, 3})) << "A1:C1";
    // The width comes from the first row alone: the three values of the second do not widen the
    // range beyond column A.
    QTest::newRow("ragged rows follow the first")
        << QVariant(QVariantList{row({1}), row({1, 2, 3})}) << "A1:A2";
    QTest::newRow("empty table") << QVariant(QVariantList()) << "";
    // One, two and three letters name 26 + 676 + 17,576 = 18,278 columns. One more would need a
    // fourth letter, so the range gets no name.
    QVariantList lstWide;
    for (int i = 0; i < 18279; ++i)
        lstWide.append(i);
    QTest::newRow("four column letters") << QVariant(lstWide) << "";
}

void TstOfficeExcel::fillRangeName()
{
    QFETCH(QVariant, table);
    QFETCH(QString, name);
    QCOMPARE(CPMExcel::fillRangeName(table), name);
}

void TstOfficeExcel::transposeTable()
{
    // The short second row is padded: {1, 2} and {3} become {1, 3} and {2, invalid}. The missing
    // value is an invalid QVariant, not 0 or an empty text.
    const QVariantList lst = CPMExcel::transposeTable(QVariantList{row({1, 2}), row({3})}).toList();
    QCOMPARE(lst.size(), 2);
    QCOMPARE(lst[0].toList(), row({1, 3}));
    QCOMPARE(lst[1].toList().size(), 2);
    QCOMPARE(lst[1].toList()[0], QVariant(2));
    QVERIFY(!lst[1].toList()[1].isValid());
    // A flat list is one row, so it turns into a column of rows with one value each.
    const QVariantList lstCol = CPMExcel::transposeTable(row({7, 8})).toList();
    QCOMPARE(lstCol.size(), 2);
    QCOMPARE(lstCol[1].toList(), row({8}));
    QVERIFY(CPMExcel::transposeTable(QVariantList()).toList().isEmpty());
}

void TstOfficeExcel::refusedAddresses_data()
{
    QTest::addColumn<QString>("cell");
    QTest::newRow("lower case") << "a1";
    QTest::newRow("four letters") << "ABCD1";
    QTest::newRow("row 0") << "A0";
    QTest::newRow("leading zero") << "A01";
    // Three letters pass as a form, but ZZZ is column 18,278 and a sheet ends at XFD, column
    // 16,384.
    QTest::newRow("beyond the last column") << "ZZZ1";
    QTest::newRow("range for a cell") << "A1:B2";
}

void TstOfficeExcel::refusedAddresses()
{
    QFETCH(QString, cell);
    TempWorkDir oDir;
    CPMExcel x;
    // Mode 3 opens for writing and creates the file when it is missing; mode 1, used by other
    // tests here, only reads.
    QVERIFY(x.open(oDir.filePath(QStringLiteral("a.xlsx")), 3));
    // Installed after open, so that messages logged while opening are not caught.
    CMessageCatcher oMsgs;
    QVERIFY(!x.setCellContent(cell, 1.0, CPMExcel::NF_GENERAL));
    QVERIFY(!x.setCellString(cell, QStringLiteral("t")));
    QVERIFY(!x.setCellFontBold(cell, true));
    QVERIFY(!x.readCell(cell).isValid());
    QVERIFY(!x.setCellString(-1, 0, QStringLiteral("t")));
    QVERIFY(!x.setCellContent(0, -1, 1.0, CPMExcel::NF_GENERAL));
    // Shows that the address was the reason: the workbook is open for writing, so the read-only
    // message must not appear.
    QCOMPARE(oMsgs.count(QString::fromUtf8(kReadOnly)), 0);
    // A refused write must not leave an empty or styled cell behind either, as it would widen the
    // used range.
    QCOMPARE(x.workSheet()->cellCount(), qint64(0));
    x.close();
}

void TstOfficeExcel::numberFormat()
{
    TempWorkDir oDir;
    const QString strPath = oDir.filePath(QStringLiteral("nf.xlsx"));
    {
        CPMExcel x;
        QVERIFY(x.open(strPath, 3));
        QVERIFY(x.setCellContent(0, 0, 1.5, CPMExcel::NF_GENERAL));
        QVERIFY(x.setCellContent(1, 0, 0.25, CPMExcel::NF_PERCENT));
        QVERIFY(x.setCellContent(QStringLiteral("A3"), -2.0, CPMExcel::NF_NUMBER));
        // Written as text, so the leading zeros survive; the cell gets the format "@" and comes
        // back as a string, not as 42.
        QVERIFY(x.setCellString(3, 0, QStringLiteral("0042")));
        // The formats run from 0 to 13, as numberFormatTable lists them, so 14 is the first value
        // outside. The refused call writes nothing.
        QVERIFY(!x.setCellContent(4, 0, 1.0, CPMExcel::CellNumberFormat(14)));
        QCOMPARE(x.readCell(0, 0), QVariant(1.5));
        QCOMPARE(x.cellNumberFormat(0, 0), QStringLiteral("G/通用格式"));
        // Closing writes the file. The checks below use a new object, so they see what was stored
        // and not what was still in memory.
        x.close();
    }
    CPMExcel x;
    QVERIFY(x.open(strPath, 1));
    QCOMPARE(x.readCell(QStringLiteral("A1")), QVariant(1.5));
    QCOMPARE(x.cellNumberFormat(0, 0), QStringLiteral("G/通用格式"));
    // cellNumberFormat gives the program's Chinese wording, with [红色] for the colour; the style of
    // the workbook holds the code with [Red].
    QCOMPARE(x.cellNumberFormat(1, 0), QStringLiteral("0.00%"));
    QCOMPARE(x.cellNumberFormat(2, 0), QStringLiteral("0.00_);[红色](0.00)"));
    QCOMPARE(x.cellNumberFormat(3, 0), QStringLiteral("@"));
    QCOMPARE(x.readCell(3, 0), QVariant(QStringLiteral("0042")));
    // The file itself carries the locale-neutral codes.
    QCOMPARE(x.workBook()->style(x.workSheet()->style(2, 0)).strNumFmt, QStringLiteral("0.00_);[Red](0.00)"));
    x.close();
}

void TstOfficeExcel::numberFormatTable_data()
{
    // The number is cast to CellNumberFormat in the test, so the rows fix the numeric values of
    // the enumeration as well as its texts.
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("text");     // as the program names it
    QTest::addColumn<QString>("fileCode"); // as the file stores it
    // The currency sign stands bare in the program's text and in quotes in the file's code. Both
    // are put into the same pattern, which differs otherwise only in the name of the colour.
    const QString y = QStringLiteral("￥");
    const QString q = QStringLiteral("\"￥\"");
    QTest::newRow("general") << 0 << QStringLiteral("G/通用格式") << QStringLiteral("General");
    QTest::newRow("number") << 1 << QStringLiteral("0.00_);[红色](0.00)")
                            << QStringLiteral("0.00_);[Red](0.00)");
    QTest::newRow("currency") << 2 << QStringLiteral("%1#,##0.00_);[红色](%1#,##0.00)").arg(y)
                              << QStringLiteral("%1#,##0.00_);[Red](%1#,##0.00)").arg(q);
    QTest::newRow("accounting")
        << 3 << QStringLiteral("_ %1* #,##0.00_ ;_ %1* -#,##0.00_ ;_ %1* \"-\"??_ ;_ @_ ").arg(y)
        << QStringLiteral("_ %1* #,##0.00_ ;_ %1* -#,##0.00_ ;_ %1* \"-\"??_ ;_ @_ ").arg(q);
    QTest::newRow("date") << 4 << QStringLiteral("yyyy/m/d") << QStringLiteral("yyyy/m/d");
    QTest::newRow("long date") << 5 << QStringLiteral("[$-F800]dddd, mmmm dd, yyyy")
                               << QStringLiteral("[$-F800]dddd, mmmm dd, yyyy");
    QTest::newRow("time") << 6 << QStringLiteral("[$-F400]h:mm:ss AM/PM")
                          << QStringLiteral("[$-F400]h:mm:ss AM/PM");
    QTest::newRow("percent") << 7 << QStringLiteral("0.00%") << QStringLiteral("0.00%");
    QTest::newRow("fraction") << 8 << QStringLiteral("# ?/?") << QStringLiteral("# ?/?");
    QTest::newRow("scientific") << 9 << QStringLiteral("0.00E+00") << QStringLiteral("0.00E+00");
    QTest::newRow("text") << 10 << QStringLiteral("@") << QStringLiteral("@");
    QTest::newRow("postcode") << 11 << QStringLiteral("000000") << QStringLiteral("000000");
    QTest::newRow("cn lower") << 12 << QStringLiteral("[DBNum1][$-804]G/通用格式")
                              << QStringLiteral("[DBNum1][$-804]General");
    QTest::newRow("cn upper") << 13 << QStringLiteral("[DBNum2][$-804]G/通用格式")
                              << QStringLiteral("[DBNum2][$-804]General");
}

// Every format of the table survives a save and a new open, and the file
// holds a code other readers take (wide literal characters quoted).
void TstOfficeExcel::numberFormatTable()
{
    QFETCH(int, format);
    QFETCH(QString, text);
    QFETCH(QString, fileCode);
    TempWorkDir oDir;
    const QString strPath = oDir.filePath(QStringLiteral("nf.xlsx"));
    {
        CPMExcel x;
        QVERIFY(x.open(strPath, 3));
        // Row 2 and column 1 count from 0, so this is the cell B3 that is read by name after the
        // new open.
        QVERIFY(x.setCellContent(2, 1, 1234.5, CPMExcel::CellNumberFormat(format)));
        QCOMPARE(x.cellNumberFormat(2, 1), text);
        x.close();
    }
    CPMExcel x;
    QVERIFY(x.open(strPath, 1));
    QCOMPARE(x.readCell(QStringLiteral("B3")), QVariant(1234.5));
    QCOMPARE(x.cellNumberFormat(2, 1), text);
    // Looks past CPMExcel's translation at the code kept in the workbook's style, which is what
    // other programs would read.
    QCOMPARE(x.workBook()->style(x.workSheet()->style(2, 1)).strNumFmt, fileCode);
    x.close();
}

void TstOfficeExcel::readOnlyMode()
{
    TempWorkDir oDir;
    const QString strPath = oDir.filePath(QStringLiteral("ro.xlsx"));
    {
        CPMExcel x;
        QVERIFY(x.open(strPath, 3));
        QVERIFY(x.setCellContent(0, 0, 3.0, CPMExcel::NF_GENERAL));
        x.close();
    }
    // Bytes and time are both kept: a rewrite with the same content would leave the bytes equal
    // but move the time.
    const QByteArray oBefore = officeFileBytes(strPath);
    const QDateTime oTime = QFileInfo(strPath).lastModified();
    CPMExcel x;
    QVERIFY(x.open(strPath, 1));
    QCOMPARE(x.sheetCount(), 1);
    CMessageCatcher oMsgs;
    QVERIFY(!x.setCellContent(0, 0, 9.0, CPMExcel::NF_GENERAL));
    // One refused call logs one message, and the second refusal below makes it two, so neither a
    // silent refusal nor a doubled message passes.
    QCOMPARE(oMsgs.count(QString::fromUtf8(kReadOnly)), 1);
    // The message carries the full signature of the function that logged it. The message must
    // therefore come from this overload itself, not from a helper, and a change of its parameter
    // types changes this text.
    QCOMPARE(oMsgs.m_vec.last().strFunction,
             QStringLiteral(
                 "bool CPMExcel::setCellContent(int, int, const QVariant&, CPMExcel::CellNumberFormat)"));
    QVERIFY(!x.setCellFontBold(1, 1, true));
    QCOMPARE(oMsgs.count(QString::fromUtf8(kReadOnly)), 2);
    QCOMPARE(oMsgs.m_vec.last().strFunction,
             QStringLiteral("bool CPMExcel::setCellFontBold(int, int, bool)"));
    QVERIFY(!x.clearUsedRange());
    QVERIFY(!x.setRangeFillValue(QVariantList{row({1, 2})}));
    QCOMPARE(x.readCell(0, 0), QVariant(3.0));
    // Sheet changes are allowed in memory, but nothing goes back to the file.
    x.addSheet(QStringLiteral("extra"));
    // In mode 1 both save and close have to leave the file alone, even though the added sheet has
    // changed the workbook in memory.
    x.save();
    x.close();
    QCOMPARE(officeFileBytes(strPath), oBefore);
    QCOMPARE(QFileInfo(strPath).lastModified(), oTime);
}

void TstOfficeExcel::openMissing()
{
    TempWorkDir oDir;
    // Must exist before open is called: the failure shows a modal box, which would wait for a
    // click that never comes in a test.
    CModalCloser oBoxes(QDialogButtonBox::Ok);
    CPMExcel x;
    const QString strPath = oDir.filePath(QStringLiteral("nofolder/none.xlsx"));
    QVERIFY(!x.open(strPath, 1));
    QCOMPARE(oBoxes.messages(), QStringList{QStringLiteral("文件不存在！")});
    QCOMPARE(oBoxes.titles(), QStringList{QStringLiteral("错误")});
    // A missing file leaves m_bAvailable set; that nothing is open shows in the null workbook and
    // the sheet count of 0.
    QVERIFY(x.m_bAvailable);
    QVERIFY(!x.workBook());
    QCOMPARE(x.sheetCount(), 0);
    // Without a workbook close and save do nothing: no file, no folder and, as the last check
    // shows, no second box.
    x.close();
    x.save();
    QVERIFY(!QFileInfo::exists(strPath));
    QVERIFY(!QFileInfo::exists(oDir.filePath(QStringLiteral("nofolder"))));
    QCOMPARE(oBoxes.messages().size(), 1);
}

void TstOfficeExcel::failureTextsInEnglish_data()
{
    QTest::addColumn<bool>("word");
    QTest::addColumn<bool>("exists");
    // The damaged rows carry a %1 for the path of the file; the missing ones have none.
    QTest::addColumn<QString>("text");
    QTest::newRow("workbook missing") << false << false << QStringLiteral("The file does not exist!");
    QTest::newRow("document missing") << true << false << QStringLiteral("The file does not exist!");
    QTest::newRow("workbook damaged")
        << false << true << QStringLiteral("The file is damaged or is not a valid workbook: %1");
    QTest::newRow("document damaged")
        << true << true << QStringLiteral("The file is damaged or is not a valid document: %1");
}

// The failure texts both classes share and their own ones reach the user in the
// language chosen.
void TstOfficeExcel::failureTextsInEnglish()
{
    QFETCH(bool, word);
    QFETCH(bool, exists);
    QFETCH(QString, text);
    TempWorkDir oDir;
    const QString strPath = oDir.filePath(word ? QStringLiteral("a.docx") : QStringLiteral("a.xlsx"));
    if (exists) {
        QFile oFile(strPath);
        QVERIFY(oFile.open(QIODevice::WriteOnly));
        // Starts like a zip archive but is none, so the file is recognised by its first bytes and
        // then fails as damaged.
        oFile.write("PK\x03\x04 not a package");
    }
    vtInitResources();
    // Language 1 is English and 0 the Chinese default that the other tests compare with.
    QVERIFY(vtInstallLanguage(1));
    CModalCloser oBoxes(QDialogButtonBox::Ok);
    CPMExcel x;
    CPMWord w;
    QVERIFY(!(word ? w.open(strPath, 1) : x.open(strPath, 1)));
    // Goes back to the default before the comparisons, because a failed QCOMPARE leaves the
    // function at once and later tests would run in English. The boxes have already recorded their
    // texts.
    QVERIFY(vtInstallLanguage(0));
    // A text without %1 comes back from arg() unchanged, so the rows for missing files go through
    // the same line.
    QCOMPARE(oBoxes.messages(), QStringList{text.arg(QDir::toNativeSeparators(strPath))});
    QCOMPARE(oBoxes.titles(), QStringList{QStringLiteral("Error")});
}

void TstOfficeExcel::openCreatesFolders()
{
    TempWorkDir oDir;
    CPMExcel x;
    // Relative names count from the working directory.
    QVERIFY(x.open(QStringLiteral("a/b/c/new.xlsx"), 3));
    // The file is there right after open, before any save or close, and so are the three folders
    // above it.
    QVERIFY(QFileInfo(oDir.filePath(QStringLiteral("a/b/c/new.xlsx"))).isFile());
    QCOMPARE(x.sheetCount(), 1);
    QCOMPARE(x.currentSheetName(), QStringLiteral("Sheet1"));
    x.close();
    COfficeWorkbook oBook;
    // A new workbook that was never edited must still be a valid package, so it is read again by
    // the file layer itself.
    QVERIFY(COfficeFile::load(oBook, oDir.filePath(QStringLiteral("a/b/c/new.xlsx"))).ok());
}

void TstOfficeExcel::legacyAndBrokenFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("text");
    // Just the signature of a compound file and zeros up to 512 bytes: enough to be taken for a
    // legacy file, with no workbook inside.
    const QByteArray oOle = QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(504, '\0');
    QTest::newRow("legacy .xls without a workbook, read")
        << "old.xls" << oOle << 1 << "文件已损坏或不是有效的工作簿";
    QTest::newRow("legacy .xls, write") << "old.xls" << oOle << 3 << "只能读取";
    // The empty content stands for no file at all: a new .xls is refused by its name, before
    // anything is created.
    QTest::newRow("new legacy name") << "new.xls" << QByteArray() << 3 << "只能读取";
    QTest::newRow("binary .xlsb") << "old.xlsb" << zipBytes({{QStringLiteral("xl/workbook.bin"), QByteArray("x")}})
                                  << 1 << "不支持的文件格式";
    QTest::newRow("text named .xlsx")
        << "bad.xlsx" << QByteArray("hello") << 3 << "文件已损坏或不是有效的工作簿";
    QTest::newRow("zip that is no workbook")
        << "notbook.xlsx" << zipBytes({{QStringLiteral("a.txt"), QByteArray("x")}}) << 1
        << "文件已损坏或不是有效的工作簿";
    const QByteArray oRels =
        "<?xml version=\"1.0\"?><Relationships "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"r1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
        "Target=\"xl/workbook.xml\"/></Relationships>";
    const QByteArray oBook =
        "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
        "<sheet name=\"S\" sheetId=\"1\" r:id=\"r1\"/></sheets></workbook>";
    const QByteArray oBookRels =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"r1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
        "Target=\"s.xml\"/></Relationships>";
    // The cell asks for shared string 3, but the package has no shared strings part, so the index
    // points at nothing.
    const QByteArray oSheet =
        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
        "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>3</v></c></row></sheetData></worksheet>";
    QTest::newRow("shared string out of range")
        << "sst.xlsx"
        << zipBytes({{QStringLiteral("_rels/.rels"), oRels},
                     {QStringLiteral("xl/workbook.xml"), oBook},
                     {QStringLiteral("xl/_rels/workbook.xml.rels"), oBookRels},
                     {QStringLiteral("xl/s.xml"), oSheet}})
        << 3 << "文件已损坏或不是有效的工作簿";
    // This row and the next two are valid workbooks, refused in mode 3 because saving would lose
    // what the model does not keep. unkeptContentIsReadable opens such a file in mode 1.
    QTest::newRow("shared formula that a rewrite would flatten")
        << "shared.xlsx" << workbookWith(false, false, true) << 3 << "无法保留";
    QTest::newRow("chart that a rewrite would drop")
        << "chart.xlsx" << workbookWith(true, false) << 3 << "无法保留";
    QTest::newRow("conditional format that a rewrite would drop")
        << "cond.xlsx" << workbookWith(false, true) << 3 << "无法保留";
}

void TstOfficeExcel::legacyAndBrokenFiles()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(int, mode);
    QFETCH(QString, text);
    TempWorkDir oDir;
    const QString strPath = oDir.filePath(name);
    if (!content.isEmpty()) {
        QFile f(strPath);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    CModalCloser oBoxes(QDialogButtonBox::Ok);
    CPMExcel x;
    QVERIFY(!x.open(strPath, mode));
    // One failure, one box: the reason must not be shown again by another layer, nor by the close
    // that follows.
    QCOMPARE(oBoxes.messages().size(), 1);
    QVERIFY2(oBoxes.messages().first().contains(text), qPrintable(oBoxes.messages().first()));
    x.close();
    // The refused file is left exactly as it was (or not created).
    QCOMPARE(officeFileBytes(strPath), content);
    // Needed beside the comparison of bytes, which cannot tell a missing file from an empty one.
    QCOMPARE(QFileInfo::exists(strPath), !content.isEmpty());
}

void TstOfficeExcel::unkeptContentIsReadable()
{
    // Files refused for writing because a rewrite would drop content still open for reading.
    TempWorkDir oDir;
    const QString strPath = oDir.filePath(QStringLiteral("chart.xlsx"));
    QFile f(strPath);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(workbookWith(true, false));
    // Closed by hand because the workbook is opened within the same scope; bytes still in the
    // buffer would be missing.
    f.close();
    const QByteArray oBefore = officeFileBytes(strPath);
    CPMExcel x;
    QVERIFY(x.open(strPath, 1));
    QCOMPARE(x.readCell(0, 0), QVariant(5.0));
    // The content that would be lost is still recorded on reading, though it does not stop the
    // file from opening.
    QVERIFY(!x.workBook()->unkeptContent().isEmpty());
    x.close();
    QCOMPARE(officeFileBytes(strPath), oBefore);
}

void TstOfficeExcel::legacyWorkbookIsRead()
{
    // A workbook saved by older benches as .xls (here by xlwt) reads like any
    // other; closing it leaves the file as it was.
    TempWorkDir oDir;
    const QString strPath = oDir.filePath(QStringLiteral("old.xls"));
    const QJsonArray rows{QJsonArray{"GHz", "dB"}, QJsonArray{1, 0.5}, QJsonArray{2.5, -0.25}};
    QVERIFY(TvOpenpyxl::writeXls(strPath, {QJsonObject{{"name", QStringLiteral("表1")}, {"rows", rows}}}));
    const QByteArray oBefore = officeFileBytes(strPath);
    CModalCloser oBoxes(QDialogButtonBox::Ok);
    CPMExcel x;
    QVERIFY(x.open(strPath, 1));
    QCOMPARE(x.currentSheetName(), QStringLiteral("表1"));
    // Numbers come back as doubles whatever was written, so the integer 1 is expected as 1.0.
    QCOMPARE(x.readUsedRange().toList(),
             (QVariantList{QVariant(row({QStringLiteral("GHz"), QStringLiteral("dB")})), QVariant(row({1.0, 0.5})),
                           QVariant(row({2.5, -0.25}))}));
    // A legacy file opened for reading refuses changes like any other, and the close after it
    // succeeds without trying to save.
    QVERIFY(!x.setCellContent(0, 0, 7, CPMExcel::NF_GENERAL));
    QVERIFY(x.close());
    QVERIFY(oBoxes.messages().isEmpty());
    QCOMPARE(officeFileBytes(strPath), oBefore);
}

void TstOfficeExcel::sheets()
{
    TempWorkDir oDir;
    const QString strPath = oDir.filePath(QStringLiteral("sheets.xlsx"));
    CPMExcel x;
    QVERIFY(x.open(strPath, 3));
    x.addSheet(QStringLiteral("Second"));
    QCOMPARE(x.sheetCount(), 2);
    // A new sheet goes to the front and does not become the current one: Sheet1 moves to index 1
    // but stays selected.
    QCOMPARE(x.sheetName(0), QStringLiteral("Second"));
    QCOMPARE(x.currentSheetName(), QStringLiteral("Sheet1"));
    x.addSheet(QStringLiteral("second")); // names compare without case
    x.addSheet(QStringLiteral("bad/name"));
    QCOMPARE(x.sheetCount(), 2);
    // The order is now Third, Second, Sheet1. The two refused names before it left no sheet
    // behind.
    x.addSheet(QStringLiteral("Third"));
    QCOMPARE(x.sheetCount(), 3);
    x.selectSheet(2);
    QCOMPARE(x.currentSheetName(), QStringLiteral("Sheet1"));
    QCOMPARE(x.sheetName(2), QStringLiteral("Sheet1"));
    // An index past the end, a negative one and an unknown name are ignored, so the selection
    // stays where it was.
    x.selectSheet(3);
    x.selectSheet(-1);
    x.selectSheet(QStringLiteral("nope"));
    QCOMPARE(x.currentSheetName(), QStringLiteral("Sheet1"));
    QVERIFY(x.sheetName(5).isEmpty());
    // Second is at index 1. Once it is deleted, Sheet1 takes that index and becomes the current
    // sheet, even though Second held a value.
    x.selectSheet(QStringLiteral("Second"));
    QVERIFY(x.setCellString(0, 0, QStringLiteral("on second")));
    // Deleting the current sheet hands over to the sheet now at its place.
    x.deleteSheet(QStringLiteral("Second"));
    QCOMPARE(x.sheetCount(), 2);
    QCOMPARE(x.currentSheetName(), QStringLiteral("Sheet1"));
    QVERIFY(x.setCellContent(0, 0, 1.0, CPMExcel::NF_GENERAL));
    // Removes Third, which stands before the current sheet; the selection must stay on Sheet1. The
    // second call finds one sheet left and does nothing.
    x.deleteSheet(0);
    x.deleteSheet(0); // the last sheet stays
    QCOMPARE(x.sheetCount(), 1);
    QCOMPARE(x.sheetName(0), QStringLiteral("Sheet1"));
    x.addSheet(QStringLiteral("Notes"));
    x.close();

    CPMExcel y;
    QVERIFY(y.open(strPath, 1));
    // Order and content after the new open: Notes was added at the front, and the 1.0 written
    // after the deletion is on Sheet1.
    QCOMPARE(y.sheetCount(), 2);
    QCOMPARE(y.sheetName(0), QStringLiteral("Notes"));
    y.selectSheet(QStringLiteral("Sheet1"));
    QCOMPARE(y.readCell(0, 0), QVariant(1.0));
    y.close();
}

void TstOfficeExcel::formats()
{
    TempWorkDir oDir;
    const QString strPath = oDir.filePath(QStringLiteral("fmt.xlsx"));
    {
        CPMExcel x;
        QVERIFY(x.open(strPath, 3));
        QVERIFY(x.setCellFontBold(3, 2, true));
        // Column 25 is Z, the last one these index calls take. Column 26 is refused for the font
        // below, and so it is for merges and column widths, while rowAndColumnData writes values
        // to column 27.
        QVERIFY(x.setCellBackground(0, 25, QColor(1, 2, 3)));
        QVERIFY(!x.setCellFontBold(0, 26, true));
        QVERIFY(x.setCellFontSize(QStringLiteral("A1"), 18));
        QVERIFY(x.setCellFontColor(QStringLiteral("A1"), Qt::red));
        QVERIFY(x.setCellBorderColor(0, 1, Qt::blue));
        QVERIFY(x.setCellTextCenter(0, 2));
        QVERIFY(x.setCellTextWrap(QStringLiteral("D1"), true));
        // The arguments are first row, first column, last row and last column, counted from 0 and
        // inclusive: this is A1:C2.
        QVERIFY(x.mergeCells(0, 0, 1, 2));
        QVERIFY(x.mergeCells(5, 0, 6, 2));
        QVERIFY(!x.mergeCells(0, 0, 1, 26));
        // A single cell is no range, so there is nothing to merge.
        QVERIFY(!x.mergeCells(QStringLiteral("A1")));
        // The file stores this as 20.7109375: with digits of 7 pixels and 5 pixels of padding, (20
        // × 7 + 5) / 7 rounded down to a 256th.
        QVERIFY(x.setColumnWidth(1, 20));
        QVERIFY(!x.setColumnWidth(26, 20));
        QVERIFY(x.setRowHeight(0, 30));
        // Sets a height first so that the automatic fit has something to undo; afterwards the row
        // reports -1, no fixed height.
        QVERIFY(x.setRowHeight(2, 40));
        QVERIFY(x.setAutoFitRow(2));
        x.close();
    }
    // Reads with the file layer instead of CPMExcel, so a format that was kept only in the object,
    // and not in the file, would be missed here.
    COfficeWorkbook b;
    QVERIFY(COfficeFile::load(b, strPath).ok());
    const COfficeSheet* s = b.sheet(0);
    QVERIFY(b.style(s->style(3, 2)).bBold);
    QCOMPARE(b.style(s->style(0, 25)).oFillColor, QColor(1, 2, 3));
    QCOMPARE(b.style(s->style(0, 0)).dFontSize, 18.0);
    QCOMPARE(b.style(s->style(0, 0)).oFontColor, QColor(Qt::red));
    // Only a colour was set for this border, yet a line style must come with it, as a colour
    // without a line would not be seen.
    QCOMPARE(b.style(s->style(0, 1)).strBorder, QStringLiteral("thin"));
    QCOMPARE(b.style(s->style(0, 1)).oBorderColor, QColor(Qt::blue));
    QCOMPARE(b.style(s->style(0, 2)).strHAlign, QStringLiteral("center"));
    QVERIFY(b.style(s->style(0, 3)).bWrap);
    QVERIFY(s->merges().contains(SOfficeRange{5, 0, 6, 2}));
    QVERIFY(s->merges().contains(SOfficeRange{0, 0, 1, 2}));
    // Merging also centres the text and wraps it. The check takes the last cell of A6:C7, so the
    // style must reach the whole range and not just its first cell.
    QCOMPARE(b.style(s->style(6, 2)).strVAlign, QStringLiteral("center"));
    QVERIFY(b.style(s->style(6, 2)).bWrap);
    // 20 characters of the default font, padding included as the file counts it.
    QCOMPARE(s->columnWidth(1), 20.7109375);
    QCOMPARE(s->rowHeight(0), 30.0);
    QCOMPARE(s->rowHeight(2), -1.0);
}

void TstOfficeExcel::rowAndColumnData()
{
    TempWorkDir oDir;
    CPMExcel x;
    QVERIFY(x.open(oDir.filePath(QStringLiteral("rc.xlsx")), 3));
    // Row 4, columns 0 to 2, all counted from 0: the cells A5 to C5.
    QVERIFY(x.setRowData(4, 0, 2, row({1, 2, 3})));
    QCOMPARE(x.readCell(QStringLiteral("A5")), QVariant(1.0));
    QCOMPARE(x.readCell(QStringLiteral("C5")), QVariant(3.0));
    QVariantList lstCol;
    for (int i = 0; i < 10; ++i)
        lstCol.append(i * 10);
    // Here the rows come first, 0 to 9, and then the column: 27 is AB. Value i goes to row i, so
    // AB10 holds 90.
    QVERIFY(x.setColumnData(0, 9, 27, lstCol));
    QCOMPARE(x.readCell(QStringLiteral("AB1")), QVariant(0.0));
    QCOMPARE(x.readCell(QStringLiteral("AB10")), QVariant(90.0));
    QVERIFY(!x.setRowData(0, -1, 2, row({1})));
    QVERIFY(!x.setColumnData(0, 2, -3, row({1})));
    // One value fills all four cells E1, F1, E2 and F2. E1 and F2 are then cleared, one by name
    // and one by index, and E2 must keep its 7.
    QVERIFY(x.setRangeContent(QStringLiteral("E1:F2"), 7));
    QCOMPARE(x.readCell(1, 5), QVariant(7.0));
    QVERIFY(x.clearCell(QStringLiteral("E1")));
    QVERIFY(x.clearCell(1, 5));
    QVERIFY(!x.readCell(0, 4).isValid());
    QVERIFY(!x.readCell(1, 5).isValid());
    QCOMPARE(x.readCell(1, 4), QVariant(7.0));
    // This range covers 1,048,576 × 16,384 cells, over 17 billion, so it must be refused before
    // the filling starts.
    QVERIFY(!x.setRangeContent(QStringLiteral("A1:XFD1048576"), 1)); // beyond the range limit
    x.close();
}

void TstOfficeExcel::usedRange()
{
    TempWorkDir oDir;
    CPMExcel x;
    // A value that no used range can give, so an untouched variable is told apart from a written
    // one.
    int a = -7, b = -7, c = -7, d = -7;
    x.getUsedRange(&a, &b, &c, &d);
    QCOMPARE(a, -7); // nothing open: nothing written
    QVERIFY(x.open(oDir.filePath(QStringLiteral("u.xlsx")), 3));
    x.getUsedRange(&a, &b, &c, &d);
    // An empty sheet reports A1, not zeros. The values are first row, first column, last row and
    // last column, counted from 1 unlike the cell indices.
    QCOMPARE(QVector<int>({a, b, c, d}), QVector<int>({1, 1, 1, 1}));
    QVERIFY(x.setCellContent(QStringLiteral("B2"), 1, CPMExcel::NF_GENERAL));
    QVERIFY(x.setCellContent(QStringLiteral("D9"), 2, CPMExcel::NF_GENERAL));
    x.getUsedRange(&a, &b, &c, &d);
    // B2 and D9 span rows 2 to 9 and columns 2 to 4, which readUsedRange returns as 8 rows of 3
    // values with the two numbers in opposite corners.
    QCOMPARE(QVector<int>({a, b, c, d}), QVector<int>({2, 2, 9, 4}));
    QCOMPARE(x.lastUsedRow(), 9);
    QCOMPARE(x.lastUsedColumn(), 4);
    const QVariantList lst = x.readUsedRange().toList();
    QCOMPARE(lst.size(), 8);
    QCOMPARE(lst.first().toList().size(), 3);
    QCOMPARE(lst.first().toList().first(), QVariant(1.0));
    QCOMPARE(lst.last().toList().last(), QVariant(2.0));
    x.close();
}

void TstOfficeExcel::usedRangeTooLarge()
{
    // Two cells at opposite corners span the whole grid: the range is
    // reported, but reading it whole is refused instead of allocated.
    TempWorkDir oDir;
    const QString strPath = oDir.filePath(QStringLiteral("corners.xlsx"));
    COfficeWorkbook oBook;
    oBook.sheet(0)->setValue(0, 0, 1.0);
    // The last row and column counted from 0, which is XFD1048576 by name. The file holds two
    // cells and stays tiny.
    oBook.sheet(0)->setValue(1048575, 16383, 2.0);
    QVERIFY(COfficeFile::save(oBook, strPath).ok());
    CPMExcel x;
    QVERIFY(x.open(strPath, 1));
    int a, b, c, d;
    x.getUsedRange(&a, &b, &c, &d);
    QCOMPARE(QVector<int>({a, b, c, d}), QVector<int>({1, 1, 1048576, 16384}));
    QVERIFY(!x.readUsedRange().isValid());
    // Refusing the whole range must not make the sheet unusable: single cells can still be read.
    QCOMPARE(x.readCell(QStringLiteral("XFD1048576")), QVariant(2.0));
    x.close();
}

void TstOfficeExcel::fillAndReadBack()
{
    TempWorkDir oDir;
    // The folder History does not exist yet; opening in mode 3 creates it.
    const QString strPath = oDir.filePath(QStringLiteral("History/fill.xlsx"));
    QVariantList lstTable{row({QStringLiteral("时间"), QStringLiteral("功率(dBm)")})};
    // The row is wrapped in a QVariant because appending a bare QVariantList would join its two
    // values to the table instead of adding one row.
    for (int i = 0; i < 3; ++i)
        lstTable.append(QVariant(row({i * 0.05, -10.0 - i})));
    {
        CPMExcel x;
        QVERIFY(x.open(strPath, 3));
        // An invalid value and an empty table have no range to fill, so both are refused and the
        // sheet stays as it was.
        QVERIFY(!x.setRangeFillValue(QVariant()));
        QVERIFY(!x.setRangeFillValue(QVariantList()));
        QVERIFY(x.setRangeFillValue(lstTable));
        x.save();
        x.close();
    }
    CPMExcel y;
    QVERIFY(y.open(strPath, 1));
    const QVariantList lst = y.readUsedRange().toList();
    QCOMPARE(lst.size(), 4);
    QCOMPARE(lst[0].toList(), lstTable[0].toList());
    // Row 3 is the last data row, made with i = 2: 2 × 0.05 and -10 - 2.
    QCOMPARE(lst[3].toList()[0].toDouble(), 0.1);
    QCOMPARE(lst[3].toList()[1].toDouble(), -12.0);
    y.close();

    // A rewrite after clearing leaves only the new values; formats stay.
    CPMExcel z;
    QVERIFY(z.open(strPath, 3));
    QVERIFY(z.setCellFontBold(QStringLiteral("A1"), true));
    // Removes the values but not the formats, so the bold A1 still counts as used and the range
    // shrinks to that one cell.
    QVERIFY(z.clearUsedRange());
    QVERIFY(z.readUsedRange().toList().size() == 1); // the bold cell, now empty
    QVERIFY(z.setCellContent(0, 1, 5, CPMExcel::NF_GENERAL));
    z.close();
    CPMExcel w;
    QVERIFY(w.open(strPath, 1));
    // The used range is A1:B1: the bold cell without a value, then the new 5. None of the old four
    // rows has come back.
    QCOMPARE(w.readUsedRange().toList(), QVariantList{QVariant(QVariantList{QVariant(), 5.0})});
    w.close();
}

void TstOfficeExcel::csvWorkbook()
{
    TempWorkDir oDir;
    const QString strPath = oDir.filePath(QStringLiteral("cf.csv"));
    {
        CPMExcel x;
        QVERIFY(x.open(strPath, 3));
        // The file is created on open for a .csv as well, and its name alone decides the format.
        QVERIFY(QFileInfo::exists(strPath));
        QVERIFY(x.setCellContent(0, 0, 1.5, CPMExcel::NF_GENERAL));
        QVERIFY(x.setCellContent(0, 1, -0.25, CPMExcel::NF_GENERAL));
        QVERIFY(x.setCellString(1, 0, QStringLiteral("a,b")));
        x.close();
    }
    // Rows end in a carriage return and a line feed, a field is quoted when it contains a comma,
    // and the shorter second row gets no comma for its missing column.
    QCOMPARE(officeFileBytes(strPath), QByteArray("1.5,-0.25\r\n\"a,b\"\r\n"));
    CPMExcel y;
    QVERIFY(y.open(strPath, 1));
    // Numbers are recognised again on reading and come back as doubles, not as the text in the
    // file.
    QCOMPARE(y.readUsedRange().toList().first().toList(), row({1.5, -0.25}));
    y.close();
}

void TstOfficeExcel::secondOpenKeepsFirst()
{
    TempWorkDir oDir;
    CPMExcel x;
    QVERIFY(x.open(oDir.filePath(QStringLiteral("one.xlsx")), 3));
    QVERIFY(x.setCellContent(0, 0, 11, CPMExcel::NF_GENERAL));
    // Opening another file on an object in use must not lose the unsaved 11: it has to be in
    // one.xlsx after the close.
    QVERIFY(x.open(oDir.filePath(QStringLiteral("two.xlsx")), 3));
    x.close();
    CPMExcel y;
    QVERIFY(y.open(oDir.filePath(QStringLiteral("one.xlsx")), 1));
    QCOMPARE(y.readCell(0, 0), QVariant(11.0));
    y.close();
}

void TstOfficeExcel::failedSaveIsReported()
{
    TempWorkDir oDir;
    CModalCloser oBoxes(QDialogButtonBox::Ok);
    CPMExcel x;
    QVERIFY(x.open(oDir.filePath(QStringLiteral("gone/f.xlsx")), 3));
    QVERIFY(x.setCellContent(0, 0, 1, CPMExcel::NF_GENERAL));
    // Takes the folder away after open has created it, so the save done by close has no place to
    // write to.
    QVERIFY(QDir(oDir.filePath(QStringLiteral("gone"))).removeRecursively());
    x.close();
    // The failure must reach the user, once, since close is the last chance to learn that the data
    // was not stored. Only the start of the text is fixed.
    QCOMPARE(oBoxes.messages().size(), 1);
    QVERIFY(oBoxes.messages().first().startsWith(QStringLiteral("文件保存失败")));
}

void TstOfficeExcel::destructionSaves()
{
    TempWorkDir oDir;
    const QString strPath = oDir.filePath(QStringLiteral("d.xlsx"));
    {
        auto* p = new CPMExcel;
        QVERIFY(p->open(strPath, 3));
        QVERIFY(p->setCellContent(2, 2, 42, CPMExcel::NF_GENERAL));
        // Neither save nor close was called, so the destructor itself has to write the workbook.
        delete p;
    }
    CPMExcel y;
    QVERIFY(y.open(strPath, 1));
    QCOMPARE(y.readCell(QStringLiteral("C3")), QVariant(42.0));
    y.close();
}

QTEST_MAIN(TstOfficeExcel)
#include "tst_office_excel.moc"
