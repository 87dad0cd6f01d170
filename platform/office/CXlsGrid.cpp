/*
 * Finds the workbook stream inside a compound file and sums the grid sizes its records declare,
 * without decoding a cell. declaredCells() wraps the bytes in a CCompoundFile, whose open() loads
 * the sector table, the directory and the mini stream that stream() then depends on. Table reads
 * past the end of the data yield a fixed value, and step counters cut off looping chains, so a
 * chain that cannot be followed ends as a null array.
 */
#include "CXlsGrid.h"

#include <QString>
#include <QVector>
#include <QtEndian>

namespace {

constexpr quint32 kEndOfChain = 0xFFFFFFFEu;
constexpr quint32 kMaxRegular = 0xFFFFFFFAu; // sector numbers above are markers
constexpr int kHeaderDifat = 109;
constexpr int kDirEntryBytes = 128;
constexpr quint16 kBiffDimensions = 0x0200;

// Keeps a reference to the caller's bytes, which must outlive it. Call stream() after open() has
// returned true.
class CCompoundFile
{
public:
    explicit CCompoundFile(const QByteArray& o) : m_o(o) {}

    bool open()
    {
        if (m_o.size() < 512 || !m_o.startsWith(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)))
            return false;
        const quint16 uShift = u16(0x1E);
        const quint16 uMiniShift = u16(0x20);
        if ((uShift != 9 && uShift != 12) || uMiniShift != 6)
            return false;
        // The header stores sizes as powers of two: a shift of 9 gives 512-byte sectors, 12 gives
        // 4096, and the mini shift of 6 gives 64.
        m_iSector = 1 << uShift;
        m_iMiniSector = 1 << uMiniShift;
        m_uMiniCutoff = u32(0x38);
        // Rounds up: 1000 bytes in 512-byte sectors count as 2.
        m_iSectors = (qint64(m_o.size()) + m_iSector - 1) / m_iSector; // bounds every chain
        // FAT sector numbers: 109 in the header, then the DIFAT chain.
        const quint32 uFatSectors = u32(0x2C);
        if (uFatSectors > m_iSectors)
            return false;
        QVector<quint32> vecFat;
        for (int i = 0; i < kHeaderDifat && quint32(vecFat.size()) < uFatSectors; ++i)
            vecFat.append(u32(0x4C + 4 * i));
        quint32 uDifat = u32(0x44);
        // A DIFAT sector of 512 bytes holds 127 FAT sector numbers, and its last slot names the
        // next DIFAT sector. The step count ends a chain that loops.
        for (qint64 iSteps = 0; quint32(vecFat.size()) < uFatSectors; ++iSteps) {
            if (uDifat > kMaxRegular || iSteps > m_iSectors || !sectorInFile(uDifat))
                return false;
            const qint64 iAt = offset(uDifat);
            const int iPer = m_iSector / 4 - 1;
            for (int i = 0; i < iPer && quint32(vecFat.size()) < uFatSectors; ++i)
                vecFat.append(u32(iAt + 4 * i));
            uDifat = u32(iAt + 4 * iPer);
        }
        for (quint32 uSector : vecFat) {
            if (!sectorInFile(uSector))
                return false;
            // The FAT sectors are joined in list order, so an index into m_vecFat is a sector
            // number and its value the next sector of the chain. This has to be complete before
            // chain() is first called.
            const qint64 iAt = offset(uSector);
            for (int i = 0; i < m_iSector / 4; ++i)
                m_vecFat.append(u32(iAt + 4 * i));
        }
        m_oDir = chain(u32(0x30), -1);
        // Entry 0 is the root, and the next steps read its start sector and size, so one whole
        // entry must be there.
        if (m_oDir.size() < kDirEntryBytes)
            return false;
        // The root entry holds the mini stream; the mini FAT is a regular chain.
        m_oMiniStream = chain(u32(m_oDir, 0x74), streamSize(0));
        m_oMiniFat = chain(u32(0x3C), -1);
        return true;
    }

    // The content of the first stream of that name; null when there is none
    // or its chain cannot be followed.
    QByteArray stream(const QString& strName) const
    {
        for (int iAt = 0; iAt + kDirEntryBytes <= m_oDir.size(); iAt += kDirEntryBytes) {
            const quint16 uNameBytes = u16(m_oDir, iAt + 0x40);
            // Type 2 marks a stream. The name length is in bytes and includes the closing zero:
            // "Workbook" is stored as 18, and 18 / 2 - 1 gives 8 characters.
            if (m_oDir.at(iAt + 0x42) != 2 || uNameBytes < 2 || uNameBytes > 64)
                continue;
            const QString strEntry =
                QString::fromUtf16(reinterpret_cast<const ushort*>(m_oDir.constData() + iAt), uNameBytes / 2 - 1);
            if (strEntry.compare(strName, Qt::CaseInsensitive) != 0)
                continue;
            const qint64 iSize = streamSize(iAt);
            if (iSize < 0)
                return QByteArray();
            const quint32 uStart = u32(m_oDir, iAt + 0x74);
            // Streams below the cutoff live in the mini stream: with a cutoff of 4096, one of 4095
            // bytes goes through miniChain() and one of 4096 through chain().
            return quint64(iSize) < m_uMiniCutoff ? miniChain(uStart, iSize) : chain(uStart, iSize);
        }
        return QByteArray();
    }

private:
    // Size of the directory entry at iAt (only its low half counts in files of
    // 512-byte sectors); -1 when larger than the file.
    qint64 streamSize(int iAt) const
    {
        const quint64 uSize = u64(m_oDir, iAt + 0x78) & (m_iSector == 512 ? 0xFFFFFFFFull : ~0ull);
        return uSize > quint64(m_o.size()) ? -1 : qint64(uSize);
    }

    quint16 u16(qint64 iAt) const { return u16(m_o, iAt); }
    quint32 u32(qint64 iAt) const { return u32(m_o, iAt); }
    static quint16 u16(const QByteArray& o, qint64 iAt)
    {
        return iAt + 2 <= o.size() ? qFromLittleEndian<quint16>(o.constData() + iAt) : 0;
    }
    static quint32 u32(const QByteArray& o, qint64 iAt)
    {
        // A missing table entry reads as the end of a chain, so a cut-off table stops a walk
        // instead of leading it to sector 0.
        return iAt + 4 <= o.size() ? qFromLittleEndian<quint32>(o.constData() + iAt) : kEndOfChain;
    }
    static quint64 u64(const QByteArray& o, qint64 iAt)
    {
        return iAt + 8 <= o.size() ? qFromLittleEndian<quint64>(o.constData() + iAt) : 0;
    }
    // The header takes the place of one sector, hence the + 1: with 512-byte sectors, sector 0
    // starts at 512 and sector 3 at 2048.
    qint64 offset(quint32 uSector) const { return (qint64(uSector) + 1) * m_iSector; }
    bool sectorInFile(quint32 uSector) const { return offset(uSector) + m_iSector <= m_o.size(); }

    // The sectors of a FAT chain, cut to iSize bytes (-1: the whole chain).
    QByteArray chain(quint32 uSector, qint64 iSize) const
    {
        QByteArray o;
        for (qint64 iSteps = 0; uSector != kEndOfChain && (iSize < 0 || o.size() < iSize); ++iSteps) {
            // The first test also catches the marker values above kMaxRegular, which lie beyond
            // the table; the step count catches a chain that returns to itself.
            if (uSector >= quint32(m_vecFat.size()) || iSteps > m_iSectors || !sectorInFile(uSector))
                return QByteArray();
            o.append(m_o.constData() + offset(uSector), m_iSector);
            uSector = m_vecFat.at(int(uSector));
        }
        if (iSize >= 0) {
            // A chain that ends before the stated size counts as broken, not as a shorter stream.
            if (o.size() < iSize)
                return QByteArray();
            o.truncate(int(iSize));
        }
        return o;
    }

    // The mini sectors of a mini FAT chain, cut to iSize bytes.
    QByteArray miniChain(quint32 uSector, qint64 iSize) const
    {
        QByteArray o;
        const qint64 iMiniSectors = m_oMiniStream.size() / m_iMiniSector;
        for (qint64 iSteps = 0; o.size() < iSize; ++iSteps) {
            // Positions here count 64-byte pieces of the mini stream, not sectors of the file. A
            // chain ending early fails as well, since the loop runs just while bytes are lacking.
            if (uSector == kEndOfChain || qint64(uSector) >= iMiniSectors || iSteps > iMiniSectors)
                return QByteArray();
            o.append(m_oMiniStream.constData() + qint64(uSector) * m_iMiniSector, m_iMiniSector);
            uSector = u32(m_oMiniFat, qint64(uSector) * 4);
        }
        o.truncate(int(iSize));
        return o;
    }

    const QByteArray& m_o;
    int m_iSector = 512;
    int m_iMiniSector = 64;
    quint32 m_uMiniCutoff = 4096;
    qint64 m_iSectors = 0;
    QVector<quint32> m_vecFat;
    QByteArray m_oDir;
    QByteArray m_oMiniStream;
    QByteArray m_oMiniFat;
};

} // namespace

qint64 CXlsGrid::declaredCells(const QByteArray& oFile)
{
    CCompoundFile oCf(oFile);
    if (!oCf.open())
        return -1;
    // BIFF8 files name the stream "Workbook", BIFF5 files "Book".
    QByteArray oBook = oCf.stream(QStringLiteral("Workbook"));
    if (oBook.isEmpty())
        oBook = oCf.stream(QStringLiteral("Book"));
    if (oBook.isEmpty())
        return -1;
    // BIFF records: type, length, data. DIMENSIONS holds the first and the
    // past-the-end row and column: 32-bit rows in BIFF8, 16-bit before.
    qint64 iCells = 0;
    for (int iAt = 0; iAt + 4 <= oBook.size();) {
        const quint16 uType = qFromLittleEndian<quint16>(oBook.constData() + iAt);
        const quint16 uLen = qFromLittleEndian<quint16>(oBook.constData() + iAt + 2);
        const char* p = oBook.constData() + iAt + 4;
        // Checked before the data is read. A record running past the end stops the walk, and the
        // sum so far stands.
        if (iAt + 4 + uLen > oBook.size())
            break;
        // The grid is counted from row 0 and column 0: a sheet using rows 90 to 99 and 5 columns
        // declares 100 x 5 = 500 slots. The product is formed in 64 bits, as it can exceed 32.
        if (uType == kBiffDimensions && uLen >= 14)
            iCells += qint64(qFromLittleEndian<quint32>(p + 4)) * qFromLittleEndian<quint16>(p + 10);
        else if (uType == kBiffDimensions && uLen >= 10)
            iCells += qint64(qFromLittleEndian<quint16>(p + 2)) * qFromLittleEndian<quint16>(p + 6);
        iAt += 4 + uLen;
    }
    return iCells;
}
