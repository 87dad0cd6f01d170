#pragma once
// The concrete instrument driver: transport, search and instrument table
// (CTvPmDriver), settings, ranges and results (CTvPmData) and the block
// decoder (CIeeeBlock) joined in one object. The program's core class derives
// from it, so the order of the bases and of the virtual operations is fixed.

#include "CIeeeBlock.h"
#include "CTvPmData.h"
#include "CTvPmDriver.h"
#include "MeterLink_global.h"
#include "TvPmDrvTypes.h"
#include "TvPmSensEeprom.h"
#include "TvPmStatus.h"
#include "TvPmTypes.h"

#include <QString>
#include <QVariant>
#include <QVector>

// User-rights flag, written by the program and only read by the driver. While
// set, channel types 5, 7, 10 and 13 count as trace-capable. Read at the
// moment of each check, so a change applies from the next command on.
extern METERLINK_EXPORT bool g_bAuthority;

class METERLINK_EXPORT CTvPmUsbDrv : public CTvPmDriver, public CTvPmData, public CIeeeBlock
{
    Q_OBJECT

public:
    explicit CTvPmUsbDrv(QObject* parent = nullptr);
    ~CTvPmUsbDrv() override;

    // --- Operations the search relies on (CTvPmDriver) -------------------------
    int checkHostType(const char* pModel) override;
    int checkChanType(const char* pType) override;
    int createHostSettsAndData(int iHost) override;
    int createChanSettsAndData(int iHost, int iChan) override;
    int queryChanSettsRange(int iChan) override;

    // --- Hooks of the settings store (CTvPmSettsValue) -------------------------
    // First entry of the host's channel list, -1 when it has none.
    int getPmFirstChan(int iHost) override;
    // chanWriteRead with a 512-byte reply; M_ERROR_INVALID_CHAN for channel -1,
    // M_ERROR_NULL_POINTER for a null reply buffer.
    int chanDoQuery(int iChan, char* pQuery, char* pReply) override;

    // --- Hook of the result store (CTvPmData) -----------------------------------
    // Host id that holds the channel, -1 when none does.
    int chan2pmindex(int iChan) override;

    // --- Model identification -----------------------------------------------------
    // Index of the first model-table entry found in the text (1-17 for hosts,
    // 1-16 for channels); a text that is exactly a short code R310-R313 gives 1;
    // 0 when nothing matches, also for a null text. Never negative.
    static int checkType(const char* pText, EPmProperty eProperty);
    // Trace-capable channel types: 2, 4, 6, 11, 16 always; 5, 7, 10, 13 while
    // g_bAuthority is set (read at the moment of the call).
    static bool isTraceChanType(int iChanType);

    // ---- SCPI commands, acquisition and diagnostics ----
    // Queries. Host forms check host -1 (M_ERROR_INVALID_HOST), channel forms
    // channel -1 (M_ERROR_INVALID_CHAN); "%d" in a channel command becomes the
    // channel's position. Scalar forms leave the output unchanged on failure
    // and give M_ERROR_INVALID_REPLY for a reply that is not a number.
    int queryPmCmd(int iHost, const char* pCmd, int& iValue);
    int queryPmCmd(int iHost, const char* pCmd, double& dValue);
    // pValue: at least 128 bytes; the reply without its trailing line feeds.
    int queryPmCmd(int iHost, const char* pCmd, char* pValue);
    // Text list: the reply split at cSep, empty parts kept; replaces the list.
    int queryPmCmd(int iHost, const char* pCmd, QStringList& listValues, QChar cSep);
    // Number list: cleared first; parts that are not numbers are skipped.
    int queryPmCmd(int iHost, const char* pCmd, QList<double>& listValues, QChar cSep);
    int queryChanCmd(int iChan, const char* pCmd, int& iValue);
    int queryChanCmd(int iChan, const char* pCmd, double& dValue);
    int queryChanCmd(int iChan, const char* pCmd, char* pValue);
    // Number list: appended to; a part that is not a number is appended as 0.
    int queryChanCmd(int iChan, const char* pCmd, QList<double>& listValues, QChar cSep);

    // Sends: "%s %d", "%s %lg" (more digits only where six would change the
    // value), "%s %s", a number list joined by ","; recorded on success.
    int sendPmCmd(int iHost, const char* pCmd);
    int sendPmCmd(int iHost, const char* pCmd, int iValue);
    int sendPmCmd(int iHost, const char* pCmd, double dValue);
    int sendPmCmd(int iHost, const char* pCmd, const char* pValue);
    int sendPmCmd(int iHost, const char* pCmd, QList<double> listValues);
    int sendChanCmd(int iChan, const char* pCmd);
    int sendChanCmd(int iChan, const char* pCmd, const char* pValue);
    int sendChanCmd(int iChan, const char* pCmd, int iValue);
    int sendChanCmd(int iChan, const char* pCmd, double dValue);

    // SCPI recorder: requests of EScpiRecState; in state 3 (on and marked) the
    // next command sent is recorded with "%d" removed and the mark cleared.
    void setScpiRecordState(int iRequest);
    void recordScpiCmd(const char* pText);
    void recordScpiCmd(const char* pText1, const char* pText2);
    QStringList getScpiList() const;
    // A channel command as the recorder keeps it: "%d" filled with the
    // channel's position as sent, and left out for position 1, so that a
    // recording replays on the channel it was made on.
    QByteArray recordedChanText(int iChan, const char* pCmd);

    // Setting commands.
    int sendChanMeasAvgOpt(int iChan, int iOption); // 0 auto, 1 manual, 2 off
    int sendChanMeasAvgCount(int iChan, int iCount);
    int sendChanTrigMethod(int iChan, int iMethod); // 0 free run, 1 continuous, 2 single
    int sendPACalcFeed(int iHost, int iMeas, int iFeed, int iChanPos, int iGate, int iFunc);
    int sendDirCalcFeed(int iHost, int iMeas, int iFeed, int iChan, int iDir, int iFunc);
    // Readout query "FETC%d[:DIR][:DIFF|:RAT][:REL]?" into pOut (at least 32 bytes).
    int getCMD_FETCH(int iHost, int iMeas, int iRelState, int iMath, char* pOut);

    // Instrument state and acquisition flags.
    // The status byte (0-0xFFFF), or a negative value when it could not be read.
    int queryPmSTB(int iHost);
    int sendTimeout(int iHost, unsigned long ulMilliseconds);
    // The instrument's flag of "DIAG:SETT? 6000": 1 while a single trigger
    // still waits, 0 once its data can be read (always 0 in simulation mode);
    // a negative status when it could not be read (never "ready").
    int queryFlagBySingleTrigger(int iChan);
    int queryPmIsOverload(int iHost, int& iFlag);
    int sendFetchEasy(int iHost, int iValue);

    // Measurement acquisition into the result store.
    int acquireFetchData(int iHost, int iMeas);
    // "CALC<n>:LIM:FAIL?" of a measurement whose limit checking is on, into
    // the store (getLimitFail); 0 kept without asking while it is off. A
    // failed query keeps the state the store holds.
    int acquireLimitFail(int iHost, int iMeas);
    int acquireTraceData(int iHost, int iChan);
    int acquireCCDFData(int iHost, int iChan);
    int acquireParamPowerData(int iHost, int iChan);
    int acquireParamTimeData(int iHost, int iChan);
    int acquireParamGateData(int iHost, int iChan);
    int acquireParamMarkData(int iHost, int iChan);
    int acquireParamCCDFData(int iHost, int iChan);
    int acquireMultiPulseParam(int iChan);

    // Diagnostic and service commands (never recorded).
    int sendCmd_DIAGUINT(int iHost, int iRegister, unsigned int uiValue);
    int sendCmd_DIAGINT(int iHost, int iRegister, int iValue);
    int queryADCTemp(int iHost);
    int queryDiagData(int iHost, int iFirst, int iCount, int iFormat);
    int acquireDebugData(int iHost);
    QString acquireSystemError(int iHost);
    int acquirePmsInfo(int iHost, M_S_SENS_EEPROM_HEADER& header, SHeadBlockStruct& head, tagCalFactor& calf);

private:
    // Number texts and reply scanning, independent of the C locale.
    static QByteArray scpiRealText(double dValue);
    static QByteArray scpiRealListText(const QList<double>& listValues);
    static bool scanLeadingInt(const char* pText, int& iValue);
    static bool scanLeadingReal(const char* pText, double& dValue);
    static bool scanWholeReal(const QByteArray& field, double& dValue);

    int targetWriteRead(bool bChan, int iTarget, const char* pCmd, int iReplySize, char* pReply,
                        M_UINT32* pCount);
    // How diagnostics name an instrument ("仪器<host>") or a channel ("通道<chan>").
    static QString targetText(bool bChan, int iTarget);
    static void debugTarget(bool bChan, int iTarget, const QString& strText, int iStatus);
    // "DIAG:SETT <register>, <value>" to the host; a failure is logged.
    int sendDiagSet(int iHost, int iRegister, const QByteArray& baValue);
    // A scalar query into pReply (cleared first); failures are logged with strFailText.
    int queryScalarReply(bool bChan, int iTarget, const char* pCmd, char* pReply, int iReplySize,
                         const QString& strFailText);
    // A list query: the reply without its closing line feed in text.
    int queryListReply(bool bChan, int iTarget, const char* pCmd, int iReplySize, const QString& strFailText,
                       QByteArray& text);
    // Sends a command without reply and records it; a failure is logged with strFailText.
    int sendRecorded(bool bChan, int iTarget, const char* pCmd, const QString& strFailText);
    int queryIntReply(bool bChan, int iTarget, const char* pCmd, int& iValue);
    int queryRealReply(bool bChan, int iTarget, const char* pCmd, double& dValue);
    int queryTextReply(bool bChan, int iTarget, const char* pCmd, char* pValue);
    int sendComposed(bool bChan, int iTarget, const QByteArray& text, const char* pDebugText,
                     const char* pFailText);
    // Under m_oRecMutex: appends the text with "%d" removed; returns it for the signal.
    QString appendRecord(const char* pText);
    // Whether the recorder takes a command of this thread now (recording and
    // marked by it); the caller holds m_oRecMutex.
    bool recordsThisThread() const;

    // Decodes a float block into an array of the channel record (made or grown
    // as needed); iMinCount values at least. 0, or M_ERROR_INVALID_REPLY with
    // the array untouched.
    int storeBlock(CTvPmChanData* pRec, int eKind, const char* pData, int iLength, int iByteOrder,
                   int iMinCount, bool* pGrown);
    // The channel record of a valid host and channel; null with the status why not.
    CTvPmChanData* checkedChanRecord(int iHost, int iChan, int& iStatus);
    // A float block query decoded into an array of the channel record.
    int storeBlockReply(int iHost, int iChan, const char* pCmd, int iReplySize, int eKind, int iByteOrder,
                        const QString& strFailText, const QString& strDecodeFailText);
    // A comma-separated parameter list into an array of the channel record.
    int storeParamList(int iHost, int iChan, const char* pCmd, int eKind, const QString& strFailText);
    // ---- end SCPI commands ----

signals:
    void signal_sendParamPulsesData(M_INT32 iChan, QVariant varData);
    void signal_sendDiagDatas(M_INT32 iChan, M_INT32 iIdx, QString str);
    void signal_sendADCTempData(M_INT32 iChan, M_UINT32 iADC, M_REAL64 dV);
    void signal_recordCommand(QString str);
};
