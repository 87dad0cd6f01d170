#pragma once

#include "OfficeStatus.h"

class COfficeDocument;
class COfficeWorkbook;

// Loads and saves the in-process models. The models know no file format;
// this is the one place that picks a reader or writer by the file's kind. A
// load fills a fresh model and hands it over only once the whole file was
// read, so a failed load leaves the model as it was.
class COfficeFile
{
public:
    // .xlsx (and the other Office Open XML workbook names), .csv, or a legacy
    // .xls (read only: formats and formulas are not read, and it is marked as
    // holding content a save would drop); other binary workbooks are refused.
    static SOfficeResult load(COfficeWorkbook& oBook, const QString& strPath);
    // .csv writes the active sheet; .xls and other legacy names are refused;
    // every other name is written as .xlsx.
    static SOfficeResult save(const COfficeWorkbook& oBook, const QString& strPath);
    static SOfficeResult loadXlsx(COfficeWorkbook& oBook, const QString& strPath);
    static SOfficeResult loadCsv(COfficeWorkbook& oBook, const QString& strPath);
    static SOfficeResult loadXls(COfficeWorkbook& oBook, const QString& strPath);

    // .docx; legacy binary documents are refused by the reader.
    static SOfficeResult load(COfficeDocument& oDoc, const QString& strPath);
    static SOfficeResult save(const COfficeDocument& oDoc, const QString& strPath);
};
