#pragma once

#include "OfficeStatus.h"

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <memory>

class QuaZip;
class QuaZipFile;

// Read access to the parts of an Office Open XML package. Parts are streamed
// through a device that refuses to deliver more than a set number of bytes,
// so a compressed bomb costs time, not memory.
class COfficeZipReader
{
public:
    COfficeZipReader();
    ~COfficeZipReader();
    COfficeZipReader(const COfficeZipReader&) = delete;
    COfficeZipReader& operator=(const COfficeZipReader&) = delete;

    SOfficeResult open(const QString& strPath);
    bool hasPart(const QString& strName) const;
    QStringList partNames() const { return m_lstNames; }
    // Opens a part for streaming; null when missing. Valid until the next call.
    QIODevice* openPart(const QString& strName, qint64 iLimit = OfficeLimits::kMaxPartBytes);
    // Reads a whole part up to iLimit bytes; false when missing, broken or larger.
    bool readPart(const QString& strName, QByteArray& oData, qint64 iLimit);
    // True when the part opened last was cut off at its byte limit.
    bool partOverLimit() const;

private:
    void closePart();

    std::unique_ptr<QuaZip> m_pZip;
    std::unique_ptr<QuaZipFile> m_pFile;
    std::unique_ptr<QIODevice> m_pBounded;
    QStringList m_lstNames;
    bool m_bLastOver = false;
};

// Builds a package in memory and writes it to its target through QSaveFile:
// the target is replaced only when the whole file has been written.
class COfficeZipWriter
{
public:
    void addPart(const QString& strName, const QByteArray& oData) { m_lstParts.append({strName, oData}); }
    SOfficeResult save(const QString& strPath) const;

private:
    QList<QPair<QString, QByteArray>> m_lstParts;
};

// Writes bytes to a file through QSaveFile (all or nothing).
SOfficeResult officeWriteFileAtomic(const QString& strPath, const QByteArray& oData);

// Text safe for XML 1.0: drops control characters other than tab, line feed and
// carriage return, unpaired surrogates and the non-characters U+FFFE/U+FFFF.
QString officeXmlSafe(const QString& str);

// Resolves a relationship target against the folder of its source part.
QString officeResolvePart(const QString& strSourcePart, const QString& strTarget);
