// The office layer against hostile files: parts whose bytes do not match their
// checksum, compressed bombs, many sheets on one part, and deep nesting. Each
// must be refused with a reason, at little cost in memory and time.
#include "COfficeDocument.h"
#include "COfficeFile.h"
#include "COfficeWorkbook.h"
#include "OfficeTestUtil.h"
#include "ProcMemory.h"
#include "TempWorkDir.h"
#include "TvOpenpyxl.h"

#include <QDataStream>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>
#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>
#include <zlib.h>

#include <functional>

namespace {

// A part's content, produced in pieces so that a part of hundreds of megabytes
// never sits in the test's own memory.
struct SPart
{
    QString strName;
    // makeZip calls this with 0, 1, 2 and so on and stops at the first empty result, so an empty
    // piece in the middle would cut the part short.
    std::function<QByteArray(int)> fnPiece; // piece i, empty after the last
    bool bStored = false;                   // no compression: the bytes stand in the file as they are
};
using TParts = QList<SPart>;

SPart part(const QString& strName, const QByteArray& oData, bool bStored = false)
{
    // The whole content is piece 0 and piece 1 is already the end. The lambda holds its own copy
    // of the data, so the part can outlive the caller's array.
    return {strName, [oData](int i) { return i == 0 ? oData : QByteArray(); }, bStored};
}

// A part made of runs: each text repeated so many times, produced about a
// megabyte at a time.
SPart streamed(const QString& strName, const QList<QPair<QByteArray, qint64>>& lstRuns)
{
    return {strName, [lstRuns](int iPiece) -> QByteArray {
                // Walks the runs from the start each time: pieces are few.
                int i = 0;
                for (const auto& run : lstRuns) {
                    // The copies that fit in one piece, at least one even for a text above a
                    // megabyte. The text's size is the divisor, so a run must not have an empty
                    // text. For "<row/>" (6 bytes) repeated 1,048,576 times a piece holds 174,762
                    // copies, which makes 7 pieces.
                    const qint64 iPer = qMax<qint64>(1, (1 << 20) / run.first.size());
                    const qint64 iPieces = (run.second + iPer - 1) / iPer;
                    if (iPiece < i + iPieces) {
                        // The copies that the earlier pieces of this run already gave. In the
                        // example above, piece 6 finds 1,048,572 done and gives the last 4.
                        const qint64 iDone = (iPiece - i) * iPer;
                        return run.first.repeated(int(qMin(iPer, run.second - iDone)));
                    }
                    // Moves i to the piece number at which the next run starts; past the last run
                    // the empty array ends the part.
                    i += int(iPieces);
                }
                return QByteArray();
            }};
}

bool makeZip(const QString& strPath, const QList<SPart>& lstParts)
{
    QuaZip z(strPath);
    if (!z.open(QuaZip::mdCreate))
        return false;
    for (const SPart& p : lstParts) {
        // A new entry object for each part: the archive takes one open entry at a time, and the
        // parts land in the file in list order.
        QuaZipFile f(&z);
        // Deflated quickly: the parts of a bomb are large but empty of meaning.
        if (!f.open(QIODevice::WriteOnly, QuaZipNewInfo(p.strName), nullptr, 0, p.bStored ? 0 : Z_DEFLATED,
                    p.bStored ? 0 : Z_BEST_SPEED))
            return false;
        for (int i = 0;; ++i) {
            const QByteArray b = p.fnPiece(i);
            if (b.isEmpty())
                break;
            // A short write would leave a part that differs from the one described, so it fails
            // the whole archive.
            if (f.write(b) != b.size())
                return false;
        }
        // Ends the entry, whose checksum then covers the bytes as written here. patchFile later
        // changes the bytes but not that checksum.
        f.close();
    }
    z.close();
    // Asked after close because closing writes the archive's central directory, which can fail
    // too.
    return z.getZipError() == 0;
}

// Replaces the first "from" in the file's bytes by "to" (same length): a part
// stored without compression then no longer matches its checksum.
bool patchFile(const QString& strPath, const QByteArray& oFrom, const QByteArray& oTo)
{
    QFile f(strPath);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    QByteArray b = f.readAll();
    const int i = b.indexOf(oFrom);
    // The text must occur exactly once. A second match could lie in another part, and the damage
    // would then not be where the test row says. The equal length keeps the offsets and sizes
    // recorded in the archive true, so the checksum is the one thing that no longer fits.
    if (i < 0 || oFrom.size() != oTo.size() || b.indexOf(oFrom, i + 1) >= 0)
        return false;
    b.replace(i, oTo.size(), oTo);
    // Writes over the file from its start; as the length is unchanged, no old bytes remain behind
    // the new ones.
    return f.seek(0) && f.write(b) == b.size();
}

const QByteArray kPkgRels = "<?xml version=\"1.0\"?><Relationships "
                            "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                            "<Relationship Id=\"rId1\" "
                            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                            "officeDocument\" Target=\"%1\"/></Relationships>";

QByteArray pkgRels(const char* pszTarget)
{
    // Goes through QString because QByteArray has no arg() to fill the %1.
    return QString::fromLatin1(kPkgRels).arg(QLatin1String(pszTarget)).toUtf8();
}

// A workbook whose sheets point at the given parts (the same one more than once if asked).
TParts workbook(const QStringList& lstSheetParts)
{
    // Builds the fixed parts of the package but not the sheets' own parts, which the caller
    // appends. A target counts from xl/, so "worksheets/sheet1.xml" needs a part named
    // "xl/worksheets/sheet1.xml".
    QByteArray oSheets, oRels;
    for (int i = 0; i < lstSheetParts.size(); ++i) {
        // The r:id here must equal the Id of the relationship built below, as this pair ties a
        // sheet to its part. The first sheet becomes S1 with sheetId 1 and rId1.
        oSheets += QStringLiteral("<sheet name=\"S%1\" sheetId=\"%1\" r:id=\"rId%1\"/>").arg(i + 1).toUtf8();
        oRels += QStringLiteral("<Relationship Id=\"rId%1\" Type=\"http://schemas.openxmlformats.org/"
                                "officeDocument/2006/relationships/worksheet\" Target=\"%2\"/>")
                     .arg(i + 1)
                     .arg(lstSheetParts.at(i))
                     .toUtf8();
    }
    // The order is relied on: damagedPartRefused_data reaches the package relationships as element
    // 0 and the workbook relationships as element 2.
    return {part(QStringLiteral("_rels/.rels"), pkgRels("xl/workbook.xml")),
            part(QStringLiteral("xl/workbook.xml"),
                 "<?xml version=\"1.0\"?><workbook "
                 "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                 "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>" +
                     oSheets + "</sheets></workbook>"),
            part(QStringLiteral("xl/_rels/workbook.xml.rels"),
                 "<?xml version=\"1.0\"?><Relationships "
                 "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" +
                     oRels + "</Relationships>")};
}

const QByteArray kSheetHead =
    "<?xml version=\"1.0\"?><worksheet "
    "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
const QByteArray kSheetTail = "</sheetData></worksheet>";
const QByteArray kDocHead =
    "<?xml version=\"1.0\"?><w:document "
    "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>";
const QByteArray kDocTail = "</w:body></w:document>";

TParts document(const SPart& oBody)
{
    // The relationship names word/document.xml, so the body has to carry that name.
    return {part(QStringLiteral("_rels/.rels"), pkgRels("word/document.xml")), oBody};
}

// Loads into a model that is dropped on return: the tests judge the result alone, and the model's
// memory still shows in the process peak.
SOfficeResult load(const QString& strPath, bool bDocument)
{
    if (bDocument) {
        COfficeDocument d;
        return COfficeFile::load(d, strPath);
    }
    COfficeWorkbook b;
    return COfficeFile::load(b, strPath);
}

// A compound file of 512-byte sectors whose only stream, "Workbook", is small
// enough to live in the mini stream: header, FAT, directory, mini FAT, mini stream.
QByteArray miniStreamXls(const QByteArray& oBook)
{
    // The file is the header and four sectors of 512 bytes: sector 0 the FAT, 1 the directory, 2
    // the mini FAT, 3 the mini stream. That leaves room for a book of at most 512 bytes; the one
    // used here has 42.
    constexpr quint32 kFree = 0xFFFFFFFFu, kEnd = 0xFFFFFFFEu;
    QByteArray o;
    QDataStream ds(&o, QIODevice::WriteOnly);
    ds.setByteOrder(QDataStream::LittleEndian);
    auto zeros = [&ds](int n) {
        for (int i = 0; i < n; ++i)
            ds << quint8(0);
    };
    ds.writeRawData("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    zeros(16);
    // The last two values are powers of two: 9 for sectors of 512 bytes, 6 for the mini sectors of
    // 64 bytes that iMini counts below.
    ds << quint16(0x3E) << quint16(3) << quint16(0xFFFE) << quint16(9) << quint16(6);
    zeros(6);
    // Directory sectors (none counted in version 3), FAT sectors, first
    // directory sector, transaction, mini cutoff, mini FAT, DIFAT.
    ds << quint32(0) << quint32(1) << quint32(1) << quint32(0) << quint32(4096) << quint32(2) << quint32(1)
       << kEnd << quint32(0);
    ds << quint32(0); // the FAT is sector 0
    // Marks the other 108 of the header's 109 FAT slots as unused. With them the header is 76 +
    // 436 = 512 bytes long, so sector 0 starts where a reader looks for it.
    for (int i = 1; i < 109; ++i)
        ds << kFree;
    // FAT: itself, then the one-sector chains of directory, mini FAT, mini stream.
    ds << quint32(0xFFFFFFFDu) << kEnd << kEnd << kEnd;
    // Four entries are in use, and 124 free ones fill the FAT sector: 128 entries of 4 bytes.
    for (int i = 4; i < 128; ++i)
        ds << kFree;
    // Rounds up to whole mini sectors: 42 bytes take (42 + 63) / 64 = 1.
    const int iMini = (oBook.size() + 63) / 64;
    // Writes one directory entry of 128 bytes: 64 for the name, 16 for the fields up to the child,
    // 36 zeros, 12 for start and size. The name's length counts bytes with the terminating zero,
    // so "Workbook" gives 18, and a name may have 31 characters at most.
    auto entry = [&](const QString& strName, quint8 uType, quint32 uStart, quint32 uSize, quint32 uChild) {
        for (int c = 0; c < 32; ++c)
            ds << quint16(c < strName.size() ? strName.at(c).unicode() : 0);
        ds << quint16(2 * strName.size() + 2) << uType << quint8(1) << kFree << kFree << uChild;
        zeros(16 + 4 + 16);
        ds << uStart << uSize << quint32(0);
    };
    // The root entry's stream is the mini stream, in sector 3, and its child is entry 1. The start
    // 0 of "Workbook" is therefore a mini sector within that stream, because its size lies below
    // the cutoff of 4096.
    entry(QStringLiteral("Root Entry"), 5, 3, quint32(iMini * 64), 1);
    entry(QStringLiteral("Workbook"), 2, 0, quint32(oBook.size()), kFree);
    // Two empty entries complete the four that a directory sector holds.
    zeros(2 * 128);
    // The book's chain in the mini FAT: each entry names the next and the last one ends it. With
    // one mini sector, entry 0 is the end mark and the other 127 are free.
    for (int i = 0; i < 128; ++i)
        ds << (i < iMini ? (i + 1 < iMini ? quint32(i + 1) : kEnd) : kFree);
    ds.writeRawData(oBook.constData(), oBook.size());
    zeros(512 - oBook.size());
    return o;
}

// A BIFF record: type, length, data; the data's fields little-endian.
QByteArray biff(quint16 uType, const QList<QPair<int, quint32>>& lstFields)
{
    // The first number of a field is its width in bytes: 2 writes 16 bits, any other value 32. The
    // data is built first because the record's length stands before it.
    QByteArray oData;
    QDataStream ds(&oData, QIODevice::WriteOnly);
    ds.setByteOrder(QDataStream::LittleEndian);
    for (const auto& f : lstFields) {
        if (f.first == 2)
            ds << quint16(f.second);
        else
            ds << quint32(f.second);
    }
    QByteArray o;
    QDataStream dh(&o, QIODevice::WriteOnly);
    dh.setByteOrder(QDataStream::LittleEndian);
    // The length leaves out the four bytes of type and length themselves, so a record without
    // fields is four bytes with length 0.
    dh << uType << quint16(oData.size());
    return o + oData;
}

} // namespace

// Lets a list of parts travel through QVariant, which addColumn and QFETCH need for a column of
// this type.
Q_DECLARE_METATYPE(TParts)

class TstOfficeAttack : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls the slot ending in _data first to fill the table, then runs the slot of the
    // same name once for each row.
    void damagedPartRefused_data();
    void damagedPartRefused();
    void hostileFileCostsLittle_data();
    void hostileFileCostsLittle();
    void legacyGridCostsLittle_data();
    void legacyGridCostsLittle();
};

void TstOfficeAttack::damagedPartRefused_data()
{
    QTest::addColumn<TParts>("parts");
    QTest::addColumn<bool>("document");
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<QString>("damaged");

    // The sheet is stored when its text is to be patched, since compressed bytes would not show
    // the text that patchFile looks for.
    auto book = [](const QByteArray& oSheet, bool bStoredSheet) {
        TParts l = workbook({QStringLiteral("worksheets/sheet1.xml")});
        l << part(QStringLiteral("xl/worksheets/sheet1.xml"), oSheet, bStoredSheet);
        return l;
    };
    // After the patch this is still well-formed and A1 still a number, 7.5 in place of 1.5, so the
    // checksum alone can tell.
    const QByteArray oSheet = kSheetHead + "<row r=\"1\"><c r=\"A1\"><v>1.5</v></c></row>" + kSheetTail;
    QTest::newRow("a digit of a stored sheet") << book(oSheet, true) << false << QByteArray("<v>1.5<")
                                               << QByteArray("<v>7.5<") << "xl/worksheets/sheet1.xml";
    QTest::newRow("a byte after the end of a stored sheet")
        << book(oSheet + "\n\n", true) << false << QByteArray(kSheetTail + "\n\n")
        << QByteArray(kSheetTail + "\n ") << "xl/worksheets/sheet1.xml";
    // Needs a second relationship, to the shared strings, so the relationships part is replaced.
    // Only the shared strings are stored, which keeps the damage in them; the sheet merely points
    // at string 0.
    TParts shared = workbook({QStringLiteral("worksheets/sheet1.xml")});
    shared[2] =
        part(QStringLiteral("xl/_rels/workbook.xml.rels"),
             "<?xml version=\"1.0\"?><Relationships "
             "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
             "Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
             "worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" "
             "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
             "Target=\"sharedStrings.xml\"/></Relationships>");
    shared << part(QStringLiteral("xl/sharedStrings.xml"),
                   "<?xml version=\"1.0\"?><sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/"
                   "main\"><si><t>Power 12 dBm</t></si></sst>",
                   true)
           << part(QStringLiteral("xl/worksheets/sheet1.xml"),
                   kSheetHead + "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>" + kSheetTail);
    QTest::newRow("a digit of stored shared strings")
        << shared << false << QByteArray("Power 12") << QByteArray("Power 42") << "xl/sharedStrings.xml";
    TParts rels = workbook({QStringLiteral("worksheets/sheet1.xml")});
    // The patched Id leaves the target as it was, so the workbook could still be found; the
    // refusal has to come from this small part's checksum.
    rels[0].bStored = true;
    rels << part(QStringLiteral("xl/worksheets/sheet1.xml"), oSheet);
    QTest::newRow("the stored package relationships")
        << rels << false << QByteArray("Id=\"rId1\"") << QByteArray("Id=\"rId2\"") << "_rels/.rels";
    QTest::newRow("a letter of a stored document")
        << document(part(QStringLiteral("word/document.xml"),
                         kDocHead + "<w:p><w:r><w:t>Limit 10 W</w:t></w:r></w:p>" + kDocTail, true))
        << true << QByteArray("Limit 10") << QByteArray("Limit 90") << "word/document.xml";
}

void TstOfficeAttack::damagedPartRefused()
{
    QFETCH(TParts, parts);
    QFETCH(bool, document);
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(QString, damaged);
    TempWorkDir oDir;
    const QString strPath = oDir.filePath(document ? QStringLiteral("d.docx") : QStringLiteral("b.xlsx"));
    QVERIFY(makeZip(strPath, parts));
    QVERIFY(load(strPath, document).ok()); // as written, the file is good
    // The load before this rules out that the file is refused for a mistake in how the test built
    // it.
    QVERIFY(patchFile(strPath, from, to));
    const SOfficeResult o = load(strPath, document);
    QCOMPARE(int(o.eStatus), int(OFFICE_ERR_BAD_CONTENT));
    // The detail must name the damaged part as well as the checksum, so a refusal for another
    // reason does not pass.
    QVERIFY2(o.strDetail.contains(damaged) && o.strDetail.contains(QLatin1String("checksum")),
             qPrintable(o.strDetail));
}

void TstOfficeAttack::hostileFileCostsLittle_data()
{
    QTest::addColumn<TParts>("parts");
    QTest::addColumn<bool>("document");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("maxMiB"); // growth of the peak memory allowed; 0: not the point here

    const QString strSheet = QStringLiteral("xl/worksheets/sheet1.xml");
    TParts text = workbook({QStringLiteral("worksheets/sheet1.xml")});
    const QByteArray oCellHead = kSheetHead + "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>";
    const QByteArray oCellTail = "</t></is></c></row>" + kSheetTail;
    // 300 << 20 is 314,572,800 letters in one text node. It arrives in pieces of a megabyte and
    // deflates to a small file.
    text << streamed(strSheet, {{oCellHead, 1}, {"a", 300 << 20}, {oCellTail, 1}});
    QTest::newRow("a text of 300 MB") << text << false << int(OFFICE_ERR_TOO_LARGE) << 200;

    TParts pieces = workbook({QStringLiteral("worksheets/sheet1.xml")});
    // No text node here is longer than seven letters, but together they make 293,601,280 bytes of
    // cell text, so a limit on a single node would not notice.
    pieces << streamed(strSheet, {{oCellHead, 1}, {"aaaaaaa<b/>", 40 << 20}, {oCellTail, 1}});
    QTest::newRow("a text of 300 MB between empty elements")
        << pieces << false << int(OFFICE_ERR_TOO_LARGE) << 200;

    QStringList lstSame;
    for (int i = 0; i < 20; ++i)
        lstSame << QStringLiteral("worksheets/sheet1.xml");
    TParts same = workbook(lstSame);
    // The part unpacks to about 6 MiB, little by itself; the cost lies in reading it once for each
    // of the twenty sheets. The refusal is expected as bad content, not as size.
    same << streamed(strSheet, {{kSheetHead, 1}, {"<row/>", 1 << 20}, {kSheetTail, 1}});
    QTest::newRow("twenty sheets on one part") << same << false << int(OFFICE_ERR_BAD_CONTENT) << 0;

    TParts many = workbook({QStringLiteral("worksheets/s1.xml"), QStringLiteral("worksheets/s2.xml"),
                            QStringLiteral("worksheets/s3.xml")});
    // One element has 4,013 bytes, so 50,000 of them make about 200 MB a sheet and 600 MB for the
    // three, without a single cell.
    const QByteArray oIgnored = "<ext uri=\"" + QByteArray(4000, 'x') + "\"/>";
    for (int i = 1; i <= 3; ++i)
        many << streamed(QStringLiteral("xl/worksheets/s%1.xml").arg(i),
                         {{kSheetHead, 1}, {oIgnored, 50000}, {kSheetTail, 1}});
    QTest::newRow("three sheets of 200 MB") << many << false << int(OFFICE_ERR_TOO_LARGE) << 0;

    QTest::newRow("a million nested tables")
        << document(streamed(QStringLiteral("word/document.xml"), {{kDocHead, 1},
                                                                   {"<w:tbl><w:tr><w:tc>", 1000000},
                                                                   {"</w:tc></w:tr></w:tbl>", 1000000},
                                                                   {kDocTail, 1}}))
        << true << int(OFFICE_ERR_TOO_LARGE) << 200;
    // Nesting again, but inside the text of a cell, where the sheet reader meets it and not the
    // document reader.
    TParts deepCell = workbook({QStringLiteral("worksheets/sheet1.xml")});
    deepCell << streamed(strSheet, {{oCellHead, 1}, {"<r>", 1000000}, {"</r>", 1000000}, {oCellTail, 1}});
    QTest::newRow("a million nested elements in a cell")
        << deepCell << false << int(OFFICE_ERR_TOO_LARGE) << 200;
}

void TstOfficeAttack::hostileFileCostsLittle()
{
    QFETCH(TParts, parts);
    QFETCH(bool, document);
    QFETCH(int, status);
    QFETCH(int, maxMiB);
    TempWorkDir oDir;
    const QString strPath = oDir.filePath(document ? QStringLiteral("d.docx") : QStringLiteral("b.xlsx"));
    QVERIFY(makeZip(strPath, parts));
    // Keeps the rows honest: the size must come from unpacking, not from a large file on disk.
    QVERIFY(QFileInfo(strPath).size() < (8 << 20)); // small files, all of them
    // The peak has to be reset and read right before the load; otherwise a higher peak from an
    // earlier row would hide the growth of this one.
    resetPeakMemory();
    const long iBefore = procStatusKiB("VmHWM");
    QElapsedTimer t;
    t.start();
    const SOfficeResult o = load(strPath, document);
    const qint64 iMs = t.elapsed();
    const long iGrowth = procStatusKiB("VmHWM") - iBefore;
    QVERIFY2(int(o.eStatus) == status, qPrintable(o.strDetail));
    // Before, such files took up to a gigabyte and over a minute.
    if (maxMiB > 0)
        QVERIFY2(iGrowth < maxMiB * 1024,
                 qPrintable(QStringLiteral("%1 MiB more at the peak").arg(iGrowth / 1024)));
    QVERIFY2(iMs < 60000, qPrintable(QStringLiteral("%1 ms").arg(iMs)));
}

void TstOfficeAttack::legacyGridCostsLittle_data()
{
    // A few kilobytes that declare sheets of 65,536 x 256 cells: the reader
    // would hold a slot for each (hundreds of megabytes per sheet).
    QTest::addColumn<QByteArray>("mini"); // a hand-made file; empty: written by xlwt
    QTest::addColumn<int>("sheets");
    QTest::newRow("two full sheets") << QByteArray() << 2;
    QTest::newRow("sixteen full sheets") << QByteArray() << 16;
    // BOF of a BIFF8 workbook; DIMENSIONS of 1,000,000 rows x 256 columns; EOF.
    const QByteArray oBof = biff(0x0809, {{2, 0x0600}, {2, 0x0005}, {4, 0}, {4, 0}, {4, 0}});
    // Declares rows up to 1,000,000, more than the 65,536 of the format, in 18 bytes; with BOF and
    // EOF the whole book has 42 bytes and no cell.
    const QByteArray oDim = biff(0x0200, {{4, 0}, {4, 1000000}, {2, 0}, {2, 256}, {2, 0}});
    QTest::newRow("declared in the mini stream") << miniStreamXls(oBof + oDim + biff(0x000A, {})) << 0;
}

void TstOfficeAttack::legacyGridCostsLittle()
{
    QFETCH(QByteArray, mini);
    QFETCH(int, sheets);
    TempWorkDir oDir;
    const QString strPath = oDir.filePath(QStringLiteral("grid.xls"));
    if (mini.isEmpty()) {
        QJsonArray lstSheets;
        QJsonArray far;
        // 255 empty columns and then a value, so the row's last cell is in column 256.
        for (int c = 0; c < 255; ++c)
            far.append(QJsonValue::Null);
        far.append(1);
        // A value in the first row, 65,534 empty rows and the far cell make 65,536 rows, so two
        // cells a sheet span the full grid.
        QJsonArray rows{QJsonArray{1}};
        for (int r = 1; r < 65535; ++r)
            rows.append(QJsonArray());
        rows.append(far);
        for (int i = 0; i < sheets; ++i)
            lstSheets.append(QJsonObject{{"name", QStringLiteral("S%1").arg(i)}, {"rows", rows}});
        QVERIFY(TvOpenpyxl::writeXls(strPath, lstSheets));
    } else {
        // The file is closed when this block ends, so the size check and the load below see the
        // bytes written.
        QFile f(strPath);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(mini);
    }
    QVERIFY(QFileInfo(strPath).size() < (64 << 10));
    resetPeakMemory();
    const long iBefore = procStatusKiB("VmHWM");
    COfficeWorkbook oBook;
    const SOfficeResult o = COfficeFile::load(oBook, strPath);
    const long iGrowth = procStatusKiB("VmHWM") - iBefore;
    QVERIFY2(o.eStatus == OFFICE_ERR_TOO_LARGE, qPrintable(o.strDetail));
    // A full sheet has 16,777,216 cells, so even 4 bytes for each would reach this limit: the
    // refusal has to come before the grid is allocated.
    QVERIFY2(iGrowth < 64 * 1024, qPrintable(QStringLiteral("%1 MiB more at the peak").arg(iGrowth / 1024)));
}

QTEST_MAIN(TstOfficeAttack)
#include "tst_office_attack.moc"
