#!/usr/bin/env python3
"""Independent reader and writer for the office interoperability test.

Spreadsheets go through openpyxl; word-processor documents and CSV files are
read and written with the standard library only (zipfile, xml, csv).
Usage: office_interop.py dump-xlsx|make-xlsx|dump-docx|make-docx|dump-csv|make-csv PATH
Dumps print one JSON object on stdout.
"""
import csv
import json
import struct
import sys
import zipfile
import zlib
import xml.etree.ElementTree as ET

W = "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}"
R = "{http://schemas.openxmlformats.org/officeDocument/2006/relationships}"
A = "{http://schemas.openxmlformats.org/drawingml/2006/main}"
PKG = "{http://schemas.openxmlformats.org/package/2006/relationships}"
CT = "{http://schemas.openxmlformats.org/package/2006/content-types}"


def color(c):
    if c is None or c.type != "rgb" or c.rgb in (None, "00000000"):
        return None
    return str(c.rgb)[-6:].upper()


def dump_xlsx(path):
    import openpyxl
    wb = openpyxl.load_workbook(path)
    out = {"sheets": wb.sheetnames, "active": wb.sheetnames.index(wb.active.title), "cells": {}}
    for ws in wb.worksheets:
        cells = {}
        for row in ws.iter_rows():
            for c in row:
                if c.value is None and c.style_id == 0:
                    continue
                cells[c.coordinate] = {
                    "v": c.value if not hasattr(c.value, "isoformat") else c.value.isoformat(),
                    "t": type(c.value).__name__,
                    "fmt": c.number_format,
                    "bold": bool(c.font.b),
                    "size": c.font.sz,
                    "fcolor": color(c.font.color),
                    "fill": color(c.fill.fgColor) if c.fill.fill_type == "solid" else None,
                    "border": c.border.left.style,
                    "bcolor": color(c.border.left.color),
                    "h": c.alignment.horizontal,
                    "vert": c.alignment.vertical,
                    "wrap": bool(c.alignment.wrap_text),
                }
        out["cells"][ws.title] = {
            "cells": cells,
            "merges": sorted(str(m) for m in ws.merged_cells.ranges),
            "widths": {k: v.width for k, v in ws.column_dimensions.items() if v.customWidth},
            "heights": {str(k): v.height for k, v in ws.row_dimensions.items() if v.height is not None},
        }
    return out


def make_xlsx(path):
    import openpyxl
    from openpyxl.styles import Alignment, Border, Font, PatternFill, Side
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "测量"
    ws["A1"] = "频率"
    ws["B1"] = "Offset"
    ws["A2"] = 1.5
    ws["B2"] = -0.25
    ws["A3"] = 2
    ws["B3"] = True
    ws["C3"] = "=A2+A3"
    ws["A1"].font = Font(b=True, sz=14, color="FF112233")
    ws["B1"].fill = PatternFill("solid", fgColor="FF00FF00")
    ws["B1"].border = Border(left=Side("thin", color="FF0000FF"), right=Side("thin", color="FF0000FF"),
                             top=Side("thin", color="FF0000FF"), bottom=Side("thin", color="FF0000FF"))
    ws["A2"].number_format = "0.000"
    ws["A2"].alignment = Alignment(horizontal="center", wrap_text=True)
    ws.merge_cells("D5:E6")
    ws.column_dimensions["B"].width = 22
    ws.row_dimensions[2].height = 30
    ws2 = wb.create_sheet("Second")
    ws2["C10"] = "far"
    wb.active = 1
    wb.save(path)
    return {}


def dump_docx(path):
    z = zipfile.ZipFile(path)
    names = set(z.namelist())
    bad = z.testzip()
    types = ET.fromstring(z.read("[Content_Types].xml"))
    overrides = {o.get("PartName") for o in types.iter(CT + "Override")}
    defaults = {d.get("Extension") for d in types.iter(CT + "Default")}
    rels = ET.fromstring(z.read("word/_rels/document.xml.rels"))
    targets = {r.get("Id"): "word/" + r.get("Target") for r in rels.iter(PKG + "Relationship")}
    missing = sorted(t for t in targets.values() if t not in names)
    doc = ET.fromstring(z.read("word/document.xml"))
    body = doc.find(W + "body")
    styles = ET.fromstring(z.read("word/styles.xml"))
    style_names = {s.get(W + "styleId"): s.find(W + "name").get(W + "val") for s in styles.iter(W + "style")}

    def para(p):
        ppr = p.find(W + "pPr")
        st = ppr.find(W + "pStyle") if ppr is not None else None
        jc = ppr.find(W + "jc") if ppr is not None else None
        runs = p.findall(W + "r")
        return {
            "style": style_names.get(st.get(W + "val")) if st is not None else None,
            "jc": jc.get(W + "val") if jc is not None else None,
            "text": "".join(t.text or "" for t in p.iter(W + "t")),
            "bold": any(r.find(W + "rPr/" + W + "b") is not None for r in runs),
            "pictures": [targets.get(b.get(R + "embed")) for b in p.iter(A + "blip")],
        }

    blocks = []
    for el in body:
        if el.tag == W + "p":
            blocks.append({"p": para(el)})
        elif el.tag == W + "tbl":
            st = el.find(W + "tblPr/" + W + "tblStyle")
            rows = [[[para(p) for p in tc.findall(W + "p")] for tc in tr.findall(W + "tc")] for tr in el.findall(W + "tr")]
            blocks.append({"tbl": {"style": style_names.get(st.get(W + "val")) if st is not None else None,
                                   "rows": rows}})
    pgsz = body.find(W + "sectPr/" + W + "pgSz")
    return {"zip_ok": bad is None, "overrides": sorted(overrides), "defaults": sorted(defaults),
            "missing_targets": missing, "blocks": blocks,
            "orient": pgsz.get(W + "orient") if pgsz is not None else None}


def png_bytes(w, h):
    raw = b"".join(b"\x00" + b"\xff\x00\x00" * w for _ in range(h))

    def chunk(t, d):
        c = struct.pack(">I", len(d)) + t + d
        return c + struct.pack(">I", zlib.crc32(t + d) & 0xffffffff)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def make_docx(path):
    # Written the way another word processor lays a file out: prefixed
    # namespaces, localised style ids resolved through their names.
    ns = ('xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" '
          'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" '
          'xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing" '
          'xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" '
          'xmlns:pic="http://schemas.openxmlformats.org/drawingml/2006/picture"')

    def cell(t, bold=False):
        rpr = "<w:rPr><w:b/></w:rPr>" if bold else ""
        return f'<w:tc><w:p><w:r>{rpr}<w:t>{t}</w:t></w:r></w:p></w:tc>'
    pic = ('<w:r><w:drawing><wp:inline><wp:extent cx="952500" cy="476250"/><wp:docPr id="1" name="p"/>'
           '<a:graphic><a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/picture"><pic:pic>'
           '<pic:blipFill><a:blip r:embed="rId7"/></pic:blipFill></pic:pic></a:graphicData></a:graphic>'
           '</wp:inline></w:drawing></w:r>')
    body = ('<w:p><w:pPr><w:pStyle w:val="1"/></w:pPr><w:r><w:t>报告标题</w:t></w:r></w:p>'
            '<w:p><w:pPr><w:jc w:val="both"/></w:pPr><w:r><w:t xml:space="preserve">Line with </w:t></w:r>'
            '<w:hyperlink><w:r><w:t>link</w:t></w:r></w:hyperlink></w:p>'
            f'<w:p><w:pPr><w:jc w:val="center"/></w:pPr>{pic}</w:p>'
            '<w:tbl><w:tblPr><w:tblStyle w:val="a3"/></w:tblPr><w:tblGrid><w:gridCol w:w="2000"/><w:gridCol w:w="2000"/></w:tblGrid>'
            f'<w:tr>{cell("名称", True)}{cell("值", True)}</w:tr><w:tr>{cell("Power")}'
            '<w:tc><w:p><w:r><w:t>-3.5</w:t></w:r></w:p><w:p><w:r><w:t>dBm</w:t></w:r></w:p></w:tc></w:tr></w:tbl>'
            '<w:p/><w:sectPr><w:pgSz w:w="16838" w:h="11906" w:orient="landscape"/></w:sectPr>')
    styles = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:styles {ns}>'
              '<w:style w:type="paragraph" w:styleId="1"><w:name w:val="heading 1"/></w:style>'
              '<w:style w:type="table" w:styleId="a3"><w:name w:val="Table Grid"/></w:style></w:styles>')
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("[Content_Types].xml",
                   '<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
                   '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
                   '<Default Extension="xml" ContentType="application/xml"/><Default Extension="png" ContentType="image/png"/>'
                   '<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>'
                   '</Types>')
        z.writestr("_rels/.rels",
                   '<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                   '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/>'
                   '</Relationships>')
        z.writestr("word/_rels/document.xml.rels",
                   '<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                   '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>'
                   '<Relationship Id="rId7" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/image" Target="media/image1.png"/>'
                   '</Relationships>')
        z.writestr("word/document.xml", f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:document {ns}><w:body>{body}</w:body></w:document>')
        z.writestr("word/styles.xml", styles)
        z.writestr("word/media/image1.png", png_bytes(4, 2))
    return {"png": png_bytes(4, 2).hex()}


def dump_csv(path):
    with open(path, newline="", encoding="utf-8") as f:
        return {"rows": list(csv.reader(f))}


def make_csv(path):
    rows = [["频率/GHz", "偏移/dB", "note"], ["0.5", "-1.25", 'say "hi", twice'], ["1e9", "", "two\nlines"]]
    with open(path, "w", newline="", encoding="utf-8") as f:
        csv.writer(f).writerows(rows)
    return {"rows": rows}


if __name__ == "__main__":
    cmd, target = sys.argv[1], sys.argv[2]
    fn = {"dump-xlsx": dump_xlsx, "make-xlsx": make_xlsx, "dump-docx": dump_docx, "make-docx": make_docx,
          "dump-csv": dump_csv, "make-csv": make_csv}[cmd]
    print(json.dumps(fn(target), ensure_ascii=False, default=str))
