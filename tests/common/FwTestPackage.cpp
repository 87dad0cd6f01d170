/*
 * Assembles a package in memory as header, entry table and payload. buildFwPackage() fills the
 * fields and appends the component bytes, then resealFwPackage() writes the header sum over the
 * result. A test that alters bytes afterwards calls the reseal itself to make the sum match again.
 */
#include "FwTestPackage.h"

#include "TvFwPackage.h"

void fwSetU32(QByteArray& pkg, int iOffset, uint32_t uiValue)
{
    for (int i = 0; i < 4; ++i)
        pkg[iOffset + i] = char(uiValue >> (8 * i));
}

uint32_t fwGetU32(const QByteArray& pkg, int iOffset)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = v << 8 | uint8_t(pkg.at(iOffset + i));
    return v;
}

int fwTestTextOffset(int iHeaderSize)
{
    // With 12-byte entries from offset 24, the text at 72 leaves room for (72 - 24) / 12 = 4
    // components, at 84 for 5 and at 252 for 19.
    return iHeaderSize == 120 ? 72 : iHeaderSize == 136 ? 84 : 252;
}

void resealFwPackage(QByteArray& pkg, int iHeaderSize)
{
    const bool bInverted =
        (uint8_t(pkg.at(FwTestOfs::INVERTED)) | uint8_t(pkg.at(FwTestOfs::INVERTED + 1))) != 0;
    uint32_t uiSum = 0;
    // Bytes 4 to 7 hold the sum itself and are left out, so resealing twice gives the same value.
    for (int k = 0; k < iHeaderSize; ++k)
        if (k < 4 || k >= 8)
            uiSum += uint8_t(pkg.at(k));
    for (int k = iHeaderSize; k < pkg.size(); ++k)
        uiSum += uint8_t(bInverted ? ~uint8_t(pkg.at(k)) : uint8_t(pkg.at(k)));
    // The payload was summed in its plain form, so inverting the stored bytes does not change
    // their share.
    fwSetU32(pkg, FwTestOfs::HEADER_SUM, uiSum);
}

QByteArray buildFwPackage(const SFwTestPackageSpec& spec)
{
    QByteArray pkg(spec.iHeaderSize, '\0');
    uint32_t uiTypes = 0;
    QByteArray payload;
    for (int i = 0; i < spec.listComps.size(); ++i) {
        const QByteArray& data = spec.listComps.at(i).second;
        uint32_t uiSum = 0;
        for (char c : data)
            uiSum += uint8_t(c);
        const int e = FwTestOfs::ENTRIES + 12 * i;
        fwSetU32(pkg, e, spec.listComps.at(i).first);
        fwSetU32(pkg, e + 4, uint32_t(data.size()));
        fwSetU32(pkg, e + 8, uiSum);
        uiTypes += spec.listComps.at(i).first;
        for (char c : data)
            payload.append(spec.bInverted ? char(~uint8_t(c)) : c);
    }
    fwSetU32(pkg, FwTestOfs::CHECK_WORD, TVFW_CHECK_WORD_BASE + uiTypes);
    // 2024-05-17 (Friday) 13:45:30
    const char time[8] = {30, 45, 13, 5, 17, 5, char(2024 & 0xFF), char(2024 >> 8)};
    // The year is stored low byte first: 2024 is 0x07E8, so E8 comes before 07.
    pkg.replace(FwTestOfs::CREATE_TIME, 8, QByteArray(time, 8));
    pkg[FwTestOfs::DEV_TYPE] = char(spec.sDevType & 0xFF);
    pkg[FwTestOfs::DEV_TYPE + 1] = char((spec.sDevType >> 8) & 0xFF);
    pkg[FwTestOfs::INVERTED] = spec.bInverted ? 1 : 0;
    fwSetU32(pkg, FwTestOfs::COUNT, uint32_t(spec.listComps.size()));
    const QByteArray text("test package");
    pkg.replace(fwTestTextOffset(spec.iHeaderSize), text.size(), text);
    pkg += payload;
    // This has to come last, as the sum covers each field and payload byte written above.
    resealFwPackage(pkg, spec.iHeaderSize);
    return pkg;
}

QByteArray buildFwPackage(int16_t sDevType, uint32_t uiType, int n)
{
    SFwTestPackageSpec spec;
    spec.sDevType = sDevType;
    QByteArray data(n, '\0');
    // i / 251 shifts the pattern, which would otherwise repeat every 256 bytes: byte 0 is 0, byte
    // 256 is 1793 & 0xFF = 1.
    for (int i = 0; i < n; ++i)
        data[i] = char((i * 7 + i / 251) & 0xFF);
    spec.listComps.append({uiType, data});
    return buildFwPackage(spec);
}
