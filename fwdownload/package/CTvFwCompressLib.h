#pragma once
// The compression library "libcompress.so": loaded by name and its three entry
// points resolved, never called. A missing library leaves the entry points
// null and changes nothing else. Loading is explicit (no Qt), so FwLoader and
// the program's worker share it.

class CTvFwCompressLib
{
public:
    // The library's calling forms are its own business; nothing here calls them.
    using PfnEntry = void (*)();

    CTvFwCompressLib() = default;
    CTvFwCompressLib(const CTvFwCompressLib&) = delete;
    CTvFwCompressLib& operator=(const CTvFwCompressLib&) = delete;
    // The library stays loaded unless release() is called.
    ~CTvFwCompressLib() = default;

    // Loads the library and resolves "CompressFile", "CompressDataBlock" and
    // "DecompressDataBlock"; true when the library loaded.
    bool load();
    // Unloads it and clears the entry points.
    void release();

    bool isLoaded() const { return m_hLib != nullptr; }
    PfnEntry compressFile() const { return m_pfnCompressFile; }
    PfnEntry compressDataBlock() const { return m_pfnCompressDataBlock; }
    PfnEntry decompressDataBlock() const { return m_pfnDecompressDataBlock; }

private:
    void* m_hLib = nullptr;
    PfnEntry m_pfnCompressFile = nullptr;
    PfnEntry m_pfnCompressDataBlock = nullptr;
    PfnEntry m_pfnDecompressDataBlock = nullptr;
};
