/*
 * Checks a firmware package and sends it to the instrument in blocks while another thread watches.
 * identifyDevice() stores the file name, session and device type that slot_download() later uses,
 * so it must run before each download. downloadImage() then has checkImageFile() read and check
 * the package, compares its type with the instrument's, and passes slices to
 * sendImageDataToInstr(). Progress, result, stop request and running flag are atomics, since they
 * are shared between the threads.
 */
#include "CTvPmUpgrade.h"

#include "CTvFwBlockSlicer.h"
#include "CTvPmDriver.h"
#include "TvFwBlockCommand.h"
#include "TvFwPackageFile.h"
#include "TvPmScpiCommands.h"
#include "VtUpgradeLog.h"

#include <QFile>
#include <QThread>

#include <climits>
#include <cstdio>
#include <cstring>

namespace {
constexpr size_t BLOCK_SIZE = 16000;
constexpr size_t TAIL_BLOCK_SIZE = 400;
// Nine steps take the progress from 10 to 100, so the settle time is about 2.7 s.
constexpr int RAMP_STEP_MS = 300;
} // namespace

// One command buffer is allocated here and reused for each block, so sendImageDataToInstr() must
// not run on two threads at once.
CTvPmUpgrade::CTvPmUpgrade(QObject* parent) : QObject(parent), m_pSendBuf(new char[TVFW_COMMAND_BUFFER])
{
    resetImageHeader();
    loadCompressLib();
}

CTvPmUpgrade::~CTvPmUpgrade() = default;

void CTvPmUpgrade::resetImageHeader()
{
    tvFwResetHeader(&m_stHeader, TVFW_FORM_STANDARD, 0, EPDT_NO_REPLY);
    tvFwResetHeader(&m_stHeaderLong, TVFW_FORM_LONG, 0, EPDT_NO_REPLY);
}

bool CTvPmUpgrade::loadCompressLib()
{
    return m_oCompressLib.load();
}

int CTvPmUpgrade::identifyDevice(const QString& fileName, unsigned long session)
{
    m_iResult.storeRelease(0);
    m_iProgress.storeRelease(0);
    // The stop request is cleared here and not in slot_download(), so that a stop asked for after
    // the start signal, but before the worker begins, still takes effect.
    m_iStop.storeRelease(0);
    m_strFileName = fileName;
    m_iDevType = EPDT_NO_REPLY;
    m_ulSession = session;
    m_oImage.clear();
    resetImageHeader();

    // A raw exchange: the line's end is ours to send.
    const QByteArray baIdn = QByteArray(TvPmScpi::IDN) + '\n';
    int iStatus = CTvPmDriver::sendCommand(M_UINT32(session), baIdn.constData(), M_UINT32(baIdn.size()));
    if (iStatus >= 0) {
        QThread::msleep(2);
        char szReply[128] = {};
        M_UINT32 uiCount = 0;
        // At most 127 bytes, so the text always ends inside the buffer.
        iStatus = CTvPmDriver::receiveValue(M_UINT32(session), szReply, sizeof szReply - 1, &uiCount);
        if (iStatus >= 0)
            m_iDevType = tvPmDevTypeOfReply(szReply);
    }
    if (iStatus < 0) {
        // Results are positive for failures: VISA's timeout status -1073807339 is kept as
        // 1073807339.
        m_iResult.storeRelease(-iStatus);
        return iStatus;
    }
    const QString strModel = g_mapUpgradePackages.value(m_iDevType).strModelCode;
    // The comparison is case-sensitive and concerns the name only: "N120_new.dpm" passes for an
    // N120. Whether the content fits is decided in downloadImage().
    return fileName.contains(strModel) ? 0 : DOWN_ERR_FILE_NAME;
}

void CTvPmUpgrade::slot_download()
{
    m_iDownloading.storeRelease(1);
    const DOWN_ERROR iResult = downloadImage();
    // The result is stored before the running flag is cleared, so whoever sees isDownloading()
    // turn false can read the final result. Success stores nothing and leaves the 0 set by
    // identifyDevice().
    if (iResult != 0)
        m_iResult.storeRelease(iResult);
    m_iDownloading.storeRelease(0);
}

QByteArray CTvPmUpgrade::readFileToBuffer(const QString& fileName)
{
    // A FIFO or a device (a ".dpm" link to /dev/zero) is refused without
    // blocking, and reading stops at the largest package there can be.
    std::vector<uint8_t> data;
    if (tvFwReadPackageFile(QFile::encodeName(fileName).constData(), data) != ETFR_OK)
        return QByteArray();
    // A readable empty file is an empty, not a null, buffer.
    return data.empty() ? QByteArray("") : QByteArray(reinterpret_cast<const char*>(data.data()), int(data.size()));
}

bool CTvPmUpgrade::isComponentAllowed(quint32 uiCompType, int iDevType)
{
    // A device type without a table row yields a default package with no components, so everything
    // is refused.
    return g_mapUpgradePackages.value(iDevType).mapCompFiles.contains(uiCompType);
}

int CTvPmUpgrade::parseImageHeader(const quint8* pData, qint64 length)
{
    // This has to precede the reads of the device type and header below, which take their bytes
    // from pData unchecked.
    if (pData == nullptr || length <= qint64(TVFW_MIN_HEADER))
        return DOWN_ERR_FILE_SMALL;
    m_iImageType = tvFwDevType(pData);
    std::memcpy(&m_stHeader, pData, sizeof m_stHeader);
    // The device type alone selects the form. Only EPDT_N130Q has its long record filled;
    // checkImageFile() repeats the same choice when it reads the components.
    if (m_iImageType == EPDT_N130Q)
        return checkImageHeader(pData, size_t(length), TVFW_FORM_LONG, &m_stHeaderLong);
    return checkImageHeader(pData, size_t(length), TVFW_FORM_STANDARD, &m_stHeader);
}

int CTvPmUpgrade::checkImageFile(const QString& fileName, int* devType)
{
    // Dropped first, so that a failed check cannot leave an earlier package behind for sending.
    m_oImage.clear();
    if (fileName.isEmpty())
        return DOWN_ERR_NO_FILE;
    QByteArray data = readFileToBuffer(fileName);
    // Null means unreadable; an empty but readable file goes on and ends as DOWN_ERR_FILE_SMALL.
    if (data.isNull())
        return DOWN_ERR_NO_FILE;
    resetImageHeader();
    const int iResult = parseImageHeader(reinterpret_cast<const quint8*>(data.constData()), data.size());
    if (iResult != 0)
        return iResult;
    if (devType != nullptr)
        *devType = m_iImageType;
    const bool bLong = m_iImageType == EPDT_N130Q;
    const SImageComp* pComps = bLong ? m_stHeaderLong.astComp : m_stHeader.astComp;
    const int iCount = bLong ? m_stHeaderLong.iCompCount : m_stHeader.iCompCount;
    // One component outside the table refuses the whole package: N110 accepts types 1 and 4, so a
    // type 2 gives DOWN_ERR_FORMAT.
    for (int i = 0; i < iCount; ++i)
        if (!isComponentAllowed(pComps[i].uiType, m_iImageType))
            return DOWN_ERR_FORMAT;
    m_oImage = data;
    return 0;
}

int CTvPmUpgrade::sendImageDataToInstr(const quint8* pData, M_INT32 iLength, M_INT32 iTotal,
                                       M_INT32 iPosition)
{
    if (iLength <= 0)
        return 0;
    const size_t nCommand = buildDownloadCommand(m_pSendBuf.get(), TVFW_COMMAND_BUFFER, pData,
                                                 size_t(iLength), iPosition, quint32(iTotal));
    if (nCommand == 0)
        return 0;
    // A record of the transfer only when the operator has created the file.
    if (std::FILE* pRecord = std::fopen("dload.bin", "r+b")) {
        qCDebug(lcVtUpgrade) << "fopen_s";
        // The mode "r+b" never creates the file but starts at its beginning; without the seek each
        // block would overwrite the one before.
        std::fseek(pRecord, 0, SEEK_END);
        std::fwrite(m_pSendBuf.get(), 1, nCommand, pRecord);
        std::fclose(pRecord);
    }
    const int iStatus = CTvPmDriver::sendCommand(M_UINT32(m_ulSession), m_pSendBuf.get(), M_UINT32(nCommand));
    QThread::msleep(1);
    return iStatus;
}

DOWN_ERROR CTvPmUpgrade::downloadImage()
{
    int iImageType = EPDT_NO_REPLY;
    const int iCheck = checkImageFile(m_strFileName, &iImageType);
    if (iCheck != 0)
        return iCheck;
    qCDebug(lcVtUpgrade) << "nDevType" << iImageType << m_iDevType;
    // Only the instrument's own type, and R315 packages on R313 variants.
    const bool bMatch = iImageType == m_iDevType || (m_iDevType == EPDT_R313X && iImageType == EPDT_R315);
    if (!bMatch) {
        m_oImage.clear();
        return DOWN_ERR_MISMATCH;
    }
    qCDebug(lcVtUpgrade) << "Start Download";

    // The local copy shares the checked bytes and keeps them alive until the function returns,
    // while the member is released at once.
    const QByteArray image = m_oImage;
    m_oImage.clear();
    const auto* pData = reinterpret_cast<const quint8*>(image.constData());
    const size_t nTotal = size_t(image.size());
    CTvFwBlockSlicer slicer(nTotal, BLOCK_SIZE, TAIL_BLOCK_SIZE);
    STvFwBlock block;
    while (slicer.next(block)) {
        if (m_iStop.loadAcquire() != 0)
            return DOWN_ERR_STOPPED;
        // Sending covers only 0 to 9 of the 100 steps: offset 160000 of 320000 gives 5. The
        // product is formed in 64 bits so that it cannot overflow, and nTotal is not 0 because
        // parseImageHeader() refuses short files.
        if (block.iPosition == EDB_MIDDLE)
            m_iProgress.storeRelease(int(10 * quint64(block.nOffset) / nTotal));
        const int iStatus = sendImageDataToInstr(pData + block.nOffset, M_INT32(block.nLength),
                                                 M_INT32(nTotal), block.iPosition);
        if (iStatus < 0)
            return -iStatus;
    }
    // The instrument does not answer the blocks: give it its settle time.
    m_iProgress.storeRelease(10);
    // The stop request is read before each step, so a stop takes effect after at most about one
    // RAMP_STEP_MS.
    while (m_iProgress.loadAcquire() < 100) {
        if (m_iStop.loadAcquire() != 0)
            return DOWN_ERR_STOPPED;
        QThread::msleep(RAMP_STEP_MS);
        m_iProgress.fetchAndAddOrdered(10);
    }
    m_iProgress.storeRelease(100);
    qCDebug(lcVtUpgrade) << "EndEndEnd";
    return 0;
}
