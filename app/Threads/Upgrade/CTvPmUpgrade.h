#pragma once
// Firmware upgrade of the current instrument. The main window identifies the
// instrument on the GUI thread (identifyDevice), then starts slot_download on
// the worker's own thread and polls progress() and result() until the result
// is positive or the progress reaches 100. The package is checked in memory
// and exactly the checked bytes are sent, as "DIAG:DOWN:FM" block commands
// written straight to the instrument's VISA session (the main window keeps the
// measurement cycle stopped meanwhile, so nothing else talks to it).

#include "CTvFwCompressLib.h"
#include "TvFwPackage.h"
#include "TvPmTypes.h"
#include "TvPmUpgradeTables.h"

#include <QAtomicInt>
#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

class CTvPmUpgrade : public QObject
{
    Q_OBJECT

public:
    explicit CTvPmUpgrade(QObject* parent = nullptr);
    ~CTvPmUpgrade() override;

    // GUI thread, before the download: keeps the file name and the session,
    // clears progress and result, and identifies the instrument with "*IDN?".
    // 0: go on; DOWN_ERR_FILE_NAME: the file name lacks the instrument's
    // model code (the user decides); negative: the VISA status of the failed
    // exchange (the result then holds it negated).
    int identifyDevice(const QString& fileName, unsigned long session);

    // Progress 0 to 100 and result (0 while running and after success, a
    // positive DOWN_ERROR or negated VISA status after a failure). The result
    // is final before the progress reaches 100, so they may be read in either
    // order.
    int progress() const { return m_iProgress.loadAcquire(); }
    int result() const { return m_iResult.loadAcquire(); }
    // Any thread: a running download stops before its next block or settle
    // step and ends with DOWN_ERR_STOPPED. The main window asks this when it
    // gives up waiting, so that nothing writes to the instrument once
    // measuring resumes. identifyDevice clears the request.
    void requestStop() { m_iStop.storeRelease(1); }
    // Whether slot_download is still at work (any thread).
    bool isDownloading() const { return m_iDownloading.loadAcquire() != 0; }

    // The whole download on the calling thread: check, device match, blocks,
    // progress. 0, a DOWN_ERROR code, or a negated negative write status.
    DOWN_ERROR downloadImage();
    // Reads and checks a package and keeps its bytes for the download; on
    // success *devType receives the package's device type.
    int checkImageFile(const QString& fileName, int* devType);
    // Copies the header into the matching working record and checks the
    // package in the form its device type asks for.
    int parseImageHeader(const quint8* pData, qint64 length);
    // Whether the component type is accepted for the device type.
    static bool isComponentAllowed(quint32 uiCompType, int iDevType);
    // Formats one block command and writes it; the VISA status (0 for an
    // empty slice, which is not sent).
    int sendImageDataToInstr(const quint8* pData, M_INT32 iLength, M_INT32 iTotal, M_INT32 iPosition);
    // The whole file; a null array when it cannot be opened or read, is no
    // regular file or holds more than a package can.
    static QByteArray readFileToBuffer(const QString& fileName);
    // Both working headers back to their defaults.
    void resetImageHeader();
    // Loads the compression library and resolves its entry points (never
    // called); true when it loaded. A missing library changes nothing.
    bool loadCompressLib();

    int devType() const { return m_iDevType; }
    int imageType() const { return m_iImageType; }

public slots:
    // Worker thread, through the main window's queued start signal.
    void slot_download();

private:
    SImageHeader m_stHeader;
    SImageHeaderLong m_stHeaderLong;
    M_INT32 m_iImageType = -1;
    unsigned long m_ulSession = 0;
    std::unique_ptr<char[]> m_pSendBuf;
    M_INT32 m_iDevType = EPDT_NO_REPLY;
    QString m_strFileName;
    QAtomicInt m_iProgress{0};
    QAtomicInt m_iResult{0};
    QAtomicInt m_iStop{0};
    QAtomicInt m_iDownloading{0};
    CTvFwCompressLib m_oCompressLib;
    QByteArray m_oImage; // the package as checked, sent as it is
};
