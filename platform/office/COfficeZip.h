#pragma once

#include "OfficeStatus.h"

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <memory>

class COfficeXmlReader;
class QFile;
class QuaZip;
class QuaZipFile;

// Read access to the parts of an Office Open XML package. Parts are streamed
// through a device that checks them on the way: no more bytes than the part's
// limit, none beyond a budget for the whole file (the same part read twice
// counts twice), no run of XML text longer than kMaxXmlRunBytes (the XML reader
// would hold it whole), and content that matches the checksum the package
// gives for it. A hostile file so costs little time and memory, and a damaged
// one is refused instead of read with altered values.
class COfficeZipReader
{
public:
    // Why the part read last stopped delivering bytes.
    enum class EPartFault
    {
        None,
        OverPartLimit,
        OverFileBudget,
        LongRun, // an XML text or tag longer than kMaxXmlRunBytes
        Damaged  // content and checksum or size disagree, or it does not inflate
    };

    COfficeZipReader();
    ~COfficeZipReader();
    COfficeZipReader(const COfficeZipReader&) = delete;
    COfficeZipReader& operator=(const COfficeZipReader&) = delete;

    SOfficeResult open(const QString& strPath);
    bool hasPart(const QString& strName) const;
    QStringList partNames() const { return m_lstNames; }
    // Opens an XML part for streaming; null when missing. Valid until the next call.
    QIODevice* openPart(const QString& strName, qint64 iLimit = OfficeLimits::kMaxPartBytes);
    // Reads a whole part (any content) up to iLimit bytes; false when missing, broken or larger.
    bool readPart(const QString& strName, QByteArray& oData, qint64 iLimit);
    // True when the part opened last was cut off at a byte limit or budget.
    bool partOverLimit() const;
    EPartFault partFault() const;
    // The fault of the part opened last as a result naming it (ok when none).
    SOfficeResult partFailure(const QString& strPart) const;
    // After reading an XML part with oXml: reads what the reader left of it
    // (its checksum covers all of it), then judges the part: its fault first,
    // then nesting, then XML errors.
    SOfficeResult finishPart(const QString& strPart, const COfficeXmlReader& oXml);

private:
    void closePart();
    QIODevice* open(const QString& strName, qint64 iLimit, bool bXml);

    std::unique_ptr<QFile> m_pSource; // the package file, opened only when it is a regular file
    std::unique_ptr<QuaZip> m_pZip;
    std::unique_ptr<QuaZipFile> m_pFile;
    std::unique_ptr<QIODevice> m_pBounded;
    QStringList m_lstNames;
    EPartFault m_eLastFault = EPartFault::None;
    qint64 m_iBudget = OfficeLimits::kMaxFileBytes; // decompressed bytes this file may still deliver
};

// Builds a package in memory and writes it to its target through
// CTvSysSaveFile: the target is replaced only when the whole file has been
// written.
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
