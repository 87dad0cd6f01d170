/*
 * Reads an .xlsx package into the caller's book, following relationships from the package to the
 * workbook part and on to its sheets. read() collects the sheet list first, then loads shared
 * strings and styles, because the cells refer to both by index. The parts go through one
 * COfficeZipReader that has one part open at a time, so a part is finished with finishPart()
 * before the next is opened. Features the model cannot hold are gathered by noteUnkept() instead
 * of failing the read. The character and cell counters are members, so they bound the workbook as
 * a whole.
 */
#include "CXlsxReader.h"

#include "COfficeWorkbook.h"
#include "COfficeXmlReader.h"
#include "COfficeZip.h"

#include <QLocale>
#include <QXmlStreamReader>
#include <cmath>

namespace {

const QLatin1String kRelsNs("http://schemas.openxmlformats.org/package/2006/relationships");

// Puts "_rels/" before the file name and ".rels" after it: "xl/workbook.xml" gives
// "xl/_rels/workbook.xml.rels". For an empty part name lastIndexOf returns -1 and the result is
// "_rels/.rels", the relationships of the package itself.
QString relsPartOf(const QString& strPart)
{
    const int i = strPart.lastIndexOf(QLatin1Char('/'));
    return strPart.left(i + 1) + QLatin1String("_rels/") + strPart.mid(i + 1) + QLatin1String(".rels");
}

// The relationship id attribute, whatever namespace (transitional or strict) it carries.
QString relId(const QXmlStreamAttributes& a)
{
    // An id without a namespace is passed over, since the relationship id is a qualified attribute
    // such as r:id.
    for (const auto& x : a)
        if (x.name() == QLatin1String("id") && !x.namespaceUri().isEmpty())
            return x.value().toString();
    return QString();
}

// Reads the rgb attribute alone; a colour given by theme or index comes back invalid, which
// callers take as "none set". Eight digits carry alpha first, but the result is made opaque either
// way: "00FF0000" and "FF0000" both give plain red.
QColor parseColor(const QXmlStreamAttributes& a)
{
    const QString str = a.value(QLatin1String("rgb")).toString();
    if (str.size() == 8) {
        bool bOk = false;
        const uint u = str.toUInt(&bOk, 16);
        if (bOk)
            return QColor::fromRgb(u | 0xff000000u);
    } else if (str.size() == 6) {
        bool bOk = false;
        const uint u = str.toUInt(&bOk, 16);
        if (bOk)
            return QColor::fromRgb(u | 0xff000000u);
    }
    return QColor();
}

// XML booleans may be written as 1 or true. An absent attribute is an empty string and so counts
// as false.
bool isTrue(const QStringRef& s)
{
    return s == QLatin1String("1") || s == QLatin1String("true");
}

QString builtinNumFmt(int iId)
{
    static const QHash<int, QString> s_hash = {{0, QStringLiteral("General")},
                                               {1, QStringLiteral("0")},
                                               {2, QStringLiteral("0.00")},
                                               {3, QStringLiteral("#,##0")},
                                               {4, QStringLiteral("#,##0.00")},
                                               {9, QStringLiteral("0%")},
                                               {10, QStringLiteral("0.00%")},
                                               {11, QStringLiteral("0.00E+00")},
                                               {12, QStringLiteral("# ?/?")},
                                               {13, QStringLiteral("# ?\?/?\?")},
                                               {14, QStringLiteral("mm-dd-yy")},
                                               {15, QStringLiteral("d-mmm-yy")},
                                               {16, QStringLiteral("d-mmm")},
                                               {17, QStringLiteral("mmm-yy")},
                                               {18, QStringLiteral("h:mm AM/PM")},
                                               {19, QStringLiteral("h:mm:ss AM/PM")},
                                               {20, QStringLiteral("h:mm")},
                                               {21, QStringLiteral("h:mm:ss")},
                                               {22, QStringLiteral("m/d/yy h:mm")},
                                               {37, QStringLiteral("#,##0 ;(#,##0)")},
                                               {38, QStringLiteral("#,##0 ;[Red](#,##0)")},
                                               {39, QStringLiteral("#,##0.00;(#,##0.00)")},
                                               {40, QStringLiteral("#,##0.00;[Red](#,##0.00)")},
                                               {45, QStringLiteral("mm:ss")},
                                               {46, QStringLiteral("[h]:mm:ss")},
                                               {47, QStringLiteral("mmss.0")},
                                               {48, QStringLiteral("##0.0E+0")},
                                               {49, QStringLiteral("@")}};
    // A number missing from the table is shown as General instead of failing the file.
    return s_hash.value(iId, QStringLiteral("General"));
}

} // namespace

// Keeps one entry per kind, in the order first met, however many parts or elements report it.
void CXlsxReader::noteUnkept(const QString& str)
{
    if (!m_lstUnkept.contains(str))
        m_lstUnkept.append(str);
}

// Maps relationship id to type and resolved part name. A source without a relationship part gives
// an empty map and leaves oRes as it was, so the caller must pass one that is ok. A repeated Id
// keeps the later entry.
QHash<QString, CXlsxReader::SRel> CXlsxReader::readRels(COfficeZipReader& oZip, const QString& strPart,
                                                        SOfficeResult& oRes)
{
    QHash<QString, SRel> hash;
    const QString strRels = relsPartOf(strPart);
    QIODevice* pDev = oZip.openPart(strRels, 16 << 20);
    if (!pDev)
        return hash;
    COfficeXmlReader oXml(pDev);
    while (!oXml.atEnd()) {
        if (oXml.readNext() == QXmlStreamReader::StartElement &&
            oXml.name() == QLatin1String("Relationship")) {
            const auto a = oXml.attributes();
            // External targets are addresses outside the package, so there is no part to resolve
            // them to.
            if (a.value(QLatin1String("TargetMode")) == QLatin1String("External"))
                continue;
            const QString strTarget = officeResolvePart(strPart, a.value(QLatin1String("Target")).toString());
            if (!strTarget.isEmpty())
                hash.insert(a.value(QLatin1String("Id")).toString(),
                            {a.value(QLatin1String("Type")).toString(), strTarget});
            // Bounds the map. After the break finishPart() still reads the rest of the part, so
            // its checksum is verified all the same.
            if (hash.size() > 100000)
                break;
        }
    }
    oRes = oZip.finishPart(strRels, oXml);
    return hash;
}

// The order of steps matters: the workbook part gives the sheet list, the strings and styles must
// be loaded before the first sheet, and temporary sheet names are replaced once the real names are
// in. On failure the book may be partly filled.
SOfficeResult CXlsxReader::read(const QString& strPath)
{
    COfficeZipReader oZip;
    SOfficeResult oRes = oZip.open(strPath);
    if (!oRes.ok())
        return oRes;

    // The package relationships name the workbook part.
    QString strBookPart;
    const auto hashPkg = readRels(oZip, QString(), oRes);
    if (!oRes.ok())
        return oRes;
    // Types are compared by their ending, because the transitional and strict variants of the
    // format use different URI beginnings.
    for (const auto& r : hashPkg)
        if (r.strType.endsWith(QLatin1String("/officeDocument")))
            strBookPart = r.strTarget;
    // Falls back to the usual place when no relationship names the workbook part.
    if (strBookPart.isEmpty() && oZip.hasPart(QStringLiteral("xl/workbook.xml")))
        strBookPart = QStringLiteral("xl/workbook.xml");
    if (strBookPart.isEmpty() || !oZip.hasPart(strBookPart))
        return SOfficeResult::fail(OFFICE_ERR_NOT_PACKAGE,
                                   QStringLiteral("%1 is a zip file but not a workbook").arg(strPath));

    const auto hashBook = readRels(oZip, strBookPart, oRes);
    if (!oRes.ok())
        return oRes;
    // Parts this model does not hold; a save would leave them out.
    static const char* const s_aUnkept[][2] = {{"xl/charts/", "charts"},
                                               {"xl/drawings/", "drawings"},
                                               {"xl/media/", "pictures"},
                                               {"xl/chartsheets/", "chart sheets"},
                                               {"xl/pivotTables/", "pivot tables"},
                                               {"xl/tables/", "tables"},
                                               {"xl/vbaProject.bin", "macros"},
                                               {"xl/comments", "comments"},
                                               {"xl/externalLinks/", "external links"},
                                               {"xl/embeddings/", "embedded objects"}};
    // Matching is by prefix, so "xl/comments" without a slash also covers names such as
    // "xl/comments1.xml". Several matching parts still leave a single note.
    for (const QString& strName : oZip.partNames())
        for (const auto& a : s_aUnkept)
            if (strName.startsWith(QLatin1String(a[0]), Qt::CaseInsensitive))
                noteUnkept(QLatin1String(a[1]));

    // Sheets in workbook order.
    struct SSheetRef
    {
        QString strName;
        QString strPart;
    };
    // The list is filled completely before a sheet is read: opening a sheet part would invalidate
    // the device the workbook part is streamed from.
    QVector<SSheetRef> vecSheets;
    int iActive = 0;
    {
        QIODevice* pDev = oZip.openPart(strBookPart, 64 << 20);
        if (!pDev)
            return SOfficeResult::fail(OFFICE_ERR_NOT_PACKAGE,
                                       QStringLiteral("%1: cannot read %2").arg(strPath, strBookPart));
        COfficeXmlReader oXml(pDev);
        bool bRoot = false;
        while (!oXml.atEnd()) {
            if (oXml.readNext() != QXmlStreamReader::StartElement)
                continue;
            // Just the first element is tested, so a part of another kind is turned away before
            // anything is taken from it.
            if (!bRoot) {
                if (oXml.name() != QLatin1String("workbook"))
                    return SOfficeResult::fail(
                        OFFICE_ERR_NOT_PACKAGE,
                        QStringLiteral("%1: %2 is not a workbook part").arg(strPath, strBookPart));
                bRoot = true;
            }
            const auto a = oXml.attributes();
            if (oXml.name() == QLatin1String("definedName")) {
                noteUnkept(QStringLiteral("defined names"));
            } else if (oXml.name() == QLatin1String("workbookView")) {
                iActive = a.value(QLatin1String("activeTab")).toInt();
            } else if (oXml.name() == QLatin1String("sheet")) {
                // The sheet element carries a name and a relationship id; the part it stands for
                // is found through the map read earlier.
                const auto it = hashBook.constFind(relId(a));
                if (it == hashBook.constEnd())
                    return SOfficeResult::fail(OFFICE_ERR_BAD_CONTENT,
                                               QStringLiteral("%1: sheet \"%2\" has no part")
                                                   .arg(strPath, a.value(QLatin1String("name")).toString()));
                if (!it->strType.endsWith(QLatin1String("/worksheet")))
                    continue; // chart sheets and dialogs hold no cells
                // Each sheet is a part of its own; one part read for many would
                // multiply what the file makes us read.
                for (const SSheetRef& o : qAsConst(vecSheets)) {
                    if (o.strPart.compare(it->strTarget, Qt::CaseInsensitive) == 0)
                        return SOfficeResult::fail(
                            OFFICE_ERR_BAD_CONTENT,
                            QStringLiteral("%1: sheets \"%2\" and \"%3\" share the part %4")
                                .arg(strPath, o.strName, a.value(QLatin1String("name")).toString(),
                                     o.strPart));
                }
                // Tested before appending, so a book of exactly kMaxSheets worksheets is still
                // accepted.
                if (vecSheets.size() >= OfficeLimits::kMaxSheets)
                    return SOfficeResult::fail(OFFICE_ERR_TOO_LARGE,
                                               QStringLiteral("%1 has more than %2 sheets")
                                                   .arg(strPath)
                                                   .arg(OfficeLimits::kMaxSheets));
                vecSheets.append({a.value(QLatin1String("name")).toString(), it->strTarget});
            }
        }
        // Needed before the sheet list is used: a read error or a checksum mismatch also ends the
        // loop above or goes unseen by it, and the list would then be short or wrong.
        oRes = oZip.finishPart(strBookPart, oXml);
        if (!oRes.ok())
            return oRes;
    }
    if (vecSheets.isEmpty())
        return SOfficeResult::fail(OFFICE_ERR_BAD_CONTENT,
                                   QStringLiteral("%1: the workbook has no worksheet").arg(strPath));

    // The hash has no set order, which does no harm: strings and styles do not depend on each
    // other. Both must be in place before readSheet() looks up its indexes.
    for (const auto& r : hashBook) {
        if (r.strType.endsWith(QLatin1String("/sharedStrings"))) {
            oRes = readSharedStrings(oZip, r.strTarget);
            if (!oRes.ok())
                return oRes;
        } else if (r.strType.endsWith(QLatin1String("/styles"))) {
            oRes = readStyles(oZip, r.strTarget);
            if (!oRes.ok())
                return oRes;
        }
    }

    // Build the sheets: the fresh book starts with one placeholder sheet.
    for (int i = 0; i < vecSheets.size(); ++i) {
        QString strName = vecSheets[i].strName;
        if (!COfficeWorkbook::isValidSheetName(strName) || m_oBook.sheet(strName))
            strName.clear(); // a broken or repeated name becomes "SheetN"
        // The new sheet goes to the end, behind the placeholder at index 0. A temporary name such
        // as "~tmp2" is used instead of a "SheetN" at once, because a later sheet of the file may
        // rightly own that name. A file sheet with the placeholder's name takes this route too.
        COfficeSheet* p = m_oBook.insertSheet(m_oBook.sheetCount(),
                                              strName.isEmpty() ? QStringLiteral("~tmp%1").arg(i) : strName);
        if (!p)
            return SOfficeResult::fail(
                OFFICE_ERR_BAD_CONTENT,
                QStringLiteral("%1: sheet %2 cannot be added").arg(strPath).arg(i + 1));
        oRes = readSheet(oZip, vecSheets[i].strPart, *p);
        if (!oRes.ok())
            return oRes;
    }
    // Removed after the real sheets are in, so the book is not left without a sheet, and before
    // the renaming below, so the placeholder's name is free again.
    m_oBook.removeSheet(0);
    for (int i = 0; i < m_oBook.sheetCount(); ++i) {
        if (m_oBook.sheet(i)->name().startsWith(QLatin1String("~tmp"))) {
            // Counts up until a name is accepted. If the file has its own "Sheet1", a sheet with a
            // temporary name is refused that one and becomes "Sheet2", if that is free.
            for (int n = 1;; ++n) {
                if (m_oBook.renameSheet(i, QStringLiteral("Sheet%1").arg(n)))
                    break;
            }
        }
    }
    // The stored tab may not exist in the book: 7 in a book of three sheets becomes 2, and a
    // negative number becomes 0.
    m_oBook.setActiveSheet(qBound(0, iActive, m_oBook.sheetCount() - 1));
    return {};
}

// Fills m_lstShared with one entry per si element, in file order, because cells name a string by
// its position. Formatted text is split over several t elements, which are joined into one string
// without their formatting.
SOfficeResult CXlsxReader::readSharedStrings(COfficeZipReader& oZip, const QString& strPart)
{
    QIODevice* pDev = oZip.openPart(strPart);
    if (!pDev)
        return SOfficeResult::fail(OFFICE_ERR_BAD_CONTENT,
                                   QStringLiteral("shared strings %1 missing").arg(strPart));
    COfficeXmlReader oXml(pDev);
    QString strCur;
    bool bInSi = false;
    // Depth of phonetic runs (rPh). Their t elements hold reading aids, not cell text, and would
    // otherwise be joined to the string.
    int iPhonetic = 0;
    while (!oXml.atEnd()) {
        const auto t = oXml.readNext();
        if (t == QXmlStreamReader::StartElement) {
            if (oXml.name() == QLatin1String("si")) {
                bInSi = true;
                strCur.clear();
            } else if (oXml.name() == QLatin1String("rPh")) {
                ++iPhonetic;
            } else if (oXml.name() == QLatin1String("t") && bInSi && iPhonetic == 0) {
                // The limit passed is what is left of the text allowance for the whole table, and
                // the sum is tested again afterwards. Many short strings are thus bounded like one
                // long one.
                const QString s = oXml.readElementText(QXmlStreamReader::IncludeChildElements,
                                                       OfficeLimits::kMaxTextChars - m_iSharedChars);
                m_iSharedChars += s.size();
                if (m_iSharedChars > OfficeLimits::kMaxTextChars)
                    return SOfficeResult::fail(OFFICE_ERR_TOO_LARGE,
                                               QStringLiteral("%1 holds too much text").arg(strPart));
                strCur += s;
            }
        } else if (t == QXmlStreamReader::EndElement) {
            if (oXml.name() == QLatin1String("si")) {
                if (m_lstShared.size() >= OfficeLimits::kMaxCells)
                    return SOfficeResult::fail(OFFICE_ERR_TOO_LARGE,
                                               QStringLiteral("%1 holds too many strings").arg(strPart));
                // An empty si is appended as well: leaving it out would shift the index of the
                // strings after it. Overlong text is cut, not refused.
                m_lstShared.append(strCur.left(OfficeLimits::kMaxStringLen));
                bInSi = false;
            } else if (oXml.name() == QLatin1String("rPh")) {
                --iPhonetic;
            }
        }
    }
    return oZip.finishPart(strPart, oXml);
}

// Reads the stylesheet in one pass. Fonts, fills and borders are collected into lists, and the xf
// elements of cellXfs then pick from them by index; this works because the format puts those lists
// before cellXfs. The outcome is m_vecXfToStyle, which turns a cell's format index into a style of
// the book.
SOfficeResult CXlsxReader::readStyles(COfficeZipReader& oZip, const QString& strPart)
{
    struct SFont
    {
        // These values stand for whatever a font element leaves unsaid.
        QString strName = QStringLiteral("Calibri");
        double dSize = 11;
        bool bBold = false, bItalic = false, bUnderline = false;
        QColor oColor;
    };
    // The model has one line style and one colour for a whole border, so the sides of a border
    // element are folded into this.
    struct SBorder
    {
        QString strStyle;
        QColor oColor;
    };
    QHash<int, QString> hashFmt;
    QVector<SFont> vecFonts;
    QVector<QColor> vecFills;
    QVector<SBorder> vecBorders;
    QIODevice* pDev = oZip.openPart(strPart, 64 << 20);
    if (!pDev)
        return SOfficeResult::fail(OFFICE_ERR_BAD_CONTENT, QStringLiteral("styles %1 missing").arg(strPart));
    COfficeXmlReader oXml(pDev);
    // The section decides what an element means, since xf, font and fill also occur under
    // cellStyleXfs and dxfs. S_OTHER marks those two, so their contents do not enter the lists and
    // shift the indexes.
    enum
    {
        S_NONE,
        S_FONTS,
        S_FILLS,
        S_BORDERS,
        S_XFS,
        S_OTHER
    } eSect = S_NONE;
    bool bInXf = false;
    COfficeCellStyle oXf;
    QString strBorderSide;
    while (!oXml.atEnd()) {
        const auto t = oXml.readNext();
        const QStringRef n = oXml.name();
        if (t == QXmlStreamReader::EndElement) {
            if (n == QLatin1String("fonts") || n == QLatin1String("fills") || n == QLatin1String("borders") ||
                n == QLatin1String("cellXfs") || n == QLatin1String("cellStyleXfs") ||
                n == QLatin1String("dxfs"))
                eSect = S_NONE;
            else if (n == QLatin1String("xf") && eSect == S_XFS && bInXf) {
                // The style is stored when xf closes, not when it opens, because its alignment
                // child comes in between. An xf written as an empty tag also reports an end
                // element, so it is stored too and positions stay in step with the file.
                if (m_vecXfToStyle.size() >= OfficeLimits::kMaxStyles)
                    return SOfficeResult::fail(OFFICE_ERR_TOO_LARGE,
                                               QStringLiteral("%1 has too many cell formats").arg(strPart));
                m_vecXfToStyle.append(m_oBook.internStyle(oXf));
                bInXf = false;
            }
            continue;
        }
        if (t != QXmlStreamReader::StartElement)
            continue;
        const auto a = oXml.attributes();
        if (n == QLatin1String("numFmt")) {
            // Custom formats are kept by number, as the xf elements refer to them.
            hashFmt.insert(a.value(QLatin1String("numFmtId")).toInt(),
                           a.value(QLatin1String("formatCode")).toString());
        } else if (n == QLatin1String("fonts")) {
            eSect = S_FONTS;
        } else if (n == QLatin1String("fills")) {
            eSect = S_FILLS;
        } else if (n == QLatin1String("borders")) {
            eSect = S_BORDERS;
        } else if (n == QLatin1String("cellXfs")) {
            eSect = S_XFS;
        } else if (n == QLatin1String("cellStyleXfs") || n == QLatin1String("dxfs")) {
            eSect = S_OTHER;
        } else if (eSect == S_FONTS) {
            if (n == QLatin1String("font")) {
                if (vecFonts.size() >= OfficeLimits::kMaxStyles)
                    return SOfficeResult::fail(OFFICE_ERR_TOO_LARGE,
                                               QStringLiteral("%1 has too many fonts").arg(strPart));
                // Appended as soon as the element opens, so even a font without children takes its
                // place in the index order.
                vecFonts.append(SFont());
            } else if (!vecFonts.isEmpty()) {
                SFont& f = vecFonts.last();
                const QStringRef v = a.value(QLatin1String("val"));
                // The bare tag switches a property on: b without val is bold, b with val "0" is
                // not. Underline has named kinds instead, so whatever is not "none" counts as
                // underlined.
                if (n == QLatin1String("b"))
                    f.bBold = v.isEmpty() || isTrue(v);
                else if (n == QLatin1String("i"))
                    f.bItalic = v.isEmpty() || isTrue(v);
                else if (n == QLatin1String("u"))
                    f.bUnderline = v != QLatin1String("none");
                else if (n == QLatin1String("sz")) {
                    const double d = v.toDouble();
                    // A size outside this range, or one that is no number and reads as 0, leaves
                    // the default of 11.
                    if (d > 0 && d < 1000)
                        f.dSize = d;
                } else if (n == QLatin1String("name"))
                    f.strName = v.toString();
                else if (n == QLatin1String("color"))
                    f.oColor = parseColor(a);
            }
        } else if (eSect == S_FILLS) {
            if (n == QLatin1String("fill")) {
                if (vecFills.size() >= OfficeLimits::kMaxStyles)
                    return SOfficeResult::fail(OFFICE_ERR_TOO_LARGE,
                                               QStringLiteral("%1 has too many fills").arg(strPart));
                // The invalid colour means no fill and stays unless a fgColor follows. The
                // foreground colour is the one used because in a solid fill it covers the cell.
                vecFills.append(QColor());
            } else if (n == QLatin1String("fgColor") && !vecFills.isEmpty()) {
                vecFills.last() = parseColor(a);
            }
        } else if (eSect == S_BORDERS) {
            if (n == QLatin1String("border")) {
                if (vecBorders.size() >= OfficeLimits::kMaxStyles)
                    return SOfficeResult::fail(OFFICE_ERR_TOO_LARGE,
                                               QStringLiteral("%1 has too many borders").arg(strPart));
                vecBorders.append(SBorder());
            } else if (!vecBorders.isEmpty() && (n == QLatin1String("left") || n == QLatin1String("right") ||
                                                 n == QLatin1String("top") || n == QLatin1String("bottom") ||
                                                 n == QLatin1String("start") || n == QLatin1String("end"))) {
                // Remembers the current side's style so that the colour child below counts just
                // for a side that has a line. With an unstyled left, a thin red top and a medium
                // bottom, the border becomes thin and red: left leaves the style empty, top sets
                // both, and bottom finds them set.
                strBorderSide = a.value(QLatin1String("style")).toString();
                if (!strBorderSide.isEmpty() && vecBorders.last().strStyle.isEmpty())
                    vecBorders.last().strStyle = strBorderSide;
            } else if (n == QLatin1String("color") && !vecBorders.isEmpty() && !strBorderSide.isEmpty() &&
                       !vecBorders.last().oColor.isValid()) {
                vecBorders.last().oColor = parseColor(a);
            }
        } else if (eSect == S_XFS) {
            if (n == QLatin1String("xf")) {
                bInXf = true;
                oXf = COfficeCellStyle();
                const int iFmt = a.value(QLatin1String("numFmtId")).toInt();
                // A format defined in the file wins over the built-in one of the same number.
                // Without a definition, 14 gives "mm-dd-yy".
                oXf.strNumFmt = hashFmt.contains(iFmt) ? hashFmt.value(iFmt) : builtinNumFmt(iFmt);
                const int iFont = a.value(QLatin1String("fontId")).toInt();
                // An index outside the list leaves the style's own defaults in place; fills and
                // borders below are treated alike.
                if (iFont >= 0 && iFont < vecFonts.size()) {
                    const SFont& f = vecFonts[iFont];
                    oXf.strFontName = f.strName;
                    oXf.dFontSize = f.dSize;
                    oXf.bBold = f.bBold;
                    oXf.bItalic = f.bItalic;
                    oXf.bUnderline = f.bUnderline;
                    oXf.oFontColor = f.oColor;
                }
                const int iFill = a.value(QLatin1String("fillId")).toInt();
                if (iFill >= 0 && iFill < vecFills.size())
                    oXf.oFillColor = vecFills[iFill];
                const int iBorder = a.value(QLatin1String("borderId")).toInt();
                if (iBorder >= 0 && iBorder < vecBorders.size()) {
                    oXf.strBorder = vecBorders[iBorder].strStyle;
                    oXf.oBorderColor = vecBorders[iBorder].oColor;
                }
            } else if (n == QLatin1String("alignment") && bInXf) {
                oXf.strHAlign = a.value(QLatin1String("horizontal")).toString();
                // "general" here and "bottom" below are the format's defaults. Storing them as
                // empty gives a file that spells them out the same style as one that leaves them
                // out.
                if (oXf.strHAlign == QLatin1String("general"))
                    oXf.strHAlign.clear();
                oXf.strVAlign = a.value(QLatin1String("vertical")).toString();
                if (oXf.strVAlign == QLatin1String("bottom"))
                    oXf.strVAlign.clear();
                oXf.bWrap = isTrue(a.value(QLatin1String("wrapText")));
            }
        }
    }
    return oZip.finishPart(strPart, oXml);
}

// Streams one worksheet part into oSheet, writing a cell as soon as its element has been read.
// Needs m_lstShared and m_vecXfToStyle filled beforehand. Positions or values that cannot be right
// fail the read, while odd heights, widths and style indexes are just ignored.
SOfficeResult CXlsxReader::readSheet(COfficeZipReader& oZip, const QString& strPart, COfficeSheet& oSheet)
{
    QIODevice* pDev = oZip.openPart(strPart);
    if (!pDev)
        return SOfficeResult::fail(OFFICE_ERR_BAD_CONTENT,
                                   QStringLiteral("sheet part %1 missing").arg(strPart));
    COfficeXmlReader oXml(pDev);
    // Zero-based position of the last row and cell seen, -1 before the first. The r attribute is
    // optional, and an element without it follows the one before.
    int iRow = -1, iCol = -1;
    bool bRoot = false;
    while (!oXml.atEnd()) {
        if (oXml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringRef n = oXml.name();
        const auto a = oXml.attributes();
        if (!bRoot) {
            if (n != QLatin1String("worksheet"))
                return SOfficeResult::fail(OFFICE_ERR_BAD_CONTENT,
                                           QStringLiteral("%1 is not a worksheet").arg(strPart));
            bRoot = true;
            continue;
        }
        if (n == QLatin1String("row")) {
            // Row numbers in the file start at 1: r="5" sets iRow to 4, and a following row
            // without r becomes 5.
            const QStringRef r = a.value(QLatin1String("r"));
            if (r.isEmpty()) {
                ++iRow;
            } else {
                bool bOk = false;
                const int i = r.toInt(&bOk);
                if (!bOk || i < 1 || i > OfficeLimits::kMaxRows)
                    return SOfficeResult::fail(
                        OFFICE_ERR_BAD_CONTENT,
                        QStringLiteral("%1: row number %2 outside the sheet").arg(strPart, r.toString()));
                iRow = i - 1;
            }
            // Guards the counted case; a given number has passed its own range check above.
            if (iRow >= OfficeLimits::kMaxRows)
                return SOfficeResult::fail(OFFICE_ERR_BAD_CONTENT,
                                           QStringLiteral("%1: more rows than a sheet holds").arg(strPart));
            // Makes a first cell without a reference land in column 0.
            iCol = -1;
            if (isTrue(a.value(QLatin1String("customHeight")))) {
                const double d = a.value(QLatin1String("ht")).toDouble();
                // Heights are in points. One outside the range is dropped and the row keeps its
                // default height.
                if (d >= 0 && d <= 409.5)
                    oSheet.setRowHeight(iRow, d);
            }
        } else if (n == QLatin1String("c")) {
            const QStringRef r = a.value(QLatin1String("r"));
            // Starts from the place after the previous cell, which a reference then replaces: "C5"
            // gives row 4, column 2. The check below catches cells that come before any row, where
            // iR is still -1.
            int iR = iRow, iC = iCol + 1;
            if (!r.isEmpty() && !OfficeCellRef::parseCell(r.toString(), iR, iC))
                return SOfficeResult::fail(
                    OFFICE_ERR_BAD_CONTENT,
                    QStringLiteral("%1: bad cell reference \"%2\"").arg(strPart, r.left(32).toString()));
            if (iR < 0 || !COfficeSheet::inSheet(iR, iC))
                return SOfficeResult::fail(OFFICE_ERR_BAD_CONTENT,
                                           QStringLiteral("%1: cell outside the sheet").arg(strPart));
            // The cell's own reference moves the current position, so cells without one continue
            // from there, even if it names another row than the enclosing element.
            iRow = iR;
            iCol = iC;
            const QString strType = a.value(QLatin1String("t")).toString();
            const int iXf = a.value(QLatin1String("s")).toInt();
            QString strV, strF;
            bool bHaveV = false;
            // Children of the cell: value, formula, inline string.
            while (!oXml.atEnd()) {
                // Reads on to the end of the cell here, so the outer loop does not meet its
                // children. Inline strings need no case of their own: their is element is stepped
                // through until its t elements turn up.
                const auto t = oXml.readNext();
                if (t == QXmlStreamReader::EndElement && oXml.name() == QLatin1String("c"))
                    break;
                if (t != QXmlStreamReader::StartElement)
                    continue;
                if (oXml.name() == QLatin1String("v")) {
                    strV = oXml.readElementText();
                    bHaveV = true;
                } else if (oXml.name() == QLatin1String("f")) {
                    // Shared and array formulas span other cells, which hold
                    // no text of their own: a rewrite would turn them into values.
                    const QStringRef t = oXml.attributes().value(QLatin1String("t"));
                    if (!t.isEmpty() && t != QLatin1String("normal"))
                        noteUnkept(QStringLiteral("%1 formulas").arg(t.toString()));
                    strF = oXml.readElementText();
                } else if (oXml.name() == QLatin1String("t")) {
                    // Runs of formatted inline text are joined, with the limit shrinking by what
                    // has been collected so far.
                    strV += oXml.readElementText(QXmlStreamReader::IncludeChildElements,
                                                 OfficeLimits::kMaxStringLen * 4 - strV.size());
                    bHaveV = true;
                } else if (oXml.name() == QLatin1String("rPh")) {
                    // Skipped whole, as the t elements inside would be added to the cell's text.
                    oXml.skipCurrentElement();
                }
                if (strV.size() > OfficeLimits::kMaxStringLen * 4)
                    return SOfficeResult::fail(OFFICE_ERR_TOO_LARGE,
                                               QStringLiteral("%1: cell text too long").arg(strPart));
            }
            // The cell may be half read. Leaving now lets finishPart() name the real cause instead
            // of a complaint about a bad value.
            if (oXml.hasError())
                break;
            QVariant v;
            // Blank text is real content for the two string types, so it is kept there. For the
            // others it would fail as a number or an index.
            if (bHaveV && strType != QLatin1String("str") && strType != QLatin1String("inlineStr") &&
                strV.trimmed().isEmpty())
                bHaveV = false; // an empty cached value: a formula not yet calculated
            if (bHaveV) {
                if (strType == QLatin1String("s")) {
                    bool bOk = false;
                    // The value of such a cell is a position in the shared table, so with 10
                    // strings 0 to 9 are valid. An index beyond it has no text to show and fails
                    // the read.
                    const int i = strV.trimmed().toInt(&bOk);
                    if (!bOk || i < 0 || i >= m_lstShared.size())
                        return SOfficeResult::fail(OFFICE_ERR_BAD_CONTENT,
                                                   QStringLiteral("%1: shared string index %2 out of range")
                                                       .arg(strPart, strV.left(32)));
                    v = m_lstShared.at(i);
                } else if (strType == QLatin1String("b")) {
                    v = strV.trimmed() == QLatin1String("1") || strV.trimmed() == QLatin1String("true");
                } else if (strType == QLatin1String("str") || strType == QLatin1String("inlineStr") ||
                           strType == QLatin1String("e") || strType == QLatin1String("d")) {
                    // Errors such as "#DIV/0!" and dates in ISO form are handed over as the text
                    // found in the file.
                    v = strV;
                } else {
                    bool bOk = false;
                    // The C locale reads "1.5" the same whatever the user's settings. The finite
                    // test is needed because the conversion accepts "inf" and "nan".
                    const double d = QLocale::c().toDouble(strV.trimmed(), &bOk);
                    if (!bOk || !std::isfinite(d))
                        return SOfficeResult::fail(OFFICE_ERR_BAD_CONTENT,
                                                   QStringLiteral("%1: %2 is not a number")
                                                       .arg(strPart, OfficeCellRef::cellName(iRow, iCol)));
                    v = d;
                }
            }
            // A cell counts when it has a value, a formula or a format other than the first;
            // wholly blank ones cost nothing. m_iCells is not reset between sheets, so the limit
            // holds for the workbook.
            if (v.isValid() || !strF.isEmpty() || iXf != 0) {
                if (++m_iCells > OfficeLimits::kMaxCells)
                    return SOfficeResult::fail(
                        OFFICE_ERR_TOO_LARGE,
                        QStringLiteral("the workbook holds more than %1 cells").arg(OfficeLimits::kMaxCells));
            }
            oSheet.setValue(iRow, iCol, v);
            if (!strF.isEmpty())
                oSheet.setFormula(iRow, iCol, strF);
            // Translates the file's format index into the book's style. Index 0 and indexes beyond
            // the table leave the cell's style untouched.
            if (iXf > 0 && iXf < m_vecXfToStyle.size())
                oSheet.setStyle(iRow, iCol, m_vecXfToStyle[iXf]);
        } else if (n == QLatin1String("col")) {
            const int iMin = a.value(QLatin1String("min")).toInt();
            const int iMax = a.value(QLatin1String("max")).toInt();
            const double d = a.value(QLatin1String("width")).toDouble();
            // Columns are numbered from 1 and the range includes both ends: min 2, max 4 becomes
            // the span 1 to 3. Spans without a custom width or with odd numbers are ignored, and
            // the count is bounded because a file may repeat them.
            if (iMin >= 1 && iMax >= iMin && iMax <= OfficeLimits::kMaxCols && d >= 0 && d <= 255 &&
                isTrue(a.value(QLatin1String("customWidth"))) &&
                oSheet.columnSpans().size() < OfficeLimits::kMaxCols)
                oSheet.addColumnSpan({iMin - 1, iMax - 1, d});
        } else if (n == QLatin1String("conditionalFormatting") || n == QLatin1String("dataValidations") ||
                   n == QLatin1String("hyperlinks") || n == QLatin1String("autoFilter") ||
                   n == QLatin1String("drawing") || n == QLatin1String("legacyDrawing") ||
                   n == QLatin1String("tableParts") || n == QLatin1String("sheetProtection")) {
            // The element's own name serves as the note, so no table of texts is needed here.
            noteUnkept(n.toString());
        } else if (n == QLatin1String("mergeCell")) {
            SOfficeRange o;
            if (!OfficeCellRef::parseRange(a.value(QLatin1String("ref")).toString(), o))
                return SOfficeResult::fail(OFFICE_ERR_BAD_CONTENT,
                                           QStringLiteral("%1: bad merged range").arg(strPart));
            // Merges beyond this number are ignored, not refused, though a reference that cannot
            // be parsed fails the read even then.
            if (oSheet.merges().size() < 100000)
                oSheet.addMerge(o);
        }
    }
    // Judged before the root test below, so a damaged part is reported with its true fault and not
    // as empty.
    const SOfficeResult oRes = oZip.finishPart(strPart, oXml);
    if (!oRes.ok())
        return oRes;
    if (!bRoot)
        return SOfficeResult::fail(OFFICE_ERR_BAD_CONTENT, QStringLiteral("%1 is empty").arg(strPart));
    return {};
}
