/*
 * Runs a download from stored image to settled instrument: the setters fill in the image, session
 * and model, and the start hands them to a worker that verifies, slices, writes and waits. Each
 * setter and the start take the call mutex and first claim the context idle, which lets the worker
 * read those fields without a lock. Progress, error and the running and cancel flags are atomics,
 * since they are shared with the worker while it runs.
 */
#include "SDloadContext.h"

#include "CTvFwBlockSlicer.h"
#include "DloadTables.h"
#include "TvFwBlockCommand.h"
#include "TvFwPackageFile.h"

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <new>
#include <system_error>

SDloadContext& SDloadContext::instance()
{
    static SDloadContext s_oContext;
    return s_oContext;
}

SDloadContext::SDloadContext() : m_pVerifier(new CImageVerifier)
{
    m_oVisa.load();
}

SDloadContext::~SDloadContext()
{
    // The flag is set before the join, which would otherwise last for the rest of the transfer.
    // The image goes only after the join, because the worker reads it through a raw pointer.
    m_bCancel = true;
    if (m_oThread.joinable())
        m_oThread.join();
    dropImage();
}

bool SDloadContext::claimIdle()
{
    if (m_bRunning.load())
        return false;
    // A worker that has finished is still joinable, and assigning a new std::thread over a
    // joinable one would terminate the process.
    if (m_oThread.joinable())
        m_oThread.join();
    return true;
}

void SDloadContext::dropImage()
{
    m_pImage.reset();
    m_iImageLength = 0;
}

int SDloadContext::setImageFile(const char* pszPath)
{
    std::lock_guard<std::mutex> lock(m_oCallMutex);
    if (!claimIdle())
        return -EDE_BUSY;
    if (pszPath == nullptr || *pszPath == '\0') {
        m_iError = EDE_NO_PATH;
        return -EDE_NO_PATH;
    }
    // The old image goes before the read, so a failed read leaves no image instead of the previous
    // one.
    dropImage();
    // Only a regular file of at most the package limit: a FIFO or a device
    // would block or grow the call without end.
    std::vector<uint8_t> data;
    if (tvFwReadPackageFile(pszPath, data) == ETFR_OK) {
        // One byte more than the data holds a closing zero, which m_iImageLength does not count.
        std::unique_ptr<uint8_t[]> pImage(new (std::nothrow) uint8_t[data.size() + 1]);
        if (pImage) {
            if (!data.empty())
                std::memcpy(pImage.get(), data.data(), data.size());
            pImage[data.size()] = 0;
            m_pImage = std::move(pImage);
            m_iImageLength = int(data.size());
        }
    }
    m_iError = m_pImage ? EDE_OK : EDE_NO_FILE;
    return -m_iError;
}

int SDloadContext::setImageData(const void* pData, int iLength)
{
    std::lock_guard<std::mutex> lock(m_oCallMutex);
    if (!claimIdle())
        return -EDE_BUSY;
    dropImage();
    if (pData == nullptr || iLength <= 0) {
        m_iError = EDE_NO_DATA;
        return -EDE_NO_DATA;
    }
    // A failed allocation must not escape through the C interface.
    m_pImage.reset(new (std::nothrow) uint8_t[size_t(iLength) + 1]);
    if (!m_pImage) {
        m_iError = EDE_NO_DATA;
        return -EDE_NO_DATA;
    }
    std::memcpy(m_pImage.get(), pData, size_t(iLength));
    m_pImage[size_t(iLength)] = 0;
    m_iImageLength = iLength;
    m_iError = EDE_OK;
    return 0;
}

int SDloadContext::setDutInfo(uint32_t uiSession, int iDutType)
{
    std::lock_guard<std::mutex> lock(m_oCallMutex);
    if (!claimIdle())
        return -EDE_BUSY;
    m_uiSession = uiSession;
    m_iDutType = iDutType;
    // Forgotten before the exchange, so a failed one cannot leave the previous instrument's model
    // in place; -1 equals no index that a verified package can have.
    m_iDutModel = -1;
    if (!m_oVisa.bLoaded) {
        m_iError = EDE_NO_VISA;
        return -EDE_NO_VISA;
    }
    char szReply[1024] = {};
    ViStatus status = m_oVisa.pfnPrintf(uiSession, "*IDN?\n");
    if (status >= VI_SUCCESS) {
        ViUInt32 uiCount = 0;
        status = m_oVisa.pfnRead(uiSession, reinterpret_cast<ViPBuf>(szReply), sizeof szReply - 1, &uiCount);
        // The read is limited to one byte less than the buffer, which leaves room for this
        // terminator even after a full read of 1023 bytes.
        szReply[uiCount < sizeof szReply ? uiCount : sizeof szReply - 1] = '\0';
    }
    m_iError = -status;
    if (status >= VI_SUCCESS)
        m_iDutModel = dloadModelOfReply(szReply);
    return status;
}

int SDloadContext::upgradeStart()
{
    std::lock_guard<std::mutex> lock(m_oCallMutex);
    if (!claimIdle())
        return -EDE_BUSY;
    m_iProgress = 0;
    if (!m_oVisa.bLoaded) {
        m_iError = EDE_NO_VISA;
        return -EDE_NO_VISA;
    }
    // Cleared before the worker exists, so an error it finds at once is not
    // overwritten by the start.
    m_iError = EDE_OK;
    // Raised before the thread exists; set afterwards, it could overwrite the false stored by a
    // worker that finished at once, and every later call would be refused as busy.
    m_bRunning = true;
    try {
        m_oThread = std::thread(&SDloadContext::run, this);
    } catch (const std::system_error&) {
        m_bRunning = false;
        return -EDE_BUSY;
    }
    return 0;
}

// The error is stored before the running flag drops, so an export that claims the context next
// cannot have its own result overwritten by this one.
void SDloadContext::finish(int iError)
{
    m_iError = iError;
    m_bRunning = false;
}

// Returns true once the time has passed and false on cancellation. The fixed deadline keeps the
// overrun of single sleeps from adding up, and a pause of 0 ms returns at once.
bool SDloadContext::pause(int iMs)
{
    // Short steps, so that process exit does not wait out a long settle time.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(iMs);
    while (!m_bCancel.load()) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= until)
            return true;
        std::this_thread::sleep_for(
            std::min<std::chrono::steady_clock::duration>(until - now, std::chrono::milliseconds(20)));
    }
    return false;
}

// Returns a VISA status in every case, so a command that could not be built stops the transfer in
// the same way as a failed write.
int SDloadContext::writeBlock(const uint8_t* pData, size_t nLength, int iPosition)
{
    std::unique_ptr<char[]> pBuf(new char[TVFW_COMMAND_BUFFER]);
    const size_t nCommand = buildDownloadCommand(pBuf.get(), TVFW_COMMAND_BUFFER, pData, nLength, iPosition,
                                                 uint32_t(m_iImageLength));
    // A slice whose command does not fit is never skipped in silence.
    if (nCommand == 0)
        return VI_ERROR_INV_LENGTH;
    ViUInt32 uiWritten = 0;
    return m_oVisa.pfnWrite(m_uiSession, reinterpret_cast<ViConstBuf>(pBuf.get()), ViUInt32(nCommand),
                            &uiWritten);
}

void SDloadContext::run()
{
    const uint8_t* pImage = m_pImage.get();
    const size_t nLength = size_t(m_iImageLength);
    int iModel = -1;
    bool bTypesOk = false;
    // The check codes have the same numbers as EDloadError and are stored unchanged. Without an
    // image the pointer is null and the result is 1.
    const int iCheck = m_pVerifier->verifyImage(pImage, nLength, &iModel, &bTypesOk);
    if (iCheck != EIC_OK)
        return finish(iCheck);
    // Models must match, with one exception: a package for model 1 is also accepted by an
    // instrument identified as model 4. This comes before the type result, so a package for the
    // wrong model reports 6 rather than 3.
    if (iModel != m_iDutModel && !(iModel == 1 && m_iDutModel == 4))
        return finish(EDE_MISMATCH);
    if (!bTypesOk)
        return finish(EDE_FORMAT);

    const SDloadTiming timing = dloadTiming(m_iDutType);
    CTvFwBlockSlicer slicer(nLength, size_t(timing.iBlockSize));
    STvFwBlock block;
    while (slicer.next(block)) {
        const int iStatus = writeBlock(pImage + block.nOffset, block.nLength, block.iPosition);
        if (iStatus != VI_SUCCESS) {
            m_iProgress = 10;
            return finish(-iStatus);
        }
        // A false pause means the context is being destroyed, so the worker leaves without
        // recording an error.
        if (!pause(timing.iWritePauseMs))
            return finish(EDE_OK);
        if (block.iPosition == EDB_FIRST && timing.iFirstPauseMs > 0 && !pause(timing.iFirstPauseMs))
            return finish(EDE_OK);
        // Sending covers only the first 10 percent: with 120000 of 150000 bytes sent the value is
        // 8.
        if (block.iPosition == EDB_MIDDLE)
            m_iProgress = int(uint64_t(10) * slicer.sent() / nLength);
    }
    // No reply follows the last slice: the instrument is given its settle time.
    m_iProgress = 10;
    for (int k = 1; k <= timing.iSettleTicks; ++k) {
        if (!pause(100))
            return finish(EDE_OK);
        // Settling covers 10 to 100: with 300 ticks, tick 150 gives 10 + 13500 / 300 = 55.
        m_iProgress = 10 + 90 * k / timing.iSettleTicks;
    }
    // The result is in place before the progress says the download is over.
    m_iError = EDE_OK;
    m_iProgress = 100;
    m_bRunning = false;
}
