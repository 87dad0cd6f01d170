#pragma once
// Builds firmware packages for tests, byte by byte from the format's rules
// (little-endian fields, check word, component and header sums), without the
// readers' own check, so a fault in that check shows up against it.

#include <QByteArray>
#include <QList>
#include <QPair>

#include <cstdint>

struct SFwTestPackageSpec
{
    int iHeaderSize = 120; // 120 standard, 136 medium, 304 long
    int16_t sDevType = 0;
    bool bInverted = false;
    QList<QPair<uint32_t, QByteArray>> listComps; // type and plain image bytes
};

// Offsets of the header fields.
namespace FwTestOfs {
constexpr int CHECK_WORD = 0;
constexpr int HEADER_SUM = 4;
constexpr int CREATE_TIME = 8;
constexpr int DEV_TYPE = 16;
constexpr int INVERTED = 18;
constexpr int COUNT = 20;
constexpr int ENTRIES = 24; // 12 bytes each: type, length, sum
} // namespace FwTestOfs

// Text field offset of a header size.
int fwTestTextOffset(int iHeaderSize);
// A valid package with the given fields (payload stored inverted when asked).
QByteArray buildFwPackage(const SFwTestPackageSpec& spec);
// A valid standard package of one component of n bytes of a repeating pattern.
QByteArray buildFwPackage(int16_t sDevType, uint32_t uiType, int n);
// Recomputes the header sum after a test changed header or payload bytes.
void resealFwPackage(QByteArray& pkg, int iHeaderSize);
void fwSetU32(QByteArray& pkg, int iOffset, uint32_t uiValue);
uint32_t fwGetU32(const QByteArray& pkg, int iOffset);
