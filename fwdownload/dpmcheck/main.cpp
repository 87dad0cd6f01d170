// dpmcheck: checks firmware packages (".dpm") the way the readers do before a
// download and prints what their headers say.
//
//   dpmcheck [--loader] FILE...
//
// By default the program's rule picks the header form (device type 13: long
// form, else standard); --loader applies FwLoader's rule (the medium form for
// its five-component models) and its component types. Exit status: 0 when
// every file passes, 1 when one does not, 2 for a usage error.

#include "CImageVerifier.h"
#include "DloadTables.h"
#include "TvFwPackage.h"
#include "TvFwPackageFile.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

const char* resultText(int iCode)
{
    switch (iCode) {
    case EIC_OK:
        return "ok";
    case EIC_FILE_SMALL:
        return "file too small";
    case EIC_FORMAT:
        return "check word, component table or component type wrong";
    case EIC_LENGTH:
        return "file length differs from the header";
    case EIC_CHECKSUM:
        return "component or header sum wrong";
    default:
        return "cannot read the file";
    }
}

// Prints the header fields of a form as stored.
void printHeader(const uint8_t* pData, size_t nLength, const STvFwHeaderForm& form)
{
    SImageHeaderLong header; // large enough for every form
    std::memset(&header, 0, sizeof header);
    std::memcpy(&header, pData, nLength < form.nSize ? nLength : form.nSize);
    std::printf("  header form   %zu bytes\n", form.nSize);
    std::printf("  check word    0x%08x (types %d)\n", header.uiCheckWord,
                int32_t(header.uiCheckWord - TVFW_CHECK_WORD_BASE));
    std::printf("  header sum    0x%08x\n", header.uiHeaderSum);
    const uint64_t t = header.ullCreateTime;
    std::printf("  created       %04u-%02u-%02u %02u:%02u:%02u\n", unsigned(t >> 48),
                unsigned(t >> 40 & 0xFF), unsigned(t >> 32 & 0xFF), unsigned(t >> 16 & 0xFF),
                unsigned(t >> 8 & 0xFF), unsigned(t & 0xFF));
    std::printf("  device        %d\n", header.sDevType);
    std::printf("  inverted      %s\n", header.sInverted ? "yes" : "no");
    std::printf("  components    %d\n", header.iCompCount);
    const SImageComp* pComps = reinterpret_cast<const SImageComp*>(pData + 24);
    for (int i = 0; i < header.iCompCount && i < form.iCapacity; ++i)
        std::printf("    [%d] type %u, %d bytes, sum 0x%08x\n", i, pComps[i].uiType, pComps[i].iLength,
                    pComps[i].uiSum);
    char szText[53] = {};
    std::memcpy(szText, pData + form.nTextOffset, form.nSize - form.nTextOffset);
    std::printf("  text          \"%s\"\n", szText);
}

int checkFile(const char* pszPath, bool bLoaderRule)
{
    std::vector<uint8_t> data;
    // FIFOs and devices are refused without blocking; growth stops at the limit.
    if (tvFwReadPackageFile(pszPath, data) != ETFR_OK) {
        std::printf("%s: cannot read the file\n", pszPath);
        return -1;
    }
    std::printf("%s: %zu bytes\n", pszPath, data.size());
    if (data.size() <= TVFW_MIN_HEADER) {
        std::printf("  result        %d (%s)\n", EIC_FILE_SMALL, resultText(EIC_FILE_SMALL));
        return EIC_FILE_SMALL;
    }
    const int32_t iDev = tvFwDevType(data.data());
    STvFwHeaderForm form = iDev == 13 ? TVFW_FORM_LONG : TVFW_FORM_STANDARD;
    if (bLoaderRule)
        form = iDev >= 0 && iDev < DLOAD_MODEL_COUNT && s_aModelCompCount[iDev] == 5 ? TVFW_FORM_MEDIUM
                                                                                     : TVFW_FORM_STANDARD;
    if (data.size() >= form.nSize)
        printHeader(data.data(), data.size(), form);
    int iResult;
    if (bLoaderRule) {
        CImageVerifier verifier;
        bool bTypesOk = true;
        iResult = verifier.verifyImage(data.data(), data.size(), nullptr, &bTypesOk);
        if (iResult == EIC_OK && !bTypesOk)
            iResult = EIC_FORMAT;
    } else {
        iResult = checkImageHeader(data.data(), data.size(), form, nullptr);
    }
    std::printf("  result        %d (%s)\n", iResult, resultText(iResult));
    return iResult;
}

} // namespace

int main(int argc, char** argv)
{
    bool bLoaderRule = false;
    bool bUsage = false;
    std::vector<const char*> files;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--loader") == 0)
            bLoaderRule = true;
        else if (argv[i][0] == '-' && argv[i][1] != '\0')
            bUsage = true;
        else
            files.push_back(argv[i]);
    }
    if (bUsage || files.empty()) {
        std::fprintf(stderr, "usage: dpmcheck [--loader] FILE...\n");
        return 2;
    }
    int iExit = 0;
    for (const char* pszPath : files)
        if (checkFile(pszPath, bLoaderRule) != EIC_OK)
            iExit = 1;
    return iExit;
}
