#pragma once
// The one download context of the process: the image, the instrument's
// session and type, the worker thread and the progress and error that callers
// poll. Built on the first call of any export, destroyed at process exit.

#include "CImageVerifier.h"
#include "SDloadVisa.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

// Library codes held in the error register (the exports return them negated).
enum EDloadError
{
    EDE_OK = 0,
    EDE_FILE_SMALL = 1,
    EDE_FORMAT = 3,
    EDE_LENGTH = 4,
    EDE_CHECKSUM = 5,
    EDE_MISMATCH = 6,
    EDE_NO_FILE = 7,
    EDE_NO_PATH = 8,
    EDE_NO_DATA = 9,
    EDE_NO_VISA = 10,
    // Returned, never stored: a download is running, or its thread could not start.
    EDE_BUSY = 11,
};

class SDloadContext
{
public:
    static SDloadContext& instance();
    SDloadContext(const SDloadContext&) = delete;
    SDloadContext& operator=(const SDloadContext&) = delete;

    int setImageFile(const char* pszPath);
    int setImageData(const void* pData, int iLength);
    int setDutInfo(uint32_t uiSession, int iDutType);
    int upgradeStart();
    int progress() const { return m_iProgress.load(); }
    int error() const { return m_iError.load(); }

private:
    SDloadContext();
    // Stops a running download at its next step and waits for it, then frees
    // the image; the VISA library stays loaded.
    ~SDloadContext();

    // Refuses while a download runs; otherwise joins the finished worker so
    // that nothing still reads what the caller is about to replace.
    bool claimIdle();
    void dropImage();
    void run();
    void finish(int iError);
    int writeBlock(const uint8_t* pData, size_t nLength, int iPosition);
    // Sleeps in steps, returning early when the context is being destroyed.
    bool pause(int iMs);

    std::mutex m_oCallMutex; // serialises the exports
    std::unique_ptr<uint8_t[]> m_pImage;
    int m_iImageLength = 0;
    uint32_t m_uiSession = 0;
    std::thread m_oThread;
    int m_iDutModel = -1;
    int m_iDutType = 0;
    std::unique_ptr<CImageVerifier> m_pVerifier;
    std::atomic<int> m_iProgress{0};
    std::atomic<int> m_iError{0};
    SDloadVisa m_oVisa;
    std::atomic<bool> m_bRunning{false};
    std::atomic<bool> m_bCancel{false};
};
