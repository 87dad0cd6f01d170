// Files made here are read by an independent reader (openpyxl for
// workbooks, Python's zipfile and XML parser for documents, Python's csv
// module), and files made by those tools are read here.
#include "COfficeDocument.h"
#include "COfficeFile.h"
#include "COfficeWorkbook.h"
#include "CPMExcel.h"
#include "CPMWord.h"
#include "OfficeTestUtil.h"
#include "TempWorkDir.h"
#include "TvOpenpyxl.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Runs the helper script; an empty object when it fails (the failure is logged).
QJsonObject runPy(const QString& strCmd, const QString& strPath)
{
    // The script path comes from the VT_OFFICE_PY environment variable and receives two arguments,
    // the command and the file to make or read. waitForFinished() also returns false when the
    // interpreter cannot be started, so a bad start, a run of over two minutes and a non-zero exit
    // code all end in the empty object.
    QProcess p;
    p.start(TvOpenpyxl::python(), {qEnvironmentVariable("VT_OFFICE_PY"), strCmd, strPath});
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        qWarning().noquote() << "helper failed:" << p.readAllStandardError();
        return QJsonObject();
    }
    // Standard output must hold one JSON object and nothing else. Standard error is a separate
    // channel, so messages there do not spoil the parse. Text that is not a JSON object gives an
    // empty result without a log line.
    const QJsonDocument d = QJsonDocument::fromJson(p.readAllStandardOutput());
    return d.isObject() ? d.object() : QJsonObject();
}

// Builds one table row as a list, so that a table is a list whose elements are themselves lists.
QVariantList row(std::initializer_list<QVariant> l)
{
    return QVariantList(l);
}

} // namespace

// Qt Test runs initTestCase() first and then the other slots in the order declared. The tests do
// not depend on one another, since each makes its own TempWorkDir. The box closer is a member, so
// it is alive while any slot runs.
class TstOfficeInterop : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void workbookReadByOpenpyxl();
    void workbookFromOpenpyxl();
    void documentReadAsZip();
    void documentFromOtherWriter();
    void csvBothWays();

private:
    CModalCloser m_oBoxes{
        QDialogButtonBox::Ok}; // a box shown by mistake fails the test instead of hanging it
};

// A missing interpreter or openpyxl module skips the whole class, because QSKIP in initTestCase()
// keeps the other slots from running. A missing helper script is a failure instead: with
// VT_OFFICE_PY unset the path is empty, exists() returns false and the run stops here.
void TstOfficeInterop::initTestCase()
{
    QProcess p;
    p.start(TvOpenpyxl::python(), {QStringLiteral("-c"), QStringLiteral("import openpyxl")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        QSKIP("python3 with openpyxl is not installed");
    QVERIFY(QFileInfo::exists(qEnvironmentVariable("VT_OFFICE_PY")));
}

void TstOfficeInterop::workbookReadByOpenpyxl()
{
    TempWorkDir oDir;
    const QString strPath = oDir.filePath(QStringLiteral("PowerHistory/export.xlsx"));
    {
        // The inner scope destroys the workbook object before Python opens the path, so the dump
        // shows what reached the disk and not what is still held in memory.
        CPMExcel x;
        QVERIFY(x.open(strPath, 3));
        QVariantList lstTable{row({QStringLiteral("时间(s)"), QStringLiteral("功率(dBm)")})};
        // The QVariant wrapper matters: appending a bare QVariantList would splice its two numbers
        // into the table as separate elements. The heading takes sheet row 1, so index i lands in
        // row i + 2 and the last one, 99, in row 101.
        for (int i = 0; i < 100; ++i)
            lstTable.append(QVariant(row({i * 0.05, -20.0 + i * 0.1})));
        QVERIFY(x.setRangeFillValue(lstTable));
        QVERIFY(x.setCellFontBold(QStringLiteral("A1"), true));
        QVERIFY(x.setCellFontSize(QStringLiteral("A1"), 16));
        QVERIFY(x.setCellFontColor(QStringLiteral("B1"), QColor(0x12, 0x34, 0x56)));
        QVERIFY(x.setCellBackground(QStringLiteral("B1"), QColor(0xFF, 0xEE, 0x00)));
        QVERIFY(x.setCellBorderColor(QStringLiteral("B1"), Qt::red));
        QVERIFY(x.setCellTextCenter(QStringLiteral("A1")));
        // Column D lies outside the two-column table, so these cells do not overwrite it. They
        // cover a percentage, a plain number, digits kept as text and a boolean.
        QVERIFY(x.setCellContent(QStringLiteral("D1"), 0.125, CPMExcel::NF_PERCENT));
        QVERIFY(x.setCellContent(QStringLiteral("D2"), 1234.5, CPMExcel::NF_GENERAL));
        QVERIFY(x.setCellString(QStringLiteral("D3"), QStringLiteral("007")));
        QVERIFY(x.setCellContent(QStringLiteral("D4"), true, CPMExcel::NF_GENERAL));
        QVERIFY(x.mergeCells(QStringLiteral("F1:G2")));
        // Numeric positions in CPMExcel count from zero: column 1 is B and row 0 is the row that
        // the sheet calls 1. The dump is therefore asked for width "B" and height "1".
        QVERIFY(x.setColumnWidth(1, 18));
        QVERIFY(x.setRowHeight(0, 24));
        // The expected order puts the new sheet in front of Sheet1. Sheet1 then has index 1, which
        // is why selectSheet(1) goes back to it and the dump must report 1 as the active sheet.
        x.addSheet(QStringLiteral("说明"));
        x.selectSheet(QStringLiteral("说明"));
        QVERIFY(x.setCellString(0, 0, QStringLiteral("Vantrel")));
        x.selectSheet(1);
        x.save();
        x.close();
    }
    const QJsonObject o = runPy(QStringLiteral("dump-xlsx"), strPath);
    QVERIFY(!o.isEmpty());
    QCOMPARE(o.value("sheets").toArray().toVariantList(),
             (QVariantList{QStringLiteral("说明"), QStringLiteral("Sheet1")}));
    QCOMPARE(o.value("active").toInt(), 1);
    const QJsonObject s = o.value("cells").toObject().value("Sheet1").toObject();
    const QJsonObject c = s.value("cells").toObject();
    QCOMPARE(c.value("A1").toObject().value("v").toString(), QStringLiteral("时间(s)"));
    QCOMPARE(c.value("A1").toObject().value("bold").toBool(), true);
    QCOMPARE(c.value("A1").toObject().value("size").toDouble(), 16.0);
    QCOMPARE(c.value("A1").toObject().value("h").toString(), QStringLiteral("center"));
    QCOMPARE(c.value("B1").toObject().value("fcolor").toString(), QStringLiteral("123456"));
    QCOMPARE(c.value("B1").toObject().value("fill").toString(), QStringLiteral("FFEE00"));
    QCOMPARE(c.value("B1").toObject().value("border").toString(), QStringLiteral("thin"));
    QCOMPARE(c.value("B1").toObject().value("bcolor").toString(), QStringLiteral("FF0000"));
    // With i = 99 the row holds 99 * 0.05 = 4.95 and -20 + 9.9 = -10.1. QCOMPARE compares doubles
    // with a small relative tolerance, so the last binary digit need not match.
    QCOMPARE(c.value("A101").toObject().value("v").toDouble(), 99 * 0.05);
    QCOMPARE(c.value("B101").toObject().value("v").toDouble(), -20.0 + 99 * 0.1);
    QCOMPARE(c.value("D1").toObject().value("fmt").toString(), QStringLiteral("0.00%"));
    QCOMPARE(c.value("D2").toObject().value("fmt").toString(), QStringLiteral("General"));
    // Both the text and the "@" format are checked: stored as a number, 007 would lose its leading
    // zeros.
    QCOMPARE(c.value("D3").toObject().value("v").toString(), QStringLiteral("007"));
    QCOMPARE(c.value("D3").toObject().value("fmt").toString(), QStringLiteral("@"));
    QCOMPARE(c.value("D4").toObject().value("t").toString(), QStringLiteral("bool"));
    // The test calls nothing but mergeCells() on F1, so vertical centring and wrapping are
    // expected without being asked for.
    QCOMPARE(c.value("F1").toObject().value("vert").toString(), QStringLiteral("center"));
    QVERIFY(c.value("F1").toObject().value("wrap").toBool());
    QCOMPARE(s.value("merges").toArray().toVariantList(), QVariantList{QStringLiteral("F1:G2")});
    // The figure equals 4790 / 256, from (18 * 7 + 5) / 7 * 256 cut to a whole number: digits 7
    // pixels wide plus 5 pixels of padding.
    QCOMPARE(s.value("widths").toObject().value("B").toDouble(), 18.7109375); // 18 characters and padding
    QCOMPARE(s.value("heights").toObject().value("1").toDouble(), 24.0);
    QCOMPARE(o.value("cells")
                 .toObject()
                 .value("说明")
                 .toObject()
                 .value("cells")
                 .toObject()
                 .value("A1")
                 .toObject()
                 .value("v")
                 .toString(),
             QStringLiteral("Vantrel"));
}

void TstOfficeInterop::workbookFromOpenpyxl()
{
    TempWorkDir oDir;
    const QString strPath = oDir.filePath(QStringLiteral("made.xlsx"));
    // This command is expected to give an empty object, which is also what runPy() returns on
    // failure. The check that the file exists is what tells the two apart.
    QVERIFY(runPy(QStringLiteral("make-xlsx"), strPath).isEmpty());
    QVERIFY(QFileInfo::exists(strPath));
    {
        CPMExcel x;
        QVERIFY(x.open(strPath, 1));
        QCOMPARE(x.sheetCount(), 2);
        QCOMPARE(x.sheetName(0), QStringLiteral("测量"));
        // This and the C10 read must come before selectSheet(0), as they rely on the sheet that is
        // active right after opening.
        QCOMPARE(x.currentSheetName(), QStringLiteral("Second")); // the workbook's active sheet
        QCOMPARE(x.readCell(QStringLiteral("C10")), QVariant(QStringLiteral("far")));
        x.selectSheet(0);
        const QVariantList lst = x.readUsedRange().toList();
        // The merged block reaches down to row 6, so the used range has six rows even though the
        // values checked sit near the top.
        QCOMPARE(lst.size(), 6); // A1:E6 with the merged cells
        QCOMPARE(lst[0].toList()[0], QVariant(QStringLiteral("频率")));
        QCOMPARE(lst[1].toList()[0], QVariant(1.5));
        QCOMPARE(lst[1].toList()[1], QVariant(-0.25));
        QCOMPARE(lst[2].toList()[1], QVariant(true));
        QCOMPARE(x.cellNumberFormat(1, 0), QStringLiteral("0.000"));
        // A cell's style takes two lookups: the sheet gives the style's key for a zero-based row
        // and column, and the workbook turns that key into the style itself.
        const COfficeCellStyle& a1 = x.workBook()->style(x.workSheet()->style(0, 0));
        QVERIFY(a1.bBold);
        QCOMPARE(a1.dFontSize, 14.0);
        QCOMPARE(a1.oFontColor, QColor(0x11, 0x22, 0x33));
        const COfficeCellStyle& b1 = x.workBook()->style(x.workSheet()->style(0, 1));
        QCOMPARE(b1.oFillColor, QColor(0, 255, 0));
        QCOMPARE(b1.strBorder, QStringLiteral("thin"));
        QCOMPARE(b1.oBorderColor, QColor(0, 0, 255));
        // The range is first row, first column, last row, last column, counted from zero: {4, 3,
        // 5, 4} is D5:E6.
        QVERIFY(x.workSheet()->merges().contains(SOfficeRange{4, 3, 5, 4}));
        QCOMPARE(x.workSheet()->columnWidth(1), 22.0);
        QCOMPARE(x.workSheet()->rowHeight(1), 30.0);
        x.close();
    }
    // Changed here and read there again: values, formula and formats survive.
    CPMExcel y;
    // The first object was closed and destroyed above, so one object at a time works on the file.
    // save() is not called here, so the 99 expected in A4 depends on close() writing the change.
    QVERIFY(y.open(strPath, 3));
    y.selectSheet(0);
    QVERIFY(y.setCellContent(QStringLiteral("A4"), 99, CPMExcel::NF_GENERAL));
    y.close();
    const QJsonObject o = runPy(QStringLiteral("dump-xlsx"), strPath);
    const QJsonObject c =
        o.value("cells").toObject().value(QStringLiteral("测量")).toObject().value("cells").toObject();
    QCOMPARE(c.value("A4").toObject().value("v").toDouble(), 99.0);
    // The dump gives the formula text and not a computed result, so this shows that the edit to A4
    // did not replace the formula with a value.
    QCOMPARE(c.value("C3").toObject().value("v").toString(), QStringLiteral("=A2+A3"));
    QCOMPARE(c.value("A2").toObject().value("fmt").toString(), QStringLiteral("0.000"));
    QVERIFY(c.value("A1").toObject().value("bold").toBool());
}

void TstOfficeInterop::documentReadAsZip()
{
    TempWorkDir oDir;
    // The same picture is saved twice, with QImage choosing the format from the suffix, so that
    // the document has to carry both a PNG and a JPEG part.
    QImage oImg(64, 32, QImage::Format_RGB32);
    oImg.fill(Qt::darkCyan);
    QVERIFY(oImg.save(oDir.filePath(QStringLiteral("trace.png"))));
    QVERIFY(oImg.save(oDir.filePath(QStringLiteral("trace.jpg"))));
    const QString strPath = oDir.filePath(QStringLiteral("rec.docx"));
    {
        CPMWord w;
        QVERIFY(w.open(strPath, 3));
        w.insertHeading(QStringLiteral("测试记录"));
        w.insertText(QStringLiteral("Sensor: PS-1"));
        w.insertPicture(oDir.filePath(QStringLiteral("trace.png")));
        w.insertTable({{"参数", "值"}, {"Peak", "-3.2 dBm"}});
        // Table cells in CPMWord count from one, unlike the cells of CPMExcel. In this table of
        // one row and two columns, (1, 2) is the right-hand cell, found in the dump at row 0, cell
        // 1.
        w.addTable(1, 2);
        w.setCellText(1, 1, QStringLiteral("x"));
        w.insertCellPicture(1, 2, oDir.filePath(QStringLiteral("trace.jpg")));
        w.setPageOrientation(1);
        w.close();
    }
    const QJsonObject o = runPy(QStringLiteral("dump-docx"), strPath);
    // Needed before the check on missing_targets: a key that is absent reads as an empty array, so
    // a failed helper run would pass that check.
    QVERIFY(!o.isEmpty());
    QVERIFY(o.value("zip_ok").toBool());
    QVERIFY(o.value("missing_targets").toArray().isEmpty());
    QVERIFY(o.value("overrides").toArray().contains(QStringLiteral("/word/document.xml")));
    QVERIFY(o.value("defaults").toArray().contains(QStringLiteral("png")));
    // The picture file ends in .jpg, but the package is expected to register the extension as
    // jpeg.
    QVERIFY(o.value("defaults").toArray().contains(QStringLiteral("jpeg")));
    QCOMPARE(o.value("orient").toString(), QStringLiteral("landscape"));
    const QJsonArray b = o.value("blocks").toArray();
    // Heading, text, picture and two tables make five blocks. More are allowed, so the tables are
    // searched for below and not taken by position.
    QVERIFY(b.size() >= 5);
    QCOMPARE(b[0].toObject().value("p").toObject().value("style").toString(), QStringLiteral("heading 2"));
    QCOMPARE(b[0].toObject().value("p").toObject().value("text").toString(), QStringLiteral("测试记录"));
    QCOMPARE(b[1].toObject().value("p").toObject().value("jc").toString(), QStringLiteral("both"));
    QCOMPARE(b[2].toObject().value("p").toObject().value("jc").toString(), QStringLiteral("center"));
    QCOMPARE(b[2].toObject().value("p").toObject().value("pictures").toArray().size(), 1);
    int iTables = 0;
    for (const auto& v : b) {
        // A block without a "tbl" key, such as a paragraph, gives an empty object here and is
        // passed over.
        const QJsonObject t = v.toObject().value("tbl").toObject();
        if (t.isEmpty())
            continue;
        ++iTables;
        QCOMPARE(t.value("style").toString(), QStringLiteral("Table Grid"));
        if (iTables == 1) {
            const QJsonArray rows = t.value("rows").toArray();
            QCOMPARE(rows.size(), 2);
            // The indexes are row, cell, then paragraph within the cell. The heading row must be
            // bold and the row below it must not be.
            const QJsonObject h = rows[0].toArray()[0].toArray()[0].toObject();
            QCOMPARE(h.value("text").toString(), QStringLiteral("参数"));
            QVERIFY(h.value("bold").toBool());
            QCOMPARE(rows[1].toArray()[1].toArray()[0].toObject().value("text").toString(),
                     QStringLiteral("-3.2 dBm"));
            QVERIFY(!rows[1].toArray()[1].toArray()[0].toObject().value("bold").toBool());
        } else {
            QCOMPARE(t.value("rows")
                         .toArray()[0]
                         .toArray()[1]
                         .toArray()[0]
                         .toObject()
                         .value("pictures")
                         .toArray()
                         .size(),
                     1);
        }
    }
    // The checks inside the loop would pass unnoticed if no table were found; this count rules
    // that out.
    QCOMPARE(iTables, 2);
}

void TstOfficeInterop::documentFromOtherWriter()
{
    TempWorkDir oDir;
    const QString strPath = oDir.filePath(QStringLiteral("other.docx"));
    const QJsonObject o = runPy(QStringLiteral("make-docx"), strPath);
    QVERIFY(!o.isEmpty());
    CPMWord w;
    QVERIFY(w.open(strPath, 1));
    const auto vec = w.readTables();
    QCOMPARE(vec.size(), 1);
    QCOMPARE(vec[0], (QVector<QStringList>{{"名称", "值"}, {"Power", "-3.5"}}));
    QCOMPARE(w.cellText(1, 1), QVariant()); // the selection is not in the table
    w.close();

    COfficeDocument oDoc;
    // The file is loaded a second time, straight into the document model, to check orientation,
    // style ids and picture data.
    QVERIFY(COfficeFile::load(oDoc, strPath).ok());
    QVERIFY(oDoc.m_bLandscape);
    const auto paras = oDoc.paragraphs();
    // The model holds style ids such as Heading1 and TableGrid, while the helper reports style
    // names such as "heading 1" and "Table Grid". The two spellings in this test are not
    // interchangeable.
    QCOMPARE(paras[0].pPara->strStyle, QStringLiteral("Heading1"));
    QCOMPARE(paras[1].pPara->text(), QStringLiteral("Line with link"));
    QVERIFY(paras[2].pPara->vecRuns.first().isPicture());
    // The helper returns the picture's bytes as hex, so loading must keep them exactly; decoding
    // and encoding the picture again could change them. toHex() writes lower-case digits, and the
    // comparison is case-sensitive.
    QCOMPARE(paras[2].pPara->vecRuns.first().oImage.toHex(), o.value("png").toString().toLatin1());
    QCOMPARE(oDoc.table(0)->strStyle, QStringLiteral("TableGrid"));

    // Written back here and read there: the content is still whole.
    const QString strCopy = oDir.filePath(QStringLiteral("copy.docx"));
    QVERIFY(COfficeFile::save(oDoc, strCopy).ok());
    const QJsonObject d = runPy(QStringLiteral("dump-docx"), strCopy);
    QVERIFY(d.value("missing_targets").toArray().isEmpty());
    const QJsonArray b = d.value("blocks").toArray();
    QCOMPARE(b[0].toObject().value("p").toObject().value("style").toString(), QStringLiteral("heading 1"));
    QCOMPARE(b[2].toObject().value("p").toObject().value("pictures").toArray().size(), 1);
    // Three paragraphs come before the table, which makes it block 3 in the copy.
    QCOMPARE(b[3].toObject().value("tbl").toObject().value("style").toString(), QStringLiteral("Table Grid"));
}

void TstOfficeInterop::csvBothWays()
{
    TempWorkDir oDir;
    const QString strOut = oDir.filePath(QStringLiteral("out.csv"));
    {
        CPMExcel x;
        QVERIFY(x.open(strOut, 3));
        // The values are those that need care in CSV: non-ASCII text, quotes with a comma, a line
        // break inside a field, and a very small number.
        QVERIFY(x.setRangeFillValue(QVariantList{row({QStringLiteral("频率"), QStringLiteral("a \"b\", c")}),
                                                 row({0.1, -1e-9}), row({QStringLiteral("x\ny"), 3})}));
        x.close();
    }
    const QJsonObject o = runPy(QStringLiteral("dump-csv"), strOut);
    const QJsonArray rows = o.value("rows").toArray();
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[0].toArray().toVariantList(),
             (QVariantList{QStringLiteral("频率"), QStringLiteral("a \"b\", c")}));
    // Python's csv module returns strings, so the exact spelling of the numbers is tested too: 0.1
    // without extra digits, and a two-digit exponent in -1e-09.
    QCOMPARE(rows[1].toArray().toVariantList(),
             (QVariantList{QStringLiteral("0.1"), QStringLiteral("-1e-09")}));
    QCOMPARE(rows[2].toArray().toVariantList(), (QVariantList{QStringLiteral("x\ny"), QStringLiteral("3")}));

    const QString strIn = oDir.filePath(QStringLiteral("in.csv"));
    const QJsonObject m = runPy(QStringLiteral("make-csv"), strIn);
    // Unlike make-xlsx, this command reports an object with content on success, so an empty one
    // means failure.
    QVERIFY(!m.isEmpty());
    CPMExcel y;
    QVERIFY(y.open(strIn, 1));
    const QVariantList lst = y.readUsedRange().toList();
    // The last field checked below contains a line break, so splitting the file at each newline
    // would give more than three rows.
    QCOMPARE(lst.size(), 3);
    QCOMPARE(lst[0].toList()[1], QVariant(QStringLiteral("偏移/dB")));
    QCOMPARE(lst[1].toList()[0], QVariant(0.5));
    QCOMPARE(lst[1].toList()[1], QVariant(-1.25));
    QCOMPARE(lst[1].toList()[2], QVariant(QStringLiteral("say \"hi\", twice")));
    QCOMPARE(lst[2].toList()[0], QVariant(1e9));
    // An empty string would still be a valid QVariant and fail here; the cell must come back with
    // no value at all.
    QVERIFY(!lst[2].toList()[1].isValid());
    QCOMPARE(lst[2].toList()[2], QVariant(QStringLiteral("two\nlines")));
    y.close();
}

// The class with Q_OBJECT is declared in this source file and not in a header, so its moc output
// has to be included here, after the class.
QTEST_MAIN(TstOfficeInterop)
#include "tst_office_interop.moc"
