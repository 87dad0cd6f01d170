#pragma once

#include <QString>

// Result of a load or save of the office layer. The detail is English text for
// the debug stream; callers map the code to their own user message.
enum EOfficeStatus
{
    OFFICE_OK = 0,
    OFFICE_ERR_NOT_FOUND,   // the file does not exist
    OFFICE_ERR_UNSUPPORTED, // a format this layer does not read or write (legacy .xls/.doc)
    OFFICE_ERR_NOT_PACKAGE, // not a zip, or a zip without the expected parts
    OFFICE_ERR_BAD_CONTENT, // malformed XML, bad references, impossible values
    OFFICE_ERR_TOO_LARGE,   // beyond the limits below
    OFFICE_ERR_READ,        // the file cannot be read
    OFFICE_ERR_WRITE        // the file cannot be written (nothing was replaced)
};

struct SOfficeResult
{
    EOfficeStatus eStatus = OFFICE_OK;
    QString strDetail;

    bool ok() const { return eStatus == OFFICE_OK; }
    static SOfficeResult fail(EOfficeStatus e, const QString& s) { return SOfficeResult{e, s}; }
};

// Limits for untrusted input and for operations on ranges. A declared size
// never allocates by itself; these bound what content can make us hold.
namespace OfficeLimits {
constexpr int kMaxRows = 1048576;              // rows of a sheet (Office Open XML limit)
constexpr int kMaxCols = 16384;                // columns of a sheet (XFD)
constexpr qint64 kMaxCells = 4000000;          // stored cells of one workbook
constexpr qint64 kMaxRangeCells = 4000000;     // cells touched by one range operation
constexpr qint64 kMaxPartBytes = 512LL << 20;  // decompressed bytes of one XML part
constexpr qint64 kMaxFileBytes = 512LL << 20;  // decompressed bytes of all parts read from one file
constexpr int kMaxXmlRunBytes = 4 << 20;       // bytes of XML between two markup characters (one text or tag)
constexpr int kMaxXmlDepth = 256;              // nesting of XML elements
constexpr qint64 kMaxMediaBytes = 64LL << 20;  // one embedded picture
constexpr qint64 kMaxTotalMedia = 256LL << 20; // all pictures of one document
constexpr qint64 kMaxTextChars = 64LL << 20;   // characters of all strings of one file
constexpr int kMaxSheets = 1024;               // sheets of a workbook
constexpr int kMaxStyles = 65000;              // cell formats of a workbook
constexpr int kMaxStringLen = 32767;           // characters of one cell
constexpr qint64 kMaxCsvBytes = 256LL << 20;   // a CSV file to read
constexpr int kMaxParagraphs = 1000000;        // paragraphs of a document (cells included)
constexpr int kMaxTableCols = 63;              // columns of a word-processor table
constexpr qint64 kMaxXlsCellSlots = 16777216;  // cells a legacy .xls declares (rows x columns, all sheets):
                                               // its reader allocates every slot of the declared grid
} // namespace OfficeLimits
