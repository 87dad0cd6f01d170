#pragma once

#include "OfficeStatus.h"

#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

class COfficeWorkbook;
class COfficeSheet;
class COfficeZipReader;

// Reads an Office Open XML workbook into a COfficeWorkbook. The file is
// untrusted: references are checked, sizes are bounded, and every fault ends
// in a refusal with a reason.
class CXlsxReader
{
public:
    explicit CXlsxReader(COfficeWorkbook& oBook) : m_oBook(oBook) {}
    SOfficeResult read(const QString& strPath);
    QStringList unkeptContent() const { return m_lstUnkept; }

private:
    struct SRel
    {
        QString strType;
        QString strTarget;
    };
    QHash<QString, SRel> readRels(COfficeZipReader& oZip, const QString& strPart, SOfficeResult& oRes);
    SOfficeResult readSharedStrings(COfficeZipReader& oZip, const QString& strPart);
    SOfficeResult readStyles(COfficeZipReader& oZip, const QString& strPart);
    SOfficeResult readSheet(COfficeZipReader& oZip, const QString& strPart, COfficeSheet& oSheet);

    COfficeWorkbook& m_oBook;
    QStringList m_lstShared;
    qint64 m_iSharedChars = 0;
    QVector<int> m_vecXfToStyle; // cellXfs index -> workbook style index
    qint64 m_iCells = 0;
    QStringList m_lstUnkept;
    void noteUnkept(const QString& str);
};
