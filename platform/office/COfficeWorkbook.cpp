/*
 * Owns the sheets, the shared table of cell formats and the active index, and tells workbook
 * formats apart. At least one sheet is held and the active index points at a held one; clear sets
 * this up, and inserting and removing keep it. Format 0 is the default, so style and internStyle
 * can fall back on it. Sheets are held by pointer, so a COfficeSheet stays at its address while
 * others are inserted or removed.
 */
#include "COfficeWorkbook.h"

#include "COfficeZip.h"

#include <QFile>
#include <QFileInfo>

COfficeWorkbook::COfficeWorkbook()
{
    clear();
}

COfficeWorkbook::~COfficeWorkbook() = default;

void COfficeWorkbook::clear()
{
    m_vecSheets.clear();
    m_vecSheets.push_back(std::make_unique<COfficeSheet>(QStringLiteral("Sheet1")));
    m_vecStyles = {COfficeCellStyle()};
    m_hashStyles.clear();
    // The hash must know the default as 0, or internStyle would append a second copy of it.
    m_hashStyles.insert(m_vecStyles.first(), 0);
    m_iActive = 0;
    m_lstUnkept.clear();
}

COfficeSheet* COfficeWorkbook::sheet(int i) const
{
    return i >= 0 && i < sheetCount() ? m_vecSheets[size_t(i)].get() : nullptr;
}

COfficeSheet* COfficeWorkbook::sheet(const QString& strName) const
{
    for (const auto& p : m_vecSheets)
        if (p->name().compare(strName, Qt::CaseInsensitive) == 0)
            return p.get();
    return nullptr;
}

int COfficeWorkbook::indexOf(const COfficeSheet* p) const
{
    for (int i = 0; i < sheetCount(); ++i)
        if (m_vecSheets[size_t(i)].get() == p)
            return i;
    return -1;
}

bool COfficeWorkbook::isValidSheetName(const QString& strName)
{
    if (strName.isEmpty() || strName.size() > 31 || strName.startsWith(QLatin1Char('\'')) ||
        strName.endsWith(QLatin1Char('\'')))
        return false;
    for (QChar c : strName)
        if (QStringLiteral("[]:*?/\\").contains(c) || c.unicode() < 0x20)
            return false;
    return officeXmlSafe(strName) == strName;
}

COfficeSheet* COfficeWorkbook::insertSheet(int i, const QString& strName)
{
    if (sheetCount() >= OfficeLimits::kMaxSheets)
        return nullptr;
    QString strUse = strName;
    if (strUse.isEmpty()) {
        // With Sheet1 and Sheet3 held, the search starts at Sheet3, finds it taken and gives
        // Sheet4.
        for (int n = sheetCount() + 1;; ++n) {
            strUse = QStringLiteral("Sheet%1").arg(n);
            if (!sheet(strUse))
                break;
        }
    }
    if (!isValidSheetName(strUse) || sheet(strUse))
        return nullptr;
    i = qBound(0, i, sheetCount());
    m_vecSheets.insert(m_vecSheets.begin() + i, std::make_unique<COfficeSheet>(strUse));
    // Keeps the same sheet active: with index 1 active, an insert at 0 moves that sheet to 2.
    if (i <= m_iActive && sheetCount() > 1)
        ++m_iActive;
    return m_vecSheets[size_t(i)].get();
}

bool COfficeWorkbook::removeSheet(int i)
{
    if (i < 0 || i >= sheetCount() || sheetCount() <= 1)
        return false;
    m_vecSheets.erase(m_vecSheets.begin() + i);
    // With three sheets and the last active, removing it leaves index 2 out of range, so it
    // becomes 1. Removing an active first sheet keeps 0, now the sheet that followed.
    if (m_iActive > i || m_iActive >= sheetCount())
        --m_iActive;
    return true;
}

bool COfficeWorkbook::renameSheet(int i, const QString& strName)
{
    COfficeSheet* p = sheet(i);
    if (!p || !isValidSheetName(strName))
        return false;
    COfficeSheet* pOther = sheet(strName);
    // Finding the sheet itself is fine: data may become Data.
    if (pOther && pOther != p)
        return false;
    p->setName(strName);
    return true;
}

void COfficeWorkbook::setActiveSheet(int i)
{
    if (i >= 0 && i < sheetCount())
        m_iActive = i;
}

// The reference points into the table and may dangle once internStyle adds a format.
const COfficeCellStyle& COfficeWorkbook::style(int i) const
{
    return i >= 0 && i < m_vecStyles.size() ? m_vecStyles[i] : m_vecStyles[0];
}

int COfficeWorkbook::internStyle(const COfficeCellStyle& o)
{
    auto it = m_hashStyles.constFind(o);
    if (it != m_hashStyles.constEnd())
        return it.value();
    // Tested after the lookup, so a full table still finds the formats it holds.
    if (m_vecStyles.size() >= OfficeLimits::kMaxStyles)
        return 0;
    m_vecStyles.append(o);
    m_hashStyles.insert(o, m_vecStyles.size() - 1);
    return m_vecStyles.size() - 1;
}

COfficeWorkbook::EFileKind COfficeWorkbook::fileKind(const QString& strPath)
{
    const QString strSuffix = QFileInfo(strPath).suffix().toLower();
    if (strSuffix == QLatin1String("xlsx") || strSuffix == QLatin1String("xlsm") ||
        strSuffix == QLatin1String("xltx"))
        return FK_XLSX;
    if (strSuffix == QLatin1String("csv"))
        return FK_CSV;
    if (strSuffix == QLatin1String("xls") || strSuffix == QLatin1String("xlt") || strSuffix == QLatin1String("et"))
        return FK_XLS;
    if (strSuffix == QLatin1String("xlsb"))
        return FK_LEGACY;
    QFile oFile(strPath);
    if (oFile.open(QIODevice::ReadOnly)) {
        const QByteArray oMagic = oFile.read(8);
        if (oMagic.startsWith("PK\x03\x04"))
            return FK_XLSX;
        if (oMagic.startsWith("\xD0\xCF\x11\xE0"))
            return FK_XLS;
    }
    return FK_UNKNOWN;
}

// The hash holds indexes into the style table, so both must move together; a new member has to be
// added here and in clear.
void COfficeWorkbook::swap(COfficeWorkbook& oOther)
{
    m_vecSheets.swap(oOther.m_vecSheets);
    m_vecStyles.swap(oOther.m_vecStyles);
    m_hashStyles.swap(oOther.m_hashStyles);
    std::swap(m_iActive, oOther.m_iActive);
    m_lstUnkept.swap(oOther.m_lstUnkept);
}
