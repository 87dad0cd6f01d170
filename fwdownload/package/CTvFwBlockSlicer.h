#pragma once
// Cuts a package into the slices of the "DIAG:DOWN:FM" download: a first slice
// of min(block, length) bytes, middle slices while a whole block still fits,
// and the rest, fewer than one block, as the last slice (none when nothing is
// left). A reader may ask for a smaller block size near the end: after the
// first middle slice that leaves less than one block unsent, the block size
// becomes the tail size for the rest of the transfer.

#include <cstddef>

// Position code of a slice, sent after "#h" (shifted left by 29 for the
// middle and last slices).
enum EDownBlock
{
    EDB_FIRST = 0,
    EDB_MIDDLE = 1,
    EDB_LAST = 2,
};

struct STvFwBlock
{
    size_t nOffset = 0; // first byte of the slice in the package
    size_t nLength = 0; // bytes of the slice; the first slice of an empty package has none
    int iPosition = EDB_FIRST;
};

class CTvFwBlockSlicer
{
public:
    // nBlockSize and nTailBlockSize are at least 1; nTailBlockSize 0 keeps
    // the block size for the whole transfer.
    CTvFwBlockSlicer(size_t nTotal, size_t nBlockSize, size_t nTailBlockSize = 0);

    // The next slice; false when the package has been cut completely.
    bool next(STvFwBlock& block);
    // Bytes handed out so far.
    size_t sent() const { return m_nSent; }
    size_t total() const { return m_nTotal; }

private:
    size_t m_nTotal;
    size_t m_nBlock;
    size_t m_nTail;
    size_t m_nSent = 0;
    bool m_bFirstDone = false;
};
