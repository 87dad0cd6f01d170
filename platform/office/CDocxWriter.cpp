/*
 * Turns a COfficeDocument held in memory into a WordprocessingML package and saves it as a zip.
 * CDocxWriter::write builds each XML part as a byte array, and CBodyWriter streams the blocks of
 * the body through paragraph(), table(), run() and picture(). Pictures met on the way are
 * collected in a shared media list, so the body has to be produced before the relationships and
 * media parts that are derived from that list. Styles and settings are mostly fixed text, with the
 * view and proofing flags taken from the document. The parts are zipped at the end, and the result
 * of the save is what the caller gets back.
 */
#include "CDocxWriter.h"

#include "COfficeDocument.h"
#include "COfficeZip.h"
#include "COpcPackageWriter.h"

#include <QXmlStreamWriter>
#include <functional>

namespace {

// Elements and attributes are written by namespace URI, and QXmlStreamWriter looks up the prefix
// declared for it. These strings must match the standard exactly, since Word recognises elements
// by URI and not by prefix.
const QString W = QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");
const QString R = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
const QString WP = QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing");
const QString A = QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/main");
const QString PIC = QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/picture");

// Writes the common WordprocessingML form of an element with a single w:val attribute.
// writeEmptyElement leaves the tag open for attributes until the next write, so the attribute must
// follow at once and no writeEndElement belongs to it. The same pattern is used throughout the
// code below.
void val(QXmlStreamWriter& w, const QString& strElem, const QString& strVal)
{
    w.writeEmptyElement(W, strElem);
    w.writeAttribute(W, QStringLiteral("val"), strVal);
}

// One picture waiting to be stored as a package part. Its position in the list plus one is its
// number, and both the file name and the relationship id are built from that number.
struct SMedia
{
    QString strName;
    QByteArray oData;
};

// Streams body content into a writer owned by the caller. It keeps references to the writer and
// the media list, so both must outlive it, and the caller opens and closes the surrounding body
// element.
class CBodyWriter
{
public:
    CBodyWriter(QXmlStreamWriter& w, QVector<SMedia>& vecMedia, double dTextWidthPt)
        : w(w), m_vecMedia(vecMedia), m_dTextWidthPt(dTextWidthPt)
    {
    }

    // Writes one paragraph, either from the body or from a table cell. pPr must be the first child
    // of p, and pStyle must come first within it, so the order here is fixed. With neither style
    // nor alignment pPr is left out and the paragraph takes the default style. strAlign goes into
    // jc unchanged, so it has to be a value that jc accepts, such as "both".
    void paragraph(const SDocParagraph& p)
    {
        w.writeStartElement(W, QStringLiteral("p"));
        if (!p.strStyle.isEmpty() || !p.strAlign.isEmpty()) {
            w.writeStartElement(W, QStringLiteral("pPr"));
            if (!p.strStyle.isEmpty())
                val(w, QStringLiteral("pStyle"), p.strStyle);
            if (!p.strAlign.isEmpty())
                val(w, QStringLiteral("jc"), p.strAlign);
            w.writeEndElement();
        }
        for (const auto& r : p.vecRuns)
            run(r);
        w.writeEndElement();
    }

    // Works out one width for each grid column first, because tblGrid precedes the rows and the
    // cells repeat the same widths. Cell content goes back through paragraph(), so pictures in
    // cells join the same media list as those in the body.
    void table(const SDocTable& t)
    {
        // At least one column is kept even for an empty table, so vecTw has an element and the
        // clamped index used for the cells below stays valid.
        const int nCols = std::max(1, t.columnCount());
        QVector<int> vecTw(nCols);
        double dFixed = 0;
        int nFree = 0;
        for (int c = 0; c < nCols; ++c) {
            // A width that is missing or not positive counts as free, so vecColWidth may be
            // shorter than the number of columns.
            const double d = c < t.vecColWidth.size() ? t.vecColWidth[c] : 0;
            if (d > 0)
                dFixed += d;
            else
                ++nFree;
        }
        // Free columns share what the fixed ones leave, with a floor of 20 points each. With 400
        // points of text width and column widths 100, 0, 0, each free column gets (400 - 100) / 2
        // = 150. If the fixed columns already take 450 and one is free, the remainder is -50 and
        // the floor gives 20. The check on nFree avoids a division by zero.
        const double dShare = nFree ? std::max(20.0, (m_dTextWidthPt - dFixed) / nFree) : 0;
        for (int c = 0; c < nCols; ++c) {
            const double d = c < t.vecColWidth.size() && t.vecColWidth[c] > 0 ? t.vecColWidth[c] : dShare;
            // Widths in the file are in twentieths of a point, so 150 points become 3000. The cast
            // drops any fraction.
            vecTw[c] = int(d * 20);
        }
        w.writeStartElement(W, QStringLiteral("tbl"));
        w.writeStartElement(W, QStringLiteral("tblPr"));
        if (!t.strStyle.isEmpty())
            val(w, QStringLiteral("tblStyle"), t.strStyle);
        w.writeEmptyElement(W, QStringLiteral("tblW"));
        // Percent widths are counted in fiftieths of a percent, so 5000 means the full 100
        // percent. Other modes write type auto, which leaves the total width to the columns and
        // their content.
        if (t.iAutoFit == 2) {
            w.writeAttribute(W, QStringLiteral("w"), QStringLiteral("5000"));
            w.writeAttribute(W, QStringLiteral("type"), QStringLiteral("pct"));
        } else {
            w.writeAttribute(W, QStringLiteral("w"), QStringLiteral("0"));
            w.writeAttribute(W, QStringLiteral("type"), QStringLiteral("auto"));
        }
        // Fixed layout keeps Word from resizing columns to fit their content. The element has to
        // stand between tblW and tblLook, as the schema orders the children of tblPr.
        if (t.iAutoFit == 0) {
            w.writeEmptyElement(W, QStringLiteral("tblLayout"));
            w.writeAttribute(W, QStringLiteral("type"), QStringLiteral("fixed"));
        }
        w.writeEmptyElement(W, QStringLiteral("tblLook"));
        w.writeAttribute(W, QStringLiteral("val"), QStringLiteral("04A0"));
        w.writeEndElement();
        w.writeStartElement(W, QStringLiteral("tblGrid"));
        for (int c = 0; c < nCols; ++c) {
            w.writeEmptyElement(W, QStringLiteral("gridCol"));
            w.writeAttribute(W, QStringLiteral("w"), QString::number(vecTw[c]));
        }
        w.writeEndElement();
        for (const auto& row : t.vecRows) {
            w.writeStartElement(W, QStringLiteral("tr"));
            for (int c = 0; c < row.size(); ++c) {
                w.writeStartElement(W, QStringLiteral("tc"));
                w.writeStartElement(W, QStringLiteral("tcPr"));
                w.writeEmptyElement(W, QStringLiteral("tcW"));
                // A row may hold more cells than the grid has columns; the extra cells reuse the
                // last column's width instead of reading past the end of vecTw.
                w.writeAttribute(W, QStringLiteral("w"), QString::number(vecTw[std::min(c, nCols - 1)]));
                w.writeAttribute(W, QStringLiteral("type"), QStringLiteral("dxa"));
                w.writeEndElement();
                // A table cell must contain at least one paragraph, or Word reports the file as
                // damaged, so an empty cell gets an empty one.
                if (row[c].vecParas.isEmpty())
                    paragraph(SDocParagraph());
                for (const auto& p : row[c].vecParas)
                    paragraph(p);
                w.writeEndElement();
            }
            w.writeEndElement();
        }
        w.writeEndElement();
    }

private:
    // Writes one run: its formatting, then either a picture or text. Properties that are not set
    // are left out and come from the paragraph's style, so a false bBold does not switch bold off:
    // text in a heading stays bold through the heading style.
    void run(const SDocRun& r)
    {
        w.writeStartElement(W, QStringLiteral("r"));
        if (!r.strFont.isEmpty() || r.dSize > 0 || r.bBold) {
            w.writeStartElement(W, QStringLiteral("rPr"));
            if (!r.strFont.isEmpty()) {
                w.writeEmptyElement(W, QStringLiteral("rFonts"));
                const QString f = officeXmlSafe(r.strFont);
                // Word picks the font by the kind of character, so the name is set for all four
                // groups. With ascii alone, East Asian text would keep the SimSun default from the
                // styles part.
                for (const char* p : {"ascii", "hAnsi", "eastAsia", "cs"})
                    w.writeAttribute(W, QLatin1String(p), f);
            }
            if (r.bBold)
                w.writeEmptyElement(W, QStringLiteral("b"));
            if (r.dSize > 0) {
                // Font sizes are stored in half points: 10.5 points become 21. The size is written
                // twice because szCs applies to complex scripts and sz to the other text.
                const QString s = QString::number(qRound(r.dSize * 2));
                val(w, QStringLiteral("sz"), s);
                val(w, QStringLiteral("szCs"), s);
            }
            w.writeEndElement();
        }
        if (r.isPicture()) {
            picture(r);
        } else {
            // Tabs and line breaks are elements of their own.
            const QString str = officeXmlSafe(r.strText);
            QString strChunk;
            // Writes the text gathered so far as one t element and clears it. The early return
            // avoids empty elements, for instance between two tabs in a row. Without
            // xml:space="preserve" Word would drop spaces at the ends of a chunk, which matters as
            // splitting can leave a space there.
            auto flush = [&]() {
                if (strChunk.isEmpty())
                    return;
                w.writeStartElement(W, QStringLiteral("t"));
                w.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
                w.writeCharacters(strChunk);
                w.writeEndElement();
                strChunk.clear();
            };
            // "a\tb\nc" becomes t(a), tab, t(b), br, t(c), all within the same run so that they
            // share its formatting. The flush after the loop writes the last chunk. Both halves of
            // a surrogate pair go into the same chunk, so such characters are not split.
            for (QChar c : str) {
                if (c == QLatin1Char('\t')) {
                    flush();
                    w.writeEmptyElement(W, QStringLiteral("tab"));
                } else if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
                    flush();
                    w.writeEmptyElement(W, QStringLiteral("br"));
                } else {
                    strChunk.append(c);
                }
            }
            flush();
        }
        w.writeEndElement();
    }

    // Queues the image bytes and writes an inline drawing that refers to them by relationship id.
    // The bytes themselves are stored later by write(). A picture that occurs twice in the
    // document is queued and stored twice.
    void picture(const SDocRun& r)
    {
        // Numbers start at 1 and follow the list, so the first png becomes image1.png with id
        // rIdImg1. write() rebuilds the same ids from the list index, so both places must change
        // together. The extension should be one of those given an image type there: png, jpeg, gif
        // or bmp.
        const int iN = m_vecMedia.size() + 1;
        const QString strName = QStringLiteral("image%1.%2").arg(iN).arg(r.strImageExt);
        m_vecMedia.append({strName, r.oImage});
        const QString strRid = QStringLiteral("rIdImg%1").arg(iN);
        // The size is in EMU, 12700 to a point, and goes into both the inline extent and the shape
        // transform below. Keeping the two equal lets the picture fill exactly the space reserved
        // for it in the line.
        const QString cx = QString::number(r.iCx), cy = QString::number(r.iCy);
        w.writeStartElement(W, QStringLiteral("drawing"));
        w.writeStartElement(WP, QStringLiteral("inline"));
        // Attributes of drawing elements carry no namespace, unlike those of WordprocessingML
        // elements, so they are written without a URI. The exception is embed on the blip, which
        // belongs to the relationships namespace.
        for (const char* p : {"distT", "distB", "distL", "distR"})
            w.writeAttribute(QLatin1String(p), QStringLiteral("0"));
        w.writeEmptyElement(WP, QStringLiteral("extent"));
        w.writeAttribute(QStringLiteral("cx"), cx);
        w.writeAttribute(QStringLiteral("cy"), cy);
        w.writeEmptyElement(WP, QStringLiteral("docPr"));
        w.writeAttribute(QStringLiteral("id"), QString::number(iN));
        w.writeAttribute(QStringLiteral("name"), QStringLiteral("Picture %1").arg(iN));
        w.writeStartElement(WP, QStringLiteral("cNvGraphicFramePr"));
        w.writeEmptyElement(A, QStringLiteral("graphicFrameLocks"));
        w.writeAttribute(QStringLiteral("noChangeAspect"), QStringLiteral("1"));
        w.writeEndElement();
        w.writeStartElement(A, QStringLiteral("graphic"));
        w.writeStartElement(A, QStringLiteral("graphicData"));
        w.writeAttribute(QStringLiteral("uri"), PIC);
        w.writeStartElement(PIC, QStringLiteral("pic"));
        w.writeStartElement(PIC, QStringLiteral("nvPicPr"));
        w.writeEmptyElement(PIC, QStringLiteral("cNvPr"));
        w.writeAttribute(QStringLiteral("id"), QStringLiteral("0"));
        w.writeAttribute(QStringLiteral("name"), strName);
        w.writeEmptyElement(PIC, QStringLiteral("cNvPicPr"));
        w.writeEndElement();
        w.writeStartElement(PIC, QStringLiteral("blipFill"));
        w.writeEmptyElement(A, QStringLiteral("blip"));
        w.writeAttribute(R, QStringLiteral("embed"), strRid);
        w.writeStartElement(A, QStringLiteral("stretch"));
        w.writeEmptyElement(A, QStringLiteral("fillRect"));
        w.writeEndElement();
        w.writeEndElement();
        w.writeStartElement(PIC, QStringLiteral("spPr"));
        w.writeStartElement(A, QStringLiteral("xfrm"));
        w.writeEmptyElement(A, QStringLiteral("off"));
        w.writeAttribute(QStringLiteral("x"), QStringLiteral("0"));
        w.writeAttribute(QStringLiteral("y"), QStringLiteral("0"));
        w.writeEmptyElement(A, QStringLiteral("ext"));
        w.writeAttribute(QStringLiteral("cx"), cx);
        w.writeAttribute(QStringLiteral("cy"), cy);
        w.writeEndElement();
        w.writeStartElement(A, QStringLiteral("prstGeom"));
        w.writeAttribute(QStringLiteral("prst"), QStringLiteral("rect"));
        w.writeEmptyElement(A, QStringLiteral("avLst"));
        w.writeEndElement();
        w.writeEndElement(); // spPr
        w.writeEndElement(); // pic
        w.writeEndElement(); // graphicData
        w.writeEndElement(); // graphic
        w.writeEndElement(); // inline
        w.writeEndElement(); // drawing
    }

    QXmlStreamWriter& w;
    QVector<SMedia>& m_vecMedia;
    double m_dTextWidthPt;
};

// Maps the document's view number to a value that the view setting accepts. Several numbers share
// "print", and one without a case of its own falls back to "normal", so the setting is valid for
// any input.
QString viewName(int i)
{
    switch (i) {
    case 2:
        return QStringLiteral("outline");
    case 3:
    case 4:
    case 7:
        return QStringLiteral("print");
    case 5:
        return QStringLiteral("masterPages");
    case 6:
        return QStringLiteral("web");
    default:
        return QStringLiteral("normal");
    }
}

} // namespace

SOfficeResult CDocxWriter::write(const QString& strPath) const
{
    QVector<SMedia> vecMedia;
    // This call fills vecMedia as a side effect of writing pictures, so it has to come before the
    // relationships and media parts below are built.
    const QByteArray oDocument = opcXmlDoc([&](QXmlStreamWriter& w) {
        // Declaring the namespaces ahead of the root element puts them on document with fixed
        // prefixes. Otherwise the writer would make up prefixes where it first needs them.
        w.writeNamespace(W, QStringLiteral("w"));
        w.writeNamespace(R, QStringLiteral("r"));
        w.writeNamespace(WP, QStringLiteral("wp"));
        w.writeNamespace(A, QStringLiteral("a"));
        w.writeNamespace(PIC, QStringLiteral("pic"));
        w.writeStartElement(W, QStringLiteral("document"));
        w.writeStartElement(W, QStringLiteral("body"));
        CBodyWriter oBody(w, vecMedia, m_oDoc.textWidthPt());
        for (const auto& b : m_oDoc.blocks()) {
            if (b.bTable)
                oBody.table(b.oTable);
            else
                oBody.paragraph(b.oPara);
        }
        // The final sectPr describes the page of the whole body and must be its last child, after
        // all blocks.
        w.writeStartElement(W, QStringLiteral("sectPr"));
        w.writeEmptyElement(W, QStringLiteral("pgSz"));
        // Page sizes are in twentieths of a point. Landscape needs both steps: the two numbers
        // swapped and orient set, as orient alone does not turn the page.
        w.writeAttribute(W, QStringLiteral("w"),
                         m_oDoc.m_bLandscape ? QStringLiteral("16838") : QStringLiteral("11906"));
        w.writeAttribute(W, QStringLiteral("h"),
                         m_oDoc.m_bLandscape ? QStringLiteral("11906") : QStringLiteral("16838"));
        if (m_oDoc.m_bLandscape)
            w.writeAttribute(W, QStringLiteral("orient"), QStringLiteral("landscape"));
        w.writeEmptyElement(W, QStringLiteral("pgMar"));
        // Left and right margins leave 11906 - 2 * 1800 = 8306 units, or 415.3 points, for text in
        // portrait. Tables are laid out from textWidthPt(), so that value has to be kept in mind
        // when margins or page size change.
        for (const auto& kv : {std::make_pair("top", "1440"), std::make_pair("right", "1800"),
                               std::make_pair("bottom", "1440"), std::make_pair("left", "1800"),
                               std::make_pair("header", "851"), std::make_pair("footer", "992"),
                               std::make_pair("gutter", "0")})
            w.writeAttribute(W, QLatin1String(kv.first), QLatin1String(kv.second));
        w.writeEndElement();
        w.writeEndElement(); // body
        w.writeEndElement(); // document
    });

    const QByteArray oStyles = opcXmlDoc([&](QXmlStreamWriter& w) {
        w.writeNamespace(W, QStringLiteral("w"));
        w.writeStartElement(W, QStringLiteral("styles"));
        w.writeStartElement(W, QStringLiteral("docDefaults"));
        w.writeStartElement(W, QStringLiteral("rPrDefault"));
        w.writeStartElement(W, QStringLiteral("rPr"));
        w.writeEmptyElement(W, QStringLiteral("rFonts"));
        w.writeAttribute(W, QStringLiteral("ascii"), QStringLiteral("Calibri"));
        w.writeAttribute(W, QStringLiteral("hAnsi"), QStringLiteral("Calibri"));
        w.writeAttribute(W, QStringLiteral("eastAsia"), QStringLiteral("SimSun"));
        w.writeAttribute(W, QStringLiteral("cs"), QStringLiteral("Times New Roman"));
        // Half points again: text without a size of its own is 10.5 points, or 11 for complex
        // scripts.
        val(w, QStringLiteral("sz"), QStringLiteral("21"));
        val(w, QStringLiteral("szCs"), QStringLiteral("22"));
        val(w, QStringLiteral("lang"), QStringLiteral("en-US"));
        w.writeEndElement();
        w.writeEndElement();
        w.writeStartElement(W, QStringLiteral("pPrDefault"));
        w.writeEmptyElement(W, QStringLiteral("pPr"));
        w.writeEndElement();
        w.writeEndElement(); // docDefaults
        // Writes the parts common to each style and leaves the rest to the callback, which runs
        // inside the open style element. name has to come first, so callbacks add their elements
        // after it, in schema order. Paragraphs and tables refer to a style by its id, not by its
        // display name: "Heading1", not "heading 1".
        auto style = [&](const QString& type, const QString& id, const QString& name, bool bDefault,
                         const std::function<void()>& body) {
            w.writeStartElement(W, QStringLiteral("style"));
            w.writeAttribute(W, QStringLiteral("type"), type);
            if (bDefault)
                w.writeAttribute(W, QStringLiteral("default"), QStringLiteral("1"));
            w.writeAttribute(W, QStringLiteral("styleId"), id);
            val(w, QStringLiteral("name"), name);
            body();
            w.writeEndElement();
        };
        style(QStringLiteral("paragraph"), QStringLiteral("Normal"), QStringLiteral("Normal"), true, [&]() {
            w.writeEmptyElement(W, QStringLiteral("qFormat"));
            w.writeStartElement(W, QStringLiteral("pPr"));
            w.writeEmptyElement(W, QStringLiteral("widowControl"));
            w.writeAttribute(W, QStringLiteral("val"), QStringLiteral("0"));
            val(w, QStringLiteral("jc"), QStringLiteral("both"));
            w.writeEndElement();
        });
        // Headings differ only in spacing, outline level and size; kern is left out when empty.
        auto heading = [&](int iLevel, const char* pBefore, const char* pAfter, const QString& strKern,
                           const QString& strSize) {
            style(QStringLiteral("paragraph"), QStringLiteral("Heading%1").arg(iLevel),
                  QStringLiteral("heading %1").arg(iLevel), false, [&]() {
                      val(w, QStringLiteral("basedOn"), QStringLiteral("Normal"));
                      val(w, QStringLiteral("next"), QStringLiteral("Normal"));
                      w.writeEmptyElement(W, QStringLiteral("qFormat"));
                      w.writeStartElement(W, QStringLiteral("pPr"));
                      w.writeEmptyElement(W, QStringLiteral("keepNext"));
                      w.writeEmptyElement(W, QStringLiteral("keepLines"));
                      w.writeEmptyElement(W, QStringLiteral("spacing"));
                      w.writeAttribute(W, QStringLiteral("before"), QLatin1String(pBefore));
                      w.writeAttribute(W, QStringLiteral("after"), QLatin1String(pAfter));
                      // Outline levels count from zero, so heading 1 is written as level 0.
                      val(w, QStringLiteral("outlineLvl"), QString::number(iLevel - 1));
                      w.writeEndElement();
                      w.writeStartElement(W, QStringLiteral("rPr"));
                      w.writeEmptyElement(W, QStringLiteral("b"));
                      w.writeEmptyElement(W, QStringLiteral("bCs"));
                      if (!strKern.isEmpty())
                          val(w, QStringLiteral("kern"), strKern);
                      val(w, QStringLiteral("sz"), strSize);
                      val(w, QStringLiteral("szCs"), strSize);
                      w.writeEndElement();
                  });
        };
        // Spacing is in twentieths of a point and sizes in half points: heading 1 has 17 points
        // before it, 16.5 after it and a size of 22, while heading 2 has 13 points on both sides
        // and a size of 16.
        heading(1, "340", "330", QStringLiteral("44"), QStringLiteral("44"));
        // CPMWord::insertHeading makes second-level headings.
        heading(2, "260", "260", QString(), QStringLiteral("32"));
        style(QStringLiteral("character"), QStringLiteral("DefaultParagraphFont"),
              QStringLiteral("Default Paragraph Font"), true, [&]() {
                  w.writeEmptyElement(W, QStringLiteral("uiPriority"));
                  w.writeAttribute(W, QStringLiteral("val"), QStringLiteral("1"));
              });
        style(QStringLiteral("table"), QStringLiteral("TableNormal"), QStringLiteral("Normal Table"), true,
              [&]() {
                  w.writeStartElement(W, QStringLiteral("tblPr"));
                  w.writeEmptyElement(W, QStringLiteral("tblInd"));
                  w.writeAttribute(W, QStringLiteral("w"), QStringLiteral("0"));
                  w.writeAttribute(W, QStringLiteral("type"), QStringLiteral("dxa"));
                  w.writeStartElement(W, QStringLiteral("tblCellMar"));
                  for (const char* p : {"top", "left", "bottom", "right"}) {
                      w.writeEmptyElement(W, QLatin1String(p));
                      w.writeAttribute(W, QStringLiteral("w"),
                                       QLatin1String(p[0] == 'l' || p[0] == 'r' ? "108" : "0"));
                      w.writeAttribute(W, QStringLiteral("type"), QStringLiteral("dxa"));
                  }
                  w.writeEndElement();
                  w.writeEndElement();
              });
        style(QStringLiteral("table"), QStringLiteral("TableGrid"), QStringLiteral("Table Grid"), false,
              [&]() {
                  // Being based on TableNormal, the grid style inherits its cell margins and only
                  // adds borders.
                  val(w, QStringLiteral("basedOn"), QStringLiteral("TableNormal"));
                  w.writeStartElement(W, QStringLiteral("tblPr"));
                  w.writeStartElement(W, QStringLiteral("tblBorders"));
                  for (const char* p : {"top", "left", "bottom", "right", "insideH", "insideV"}) {
                      w.writeEmptyElement(W, QLatin1String(p));
                      w.writeAttribute(W, QStringLiteral("val"), QStringLiteral("single"));
                      // Border widths are in eighths of a point, so 4 draws a half point line.
                      w.writeAttribute(W, QStringLiteral("sz"), QStringLiteral("4"));
                      w.writeAttribute(W, QStringLiteral("space"), QStringLiteral("0"));
                      w.writeAttribute(W, QStringLiteral("color"), QStringLiteral("auto"));
                  }
                  w.writeEndElement();
                  w.writeEndElement();
              });
        w.writeEndElement();
    });

    const QByteArray oSettings = opcXmlDoc([&](QXmlStreamWriter& w) {
        w.writeNamespace(W, QStringLiteral("w"));
        w.writeStartElement(W, QStringLiteral("settings"));
        val(w, QStringLiteral("view"), viewName(m_oDoc.m_iViewType));
        w.writeEmptyElement(W, QStringLiteral("zoom"));
        w.writeAttribute(W, QStringLiteral("percent"), QStringLiteral("100"));
        if (!m_oDoc.m_bProofing) {
            w.writeEmptyElement(W, QStringLiteral("hideSpellingErrors"));
            w.writeEmptyElement(W, QStringLiteral("hideGrammaticalErrors"));
        }
        val(w, QStringLiteral("defaultTabStop"), QStringLiteral("420"));
        w.writeStartElement(W, QStringLiteral("compat"));
        // Without this setting Word takes the document for one from an older release and opens it
        // in compatibility mode.
        w.writeEmptyElement(W, QStringLiteral("compatSetting"));
        w.writeAttribute(W, QStringLiteral("name"), QStringLiteral("compatibilityMode"));
        w.writeAttribute(W, QStringLiteral("uri"),
                         QStringLiteral("http://schemas.microsoft.com/office/word"));
        w.writeAttribute(W, QStringLiteral("val"), QStringLiteral("15"));
        w.writeEndElement();
        w.writeEndElement();
    });

    QVector<SOpcRel> vecDocRels = {{QStringLiteral("rIdStyles"), opcOfficeRelType(QStringLiteral("styles")),
                                    QStringLiteral("styles.xml")},
                                   {QStringLiteral("rIdSettings"),
                                    opcOfficeRelType(QStringLiteral("settings")),
                                    QStringLiteral("settings.xml")}};
    // Targets are relative to the folder of the document part, so they start with media/ and not
    // word/media/. The ids must equal those that picture() put into the drawings, or Word cannot
    // find the images.
    for (int i = 0; i < vecMedia.size(); ++i)
        vecDocRels.append({QStringLiteral("rIdImg%1").arg(i + 1), opcOfficeRelType(QStringLiteral("image")),
                           QStringLiteral("media/") + vecMedia[i].strName});
    const QByteArray oDocRels = opcRelationships(vecDocRels);

    const QByteArray oPkgRels =
        opcRelationships({{QStringLiteral("rId1"), opcOfficeRelType(QStringLiteral("officeDocument")),
                           QStringLiteral("word/document.xml")}});

    QVector<SOpcType> vecImageTypes;
    for (const char* p : {"png", "jpeg", "gif", "bmp"})
        vecImageTypes.append({QLatin1String(p), QStringLiteral("image/") + QLatin1String(p)});
    const QString strWml = QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.");
    const QByteArray oTypes = opcContentTypes(
        vecImageTypes,
        {{QStringLiteral("/word/document.xml"),
          opcMainPartType(strPath,
                          {{QStringLiteral("docm"),
                            QStringLiteral("application/vnd.ms-word.document.macroEnabled.main+xml")},
                           {QStringLiteral("dotx"), strWml + QStringLiteral("template.main+xml")}},
                          strWml + QStringLiteral("document.main+xml"))},
         {QStringLiteral("/word/styles.xml"), strWml + QStringLiteral("styles+xml")},
         {QStringLiteral("/word/settings.xml"), strWml + QStringLiteral("settings+xml")}});

    COfficeZipWriter oOut;
    // Part names here must match the content types and the relationship targets above; a renamed
    // part has to be changed in all of these places.
    oOut.addPart(QStringLiteral("[Content_Types].xml"), oTypes);
    oOut.addPart(QStringLiteral("_rels/.rels"), oPkgRels);
    oOut.addPart(QStringLiteral("word/document.xml"), oDocument);
    oOut.addPart(QStringLiteral("word/_rels/document.xml.rels"), oDocRels);
    oOut.addPart(QStringLiteral("word/styles.xml"), oStyles);
    oOut.addPart(QStringLiteral("word/settings.xml"), oSettings);
    for (const auto& m : vecMedia)
        oOut.addPart(QStringLiteral("word/media/") + m.strName, m.oData);
    return oOut.save(strPath);
}
