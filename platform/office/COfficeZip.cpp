/*
 * Reads the parts of a zip package under limits, writes packages, and holds text and path helpers
 * for office files. A package is opened by path, then one part at a time is opened as a device
 * that counts, limits and checksums its bytes as they are read. An XML caller parses that device
 * and then calls finishPart, which checks the rest and names the fault; readPart does the whole
 * round for raw bytes. The parts of a package draw on one budget. The writer builds the package in
 * memory before it touches the target file.
 */
#include "COfficeZip.h"

#include "CTvSysReadFile.h"
#include "CTvSysSaveFile.h"

#include "COfficeXmlReader.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <quazip.h>
#include <quazipfile.h>
#include <quazipfileinfo.h>
#include <quazipnewinfo.h>
#include <zlib.h>

#include <limits>

namespace {

using EPartFault = COfficeZipReader::EPartFault;

// Passes reads of a part through, checking them on the way; the first fault
// stops delivery (reads fail) and stays for the owner to report.
class CCheckedPartDevice : public QIODevice
{
public:
    // pSrc and pBudget are borrowed and must outlive the device. The checksum and size are what
    // the zip directory states for the part.
    CCheckedPartDevice(QIODevice* pSrc, qint64 iLimit, qint64* pBudget, bool bXml, quint32 uiCrc,
                       qint64 iSize)
        : m_pSrc(pSrc), m_iLimit(iLimit), m_pBudget(pBudget), m_bXml(bXml), m_uiExpectCrc(uiCrc),
          m_iExpectSize(iSize)
    {
        open(ReadOnly);
    }
    bool isSequential() const override { return true; }
    EPartFault fault() const { return m_eFault; }

protected:
    qint64 readData(char* pData, qint64 iMax) override
    {
        if (m_eFault != EPartFault::None)
            return -1;
        if (iMax <= 0)
            return 0; // a probe, not the end
        const qint64 iGot = m_pSrc->read(pData, iMax);
        if (iGot < 0)
            return fail(EPartFault::Damaged);
        if (iGot == 0) // the end: the part is whole only when all its bytes came
            return m_iDone == m_iExpectSize && m_uiCrc == m_uiExpectCrc ? 0 : fail(EPartFault::Damaged);
        // Counts the bytes really unpacked, not the size the directory states, and charges them
        // before the limits are tested, so reading a part twice costs the budget twice.
        m_iDone += iGot;
        *m_pBudget -= iGot;
        if (m_iDone > m_iLimit)
            return fail(EPartFault::OverPartLimit);
        if (*m_pBudget < 0)
            return fail(EPartFault::OverFileBudget);
        if (m_bXml && !withinRun(pData, iGot))
            return fail(EPartFault::LongRun);
        m_uiCrc = crc32(m_uiCrc, reinterpret_cast<const Bytef*>(pData), uInt(iGot));
        // The last bytes are handed out only when the whole part matches its checksum:
        // a reader that stops at the closing tag must not get altered content.
        if (m_iDone >= m_iExpectSize && (m_iDone != m_iExpectSize || m_uiCrc != m_uiExpectCrc))
            return fail(EPartFault::Damaged);
        return iGot;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    qint64 fail(EPartFault e)
    {
        // Stays set, so later reads fail at the top of readData.
        m_eFault = e;
        setErrorString(QStringLiteral("part refused"));
        return -1;
    }
    // Bounds the length of one text or tag, counted between angle brackets. The count lives in
    // m_iRun so that a run split over several reads is still added up; exactly kMaxXmlRunBytes
    // pass and one more fails.
    bool withinRun(const char* p, qint64 n)
    {
        for (qint64 i = 0; i < n; ++i) {
            if (p[i] == '<' || p[i] == '>')
                m_iRun = 0;
            else if (++m_iRun > OfficeLimits::kMaxXmlRunBytes)
                return false;
        }
        return true;
    }

    QIODevice* m_pSrc;
    qint64 m_iLimit;
    qint64* m_pBudget;
    bool m_bXml;
    quint32 m_uiExpectCrc;
    qint64 m_iExpectSize;
    qint64 m_iDone = 0;
    quint32 m_uiCrc = 0;
    qint64 m_iRun = 0; // bytes since the last '<' or '>'
    EPartFault m_eFault = EPartFault::None;
};

} // namespace

COfficeZipReader::COfficeZipReader() = default;

// The part reads through the zip, so it closes first.
COfficeZipReader::~COfficeZipReader()
{
    closePart();
    if (m_pZip)
        m_pZip->close();
}

SOfficeResult COfficeZipReader::open(const QString& strPath)
{
    // Opened once, as a regular file only (a FIFO would wait in open() for
    // ever), and read by the unzipper from that same open file.
    m_pSource = std::make_unique<QFile>();
    // No size limit is set on the packed file here; the limits count unpacked bytes as parts are
    // read.
    const CTvSysReadFile::EOpen eOpen =
        CTvSysReadFile::open(*m_pSource, strPath, std::numeric_limits<qint64>::max());
    if (eOpen == CTvSysReadFile::ERF_NOT_REGULAR)
        return SOfficeResult::fail(OFFICE_ERR_READ, QStringLiteral("cannot read %1: not a regular file").arg(strPath));
    if (eOpen != CTvSysReadFile::ERF_OK)
        return SOfficeResult::fail(OFFICE_ERR_READ, QStringLiteral("cannot read %1").arg(strPath));
    const QByteArray oMagic = m_pSource->read(4);
    // The check moved the position on, so the file is rewound before QuaZip takes it over.
    if (!oMagic.startsWith("PK") || !m_pSource->seek(0))
        return SOfficeResult::fail(OFFICE_ERR_NOT_PACKAGE,
                                   QStringLiteral("%1 is not a zip package").arg(strPath));
    m_pZip = std::make_unique<QuaZip>(m_pSource.get());
    if (!m_pZip->open(QuaZip::mdUnzip))
        return SOfficeResult::fail(
            OFFICE_ERR_NOT_PACKAGE,
            QStringLiteral("%1 is not a readable zip (error %2)").arg(strPath).arg(m_pZip->getZipError()));
    m_lstNames = m_pZip->getFileNameList();
    return {};
}

bool COfficeZipReader::hasPart(const QString& strName) const
{
    return m_lstNames.contains(strName, Qt::CaseInsensitive);
}

// After closePart the fault lives on in m_eLastFault, so it can be asked for once the device is
// gone.
COfficeZipReader::EPartFault COfficeZipReader::partFault() const
{
    return m_pBounded ? static_cast<CCheckedPartDevice*>(m_pBounded.get())->fault() : m_eLastFault;
}

bool COfficeZipReader::partOverLimit() const
{
    const EPartFault e = partFault();
    return e == EPartFault::OverPartLimit || e == EPartFault::OverFileBudget || e == EPartFault::LongRun;
}

SOfficeResult COfficeZipReader::partFailure(const QString& strPart) const
{
    switch (partFault()) {
    case EPartFault::None:
        break;
    case EPartFault::OverPartLimit:
        return SOfficeResult::fail(
            OFFICE_ERR_TOO_LARGE,
            QStringLiteral("%1 is larger than %2 bytes").arg(strPart).arg(OfficeLimits::kMaxPartBytes));
    case EPartFault::OverFileBudget:
        return SOfficeResult::fail(OFFICE_ERR_TOO_LARGE,
                                   QStringLiteral("the file unpacks to more than %1 bytes (at %2)")
                                       .arg(OfficeLimits::kMaxFileBytes)
                                       .arg(strPart));
    case EPartFault::LongRun:
        return SOfficeResult::fail(OFFICE_ERR_TOO_LARGE,
                                   QStringLiteral("%1 holds a text or tag longer than %2 bytes")
                                       .arg(strPart)
                                       .arg(OfficeLimits::kMaxXmlRunBytes));
    case EPartFault::Damaged:
        return SOfficeResult::fail(
            OFFICE_ERR_BAD_CONTENT,
            QStringLiteral("%1 is damaged: its content does not match its checksum").arg(strPart));
    }
    return {};
}

// Call with the part still open, after parsing. A parser may stop at the root's end tag, so the
// remaining bytes are read here to bring the checksum test to the end; after an XML error the rest
// is left unread.
SOfficeResult COfficeZipReader::finishPart(const QString& strPart, const COfficeXmlReader& oXml)
{
    if (m_pBounded && !oXml.hasError()) {
        char aBuf[65536];
        while (m_pBounded->read(aBuf, sizeof aBuf) > 0) {
        }
    }
    // A device fault comes first, since a refused read can also show up as an XML error that hides
    // the cause.
    SOfficeResult oRes = partFailure(strPart);
    if (!oRes.ok())
        return oRes;
    // Nesting too deep also raises an XML error, so it is asked before hasError to give the size
    // code.
    if (oXml.tooDeep())
        return SOfficeResult::fail(
            OFFICE_ERR_TOO_LARGE,
            QStringLiteral("%1 nests elements deeper than %2").arg(strPart).arg(OfficeLimits::kMaxXmlDepth));
    if (oXml.hasError())
        return SOfficeResult::fail(
            OFFICE_ERR_BAD_CONTENT,
            QStringLiteral("%1: %2 (line %3)").arg(strPart, oXml.errorString()).arg(oXml.lineNumber()));
    return {};
}

void COfficeZipReader::closePart()
{
    // Order matters: the fault is saved before the device goes, and the device goes before the
    // file it reads from.
    m_eLastFault = partFault();
    m_pBounded.reset();
    if (m_pFile) {
        m_pFile->close();
        m_pFile.reset();
    }
}

// The device belongs to this reader and lives until the next part is opened or closePart runs.
// Null means the part is missing or cannot be opened.
QIODevice* COfficeZipReader::open(const QString& strName, qint64 iLimit, bool bXml)
{
    closePart();
    // closePart has just stored the previous part's fault; without this a missing part would
    // report it.
    m_eLastFault = EPartFault::None;
    QuaZipFileInfo64 oInfo;
    if (!m_pZip || !m_pZip->setCurrentFile(strName, QuaZip::csInsensitive) ||
        !m_pZip->getCurrentFileInfo(&oInfo))
        return nullptr;
    m_pFile = std::make_unique<QuaZipFile>(m_pZip.get());
    if (!m_pFile->open(QIODevice::ReadOnly)) {
        m_pFile.reset();
        return nullptr;
    }
    m_pBounded = std::make_unique<CCheckedPartDevice>(m_pFile.get(), iLimit, &m_iBudget, bXml, oInfo.crc,
                                                      qint64(oInfo.uncompressedSize));
    return m_pBounded.get();
}

QIODevice* COfficeZipReader::openPart(const QString& strName, qint64 iLimit)
{
    return open(strName, iLimit, true);
}

bool COfficeZipReader::readPart(const QString& strName, QByteArray& oData, qint64 iLimit)
{
    oData.clear();
    // No run check: raw data may go on for long without an angle bracket.
    QIODevice* pDev = open(strName, iLimit, false);
    if (!pDev)
        return false;
    char aBuf[65536];
    for (;;) {
        const qint64 iGot = pDev->read(aBuf, sizeof aBuf);
        if (iGot < 0) {
            oData.clear();
            // closePart keeps the fault, so partFailure can still explain the refusal.
            closePart();
            return false;
        }
        if (iGot == 0)
            break;
        oData.append(aBuf, int(iGot));
    }
    const bool bOk = m_pFile->getZipError() == UNZ_OK && partFault() == EPartFault::None;
    closePart();
    return bOk;
}

SOfficeResult COfficeZipWriter::save(const QString& strPath) const
{
    // Built in memory, so an error while packing leaves the file at strPath as it was.
    QBuffer oBuf;
    oBuf.open(QIODevice::ReadWrite);
    {
        QuaZip oZip(&oBuf);
        if (!oZip.open(QuaZip::mdCreate))
            return SOfficeResult::fail(OFFICE_ERR_WRITE, QStringLiteral("cannot start the zip package"));
        for (const auto& oPart : m_lstParts) {
            QuaZipFile oFile(&oZip);
            QuaZipNewInfo oInfo(oPart.first);
            oInfo.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                 QFileDevice::ReadOther);
            if (!oFile.open(QIODevice::WriteOnly, oInfo, nullptr, 0, Z_DEFLATED, Z_DEFAULT_COMPRESSION) ||
                oFile.write(oPart.second) != oPart.second.size()) {
                return SOfficeResult::fail(OFFICE_ERR_WRITE,
                                           QStringLiteral("cannot add %1 to the package").arg(oPart.first));
            }
            // Closing writes out the part's remaining data, so some errors show only now; the zip
            // takes one open part at a time, so this must precede the next.
            oFile.close();
            if (oFile.getZipError() != ZIP_OK)
                return SOfficeResult::fail(
                    OFFICE_ERR_WRITE, QStringLiteral("cannot finish %1 in the package").arg(oPart.first));
        }
        // Writes the central directory, which readers need to find the parts.
        oZip.close();
        if (oZip.getZipError() != ZIP_OK)
            return SOfficeResult::fail(OFFICE_ERR_WRITE, QStringLiteral("cannot finish the zip package"));
    }
    return officeWriteFileAtomic(strPath, oBuf.data());
}

SOfficeResult officeWriteFileAtomic(const QString& strPath, const QByteArray& oData)
{
    QString strError;
    if (!CTvSysSaveFile::replace(strPath, oData, &strError))
        return SOfficeResult::fail(OFFICE_ERR_WRITE, QStringLiteral("cannot write %1: %2").arg(strPath, strError));
    return {};
}

// Drops what XML 1.0 cannot hold: control characters below 0x20 other than tab, line feed and
// carriage return, unpaired surrogates, U+FFFE and U+FFFF. Other text comes back unchanged, which
// isValidSheetName relies on to spot bad names.
QString officeXmlSafe(const QString& str)
{
    QString strOut;
    strOut.reserve(str.size());
    const int n = str.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = str.at(i);
        const ushort u = c.unicode();
        // A pair is copied whole and the index steps over its second half, so a low surrogate met
        // further down is unpaired.
        if (c.isHighSurrogate()) {
            if (i + 1 < n && str.at(i + 1).isLowSurrogate()) {
                strOut.append(c);
                strOut.append(str.at(++i));
            }
            continue;
        }
        if (c.isLowSurrogate())
            continue;
        if (u < 0x20 && u != 0x09 && u != 0x0A && u != 0x0D)
            continue;
        if (u == 0xFFFE || u == 0xFFFF)
            continue;
        strOut.append(c);
    }
    return strOut;
}

QString officeResolvePart(const QString& strSourcePart, const QString& strTarget)
{
    QString strT = strTarget;
    if (strT.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(strT.mid(1));
    const int iSlash = strSourcePart.lastIndexOf(QLatin1Char('/'));
    const QString strDir = iSlash >= 0 ? strSourcePart.left(iSlash + 1) : QString();
    QString strPath = QDir::cleanPath(strDir + strT);
    // A target climbing out of the package resolves to nothing.
    if (strPath.startsWith(QLatin1String("..")))
        return QString();
    return strPath;
}
