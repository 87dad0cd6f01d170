#include "COfficeZip.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>
#include <zlib.h>

namespace {

// Passes reads through to another device until a byte limit; beyond it reads
// fail and the device reports itself as over the limit.
class CBoundedDevice : public QIODevice
{
public:
    CBoundedDevice(QIODevice* pSrc, qint64 iLimit) : m_pSrc(pSrc), m_iLimit(iLimit) { open(ReadOnly); }
    bool isSequential() const override { return true; }
    bool overLimit() const { return m_bOver; }

protected:
    qint64 readData(char* pData, qint64 iMax) override
    {
        if (m_bOver)
            return -1;
        const qint64 iGot = m_pSrc->read(pData, iMax);
        if (iGot > 0) {
            m_iDone += iGot;
            if (m_iDone > m_iLimit) {
                m_bOver = true;
                setErrorString(QStringLiteral("part larger than %1 bytes").arg(m_iLimit));
                return -1;
            }
        }
        return iGot;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QIODevice* m_pSrc;
    qint64 m_iLimit;
    qint64 m_iDone = 0;
    bool m_bOver = false;
};

} // namespace

COfficeZipReader::COfficeZipReader() = default;

COfficeZipReader::~COfficeZipReader()
{
    closePart();
    if (m_pZip)
        m_pZip->close();
}

SOfficeResult COfficeZipReader::open(const QString& strPath)
{
    QFile oProbe(strPath);
    if (!oProbe.open(QIODevice::ReadOnly))
        return SOfficeResult::fail(OFFICE_ERR_READ,
                                   QStringLiteral("cannot read %1: %2").arg(strPath, oProbe.errorString()));
    const QByteArray oMagic = oProbe.read(4);
    oProbe.close();
    if (!oMagic.startsWith("PK"))
        return SOfficeResult::fail(OFFICE_ERR_NOT_PACKAGE,
                                   QStringLiteral("%1 is not a zip package").arg(strPath));
    m_pZip = std::make_unique<QuaZip>(strPath);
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

bool COfficeZipReader::partOverLimit() const
{
    return m_bLastOver || (m_pBounded && static_cast<CBoundedDevice*>(m_pBounded.get())->overLimit());
}

void COfficeZipReader::closePart()
{
    if (m_pBounded)
        m_bLastOver = static_cast<CBoundedDevice*>(m_pBounded.get())->overLimit();
    m_pBounded.reset();
    if (m_pFile) {
        m_pFile->close();
        m_pFile.reset();
    }
}

QIODevice* COfficeZipReader::openPart(const QString& strName, qint64 iLimit)
{
    closePart();
    m_bLastOver = false;
    if (!m_pZip || !m_pZip->setCurrentFile(strName, QuaZip::csInsensitive))
        return nullptr;
    m_pFile = std::make_unique<QuaZipFile>(m_pZip.get());
    if (!m_pFile->open(QIODevice::ReadOnly)) {
        m_pFile.reset();
        return nullptr;
    }
    m_pBounded = std::make_unique<CBoundedDevice>(m_pFile.get(), iLimit);
    return m_pBounded.get();
}

bool COfficeZipReader::readPart(const QString& strName, QByteArray& oData, qint64 iLimit)
{
    oData.clear();
    QIODevice* pDev = openPart(strName, iLimit);
    if (!pDev)
        return false;
    char aBuf[65536];
    for (;;) {
        const qint64 iGot = pDev->read(aBuf, sizeof aBuf);
        if (iGot < 0) {
            oData.clear();
            closePart();
            return false;
        }
        if (iGot == 0)
            break;
        oData.append(aBuf, int(iGot));
    }
    const bool bOk = m_pFile->getZipError() == UNZ_OK;
    closePart();
    return bOk;
}

SOfficeResult COfficeZipWriter::save(const QString& strPath) const
{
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
            oFile.close();
            if (oFile.getZipError() != ZIP_OK)
                return SOfficeResult::fail(
                    OFFICE_ERR_WRITE, QStringLiteral("cannot finish %1 in the package").arg(oPart.first));
        }
        oZip.close();
        if (oZip.getZipError() != ZIP_OK)
            return SOfficeResult::fail(OFFICE_ERR_WRITE, QStringLiteral("cannot finish the zip package"));
    }
    return officeWriteFileAtomic(strPath, oBuf.data());
}

SOfficeResult officeWriteFileAtomic(const QString& strPath, const QByteArray& oData)
{
    QSaveFile oFile(strPath);
    if (!oFile.open(QIODevice::WriteOnly))
        return SOfficeResult::fail(OFFICE_ERR_WRITE,
                                   QStringLiteral("cannot write %1: %2").arg(strPath, oFile.errorString()));
    if (oFile.write(oData) != oData.size()) {
        const QString strErr = oFile.errorString();
        oFile.cancelWriting();
        return SOfficeResult::fail(OFFICE_ERR_WRITE,
                                   QStringLiteral("cannot write %1: %2").arg(strPath, strErr));
    }
    if (!oFile.commit())
        return SOfficeResult::fail(OFFICE_ERR_WRITE,
                                   QStringLiteral("cannot replace %1: %2").arg(strPath, oFile.errorString()));
    return {};
}

QString officeXmlSafe(const QString& str)
{
    QString strOut;
    strOut.reserve(str.size());
    const int n = str.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = str.at(i);
        const ushort u = c.unicode();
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
