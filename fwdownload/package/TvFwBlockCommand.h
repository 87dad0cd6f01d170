#pragma once
// One command of the firmware download: "DIAG:DOWN:FM #h<hex>," followed by an
// IEEE 488.2 definite-length block of the slice and a line feed. The number
// after "#h" is the whole package size for the first slice and the position
// code shifted left by 29 for the others. No reply follows any command.

#include <cstddef>
#include <cstdint>

// Size of the command buffer every reader formats into.
constexpr size_t TVFW_COMMAND_BUFFER = 1024000;

// The number after "#h" for a slice of the given position code.
uint32_t tvFwBlockNumber(int iPosition, uint32_t uiTotal);

// Writes "#", the digit count of nLength, nLength in decimal, the data and a
// line feed at pBuf; returns the bytes written, or 0 when they would not fit
// into nCapacity.
size_t buildIeeeBlock(char* pBuf, size_t nCapacity, const uint8_t* pData, size_t nLength);

// Formats the whole command into pBuf (nCapacity bytes, no terminating zero
// counted) and returns its length. 0 for an empty slice (nothing to send) and
// when the command would not fit.
size_t buildDownloadCommand(char* pBuf, size_t nCapacity, const uint8_t* pData, size_t nLength, int iPosition,
                            uint32_t uiTotal);
