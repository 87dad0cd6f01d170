/*
 * Loads the cell values of a legacy workbook into the caller's book, sheet by sheet. read() first
 * checks the file's size and declared grid, and just then lets FreeXL open it; the handle wrapper
 * closes it on the early returns too. For each sheet the name is fetched, the sheet made active
 * and its dimensions taken, because the cell calls work on the active sheet. cellValue() turns a
 * FreeXL cell into a variant, and failure() turns a FreeXL code into a status. A failed read can
 * leave the book partly filled.
 */
#include "CXlsReader.h"

#include "COfficeSheet.h"
#include "COfficeWorkbook.h"
#include "CXlsGrid.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <freexl.h>

namespace {

// Closes the FreeXL handle on every way out.
class CFreeXlHandle
{
public:
    CFreeXlHandle() = default;
    ~CFreeXlHandle()
    {
        if (m_p)
            freexl_close(m_p);
    }
    // A copy would close the same handle a second time.
    CFreeXlHandle(const CFreeXlHandle&) = delete;
    CFreeXlHandle& operator=(const CFreeXlHandle&) = delete;
    const void** out() { return &m_p; }
    const void* get() const { return m_p; }

private:
    const void* m_p = nullptr;
};

// The status tells the caller the kind of failure, while the text keeps FreeXL's own code for
// diagnosis. Codes not listed count as bad content.
SOfficeResult failure(int iCode, const QString& strPath, const char* pWhat)
{
    const QString strDetail = QStringLiteral("%1: %2 (FreeXL %3)").arg(strPath, QLatin1String(pWhat)).arg(iCode);
    switch (iCode) {
    case FREEXL_FILE_NOT_FOUND:
        return SOfficeResult::fail(OFFICE_ERR_READ, strDetail);
    case FREEXL_INSUFFICIENT_MEMORY:
        return SOfficeResult::fail(OFFICE_ERR_TOO_LARGE, strDetail);
    default:
        return SOfficeResult::fail(OFFICE_ERR_BAD_CONTENT, strDetail);
    }
}

// FreeXL gives dates and times as texts; the model keeps them as serial days.
QVariant cellValue(const FreeXL_CellValue& o)
{
    switch (o.type) {
    case FREEXL_CELL_INT:
        // Whole numbers become doubles too, so the book sees one numeric type.
        return double(o.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return o.value.double_value;
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
        // A missing text still gives a valid variant holding an empty string, so read() treats the
        // cell as present.
        return o.value.text_value ? QString::fromUtf8(o.value.text_value) : QString();
    case FREEXL_CELL_DATE:
        return QDate::fromString(QString::fromLatin1(o.value.text_value), Qt::ISODate);
    case FREEXL_CELL_DATETIME:
        return QDateTime::fromString(QString::fromLatin1(o.value.text_value),
                                     QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case FREEXL_CELL_TIME:
        return QTime::fromString(QString::fromLatin1(o.value.text_value), QStringLiteral("HH:mm:ss"));
    default:
        // The invalid variant tells read() to skip the cell.
        return QVariant();
    }
}

} // namespace

SOfficeResult CXlsReader::read(const QString& strPath)
{
    const QFileInfo oInfo(strPath);
    if (!oInfo.isFile())
        return SOfficeResult::fail(OFFICE_ERR_NOT_FOUND, QStringLiteral("%1 does not exist").arg(strPath));
    if (oInfo.size() > OfficeLimits::kMaxFileBytes)
        return SOfficeResult::fail(OFFICE_ERR_TOO_LARGE, QStringLiteral("%1 is too large").arg(strPath));
    {
        // FreeXL allocates the whole declared grid at once: bound it first.
        QFile oFile(strPath);
        if (!oFile.open(QIODevice::ReadOnly))
            return SOfficeResult::fail(OFFICE_ERR_READ, QStringLiteral("%1 cannot be read").arg(strPath));
        // An empty file cannot be mapped, so it goes straight to the -1 case. The byte array is a
        // view of the mapping, not a copy, and holds just while oFile lives; nothing but the count
        // leaves this block.
        const uchar* pMap = oFile.size() > 0 ? oFile.map(0, oFile.size()) : nullptr;
        const qint64 iDeclared =
            pMap ? CXlsGrid::declaredCells(QByteArray::fromRawData(reinterpret_cast<const char*>(pMap), int(oFile.size())))
                 : -1;
        if (iDeclared < 0)
            return SOfficeResult::fail(OFFICE_ERR_BAD_CONTENT,
                                       QStringLiteral("%1: no workbook stream can be followed in the file").arg(strPath));
        if (iDeclared > OfficeLimits::kMaxXlsCellSlots)
            return SOfficeResult::fail(OFFICE_ERR_TOO_LARGE,
                                       QStringLiteral("%1 declares %2 cells").arg(strPath).arg(iDeclared));
    }

    CFreeXlHandle oXls;
    // The wrapper owns the handle from here on, so the returns below need no close of their own.
    int iRc = freexl_open(QFile::encodeName(strPath).constData(), oXls.out());
    if (iRc != FREEXL_OK)
        return failure(iRc, strPath, "not a readable legacy workbook");
    unsigned int uInfo = 0;
    // Asked before any sheet is touched, so that a protected file is reported as such and not as
    // damaged.
    if (freexl_get_info(oXls.get(), FREEXL_BIFF_PASSWORD, &uInfo) == FREEXL_OK && uInfo == FREEXL_BIFF_OBFUSCATED)
        return SOfficeResult::fail(OFFICE_ERR_UNSUPPORTED,
                                   QStringLiteral("%1: the workbook is protected by a password").arg(strPath));
    unsigned int uSheets = 0;
    iRc = freexl_get_info(oXls.get(), FREEXL_BIFF_SHEET_COUNT, &uSheets);
    if (iRc != FREEXL_OK || uSheets == 0)
        return failure(iRc == FREEXL_OK ? FREEXL_BIFF_WORKBOOK_NOT_FOUND : iRc, strPath, "no worksheet");
    if (uSheets > unsigned(OfficeLimits::kMaxSheets))
        return SOfficeResult::fail(OFFICE_ERR_TOO_LARGE, QStringLiteral("%1 has too many sheets").arg(strPath));

    qint64 iCells = 0;
    for (unsigned short s = 0; s < uSheets; ++s) {
        const char* pName = nullptr;
        // The calls form a chain in which a step runs just when the one before succeeded, so the
        // single check below reports the first failure.
        iRc = freexl_get_worksheet_name(oXls.get(), s, &pName);
        if (iRc == FREEXL_OK)
            iRc = freexl_select_active_worksheet(oXls.get(), s);
        unsigned int uRows = 0;
        unsigned short uCols = 0;
        if (iRc == FREEXL_OK)
            iRc = freexl_worksheet_dimensions(oXls.get(), &uRows, &uCols);
        if (iRc != FREEXL_OK)
            return failure(iRc, strPath, "damaged worksheet");

        // A name this model cannot hold (or a second one alike) gets the next "SheetN".
        const QString strName = pName ? QString::fromUtf8(pName) : QString();
        COfficeSheet* pSheet = nullptr;
        // The book already has a sheet at index 0, which takes the first worksheet and keeps its
        // own name when the file's is not valid. Later worksheets are inserted at their own index,
        // which keeps the file's order.
        if (s == 0) {
            pSheet = m_oBook.sheet(0);
            if (COfficeWorkbook::isValidSheetName(strName))
                m_oBook.renameSheet(0, strName);
        } else {
            // An empty name is passed when the book already has a sheet of that name. If the
            // file's name is refused, the second call tries again without one.
            pSheet = m_oBook.insertSheet(s, m_oBook.sheet(strName) ? QString() : strName);
            if (!pSheet)
                pSheet = m_oBook.insertSheet(s);
        }
        if (!pSheet)
            return SOfficeResult::fail(OFFICE_ERR_BAD_CONTENT, QStringLiteral("%1: sheet %2").arg(strPath).arg(s));

        for (unsigned int r = 0; r < uRows; ++r) {
            for (unsigned short c = 0; c < uCols; ++c) {
                FreeXL_CellValue oCell;
                iRc = freexl_get_cell_value(oXls.get(), r, c, &oCell);
                if (iRc != FREEXL_OK)
                    return failure(iRc, strPath, "damaged cell");
                const QVariant v = cellValue(oCell);
                // Empty cells are left out before counting, so a large but sparse grid does not
                // use up kMaxCells. The count runs on over all sheets.
                if (!v.isValid())
                    continue;
                if (++iCells > OfficeLimits::kMaxCells)
                    return SOfficeResult::fail(OFFICE_ERR_TOO_LARGE,
                                               QStringLiteral("%1 holds too many cells").arg(strPath));
                if (!pSheet->setValue(int(r), int(c), v))
                    return SOfficeResult::fail(OFFICE_ERR_BAD_CONTENT,
                                               QStringLiteral("%1: cell outside the sheet").arg(strPath));
            }
        }
    }
    m_oBook.setActiveSheet(0);
    return SOfficeResult();
}
