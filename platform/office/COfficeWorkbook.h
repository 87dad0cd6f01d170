#pragma once

#include "COfficeCellStyle.h"
#include "COfficeSheet.h"
#include "OfficeStatus.h"

#include <QHash>
#include <QStringList>
#include <QVector>
#include <memory>
#include <vector>

// An in-process workbook: sheets, the table of cell formats and the active
// sheet. COfficeFile loads and saves it.
class COfficeWorkbook
{
public:
    enum EFileKind
    {
        FK_XLSX,
        FK_CSV,
        FK_XLS,    // legacy binary workbook in a compound file: read only
        FK_LEGACY, // other legacy or binary workbook formats (.xlsb): neither read nor written
        FK_UNKNOWN
    };

    COfficeWorkbook(); // one empty sheet "Sheet1"
    ~COfficeWorkbook();
    COfficeWorkbook(const COfficeWorkbook&) = delete;
    COfficeWorkbook& operator=(const COfficeWorkbook&) = delete;

    int sheetCount() const { return int(m_vecSheets.size()); }
    COfficeSheet* sheet(int i) const;
    COfficeSheet* sheet(const QString& strName) const; // names compare without case
    int indexOf(const COfficeSheet* p) const;
    // Inserts a sheet at position i; an empty name gives the next free "SheetN".
    // Null when the name is not valid or taken, or the workbook is full.
    COfficeSheet* insertSheet(int i, const QString& strName = QString());
    bool removeSheet(int i); // the last sheet cannot be removed
    bool renameSheet(int i, const QString& strName);
    static bool isValidSheetName(const QString& strName);
    int activeSheet() const { return m_iActive; }
    void setActiveSheet(int i);

    const COfficeCellStyle& style(int i) const;
    int styleCount() const { return m_vecStyles.size(); }
    // Index of an equal format, added when new; 0 (default) when the table is full.
    int internStyle(const COfficeCellStyle& o);

    // Kind by suffix, then by content for other names.
    static EFileKind fileKind(const QString& strPath);

    void clear(); // back to one empty sheet
    // Exchanges the whole content with another workbook (a freshly loaded one).
    void swap(COfficeWorkbook& oOther);

    // Content of the loaded file that this model does not keep (charts,
    // pictures, conditional formats, ...): a save would drop it.
    const QStringList& unkeptContent() const { return m_lstUnkept; }
    void setUnkeptContent(const QStringList& lst) { m_lstUnkept = lst; }

private:
    std::vector<std::unique_ptr<COfficeSheet>> m_vecSheets;
    QVector<COfficeCellStyle> m_vecStyles;
    QHash<COfficeCellStyle, int> m_hashStyles;
    int m_iActive = 0;
    QStringList m_lstUnkept;
};
