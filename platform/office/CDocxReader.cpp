/*
 * Reads a word-processor package into a flat list of blocks, each a paragraph or a table.
 * Relationship parts lead from the package to the main document part, and from there to the styles
 * and pictures. The body is then streamed once, while pictures are only noted by position and
 * loaded afterwards. Blocks and page orientation reach m_oDoc at the very end, so a failed read
 * leaves the earlier ones in place; m_lstUnkept, the list of features a save would lose, grows
 * during the read and may have gained entries even then.
 */
#include "CDocxReader.h"

#include "COfficeDocument.h"
#include "COfficeXmlReader.h"
#include "COfficeZip.h"

#include <QHash>
#include <QXmlStreamReader>

namespace {

// "word/document.xml" gives "word/_rels/document.xml.rels"; the empty name, which stands for the
// package itself, gives "_rels/.rels".
QString relsPartOf(const QString& strPart)
{
    const int i = strPart.lastIndexOf(QLatin1Char('/'));
    return strPart.left(i + 1) + QLatin1String("_rels/") + strPart.mid(i + 1) + QLatin1String(".rels");
}

// Only an attribute with a namespace counts, so a plain "embed" is passed over. Which namespace is
// not checked, because the transitional and strict forms of the format use different ones.
QString relId(const QXmlStreamAttributes& a, const char* pName)
{
    for (const auto& x : a)
        if (x.name() == QLatin1String(pName) && !x.namespaceUri().isEmpty())
            return x.value().toString();
    return QString();
}

// w:val and other attributes of the main namespace, whatever prefix they carry.
QString wAttr(const QXmlStreamAttributes& a, const char* pName)
{
    for (const auto& x : a)
        if (x.name() == QLatin1String(pName))
            return x.value().toString();
    return QString();
}

// A missing val means on: a bare b element is bold, and val="0" or "false" turns it off.
bool onOff(const QXmlStreamAttributes& a)
{
    const QString v = wAttr(a, "val");
    return v.isEmpty() || v == QLatin1String("1") || v == QLatin1String("true") || v == QLatin1String("on");
}

struct SRel
{
    QString strType;
    QString strTarget;
};

} // namespace

SOfficeResult CDocxReader::read(const QString& strPath)
{
    COfficeZipReader oZip;
    SOfficeResult oRes = oZip.open(strPath);
    if (!oRes.ok())
        return oRes;
    // Collects the relationships of one part by id. A relationship part that cannot be opened
    // counts as success with an empty map; for the package, the usual document name is then tried
    // below.
    auto readRels = [&](const QString& strPart, QHash<QString, SRel>& hash) -> SOfficeResult {
        QIODevice* pDev = oZip.openPart(relsPartOf(strPart), 16 << 20);
        if (!pDev)
            return {};
        COfficeXmlReader x(pDev);
        while (!x.atEnd()) {
            if (x.readNext() == QXmlStreamReader::StartElement && x.name() == QLatin1String("Relationship")) {
                const auto a = x.attributes();
                // An external target lies outside the package. Leaving it out means that a linked
                // picture finds no entry later and is dropped.
                if (a.value(QLatin1String("TargetMode")) == QLatin1String("External"))
                    continue;
                // Targets are written relative to the part that owns them, so strPart is needed to
                // get a name within the zip. Targets that resolve to nothing are skipped, and the
                // entry cap bounds the memory a huge relationship part can take.
                const QString t = officeResolvePart(strPart, a.value(QLatin1String("Target")).toString());
                if (!t.isEmpty() && hash.size() < 100000)
                    hash.insert(a.value(QLatin1String("Id")).toString(),
                                {a.value(QLatin1String("Type")).toString(), t});
            }
        }
        return oZip.finishPart(relsPartOf(strPart), x);
    };

    // The package's own relationships name the main part, which need not be word/document.xml. The
    // type is matched by its ending, as its leading part differs between the transitional and
    // strict forms.
    QHash<QString, SRel> hashPkg;
    oRes = readRels(QString(), hashPkg);
    if (!oRes.ok())
        return oRes;
    QString strDocPart;
    for (const auto& r : hashPkg)
        if (r.strType.endsWith(QLatin1String("/officeDocument")))
            strDocPart = r.strTarget;
    if (strDocPart.isEmpty() && oZip.hasPart(QStringLiteral("word/document.xml")))
        strDocPart = QStringLiteral("word/document.xml");
    // A relationship may name a part that the zip does not hold. A spreadsheet also has an
    // officeDocument relationship and gets past this test; the root element check in the body loop
    // turns it away.
    if (strDocPart.isEmpty() || !oZip.hasPart(strDocPart))
        return SOfficeResult::fail(
            OFFICE_ERR_NOT_PACKAGE,
            QStringLiteral("%1 is a zip file but not a word-processor document").arg(strPath));
    QHash<QString, SRel> hashDoc;
    oRes = readRels(strDocPart, hashDoc);
    if (!oRes.ok())
        return oRes;
    // Macros live in a part of their own, which a save would leave out.
    for (const QString& strName : oZip.partNames())
        if (strName.compare(QLatin1String("word/vbaProject.bin"), Qt::CaseInsensitive) == 0 &&
            !m_oDoc.m_lstUnkept.contains(QStringLiteral("macros")))
            m_oDoc.m_lstUnkept.append(QStringLiteral("macros"));

    // Style ids are local to a file; map them through their names.
    QHash<QString, QString> hashStyle;
    // A localised program may save the first heading with the id "berschrift1" but the name
    // "heading 1"; the entry made here maps that id to Heading1. Only the first styles
    // relationship met is read.
    for (const auto& r : hashDoc) {
        if (!r.strType.endsWith(QLatin1String("/styles")))
            continue;
        QIODevice* pDev = oZip.openPart(r.strTarget, 64 << 20);
        if (!pDev)
            break;
        COfficeXmlReader x(pDev);
        QString strId;
        while (!x.atEnd()) {
            if (x.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (x.name() == QLatin1String("style"))
                strId = wAttr(x.attributes(), "styleId");
            else if (x.name() == QLatin1String("name") && !strId.isEmpty()) {
                // Compared in lower case, since the built-in names occur both as "heading 1" and
                // "Heading 1". strId is cleared after use, so a later name element cannot be tied
                // to a style already handled.
                const QString n = wAttr(x.attributes(), "val").toLower();
                if (n == QLatin1String("heading 1"))
                    hashStyle.insert(strId, QStringLiteral("Heading1"));
                else if (n == QLatin1String("heading 2"))
                    hashStyle.insert(strId, QStringLiteral("Heading2"));
                else if (n == QLatin1String("table grid"))
                    hashStyle.insert(strId, QStringLiteral("TableGrid"));
                strId.clear();
            }
        }
        // Broken XML in the style part only loses the mapping; a damaged or oversized part refuses the file.
        const SOfficeResult oStyles = oZip.finishPart(r.strTarget, x);
        if (oZip.partFault() != COfficeZipReader::EPartFault::None)
            return oStyles;
        break;
    }
    // The mapping by name comes first, then ids that already have the built-in spelling. That
    // second step still works when the style part is absent or unreadable. Any other style gives
    // an empty string, so its paragraph or table carries no style.
    auto mapStyle = [&](const QString& id) -> QString {
        if (hashStyle.contains(id))
            return hashStyle.value(id);
        if (id == QLatin1String("Heading1") || id == QLatin1String("Heading2"))
            return id;
        if (id == QLatin1String("TableGrid"))
            return id;
        return QString();
    };

    // Pictures are read after the body; remember which runs want which part.
    struct SPending
    {
        // Positions are kept as indexes, not pointers, because paragraphs are copied into cells
        // and blocks and the vectors move as they grow. iBlock is -1 or -2 until the paragraph
        // ends; afterwards iRow = -1 marks a paragraph outside tables, for which iCol and iPara
        // have no use.
        int iBlock, iRow, iCol, iPara, iRun;
        QString strRid;
    };
    QVector<SPending> vecPics;

    QVector<SDocBlock> vecBlocks;
    bool bLandscape = false;
    {
        QIODevice* pDev = oZip.openPart(strDocPart);
        if (!pDev)
            return SOfficeResult::fail(OFFICE_ERR_NOT_PACKAGE,
                                       QStringLiteral("%1: cannot read %2").arg(strPath, strDocPart));
        COfficeXmlReader x(pDev);
        int iTableDepth = 0; // nested tables are flattened into the outer cell
        bool bInPara = false, bInRun = false, bInRPr = false, bInBody = false, bRoot = false;
        SDocParagraph oPara;
        SDocRun oRun;
        // Both counters run over the whole document, table cells included, and are checked before
        // the paragraph or text is added.
        int iParas = 0;
        qint64 iChars = 0;
        SDocTable oTable;
        QString strPendingRid;
        qint64 iCx = 0, iCy = 0;
        // The cell being filled, or null outside a table and before its first cell. The pointer is
        // good only until a row or cell is appended, so it is fetched anew at each use.
        auto cur = [&]() -> SDocCell* {
            if (iTableDepth == 0 || oTable.vecRows.isEmpty() || oTable.vecRows.last().isEmpty())
                return nullptr;
            return &oTable.vecRows.last().last();
        };
        while (!x.atEnd()) {
            const auto t = x.readNext();
            const QStringRef n = x.name();
            if (t == QXmlStreamReader::StartElement) {
                const auto a = x.attributes();
                if (bInBody) {
                    static const QHash<QString, QString> s_hashUnkept = {
                        {QStringLiteral("headerReference"), QStringLiteral("headers")},
                        {QStringLiteral("footerReference"), QStringLiteral("footers")},
                        {QStringLiteral("footnoteReference"), QStringLiteral("footnotes")},
                        {QStringLiteral("endnoteReference"), QStringLiteral("endnotes")},
                        {QStringLiteral("commentReference"), QStringLiteral("comments")},
                        {QStringLiteral("numPr"), QStringLiteral("lists")},
                        {QStringLiteral("fldChar"), QStringLiteral("fields")},
                        {QStringLiteral("fldSimple"), QStringLiteral("fields")},
                        {QStringLiteral("anchor"), QStringLiteral("floating objects")},
                        {QStringLiteral("txbxContent"), QStringLiteral("text boxes")},
                        {QStringLiteral("object"), QStringLiteral("embedded objects")},
                        {QStringLiteral("AlternateContent"), QStringLiteral("alternate content")},
                        {QStringLiteral("sdt"), QStringLiteral("content controls")},
                        {QStringLiteral("gridSpan"), QStringLiteral("merged cells")},
                        {QStringLiteral("vMerge"), QStringLiteral("merged cells")},
                        {QStringLiteral("i"), QStringLiteral("italics")},
                        {QStringLiteral("u"), QStringLiteral("underlines")},
                        {QStringLiteral("color"), QStringLiteral("text colours")},
                        {QStringLiteral("highlight"), QStringLiteral("highlights")},
                        {QStringLiteral("shd"), QStringLiteral("shading")},
                        {QStringLiteral("tcBorders"), QStringLiteral("cell borders")},
                        {QStringLiteral("ins"), QStringLiteral("tracked changes")},
                        {QStringLiteral("del"), QStringLiteral("tracked changes")}};
                    // Each start element in the body is looked up, whether or not a branch below
                    // reads it. A floating picture is thus listed under "floating objects" and
                    // still loaded as a picture of its run. Each label is added once, however
                    // often its element occurs.
                    const auto it = s_hashUnkept.constFind(n.toString());
                    if (it != s_hashUnkept.constEnd() && !m_oDoc.m_lstUnkept.contains(it.value()))
                        m_oDoc.m_lstUnkept.append(it.value());
                    // The depth is raised further down, so here it still counts the tables around
                    // this one: 1 or more means it is nested.
                    if (n == QLatin1String("tbl") && iTableDepth >= 1 &&
                        !m_oDoc.m_lstUnkept.contains(QStringLiteral("nested tables")))
                        m_oDoc.m_lstUnkept.append(QStringLiteral("nested tables"));
                }
                // The first element decides whether this is a word-processor document at all; a
                // workbook part, for instance, starts with another name and is refused.
                if (!bRoot) {
                    if (n != QLatin1String("document"))
                        return SOfficeResult::fail(
                            OFFICE_ERR_NOT_PACKAGE,
                            QStringLiteral("%1: %2 is not a document part").arg(strPath, strDocPart));
                    bRoot = true;
                } else if (n == QLatin1String("body")) {
                    bInBody = true;
                } else if (!bInBody) {
                    continue;
                } else if (n == QLatin1String("tbl")) {
                    // Only the outermost table starts a new oTable. The table, row and cell
                    // branches below ask for depth 1, so the rows and cells of a nested table are
                    // ignored while its paragraphs, through cur(), land in the outer cell.
                    if (iTableDepth++ == 0)
                        oTable = SDocTable();
                } else if (n == QLatin1String("tblStyle") && iTableDepth == 1) {
                    oTable.strStyle = mapStyle(wAttr(a, "val"));
                } else if (n == QLatin1String("gridCol") && iTableDepth == 1) {
                    // Widths come in twentieths of a point: 1440 / 20 = 72 points, one inch.
                    // Surplus grid columns are ignored, whereas a row with too many cells refuses
                    // the file.
                    if (oTable.vecColWidth.size() < OfficeLimits::kMaxTableCols)
                        oTable.vecColWidth.append(wAttr(a, "w").toDouble() / 20.0);
                } else if (n == QLatin1String("tblLayout") && iTableDepth == 1) {
                    if (wAttr(a, "type") == QLatin1String("fixed"))
                        oTable.iAutoFit = 0;
                } else if (n == QLatin1String("tr") && iTableDepth == 1) {
                    oTable.vecRows.append(QVector<SDocCell>());
                } else if (n == QLatin1String("tc") && iTableDepth == 1) {
                    // A cell that comes before any row gets a row of its own, so last() never
                    // meets an empty vector.
                    if (oTable.vecRows.isEmpty())
                        oTable.vecRows.append(QVector<SDocCell>());
                    if (oTable.vecRows.last().size() >= OfficeLimits::kMaxTableCols)
                        return SOfficeResult::fail(
                            OFFICE_ERR_TOO_LARGE,
                            QStringLiteral("%1: a table row has too many cells").arg(strPath));
                    SDocCell c;
                    // Starts without paragraphs, so that iPara counts just those from the file; a
                    // cell that ends with none gets an empty one back.
                    c.vecParas.clear();
                    oTable.vecRows.last().append(c);
                } else if (n == QLatin1String("p")) {
                    if (++iParas > OfficeLimits::kMaxParagraphs)
                        return SOfficeResult::fail(OFFICE_ERR_TOO_LARGE,
                                                   QStringLiteral("%1 has too many paragraphs").arg(strPath));
                    bInPara = true;
                    oPara = SDocParagraph();
                } else if (bInPara && n == QLatin1String("pStyle")) {
                    oPara.strStyle = mapStyle(wAttr(a, "val"));
                } else if (bInPara && n == QLatin1String("jc") && !bInRun) {
                    // "end" is the newer word for right alignment. Values such as "left" or
                    // "start" leave the paragraph's default.
                    const QString v = wAttr(a, "val");
                    if (v == QLatin1String("center") || v == QLatin1String("right") ||
                        v == QLatin1String("both"))
                        oPara.strAlign = v;
                    else if (v == QLatin1String("end"))
                        oPara.strAlign = QStringLiteral("right");
                } else if (bInPara && n == QLatin1String("r")) {
                    bInRun = true;
                    oRun = SDocRun();
                } else if (bInRun && n == QLatin1String("rPr")) {
                    // The same element also occurs in the paragraph properties, where it formats
                    // the paragraph mark. Asking for bInRun keeps that formatting out of the text
                    // runs.
                    bInRPr = true;
                } else if (bInRPr && n == QLatin1String("b")) {
                    oRun.bBold = onOff(a);
                } else if (bInRPr && n == QLatin1String("sz")) {
                    // Sizes are in half points: 21 gives 10.5. A missing or unreadable value
                    // becomes 0 and, like an absurdly large one, leaves the default size.
                    const double d = wAttr(a, "val").toDouble() / 2.0;
                    if (d > 0 && d < 2000)
                        oRun.dSize = d;
                } else if (bInRPr && n == QLatin1String("rFonts")) {
                    oRun.strFont = wAttr(a, "ascii");
                    if (oRun.strFont.isEmpty())
                        oRun.strFont = wAttr(a, "eastAsia");
                } else if (bInRun && n == QLatin1String("t")) {
                    // The reader gets what is left of the text budget, so one giant element need
                    // not be taken in whole before the check below.
                    const QString s = x.readElementText(QXmlStreamReader::IncludeChildElements,
                                                        OfficeLimits::kMaxTextChars - iChars);
                    iChars += s.size();
                    if (iChars > OfficeLimits::kMaxTextChars)
                        return SOfficeResult::fail(OFFICE_ERR_TOO_LARGE,
                                                   QStringLiteral("%1 holds too much text").arg(strPath));
                    oRun.strText += s;
                } else if (bInRun && n == QLatin1String("tab")) {
                    oRun.strText += QLatin1Char('\t');
                } else if (bInRun && (n == QLatin1String("br") || n == QLatin1String("cr"))) {
                    oRun.strText += QLatin1Char('\n');
                } else if (bInRun && n == QLatin1String("extent")) {
                    iCx = a.value(QLatin1String("cx")).toLongLong();
                    iCy = a.value(QLatin1String("cy")).toLongLong();
                } else if (bInRun && n == QLatin1String("blip")) {
                    strPendingRid = relId(a, "embed");
                }
            } else if (t == QXmlStreamReader::EndElement) {
                if (!bInBody)
                    continue;
                if (n == QLatin1String("rPr")) {
                    bInRPr = false;
                } else if (n == QLatin1String("r") && bInRun) {
                    // The run is complete: its text goes in first, then its picture, whichever
                    // came first in the file. A run with neither leaves nothing behind.
                    bInRun = false;
                    // Text and a picture of one run become two runs.
                    if (!oRun.strText.isEmpty())
                        oPara.vecRuns.append(oRun);
                    if (!strPendingRid.isEmpty()) {
                        SDocRun p;
                        // Sizes are in English Metric Units, 914400 to the inch. The clamp stops
                        // negative values and limits each side to 20000000, a little under 22
                        // inches.
                        p.iCx = qBound<qint64>(0, iCx, 20000000);
                        p.iCy = qBound<qint64>(0, iCy, 20000000);
                        p.oImage = QByteArray(1, '\0'); // placeholder until the part is read
                        const int iRun = oPara.vecRuns.size();
                        oPara.vecRuns.append(p);
                        SDocCell* c = cur();
                        // The index in the paragraph is known now, but the paragraph has no place
                        // yet. The negative block number tells the end of the paragraph to fill in
                        // the rest.
                        vecPics.append({c ? -2 : -1, 0, 0, 0, iRun, strPendingRid});
                        strPendingRid.clear();
                    }
                    // Reset so that a picture in a later run without an extent does not inherit
                    // this size.
                    iCx = iCy = 0;
                } else if (n == QLatin1String("p") && bInPara) {
                    bInPara = false;
                    // Resolve where the pending pictures of this paragraph go.
                    SDocCell* c = cur();
                    // Must run before the paragraph is appended, since each size() here is the
                    // index about to be taken. A picture in the second row, first cell and first
                    // paragraph of a table that follows two blocks gets block 2, row 1, column 0,
                    // paragraph 0. The block index holds until the table ends, because nothing is
                    // added to vecBlocks meanwhile.
                    for (auto& pic : vecPics) {
                        if (pic.iBlock == -1 || pic.iBlock == -2) {
                            if (c) {
                                pic.iBlock = vecBlocks.size();
                                pic.iRow = oTable.vecRows.size() - 1;
                                pic.iCol = oTable.vecRows.last().size() - 1;
                                pic.iPara = c->vecParas.size();
                            } else {
                                pic.iBlock = vecBlocks.size();
                                pic.iRow = -1;
                            }
                        }
                    }
                    // Inside a table but before any cell, c is null while the depth is above 0,
                    // and the paragraph is left out.
                    if (c) {
                        c->vecParas.append(oPara);
                    } else if (iTableDepth == 0) {
                        SDocBlock b;
                        b.oPara = oPara;
                        vecBlocks.append(b);
                    }
                } else if (n == QLatin1String("tc") && iTableDepth == 1) {
                    SDocCell* c = cur();
                    if (c && c->vecParas.isEmpty())
                        c->vecParas.append(SDocParagraph());
                } else if (n == QLatin1String("tbl")) {
                    // Only the end of the outermost table adds a block; a nested one just lowers
                    // the depth.
                    if (--iTableDepth == 0) {
                        SDocBlock b;
                        b.bTable = true;
                        b.oTable = oTable;
                        vecBlocks.append(b);
                    }
                }
            }
            if (bInBody && t == QXmlStreamReader::StartElement && n == QLatin1String("pgSz"))
                bLandscape = wAttr(x.attributes(), "orient") == QLatin1String("landscape");
        }
        // Asked before anything is used, because the loop also ends on broken XML, and the blocks
        // gathered by then would be only part of the document.
        oRes = oZip.finishPart(strDocPart, x);
        if (!oRes.ok())
            return oRes;
    }

    // Picture parts.
    qint64 iMedia = 0;
    // Every index is checked again before use: a noted picture may have stayed unplaced, or may
    // belong to a paragraph that was left out of its table. Such entries are skipped.
    for (const auto& pic : vecPics) {
        if (pic.iBlock < 0 || pic.iBlock >= vecBlocks.size())
            continue;
        SDocBlock& b = vecBlocks[pic.iBlock];
        SDocParagraph* p = nullptr;
        if (pic.iRow < 0 && !b.bTable)
            p = &b.oPara;
        else if (b.bTable && pic.iRow >= 0 && pic.iRow < b.oTable.vecRows.size() &&
                 pic.iCol < b.oTable.vecRows[pic.iRow].size() &&
                 pic.iPara < b.oTable.vecRows[pic.iRow][pic.iCol].vecParas.size())
            p = &b.oTable.vecRows[pic.iRow][pic.iCol].vecParas[pic.iPara];
        if (!p || pic.iRun >= p->vecRuns.size())
            continue;
        SDocRun& r = p->vecRuns[pic.iRun];
        const auto it = hashDoc.constFind(pic.strRid);
        QByteArray oData;
        // The total is tested before each read, so the last picture taken may carry it past the
        // limit by up to one picture's size. A part shown by two runs is read and counted twice.
        if (it != hashDoc.constEnd() && iMedia < OfficeLimits::kMaxTotalMedia &&
            oZip.readPart(it->strTarget, oData, OfficeLimits::kMaxMediaBytes)) {
            iMedia += oData.size();
            // The type comes from the part's name alone: "word/media/image1.JPG" gives "jpg",
            // stored as "jpeg" so that both spellings end up the same.
            QString strExt = it->strTarget.section(QLatin1Char('.'), -1).toLower();
            if (strExt == QLatin1String("jpg"))
                strExt = QStringLiteral("jpeg");
            r.oImage = oData;
            r.strImageExt = strExt;
        } else if (oZip.partFault() == COfficeZipReader::EPartFault::Damaged ||
                   oZip.partFault() == COfficeZipReader::EPartFault::OverFileBudget) {
            return oZip.partFailure(it->strTarget); // a damaged file is refused as a whole
        } else {
            r.oImage.clear(); // a picture we cannot have is dropped, not faked
        }
    }
    // Drop runs whose picture could not be read.
    for (auto& b : vecBlocks) {
        // Goes backwards, as removing a run shifts those after it. It has to wait until the
        // pictures are loaded, because the run indexes noted for them would no longer fit.
        auto clean = [](SDocParagraph& p) {
            for (int i = p.vecRuns.size() - 1; i >= 0; --i)
                if (p.vecRuns[i].strText.isEmpty() && p.vecRuns[i].oImage.isEmpty())
                    p.vecRuns.remove(i);
        };
        if (!b.bTable)
            clean(b.oPara);
        else
            for (auto& row : b.oTable.vecRows)
                for (auto& c : row)
                    for (auto& p : c.vecParas)
                        clean(p);
    }

    // An empty body still yields one block holding an empty paragraph, so the document never ends
    // up without blocks.
    if (vecBlocks.isEmpty())
        vecBlocks.append(SDocBlock());
    m_oDoc.blocks() = vecBlocks;
    m_oDoc.m_bLandscape = bLandscape;
    return {};
}
