// libFuzzer target for the firmware package check, FwLoader's checker and the
// block slicer. The input is a package as it comes from a file; its first byte
// picks the header form and whether the harness first repairs the check word,
// the component sums and the header sum, so that the whole check (and its
// success path) is reached as well as each early refusal.

#include "CImageVerifier.h"
#include "CTvFwBlockSlicer.h"
#include "TvFwBlockCommand.h"
#include "TvFwPackage.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

uint32_t load32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void store32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

// Makes check word and sums agree with the table, as far as the bytes allow.
void repair(std::vector<uint8_t>& pkg, const STvFwHeaderForm& form)
{
    if (pkg.size() < form.nSize)
        return;
    uint8_t* p = pkg.data();
    int32_t iCount = int32_t(load32(p + 20));
    if (iCount < 1 || iCount > form.iCapacity)
        iCount = 1 + int32_t(uint32_t(iCount) % uint32_t(form.iCapacity));
    store32(p + 20, uint32_t(iCount));
    uint32_t uiTypes = 0;
    size_t nPos = form.nSize;
    const uint8_t ucFlip = (p[18] | p[19]) ? 0xFF : 0x00;
    uint32_t uiTotal = 0;
    for (int i = 0; i < iCount; ++i) {
        uint8_t* e = p + 24 + 12 * i;
        if (load32(e) == 0)
            store32(e, 1);
        uiTypes += load32(e) & 0xFFFF; // small types keep the check word positive
        store32(e, load32(e) & 0xFFFF);
        // The lengths share the payload that is there.
        const size_t nLeft = pkg.size() - nPos;
        const size_t nLength = i == iCount - 1 ? nLeft : (load32(e + 4) % (nLeft + 1));
        store32(e + 4, uint32_t(nLength));
        uint32_t uiSum = 0;
        for (size_t k = 0; k < nLength; ++k)
            uiSum += uint8_t(p[nPos + k] ^ ucFlip);
        store32(e + 8, uiSum);
        uiTotal += uiSum;
        nPos += nLength;
    }
    store32(p, TVFW_CHECK_WORD_BASE + uiTypes);
    for (size_t k = 0; k < form.nSize; ++k)
        if (k < 4 || k >= 8)
            uiTotal += p[k];
    store32(p + 4, uiTotal);
}

void sliceAndFormat(const uint8_t* pData, size_t nLength, size_t nBlock, size_t nTail)
{
    CTvFwBlockSlicer slicer(nLength, nBlock, nTail);
    STvFwBlock block;
    size_t nNext = 0;
    int iSlices = 0;
    while (slicer.next(block)) {
        if (block.nOffset != nNext || block.nLength > nBlock || (iSlices > 0 && block.nLength == 0))
            __builtin_trap();
        if (block.iPosition != (iSlices == 0 ? EDB_FIRST : block.iPosition) ||
            (iSlices > 0 && block.iPosition == 0))
            __builtin_trap();
        nNext += block.nLength;
        // An exact-size buffer: any write past the command is caught.
        const size_t nNeed = 24 + 11 + block.nLength + 1;
        std::vector<char> buf(nNeed);
        const size_t n = buildDownloadCommand(buf.data(), buf.size(), pData + block.nOffset, block.nLength,
                                              block.iPosition, uint32_t(nLength));
        if (block.nLength > 0 && (n == 0 || n > nNeed || buf[n - 1] != '\n'))
            __builtin_trap();
        ++iSlices;
    }
    if (nNext != nLength)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 20))
        return 0;
    const uint8_t sel = data[0];
    const STvFwHeaderForm& form = (sel & 3) == 1   ? TVFW_FORM_MEDIUM
                                  : (sel & 3) == 2 ? TVFW_FORM_LONG
                                                   : TVFW_FORM_STANDARD;
    std::vector<uint8_t> pkg(data + 1, data + size);
    if (sel & 4)
        repair(pkg, form);
    const std::vector<uint8_t> before = pkg;
    const uint8_t* p = pkg.empty() ? nullptr : pkg.data();

    SImageHeaderLong header;
    const int iResult = checkImageHeader(p, pkg.size(), form, &header);
    if (iResult != 0 && iResult != 1 && iResult != 3 && iResult != 4 && iResult != 5)
        __builtin_trap();
    if (pkg != before)
        __builtin_trap(); // the check never changes the package
    if (iResult == 0) {
        uint64_t ullLengths = 0;
        for (int i = 0; i < header.iCompCount; ++i)
            ullLengths += uint64_t(header.astComp[i].iLength);
        if (header.iCompCount < 1 || header.iCompCount > form.iCapacity ||
            ullLengths + form.nSize != pkg.size())
            __builtin_trap();
    }

    CImageVerifier verifier;
    int iModel = -1;
    bool bTypesOk = false;
    verifier.verifyImage(p, pkg.size(), &iModel, &bTypesOk);
    if (pkg != before)
        __builtin_trap();

    if (p != nullptr) {
        const size_t nBlock = 1 + (sel >> 3) * 97;
        sliceAndFormat(p, pkg.size(), nBlock, (sel & 0x80) ? 400 : 0);
    }
    return 0;
}
