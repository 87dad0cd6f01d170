/*
 * Walks through a package by offset, handing out one slice per call until nothing is left.
 */
#include "CTvFwBlockSlicer.h"

#include <algorithm>

// A block size of 0 becomes 1, since slices of no bytes would never advance the offset.
CTvFwBlockSlicer::CTvFwBlockSlicer(size_t nTotal, size_t nBlockSize, size_t nTailBlockSize)
    : m_nTotal(nTotal), m_nBlock(std::max<size_t>(nBlockSize, 1)), m_nTail(nTailBlockSize)
{
}

bool CTvFwBlockSlicer::next(STvFwBlock& block)
{
    block.nOffset = m_nSent;
    if (!m_bFirstDone) {
        m_bFirstDone = true;
        block.nLength = std::min(m_nBlock, m_nTotal);
        block.iPosition = EDB_FIRST;
        m_nSent += block.nLength;
        return true;
    }
    const size_t nRest = m_nTotal - m_nSent;
    if (nRest == 0)
        return false;
    if (nRest >= m_nBlock) {
        block.nLength = m_nBlock;
        block.iPosition = EDB_MIDDLE;
        m_nSent += m_nBlock;
        // With 150000 bytes, blocks of 60000 and a tail of 10000, 30000 bytes remain here and
        // leave as three middle slices, with no last slice.
        if (m_nTail != 0 && m_nTotal - m_nSent < m_nBlock)
            m_nBlock = m_nTail;
        return true;
    }
    block.nLength = nRest;
    block.iPosition = EDB_LAST;
    m_nSent = m_nTotal;
    return true;
}
