// CPMWord on the in-process document layer: lifecycle, text, headings,
// pictures, tables and reading tables back.
#include "COfficeDocument.h"
#include "COfficeFile.h"
#include "COfficeZip.h"
#include "CPMWord.h"
#include "OfficeTestUtil.h"
#include "TempWorkDir.h"

#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>

// Each test works in its own temporary folder and mostly follows one path: build a document
// through CPMWord in open mode 3 (write), close it, then check the stored file. The check either
// loads the file straight into a COfficeDocument, so CPMWord cannot confirm its own mistakes, or
// reopens it in mode 1 (read). CPMWord counts tables, rows and columns from 1, while the loaded
// model's vectors count from 0. Qt Test runs the private slots, and a slot ending in _data
// supplies the rows for the test of the same name.
class TstOfficeWord : public QObject
{
    Q_OBJECT

private slots:
    void openMissingReadOnly();
    void openCreatesFolders();
    void createDefaultDocument();
    void insertTableAndReadBack();
    void readTablesFirstParagraph();
    void ignoredValues();
    void headingTextPicture();
    void cellOperations();
    void textAfterTable_data();
    void textAfterTable();
    void readModeNeverWrites();
    void selection();
    void refusedFiles_data();
    void refusedFiles();
    void insertFile();
    void unkeptContent();
    void destructionSaves();
};

void TstOfficeWord::openMissingReadOnly()
{
    TempWorkDir oDir;
    // Must exist before the open below, because it answers the modal box and records its text and
    // title.
    CModalCloser oBoxes(QDialogButtonBox::Ok);
    CPMWord w;
    QVERIFY(!w.open(oDir.filePath(QStringLiteral("none/x.docx")), 1));
    // Comparing the whole list also proves that exactly one box appeared.
    QCOMPARE(oBoxes.messages(), QStringList{QStringLiteral("文件不存在！")});
    QCOMPARE(oBoxes.titles(), QStringList{QStringLiteral("错误")});
    // The object stays unavailable afterwards: nothing is done or shown.
    QVERIFY(!w.open(oDir.filePath(QStringLiteral("y.docx")), 3));
    QVERIFY(!w.createDefaultDocument());
    w.insertText(QStringLiteral("x"));
    QCOMPARE(w.tableCount(), 0);
    QVERIFY(w.readTables().isEmpty());
    QVERIFY(!w.cellText(1, 1).isValid());
    QVERIFY(w.selectionParagraphs().isEmpty());
    w.close();
    // Still the one box from the first open: the second open and the calls after it stayed silent.
    QCOMPARE(oBoxes.messages().size(), 1);
    // Neither the failed read nor the later open in mode 3 may leave anything behind, not even the
    // "none" folder.
    QCOMPARE(QDir(oDir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size(), 0);
}

void TstOfficeWord::openCreatesFolders()
{
    TempWorkDir oDir;
    CPMWord w;
    const QString strPath = oDir.filePath(QStringLiteral("a/b/rec.docx"));
    QVERIFY(w.open(strPath, 3));
    // Checked before close, so open itself has to put the file on disk along with the folders a
    // and b.
    QVERIFY(QFileInfo(strPath).isFile());
    COfficeDocument oDoc;
    // Loading proves that the new file is already a valid document and not an empty placeholder.
    QVERIFY(COfficeFile::load(oDoc, strPath).ok());
    w.close();
}

void TstOfficeWord::createDefaultDocument()
{
    TempWorkDir oDir;
    CPMWord w;
    // No path is passed here, so the file is expected to land in the test's own folder, where the
    // listing below finds it.
    QVERIFY(w.createDefaultDocument());
    w.insertText(QStringLiteral("record"));
    w.close();
    const QStringList lst = QDir(oDir.path()).entryList(QDir::Files);
    QCOMPARE(lst.size(), 1);
    // The legacy ".doc" default name is written as ".docx".
    QVERIFY2(QRegularExpression(QStringLiteral("^测试记录\\d{4}年\\d{2}月\\d{2}日\\d{2}时\\d{2}分\\.docx$"))
                 .match(lst.first())
                 .hasMatch(),
             qPrintable(lst.first()));
}

void TstOfficeWord::insertTableAndReadBack()
{
    TempWorkDir oDir;
    const QString strPath = oDir.filePath(QStringLiteral("t.docx"));
    const QVector<QStringList> vecRows{{"A", "B"}, {"1", "2"}, {"3", "4"}};
    {
        CPMWord w;
        QVERIFY(w.open(strPath, 3));
        // An empty row list inserts nothing, so the count stays 0 rather than gaining a table
        // without cells.
        w.insertTable({});
        QCOMPARE(w.tableCount(), 0);
        w.insertTable(vecRows);
        QCOMPARE(w.tableCount(), 1);
        // Read back while the document is still open, so this covers the model in memory; the
        // checks after close cover the file.
        QCOMPARE(w.readTables(), QVector<QVector<QStringList>>{vecRows});
        w.close();
    }
    COfficeDocument oDoc;
    QVERIFY(COfficeFile::load(oDoc, strPath).ok());
    const SDocTable* t = oDoc.table(0);
    QVERIFY(t);
    QCOMPARE(t->strStyle, QStringLiteral("TableGrid"));
    QCOMPARE(t->iAutoFit, -1); // fit-to-window is written as a 100 % wide table
    // insertTable makes the first row bold as a header. Cell [0][1] is "B" and cell [1][1] is "2",
    // so only the former may be bold.
    QVERIFY(t->vecRows[0][1].vecParas[0].vecRuns[0].bBold);
    QVERIFY(!t->vecRows[1][1].vecParas[0].vecRuns[0].bBold);
    CPMWord w;
    QVERIFY(w.open(strPath, 1));
    QCOMPARE(w.readTables(), QVector<QVector<QStringList>>{vecRows});
    w.close();
}

void TstOfficeWord::readTablesFirstParagraph()
{
    TempWorkDir oDir;
    CPMWord w;
    QVERIFY(w.open(oDir.filePath(QStringLiteral("two.docx")), 3));
    w.insertTable({{"a", "b"}, {"c", "d"}});
    // The line break splits this cell into two paragraphs. readTables returns only the first, so
    // the cell reads back as "two".
    w.insertTable({{"e", "two\nparagraphs"}, {"g", "h"}});
    const auto vec = w.readTables();
    QCOMPARE(vec.size(), 2);
    QCOMPARE(vec[0].size(), 2);
    QCOMPARE(vec[1][0], (QStringList{"e", "two"}));
    QCOMPARE(vec[1][1], (QStringList{"g", "h"}));
    w.close();
}

void TstOfficeWord::ignoredValues()
{
    TempWorkDir oDir;
    const QString strPath = oDir.filePath(QStringLiteral("v.docx"));
    CPMWord w;
    QVERIFY(w.open(strPath, 3));
    w.typeText(QStringLiteral("x"));
    w.setSelectionRange(0, 1);
    // Value 3 is ignored: although the range covers the "x", the stored paragraph has no
    // alignment.
    w.setParagraphAlignment(3);
    w.setViewType(0);
    w.addTable(2, 2);
    // Also ignored: the table is stored with -1. A supported value does get through, as
    // cellOperations shows with 0.
    w.setTableAutoFit(3);
    // The one setting here that must take effect, which shows that the ignored calls before it did
    // not block later ones.
    w.setPageOrientation(1);
    w.close();
    COfficeDocument oDoc;
    QVERIFY(COfficeFile::load(oDoc, strPath).ok());
    QVERIFY(oDoc.paragraphs().first().pPara->strAlign.isEmpty());
    QCOMPARE(oDoc.table(0)->iAutoFit, -1);
    QVERIFY(oDoc.m_bLandscape);
}

void TstOfficeWord::headingTextPicture()
{
    TempWorkDir oDir;
    // The 20:1 shape makes the picture far too wide for the page and gives the aspect check below
    // a round number.
    QImage oImg(2000, 100, QImage::Format_ARGB32);
    oImg.fill(Qt::blue);
    QVERIFY(oImg.save(oDir.filePath(QStringLiteral("wide.png"))));
    const QString strPath = oDir.filePath(QStringLiteral("rec.docx"));
    {
        CPMWord w;
        QVERIFY(w.open(strPath, 3));
        w.insertHeading(QStringLiteral("测试报告"));
        w.setFontSize(12);
        w.insertText(QStringLiteral("Model: X"));
        w.insertPicture(oDir.filePath(QStringLiteral("wide.png")));
        w.insertPicture(oDir.filePath(QStringLiteral("missing.png"))); // nothing inserted
        w.insertText(QStringLiteral("end"));
        w.close();
    }
    COfficeDocument oDoc;
    QVERIFY(COfficeFile::load(oDoc, strPath).ok());
    const auto vec = oDoc.paragraphs();
    // At least four, because the document may end with a further paragraph after "end".
    QVERIFY(vec.size() >= 4);
    QCOMPARE(vec[0].pPara->strStyle, QStringLiteral("Heading2"));
    QCOMPARE(vec[0].pPara->text(), QStringLiteral("测试报告"));
    QCOMPARE(vec[1].pPara->text(), QStringLiteral("Model: X"));
    QCOMPARE(vec[1].pPara->strAlign, QStringLiteral("both"));
    QCOMPARE(vec[1].pPara->vecRuns[0].dSize, 12.0);
    // The heading style must not carry over into the text that follows it.
    QVERIFY(vec[1].pPara->strStyle.isEmpty());
    QVERIFY(vec[2].pPara->vecRuns.first().isPicture());
    QCOMPARE(vec[2].pPara->strAlign, QStringLiteral("center"));
    // Wider than the page: scaled to the text width, aspect kept.
    const SDocRun& p = vec[2].pPara->vecRuns.first();
    // The picture size is in EMU, 12700 to a point. The extra 1 allows for rounding.
    QVERIFY(p.iCx <= qint64(oDoc.textWidthPt() * 12700) + 1);
    QCOMPARE(qRound(double(p.iCx) / p.iCy), 20);
    // With "end" directly after the picture, the missing file cannot have left an empty paragraph
    // in between.
    QCOMPARE(vec[3].pPara->text(), QStringLiteral("end"));
}

void TstOfficeWord::textAfterTable_data()
{
    QTest::addColumn<int>("op");
    QTest::newRow("insertText") << 0;
    QTest::newRow("insertPicture") << 1;
    QTest::newRow("insertHeading") << 2;
    QTest::newRow("typeText") << 3;
    // Handled by the default branch of the switch in the test.
    QTest::newRow("cell edit, then insertText") << 4;
}

// Filling a table's cells moves every later position: what follows the
// table must still land after it, not in one of its cells.
void TstOfficeWord::textAfterTable()
{
    QFETCH(int, op);
    TempWorkDir oDir;
    QImage oImg(8, 8, QImage::Format_RGB32);
    oImg.fill(Qt::green);
    QVERIFY(oImg.save(oDir.filePath(QStringLiteral("p.png"))));
    const QString strPath = oDir.filePath(QStringLiteral("t.docx"));
    {
        CPMWord w;
        QVERIFY(w.open(strPath, 3));
        w.insertText(QStringLiteral("intro"));
        w.insertTable({{"参数", "值"}, {"Peak power", "-3.25 dBm"}, {"Average power", "-10.5 dBm"}});
        switch (op) {
        case 0:
            w.insertText(QStringLiteral("after"));
            break;
        case 1:
            w.insertPicture(oDir.filePath(QStringLiteral("p.png")));
            break;
        case 2:
            w.insertHeading(QStringLiteral("after"));
            break;
        case 3:
            w.typeText(QStringLiteral("after"));
            break;
        default:
            // Table 1, row 2, column 2: "-3.25 dBm" gives way to a longer text, which moves the
            // end of the table again before the next insertion.
            w.setCellText(1, 2, 2, QStringLiteral("a much longer text than the one before"));
            w.insertText(QStringLiteral("after"));
            break;
        }
        w.close();
    }
    COfficeDocument oDoc;
    QVERIFY(COfficeFile::load(oDoc, strPath).ok());
    QCOMPARE(oDoc.tableCount(), 1);
    const SDocTable* t = oDoc.table(0);
    QCOMPARE(t->vecRows.size(), 3);
    for (const auto& row : t->vecRows)
        for (const auto& cell : row) {
            // A second paragraph in a cell would mean that an insertion had split it.
            QCOMPARE(cell.vecParas.size(), 1);
            QVERIFY(!cell.vecParas.first().text().contains(QStringLiteral("after")));
            for (const auto& run : cell.vecParas.first().vecRuns)
                QVERIFY(!run.isPicture());
        }
    // The last cell lies closest to the text that follows, so it is checked for its exact content.
    QCOMPARE(t->vecRows[2][1].vecParas.first().text(), QStringLiteral("-10.5 dBm"));
    // The body: intro, the table, then (after the table's own paragraph
    // mark) what followed it.
    const auto& vecBlocks = oDoc.blocks();
    QVERIFY(vecBlocks.size() >= 3);
    QCOMPARE(vecBlocks[0].oPara.text(), QStringLiteral("intro"));
    QVERIFY(vecBlocks[1].bTable);
    int iAfter = 2;
    // Skips empty paragraphs after the table. Stopping at the last block keeps iAfter a valid
    // index even if every remaining block is empty.
    while (iAfter < vecBlocks.size() - 1 && !vecBlocks[iAfter].bTable &&
           vecBlocks[iAfter].oPara.length() == 0)
        ++iAfter;
    QVERIFY(!vecBlocks[iAfter].bTable);
    const SDocParagraph& oAfter = vecBlocks[iAfter].oPara;
    if (op == 1)
        QVERIFY(!oAfter.vecRuns.isEmpty() && oAfter.vecRuns.first().isPicture());
    else
        QCOMPARE(oAfter.text(), QStringLiteral("after"));
    if (op == 2)
        QCOMPARE(oAfter.strStyle, QStringLiteral("Heading2"));
}

void TstOfficeWord::cellOperations()
{
    TempWorkDir oDir;
    QImage oImg(10, 10, QImage::Format_RGB32);
    oImg.fill(Qt::red);
    QVERIFY(oImg.save(oDir.filePath(QStringLiteral("dot.bmp"))));
    const QString strPath = oDir.filePath(QStringLiteral("c.docx"));
    CPMWord w;
    QVERIFY(w.open(strPath, 3));
    w.insertText(QStringLiteral("before"));
    w.addTable(2, 3);
    QCOMPARE(w.tableCount(), 1);
    w.setCellText(1, 1, QStringLiteral("h1"));
    w.setCellText(2, 3, QStringLiteral("v"));
    // The table has two rows, so this is ignored; the full comparison after deleteColumn would
    // show an added row.
    w.setCellText(3, 1, QStringLiteral("no such row"));
    w.setCellBold(1, 1, true);
    w.setCellFontSize(2, 3, 9);
    // Put in column 2 so that deleteColumn has to remove a picture as well as text.
    w.insertCellPicture(2, 2, oDir.filePath(QStringLiteral("dot.bmp")));
    w.setColumnWidth(1, 1, 100);
    w.setTableAutoFit(0);
    QCOMPARE(w.cellText(1, 1), QVariant(QStringLiteral("h1")));
    // A cell outside the table gives an invalid QVariant, which differs from the empty text of an
    // existing cell.
    QVERIFY(!w.cellText(5, 5).isValid());
    // The overload with three numbers takes the table number first, then row and column.
    w.setCellText(1, 1, 2, QStringLiteral("by number"));
    QCOMPARE(w.readTables().first().first(), (QStringList{"h1", "by number", ""}));
    w.deleteColumn(2);
    // Column 3 has moved up to column 2, so "v" is now second in its row. The font size check
    // below therefore looks at [1][1], though the size was set on cell (2, 3).
    QCOMPARE(w.readTables().first(), (QVector<QStringList>{{"h1", ""}, {"", "v"}}));
    w.close();

    COfficeDocument oDoc;
    QVERIFY(COfficeFile::load(oDoc, strPath).ok());
    const SDocTable* t = oDoc.table(0);
    QCOMPARE(t->iAutoFit, 0);
    QCOMPARE(t->vecColWidth.value(0), 100.0);
    QVERIFY(t->vecRows[0][0].vecParas[0].vecRuns[0].bBold);
    QCOMPARE(t->vecRows[1][1].vecParas[0].vecRuns[0].dSize, 9.0);
    QCOMPARE(oDoc.paragraphs().first().pPara->text(), QStringLiteral("before"));

    // Deleting the last column removes the table.
    CPMWord w2;
    QVERIFY(w2.open(oDir.filePath(QStringLiteral("c2.docx")), 3));
    w2.addTable(1, 1);
    w2.deleteColumn(1);
    QCOMPARE(w2.tableCount(), 0);
    w2.close();
}

void TstOfficeWord::readModeNeverWrites()
{
    TempWorkDir oDir;
    const QString strPath = oDir.filePath(QStringLiteral("ro.docx"));
    {
        CPMWord w;
        QVERIFY(w.open(strPath, 3));
        w.insertTable({{"k", "v"}});
        w.close();
    }
    const QByteArray oBefore = officeFileBytes(strPath);
    CPMWord w;
    QVERIFY(w.open(strPath, 1));
    // Edits are accepted in memory in read mode, but save, saveAs to the document's own path and
    // close must all leave the file alone.
    w.insertText(QStringLiteral("not to be saved"));
    w.save();
    w.saveAs(strPath);
    w.close();
    QCOMPARE(officeFileBytes(strPath), oBefore);
    // Saving elsewhere is an explicit request and is done.
    CPMWord w2;
    QVERIFY(w2.open(strPath, 1));
    w2.saveAs(oDir.filePath(QStringLiteral("copy.doc")));
    // The ".doc" name that was asked for is written as ".docx", as with the default document.
    QVERIFY(QFileInfo::exists(oDir.filePath(QStringLiteral("copy.docx"))));
    w2.close();
}

void TstOfficeWord::selection()
{
    TempWorkDir oDir;
    CPMWord w;
    QVERIFY(w.open(oDir.filePath(QStringLiteral("s.docx")), 3));
    w.typeText(QStringLiteral("first"));
    w.typeParagraph();
    w.typeText(QStringLiteral("second"));
    int a = -1, b = -1;
    w.documentRange(&a, &b);
    QCOMPARE(a, 0);
    // "first" is 5 characters and "second" is 6, and each paragraph mark counts as one: 5 + 1 + 6
    // + 1 = 13.
    QCOMPARE(b, 13);
    w.setSelectionRange(0, 13);
    QCOMPARE(w.selectedText(), QStringLiteral("first\rsecond\r"));
    // The selection ends with a paragraph mark, so splitting it leaves an empty last entry.
    QCOMPARE(w.selectionParagraphs(), (QStringList{"first", "second", ""}));
    w.setSelectionRange(0, 5);
    w.setFontBold(true);
    w.moveToEnd();
    QVERIFY(w.selectedText().isEmpty());
    w.typeText(QStringLiteral("!"));
    // The end of the document lies before the final paragraph mark, so "!" joins "second".
    // Positions 6 to 13 are its 7 characters, without the mark.
    w.setSelectionRange(6, 13);
    QCOMPARE(w.selectedText(), QStringLiteral("second!"));
    w.close();
}

void TstOfficeWord::refusedFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("text");
    // 8 leading bytes and 504 zeros make a 512-byte file, which is refused as an unsupported
    // format.
    QTest::newRow("legacy .doc") << "old.doc"
                                 << (QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) +
                                     QByteArray(504, '\0'))
                                 << "不支持的文件格式";
    // The extension alone is not enough: the content is checked too, and this file is reported as
    // damaged.
    QTest::newRow("text named .docx")
        << "bad.docx" << QByteArray("not a document") << "文件已损坏或不是有效的文档";
}

void TstOfficeWord::refusedFiles()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, text);
    TempWorkDir oDir;
    const QString strPath = oDir.filePath(name);
    QFile f(strPath);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.close();
    CModalCloser oBoxes(QDialogButtonBox::Ok);
    CPMWord w;
    QVERIFY(!w.open(strPath, 3));
    QCOMPARE(oBoxes.messages().size(), 1);
    QVERIFY2(oBoxes.messages().first().contains(text), qPrintable(oBoxes.messages().first()));
    w.close();
    // Mode 3 can create files, so this makes sure that a refused file is not replaced by a new
    // document, even on close.
    QCOMPARE(officeFileBytes(strPath), content);
}

void TstOfficeWord::insertFile()
{
    TempWorkDir oDir;
    {
        CPMWord w;
        QVERIFY(w.open(oDir.filePath(QStringLiteral("part.docx")), 3));
        w.insertText(QStringLiteral("from part"));
        w.insertTable({{"p", "q"}});
        w.close();
    }
    QFile f(oDir.filePath(QStringLiteral("notes.txt")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("line one\r\nline two\r\n");
    f.close();
    CPMWord w;
    QVERIFY(w.open(oDir.filePath(QStringLiteral("whole.docx")), 3));
    w.insertText(QStringLiteral("start"));
    w.insertFile(oDir.filePath(QStringLiteral("part.docx")));
    w.insertFile(oDir.filePath(QStringLiteral("notes.txt")));
    // A file that does not exist must not stop later insertions; "finish" still has to arrive.
    w.insertFile(oDir.filePath(QStringLiteral("absent.docx")));
    w.insertText(QStringLiteral("finish"));
    // The one table comes from part.docx, so insertFile brings in tables as well as text.
    QCOMPARE(w.tableCount(), 1);
    // The end is far beyond the text, so the selection is expected to stop at the end of the
    // document.
    w.setSelectionRange(0, 10000);
    const QStringList lst = w.selectionParagraphs();
    QCOMPARE(lst.first(), QStringLiteral("start"));
    // Index 0 is "start" and -1 means not found, so a result above 0 proves both presence and
    // order.
    QVERIFY(lst.indexOf(QStringLiteral("from part")) > 0);
    QVERIFY(lst.indexOf(QStringLiteral("line two")) > lst.indexOf(QStringLiteral("line one")));
    QVERIFY(lst.indexOf(QStringLiteral("finish")) > lst.indexOf(QStringLiteral("line two")));
    w.close();
}

void TstOfficeWord::unkeptContent()
{
    // A document with a list (numbering) that the model does not keep:
    // read, yes; opened for writing, no, so a save cannot drop the list.
    TempWorkDir oDir;
    const QString strPath = oDir.filePath(QStringLiteral("list.docx"));
    {
        // The package is written by hand: a relationships part that points to a body with one list
        // paragraph and a one-cell table.
        COfficeZipWriter oZip;
        oZip.addPart(
            QStringLiteral("_rels/.rels"),
            "<Relationships "
            "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"r1\" "
            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
            "Target=\"word/document.xml\"/></Relationships>");
        oZip.addPart(
            QStringLiteral("word/document.xml"),
            "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>"
            "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"0\"/><w:numId "
            "w:val=\"1\"/></w:numPr></w:pPr><w:r><w:t>item</w:t></w:r></w:p>"
            "<w:tbl><w:tr><w:tc><w:p><w:r><w:t>c</w:t></w:r></w:p></w:tc></w:tr></w:tbl></w:body></"
            "w:document>");
        QVERIFY(oZip.save(strPath).ok());
    }
    const QByteArray oBefore = officeFileBytes(strPath);
    CModalCloser oBoxes(QDialogButtonBox::Ok);
    CPMWord w;
    QVERIFY(!w.open(strPath, 3));
    QCOMPARE(oBoxes.messages().size(), 1);
    QVERIFY(oBoxes.messages().first().contains(QStringLiteral("无法保留")));
    // The same object can open the file for reading after the refusal, unlike in
    // openMissingReadOnly, where a failed read leaves it unavailable.
    QVERIFY(w.open(strPath, 1));
    QCOMPARE(w.readTables(), (QVector<QVector<QStringList>>{{{"c"}}}));
    w.close();
    QCOMPARE(officeFileBytes(strPath), oBefore);
}

void TstOfficeWord::destructionSaves()
{
    TempWorkDir oDir;
    const QString strPath = oDir.filePath(QStringLiteral("d.docx"));
    {
        CPMWord w;
        QVERIFY(w.open(strPath, 3));
        // There is no close here: the destructor at the end of this block has to save, before the
        // file is opened again below.
        w.insertTable({{"kept"}});
    }
    CPMWord w;
    QVERIFY(w.open(strPath, 1));
    // value() returns an empty default when the table or row is absent, so a lost table fails the
    // comparison instead of indexing out of range.
    QCOMPARE(w.readTables().value(0).value(0), QStringList{"kept"});
    w.close();
}

// Supplies main(). Because the Q_OBJECT class is declared in a .cpp file, its moc output has to be
// included as well.
QTEST_MAIN(TstOfficeWord)
#include "tst_office_word.moc"
