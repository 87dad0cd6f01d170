/*
 * Turns a workbook held in memory into an XLSX package: a zip of XML parts that refer to each
 * other by index, relationship id and part name. The styles part is built first, then one
 * worksheet per sheet, which fills the shared string table as it goes, then the string table, the
 * workbook part, the relationships and the content types. Cells store positions into the style and
 * string lists, so those lists must keep their order once an index has been handed out. The sheet
 * number ties together a sheet's part name, relationship id and content type entry, so these have
 * to change together.
 */
#include "CXlsxWriter.h"

#include "CCsvCodec.h"
#include "COfficeWorkbook.h"
#include "COfficeZip.h"
#include "COpcPackageWriter.h"

#include <QHash>
#include <QLocale>
#include <QXmlStreamWriter>
#include <cmath>

namespace {

// Default namespace of the styles, worksheet, shared string and workbook parts. Readers match
// elements by this exact URI, so it is an identifier and not an address to load.
const QString kMainNs = QStringLiteral("http://schemas.openxmlformats.org/spreadsheetml/2006/main");
const QString kRelNs = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");

// Gives eight upper-case hex digits with alpha fixed at FF, so a colour's own transparency is
// dropped. Padding to six digits keeps leading zeros: pure blue is 0000ff after the mask and comes
// out as FF0000FF.
QString argb(const QColor& c)
{
    return QStringLiteral("FF%1").arg(c.rgb() & 0xffffff, 6, 16, QLatin1Char('0')).toUpper();
}

// Shortest text that reads back as the same double, so 0.1 stays "0.1" and no precision is lost.
// QString::number ignores the user's locale, which keeps the decimal point a dot as XML needs.
QString num(double d)
{
    return QString::number(d, 'g', QLocale::FloatingPointShortest);
}

// Matches the format text exactly and returns its predefined id, or -1 when the format has to be
// declared as a custom one. Predefined ids need no numFmt entry in the styles part.
int builtinId(const QString& strFmt)
{
    static const QHash<QString, int> s_hash = {
        {QStringLiteral("General"), 0}, {QStringLiteral("0"), 1},         {QStringLiteral("0.00"), 2},
        {QStringLiteral("#,##0"), 3},   {QStringLiteral("#,##0.00"), 4},  {QStringLiteral("0%"), 9},
        {QStringLiteral("0.00%"), 10},  {QStringLiteral("0.00E+00"), 11}, {QStringLiteral("# ?/?"), 12},
        {QStringLiteral("@"), 49}};
    return s_hash.value(strFmt, -1);
}

// Key for sharing one font entry between cell styles. Sizes compare exactly, so 11 and 11.5 are
// two fonts. A field added here must go into operator== too, or styles that differ only in that
// field would be merged into one font.
struct SFontKey
{
    QString strName;
    double dSize;
    bool bBold, bItalic, bUnderline;
    QColor oColor;
    bool operator==(const SFontKey& o) const
    {
        return strName == o.strName && dSize == o.dSize && bBold == o.bBold && bItalic == o.bItalic &&
               bUnderline == o.bUnderline && oColor == o.oColor;
    }
};
// Equal keys must give equal hashes, so only fields compared in operator== take part. The calls
// are written ::qHash because this overload hides the global ones inside the namespace. An invalid
// colour adds 0.
uint qHash(const SFontKey& k, uint s = 0)
{
    return ::qHash(k.strName, s) ^ ::qHash(k.dSize, s) ^ (k.bBold ? 1u : 0u) ^ (k.bItalic ? 2u : 0u) ^
           (k.bUnderline ? 4u : 0u) ^ (k.oColor.isValid() ? k.oColor.rgba() : 0u);
}

} // namespace

// Builds the parts in memory in dependency order and then hands them to the zip writer. The
// workbook is only read. Changing the order matters: the string table is complete only after the
// last sheet has been generated.
SOfficeResult CXlsxWriter::write(const QString& strPath) const
{
    QVector<QByteArray> vecSheetXml;
    const int nSheets = m_oBook.sheetCount();

    // Styles: fonts, fills, borders and formats shared by equal cell formats.
    QVector<SFontKey> vecFonts;
    QHash<SFontKey, int> hashFonts;
    QVector<QColor> vecFills;
    QVector<QPair<QString, QColor>> vecBorders;
    QMap<QString, int> mapCustomFmt;
    // One cellXfs record: indexes into the number format, font, fill and border lists, plus the
    // alignment, which is stored in the record itself.
    struct SXf
    {
        int iFmt, iFont, iFill, iBorder;
        QString strH, strV;
        bool bWrap;
    };
    QVector<SXf> vecXf;
    // Appends exactly one record per workbook style, in order, even when two come out equal. That
    // keeps the record index equal to the workbook style index, which lets cells write their
    // iStyle unchanged.
    for (int i = 0; i < m_oBook.styleCount(); ++i) {
        const COfficeCellStyle& s = m_oBook.style(i);
        SXf x;
        x.iFmt = builtinId(s.strNumFmt);
        if (x.iFmt < 0) {
            // Custom ids start at 164, as lower ones are reserved for built-in formats. The size
            // is taken before the insert, so the first custom format gets 164 and the second 165.
            // The contains check keeps a repeated format on its first id.
            if (!mapCustomFmt.contains(s.strNumFmt))
                mapCustomFmt.insert(s.strNumFmt, 164 + mapCustomFmt.size());
            x.iFmt = mapCustomFmt.value(s.strNumFmt);
        }
        const SFontKey k{s.strFontName, s.dFontSize, s.bBold, s.bItalic, s.bUnderline, s.oFontColor};
        // The font's index is the list size before the append, so hashFonts and vecFonts stay in
        // step. The font of style 0 is always font 0, which the base record in cellStyleXfs refers
        // to.
        if (!hashFonts.contains(k)) {
            hashFonts.insert(k, vecFonts.size());
            vecFonts.append(k);
        }
        x.iFont = hashFonts.value(k);
        x.iFill = 0;
        // A style without a valid fill colour keeps index 0, the "none" fill. Otherwise the
        // position in vecFills is shifted past the two reserved entries: the third distinct colour
        // has j = 2 and becomes fill 4.
        if (s.oFillColor.isValid()) {
            int j = vecFills.indexOf(s.oFillColor);
            if (j < 0) {
                vecFills.append(s.oFillColor);
                j = vecFills.size() - 1;
            }
            x.iFill = j + 2; // 0 and 1 are the reserved "none" and "gray125"
        }
        x.iBorder = 0;
        // Border 0 is the empty border written ahead of the list, hence the shift by one: the
        // first distinct pair of line style and colour has j = 0 and becomes border 1. The same
        // line style in another colour is a separate border.
        if (!s.strBorder.isEmpty()) {
            const QPair<QString, QColor> b(s.strBorder, s.oBorderColor);
            int j = vecBorders.indexOf(b);
            if (j < 0) {
                vecBorders.append(b);
                j = vecBorders.size() - 1;
            }
            x.iBorder = j + 1;
        }
        x.strH = s.strHAlign;
        x.strV = s.strVAlign;
        x.bWrap = s.bWrap;
        vecXf.append(x);
    }
    // The schema fixes the order of the sections: numFmts, fonts, fills, borders, cellStyleXfs,
    // cellXfs, cellStyles. With QXmlStreamWriter, attributes go to the element opened last,
    // including an empty one, so each must follow its element before another starts. An empty
    // element needs no writeEndElement.
    const QByteArray oStyles = opcXmlDoc([&](QXmlStreamWriter& w) {
        w.writeStartElement(QStringLiteral("styleSheet"));
        w.writeDefaultNamespace(kMainNs);
        // The section is left out when there are no custom formats. The map is sorted by format
        // text, so ids may appear out of numeric order; that does no harm, as each entry states
        // its own id.
        if (!mapCustomFmt.isEmpty()) {
            w.writeStartElement(QStringLiteral("numFmts"));
            w.writeAttribute(QStringLiteral("count"), QString::number(mapCustomFmt.size()));
            for (auto it = mapCustomFmt.constBegin(); it != mapCustomFmt.constEnd(); ++it) {
                w.writeEmptyElement(QStringLiteral("numFmt"));
                w.writeAttribute(QStringLiteral("numFmtId"), QString::number(it.value()));
                w.writeAttribute(QStringLiteral("formatCode"), officeXmlSafe(it.key()));
            }
            w.writeEndElement();
        }
        w.writeStartElement(QStringLiteral("fonts"));
        w.writeAttribute(QStringLiteral("count"), QString::number(vecFonts.size()));
        for (const auto& f : vecFonts) {
            w.writeStartElement(QStringLiteral("font"));
            if (f.bBold)
                w.writeEmptyElement(QStringLiteral("b"));
            if (f.bItalic)
                w.writeEmptyElement(QStringLiteral("i"));
            if (f.bUnderline)
                w.writeEmptyElement(QStringLiteral("u"));
            w.writeEmptyElement(QStringLiteral("sz"));
            w.writeAttribute(QStringLiteral("val"), num(f.dSize));
            if (f.oColor.isValid()) {
                w.writeEmptyElement(QStringLiteral("color"));
                w.writeAttribute(QStringLiteral("rgb"), argb(f.oColor));
            }
            w.writeEmptyElement(QStringLiteral("name"));
            w.writeAttribute(QStringLiteral("val"), officeXmlSafe(f.strName));
            w.writeEmptyElement(QStringLiteral("family"));
            w.writeAttribute(QStringLiteral("val"), QStringLiteral("2"));
            w.writeEndElement();
        }
        w.writeEndElement();
        w.writeStartElement(QStringLiteral("fills"));
        // The count includes the two reserved fills written just below, which must stay first for
        // the shifted fill indexes to hold.
        w.writeAttribute(QStringLiteral("count"), QString::number(vecFills.size() + 2));
        for (const char* p : {"none", "gray125"}) {
            w.writeStartElement(QStringLiteral("fill"));
            w.writeEmptyElement(QStringLiteral("patternFill"));
            w.writeAttribute(QStringLiteral("patternType"), QLatin1String(p));
            w.writeEndElement();
        }
        for (const auto& c : vecFills) {
            w.writeStartElement(QStringLiteral("fill"));
            w.writeStartElement(QStringLiteral("patternFill"));
            // In a solid pattern the foreground colour is the one that paints the cell, so the
            // style's fill colour goes into fgColor and bgColor gets only an indexed system
            // colour.
            w.writeAttribute(QStringLiteral("patternType"), QStringLiteral("solid"));
            w.writeEmptyElement(QStringLiteral("fgColor"));
            w.writeAttribute(QStringLiteral("rgb"), argb(c));
            w.writeEmptyElement(QStringLiteral("bgColor"));
            w.writeAttribute(QStringLiteral("indexed"), QStringLiteral("64"));
            w.writeEndElement();
            w.writeEndElement();
        }
        w.writeEndElement();
        w.writeStartElement(QStringLiteral("borders"));
        // One more than the list, for the empty border that follows and takes index 0.
        w.writeAttribute(QStringLiteral("count"), QString::number(vecBorders.size() + 1));
        w.writeStartElement(QStringLiteral("border"));
        for (const char* p : {"left", "right", "top", "bottom", "diagonal"})
            w.writeEmptyElement(QLatin1String(p));
        w.writeEndElement();
        for (const auto& b : vecBorders) {
            w.writeStartElement(QStringLiteral("border"));
            // A style has a single line style and colour, so the four sides are written alike.
            // Without a valid colour the side is marked automatic and the reader picks the colour.
            for (const char* p : {"left", "right", "top", "bottom"}) {
                w.writeStartElement(QLatin1String(p));
                w.writeAttribute(QStringLiteral("style"), b.first);
                w.writeEmptyElement(QStringLiteral("color"));
                if (b.second.isValid())
                    w.writeAttribute(QStringLiteral("rgb"), argb(b.second));
                else
                    w.writeAttribute(QStringLiteral("auto"), QStringLiteral("1"));
                w.writeEndElement();
            }
            w.writeEmptyElement(QStringLiteral("diagonal"));
            w.writeEndElement();
        }
        w.writeEndElement();
        // The single base record, with every index 0. Each cellXfs record points to it through
        // xfId 0, as does the "Normal" cell style further down.
        w.writeStartElement(QStringLiteral("cellStyleXfs"));
        w.writeAttribute(QStringLiteral("count"), QStringLiteral("1"));
        w.writeEmptyElement(QStringLiteral("xf"));
        for (const char* p : {"numFmtId", "fontId", "fillId", "borderId"})
            w.writeAttribute(QLatin1String(p), QStringLiteral("0"));
        w.writeEndElement();
        w.writeStartElement(QStringLiteral("cellXfs"));
        w.writeAttribute(QStringLiteral("count"), QString::number(vecXf.size()));
        for (const auto& x : vecXf) {
            const bool bAlign = !x.strH.isEmpty() || !x.strV.isEmpty() || x.bWrap;
            w.writeStartElement(QStringLiteral("xf"));
            w.writeAttribute(QStringLiteral("numFmtId"), QString::number(x.iFmt));
            w.writeAttribute(QStringLiteral("fontId"), QString::number(x.iFont));
            w.writeAttribute(QStringLiteral("fillId"), QString::number(x.iFill));
            w.writeAttribute(QStringLiteral("borderId"), QString::number(x.iBorder));
            w.writeAttribute(QStringLiteral("xfId"), QStringLiteral("0"));
            // The apply flags are written only for indexes other than 0, since index 0 is what the
            // base record already uses.
            if (x.iFmt)
                w.writeAttribute(QStringLiteral("applyNumberFormat"), QStringLiteral("1"));
            if (x.iFont)
                w.writeAttribute(QStringLiteral("applyFont"), QStringLiteral("1"));
            if (x.iFill)
                w.writeAttribute(QStringLiteral("applyFill"), QStringLiteral("1"));
            if (x.iBorder)
                w.writeAttribute(QStringLiteral("applyBorder"), QStringLiteral("1"));
            // applyAlignment belongs to the xf element and has to be written before the alignment
            // child opens; after that, attributes land on the child.
            if (bAlign) {
                w.writeAttribute(QStringLiteral("applyAlignment"), QStringLiteral("1"));
                w.writeEmptyElement(QStringLiteral("alignment"));
                if (!x.strH.isEmpty())
                    w.writeAttribute(QStringLiteral("horizontal"), x.strH);
                if (!x.strV.isEmpty())
                    w.writeAttribute(QStringLiteral("vertical"), x.strV);
                if (x.bWrap)
                    w.writeAttribute(QStringLiteral("wrapText"), QStringLiteral("1"));
            }
            w.writeEndElement();
        }
        w.writeEndElement();
        w.writeStartElement(QStringLiteral("cellStyles"));
        w.writeAttribute(QStringLiteral("count"), QStringLiteral("1"));
        w.writeEmptyElement(QStringLiteral("cellStyle"));
        w.writeAttribute(QStringLiteral("name"), QStringLiteral("Normal"));
        w.writeAttribute(QStringLiteral("xfId"), QStringLiteral("0"));
        w.writeAttribute(QStringLiteral("builtinId"), QStringLiteral("0"));
        w.writeEndElement();
        w.writeEndElement();
    });

    // Sheets, collecting shared strings on the way.
    QStringList lstShared;
    // Maps a text to its position in lstShared. Both grow together across the sheets, so a text
    // used on two sheets is stored once.
    QHash<QString, int> hashShared;
    qint64 iStringRefs = 0;
    // The callback captures the string list, its hash and the reference counter by reference and
    // adds to them while the sheet XML is produced. Each sheet must therefore be generated exactly
    // once.
    for (int s = 0; s < nSheets; ++s) {
        const COfficeSheet& oSheet = *m_oBook.sheet(s);
        const QByteArray oXml = opcXmlDoc([&](QXmlStreamWriter& w) {
            w.writeStartElement(QStringLiteral("worksheet"));
            w.writeDefaultNamespace(kMainNs);
            w.writeNamespace(kRelNs, QStringLiteral("r"));
            SOfficeRange oUsed;
            w.writeEmptyElement(QStringLiteral("dimension"));
            // usedRange fills oUsed and reports whether there is a range at all. A sheet without
            // one gets A1, because the ref attribute needs a valid reference.
            w.writeAttribute(QStringLiteral("ref"), oSheet.usedRange(oUsed) ? OfficeCellRef::rangeName(oUsed)
                                                                            : QStringLiteral("A1"));
            w.writeStartElement(QStringLiteral("sheetViews"));
            w.writeEmptyElement(QStringLiteral("sheetView"));
            // Uses the same active sheet index as activeTab in the workbook part, so the selected
            // tab and the opened tab agree.
            if (s == m_oBook.activeSheet())
                w.writeAttribute(QStringLiteral("tabSelected"), QStringLiteral("1"));
            w.writeAttribute(QStringLiteral("workbookViewId"), QStringLiteral("0"));
            w.writeEndElement();
            w.writeEmptyElement(QStringLiteral("sheetFormatPr"));
            w.writeAttribute(QStringLiteral("defaultRowHeight"), QStringLiteral("15"));
            // An empty cols element is not allowed by the schema, so it is skipped when there are
            // no spans. Spans are zero-based and inclusive while the file counts from 1: columns 0
            // to 2 become min 1 and max 3.
            if (!oSheet.columnSpans().isEmpty()) {
                w.writeStartElement(QStringLiteral("cols"));
                for (const auto& c : oSheet.columnSpans()) {
                    w.writeEmptyElement(QStringLiteral("col"));
                    w.writeAttribute(QStringLiteral("min"), QString::number(c.iFirst + 1));
                    w.writeAttribute(QStringLiteral("max"), QString::number(c.iLast + 1));
                    w.writeAttribute(QStringLiteral("width"), num(c.dWidth));
                    w.writeAttribute(QStringLiteral("customWidth"), QStringLiteral("1"));
                }
                w.writeEndElement();
            }
            w.writeStartElement(QStringLiteral("sheetData"));
            const auto& mapCells = oSheet.cells();
            const auto& mapHeights = oSheet.rowHeights();
            auto itC = mapCells.constBegin();
            auto itH = mapHeights.constBegin();
            // Rows come from cells and from custom heights, in row order.
            while (itC != mapCells.constEnd() || itH != mapHeights.constEnd()) {
                // kMaxRows stands for "no cell left", so a remaining height row below it wins.
                // Both maps must iterate in ascending row order. With cells in rows 0 and 4 and
                // heights on rows 2 and 4, the passes write r = 1, 3 and 5, and the last carries
                // both height and cells.
                int iRow = OfficeLimits::kMaxRows;
                if (itC != mapCells.constEnd())
                    iRow = COfficeSheet::keyRow(itC.key());
                if (itH != mapHeights.constEnd() && itH.key() < iRow)
                    iRow = itH.key();
                w.writeStartElement(QStringLiteral("row"));
                w.writeAttribute(QStringLiteral("r"), QString::number(iRow + 1));
                // Stepping past the height here, and past the row's cells in the loop below, is
                // what moves the merge forward. A row that has only a height is written without
                // cells.
                if (itH != mapHeights.constEnd() && itH.key() == iRow) {
                    w.writeAttribute(QStringLiteral("ht"), num(itH.value()));
                    w.writeAttribute(QStringLiteral("customHeight"), QStringLiteral("1"));
                    ++itH;
                }
                for (; itC != mapCells.constEnd() && COfficeSheet::keyRow(itC.key()) == iRow; ++itC) {
                    const SOfficeCell& c = itC.value();
                    w.writeStartElement(QStringLiteral("c"));
                    w.writeAttribute(QStringLiteral("r"),
                                     OfficeCellRef::cellName(iRow, COfficeSheet::keyCol(itC.key())));
                    // Style 0 is the default when the attribute is absent, so it is not written.
                    // An index outside the style list is left out as well and the cell falls back
                    // to style 0.
                    if (c.iStyle > 0 && c.iStyle < vecXf.size())
                        w.writeAttribute(QStringLiteral("s"), QString::number(c.iStyle));
                    const QVariant& v = c.oValue;
                    const bool bFormula = !c.strFormula.isEmpty();
                    // Only a variant of type Double becomes a number cell; an int variant, for
                    // example, reaches the text branch below. A formula goes before the value, as
                    // the schema asks, and the value then serves as its cached result.
                    if (v.userType() == QMetaType::Double && std::isfinite(v.toDouble())) {
                        if (bFormula)
                            w.writeTextElement(QStringLiteral("f"), officeXmlSafe(c.strFormula));
                        w.writeTextElement(QStringLiteral("v"), num(v.toDouble()));
                    } else if (v.userType() == QMetaType::Double) {
                        w.writeAttribute(QStringLiteral("t"), QStringLiteral("e"));
                        w.writeTextElement(QStringLiteral("v"), QStringLiteral("#NUM!"));
                    } else if (v.userType() == QMetaType::Bool) {
                        // The type attribute must come before the f and v children, because the
                        // start tag is closed once a child is written.
                        w.writeAttribute(QStringLiteral("t"), QStringLiteral("b"));
                        if (bFormula)
                            w.writeTextElement(QStringLiteral("f"), officeXmlSafe(c.strFormula));
                        w.writeTextElement(QStringLiteral("v"),
                                           v.toBool() ? QStringLiteral("1") : QStringLiteral("0"));
                    } else if (v.isValid()) {
                        // The text is cut to the length limit before it is cleaned for XML. Lookup
                        // uses the cleaned text, so two values that clean to the same text share
                        // one entry.
                        const QString str = officeXmlSafe(v.toString().left(OfficeLimits::kMaxStringLen));
                        // A formula's text result is stored in the cell itself with type "str". It
                        // does not enter the shared table and is not counted as a reference.
                        if (bFormula) {
                            w.writeAttribute(QStringLiteral("t"), QStringLiteral("str"));
                            w.writeTextElement(QStringLiteral("f"), officeXmlSafe(c.strFormula));
                            w.writeTextElement(QStringLiteral("v"), str);
                        } else {
                            // A new text gets the list size before the append as its index.
                            // Writing "a", "b", "a" stores indexes 0, 1 and 0, leaving two entries
                            // and three references.
                            auto it = hashShared.constFind(str);
                            int i;
                            if (it == hashShared.constEnd()) {
                                i = lstShared.size();
                                hashShared.insert(str, i);
                                lstShared.append(str);
                            } else {
                                i = it.value();
                            }
                            ++iStringRefs;
                            w.writeAttribute(QStringLiteral("t"), QStringLiteral("s"));
                            w.writeTextElement(QStringLiteral("v"), QString::number(i));
                        }
                    } else if (bFormula) {
                        w.writeTextElement(QStringLiteral("f"), officeXmlSafe(c.strFormula));
                    }
                    w.writeEndElement();
                }
                w.writeEndElement();
            }
            w.writeEndElement(); // sheetData
            // mergeCells has to follow sheetData and precede pageMargins, and it may not be empty,
            // so it is skipped when there are no merges.
            if (!oSheet.merges().isEmpty()) {
                w.writeStartElement(QStringLiteral("mergeCells"));
                w.writeAttribute(QStringLiteral("count"), QString::number(oSheet.merges().size()));
                for (const auto& m : oSheet.merges()) {
                    w.writeEmptyElement(QStringLiteral("mergeCell"));
                    w.writeAttribute(QStringLiteral("ref"), OfficeCellRef::rangeName(m));
                }
                w.writeEndElement();
            }
            // The schema requires all six margins once the element is present. The loops add them
            // to this still open empty element; the values are in inches.
            w.writeEmptyElement(QStringLiteral("pageMargins"));
            for (const char* p : {"left", "right"})
                w.writeAttribute(QLatin1String(p), QStringLiteral("0.7"));
            for (const char* p : {"top", "bottom"})
                w.writeAttribute(QLatin1String(p), QStringLiteral("0.75"));
            for (const char* p : {"header", "footer"})
                w.writeAttribute(QLatin1String(p), QStringLiteral("0.3"));
            w.writeEndElement();
        });
        // Position s holds sheet s, which the final loop relies on when it names the parts.
        vecSheetXml.append(oXml);
    }

    const QByteArray oShared = opcXmlDoc([&](QXmlStreamWriter& w) {
        w.writeStartElement(QStringLiteral("sst"));
        w.writeDefaultNamespace(kMainNs);
        // count is the number of cells that refer to the table, uniqueCount the number of entries
        // in it. They differ as soon as a text repeats.
        w.writeAttribute(QStringLiteral("count"), QString::number(iStringRefs));
        w.writeAttribute(QStringLiteral("uniqueCount"), QString::number(lstShared.size()));
        for (const QString& s : lstShared) {
            w.writeStartElement(QStringLiteral("si"));
            w.writeStartElement(QStringLiteral("t"));
            // Without this attribute a reader may drop spaces at the ends of the text or alter
            // line breaks. The empty check comes first because front and back must not be called
            // on an empty string.
            if (!s.isEmpty() && (s.front().isSpace() || s.back().isSpace() || s.contains(QLatin1Char('\n'))))
                w.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
            w.writeCharacters(s);
            w.writeEndElement();
            w.writeEndElement();
        }
        w.writeEndElement();
    });

    const QByteArray oBookXml = opcXmlDoc([&](QXmlStreamWriter& w) {
        w.writeStartElement(QStringLiteral("workbook"));
        w.writeDefaultNamespace(kMainNs);
        w.writeNamespace(kRelNs, QStringLiteral("r"));
        w.writeStartElement(QStringLiteral("bookViews"));
        w.writeEmptyElement(QStringLiteral("workbookView"));
        w.writeAttribute(QStringLiteral("activeTab"), QString::number(m_oBook.activeSheet()));
        w.writeEndElement();
        w.writeStartElement(QStringLiteral("sheets"));
        for (int s = 0; s < nSheets; ++s) {
            w.writeEmptyElement(QStringLiteral("sheet"));
            w.writeAttribute(QStringLiteral("name"), m_oBook.sheet(s)->name());
            w.writeAttribute(QStringLiteral("sheetId"), QString::number(s + 1));
            // Passing the namespace rather than a prefix makes the writer use the r prefix
            // declared on the root element. The id must equal the one given to this sheet in the
            // workbook relationships.
            w.writeAttribute(kRelNs, QStringLiteral("id"), QStringLiteral("rId%1").arg(s + 1));
        }
        w.writeEndElement();
        w.writeEndElement();
    });

    // Ids only have to be unique within this part. Sheets take the first nSheets, then come styles
    // and shared strings: with three sheets these are rId4 and rId5. Targets are relative to the
    // xl folder, where the workbook part lies.
    QVector<SOpcRel> vecBookRels;
    for (int s = 0; s < nSheets; ++s)
        vecBookRels.append({QStringLiteral("rId%1").arg(s + 1), opcOfficeRelType(QStringLiteral("worksheet")),
                            QStringLiteral("worksheets/sheet%1.xml").arg(s + 1)});
    vecBookRels.append({QStringLiteral("rId%1").arg(nSheets + 1), opcOfficeRelType(QStringLiteral("styles")),
                        QStringLiteral("styles.xml")});
    vecBookRels.append({QStringLiteral("rId%1").arg(nSheets + 2),
                        opcOfficeRelType(QStringLiteral("sharedStrings")),
                        QStringLiteral("sharedStrings.xml")});
    const QByteArray oBookRels = opcRelationships(vecBookRels);

    // Entry point of the package: a reader starts here to find the workbook part. These targets
    // are relative to the package root, and the ids are independent of those in the workbook
    // relationships.
    const QByteArray oPkgRels =
        opcRelationships({{QStringLiteral("rId1"), opcOfficeRelType(QStringLiteral("officeDocument")),
                           QStringLiteral("xl/workbook.xml")},
                          {QStringLiteral("rId2"), opcCoreRelType(), QStringLiteral("docProps/core.xml")}});

    const QByteArray oCore = opcCoreProperties(QStringLiteral("Vantrel"));

    QVector<SOpcType> vecOverrides;
    // The content type of the workbook part has to fit the file's extension, so the path is passed
    // along with separate types for xlsm and xltx, and the ordinary workbook type as the last
    // argument.
    vecOverrides.append(
        {QStringLiteral("/xl/workbook.xml"),
         opcMainPartType(
             strPath,
             {{QStringLiteral("xlsm"),
               QStringLiteral("application/vnd.ms-excel.sheet.macroEnabled.main+xml")},
              {QStringLiteral("xltx"),
               QStringLiteral(
                   "application/vnd.openxmlformats-officedocument.spreadsheetml.template.main+xml")}},
             QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"))});
    // Part names here start with a slash, unlike those given to addPart, but must otherwise be the
    // same, or a part would be left without its declared type.
    for (int s = 0; s < nSheets; ++s)
        vecOverrides.append(
            {QStringLiteral("/xl/worksheets/sheet%1.xml").arg(s + 1),
             QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml")});
    vecOverrides.append(
        {QStringLiteral("/xl/styles.xml"),
         QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml")});
    vecOverrides.append(
        {QStringLiteral("/xl/sharedStrings.xml"),
         QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml")});
    vecOverrides.append({QStringLiteral("/docProps/core.xml"),
                         QStringLiteral("application/vnd.openxmlformats-package.core-properties+xml")});
    const QByteArray oTypes = opcContentTypes({}, vecOverrides);

    // The zip writer gets the output path only in save, once all the parts have been generated and
    // added. The result of save is the result of the whole write.
    COfficeZipWriter oOut;
    oOut.addPart(QStringLiteral("[Content_Types].xml"), oTypes);
    oOut.addPart(QStringLiteral("_rels/.rels"), oPkgRels);
    oOut.addPart(QStringLiteral("docProps/core.xml"), oCore);
    oOut.addPart(QStringLiteral("xl/workbook.xml"), oBookXml);
    oOut.addPart(QStringLiteral("xl/_rels/workbook.xml.rels"), oBookRels);
    oOut.addPart(QStringLiteral("xl/styles.xml"), oStyles);
    oOut.addPart(QStringLiteral("xl/sharedStrings.xml"), oShared);
    for (int s = 0; s < nSheets; ++s)
        oOut.addPart(QStringLiteral("xl/worksheets/sheet%1.xml").arg(s + 1), vecSheetXml[s]);
    return oOut.save(strPath);
}
