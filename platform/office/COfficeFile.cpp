/*
 * Routes workbook and document paths to the codec that handles them and turns refusals into result
 * codes. Workbook loads ask COfficeWorkbook::fileKind for the format, then a loader fills a local
 * workbook and swaps it with the caller's. The caller's old sheets end up in that local one and
 * are destroyed on return, so sheet pointers taken before a successful load must be fetched again.
 * Saves go straight to a writer.
 */
#include "COfficeFile.h"

#include "CCsvCodec.h"
#include "CDocxReader.h"
#include "CDocxWriter.h"
#include "COfficeDocument.h"
#include "COfficeWorkbook.h"
#include "CXlsReader.h"
#include "CXlsxReader.h"
#include "CXlsxWriter.h"

#include <QFileInfo>

namespace {
SOfficeResult notFound(const QString& strPath)
{
    return SOfficeResult::fail(OFFICE_ERR_NOT_FOUND, QStringLiteral("%1 does not exist").arg(strPath));
}
} // namespace

SOfficeResult COfficeFile::load(COfficeWorkbook& oBook, const QString& strPath)
{
    if (!QFileInfo::exists(strPath))
        return notFound(strPath);
    // The suffix decides for known names and the first bytes for others, so a zip package named
    // data.bak is loaded as .xlsx.
    switch (COfficeWorkbook::fileKind(strPath)) {
    case COfficeWorkbook::FK_XLSX:
        return loadXlsx(oBook, strPath);
    case COfficeWorkbook::FK_CSV:
        return loadCsv(oBook, strPath);
    case COfficeWorkbook::FK_XLS:
        return loadXls(oBook, strPath);
    case COfficeWorkbook::FK_LEGACY:
        return SOfficeResult::fail(
            OFFICE_ERR_UNSUPPORTED,
            QStringLiteral("%1: binary workbooks of this kind are not supported").arg(strPath));
    default:
        return SOfficeResult::fail(
            OFFICE_ERR_UNSUPPORTED,
            QStringLiteral("%1: not a workbook format this program reads").arg(strPath));
    }
}

SOfficeResult COfficeFile::save(const COfficeWorkbook& oBook, const QString& strPath)
{
    const QString strSuffix = QFileInfo(strPath).suffix().toLower();
    if (strSuffix == QLatin1String("csv"))
        return CCsvCodec::write(strPath, *oBook.sheet(oBook.activeSheet()));
    // An existing file with an unknown suffix is judged by its content, so one holding a legacy
    // binary workbook is refused, while a new name goes on to the .xlsx writer.
    const COfficeWorkbook::EFileKind eKind = COfficeWorkbook::fileKind(strPath);
    if ((eKind == COfficeWorkbook::FK_XLS || eKind == COfficeWorkbook::FK_LEGACY) &&
        strSuffix != QLatin1String("xlsx"))
        return SOfficeResult::fail(
            OFFICE_ERR_UNSUPPORTED,
            QStringLiteral("%1: legacy binary workbooks cannot be written").arg(strPath));
    return CXlsxWriter(oBook).write(strPath);
}

SOfficeResult COfficeFile::loadXlsx(COfficeWorkbook& oBook, const QString& strPath)
{
    COfficeWorkbook oNew;
    CXlsxReader oReader(oNew);
    const SOfficeResult o = oReader.read(strPath);
    if (!o.ok())
        return o;
    // The list is complete only after read(), and it must be set before the swap that carries it
    // to the caller.
    oNew.setUnkeptContent(oReader.unkeptContent());
    oBook.swap(oNew);
    return o;
}

SOfficeResult COfficeFile::loadXls(COfficeWorkbook& oBook, const QString& strPath)
{
    COfficeWorkbook oNew;
    const SOfficeResult o = CXlsReader(oNew).read(strPath);
    if (!o.ok())
        return o;
    // Formats, formulas and merges are not read: a rewrite would drop them.
    oNew.setUnkeptContent({QStringLiteral("legacy binary workbook")});
    oBook.swap(oNew);
    return o;
}

SOfficeResult COfficeFile::loadCsv(COfficeWorkbook& oBook, const QString& strPath)
{
    COfficeWorkbook oNew;
    // A new workbook starts with one sheet, so index 0 is present.
    COfficeSheet* pSheet = oNew.sheet(0);
    const SOfficeResult o = CCsvCodec::read(strPath, *pSheet);
    if (!o.ok())
        return o;
    // A CSV sheet is named after its file, as office programs do.
    const QString strName = QFileInfo(strPath).completeBaseName().left(31);
    // A name with a bracket, say, keeps the default Sheet1; sales.q1.csv gives sales.q1, as only
    // the last suffix is cut.
    if (COfficeWorkbook::isValidSheetName(strName))
        pSheet->setName(strName);
    oBook.swap(oNew);
    return o;
}

SOfficeResult COfficeFile::load(COfficeDocument& oDoc, const QString& strPath)
{
    if (!QFileInfo::exists(strPath))
        return notFound(strPath);
    COfficeDocument oNew;
    const SOfficeResult o = CDocxReader(oNew).read(strPath);
    if (!o.ok())
        return o;
    oDoc.takeContentOf(oNew);
    return o;
}

SOfficeResult COfficeFile::save(const COfficeDocument& oDoc, const QString& strPath)
{
    return CDocxWriter(oDoc).write(strPath);
}
