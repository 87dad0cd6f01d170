// Measurement acquisition: readouts, traces with their marker results, CCDF
// curves, pulse, time, gate and statistics parameters and the multi-pulse
// parameters, each read in one exchange and stored in the result store.

#include "CTvPmDbLinear.h"
#include "CTvPmUsbDrv.h"
#include "MeterLinkLog.h"
#include "TvPmScpiCommands.h"
#include "pmtv.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

constexpr int READOUT_REPLY_SIZE = 512;
constexpr int BLOCK_REPLY_SIZE = 2048;
constexpr int PARAM_REPLY_SIZE = 512;
constexpr M_UINT32 ACQ_TIMEOUT_MS = 5000;
constexpr M_UINT32 NORMAL_TIMEOUT_MS = 2000;
constexpr int TRACE_POINTS = 501;
constexpr int MULTI_PULSE_ROOM = 140;

// Values of the built-in instruments.
constexpr double SIM_READOUT_DBM = -50.865;
constexpr double SIM_READOUT_W = 0.0865;
constexpr double SIM_TRACE_LOW = -30.743;
constexpr double SIM_TRACE_HIGH = -0.563;

// A marker time as the instrument keeps it, in single precision; a value
// beyond the float range stays as it is (it lies outside any trace window).
double singlePrecision(double dValue)
{
    if (!std::isfinite(dValue) || std::fabs(dValue) > std::numeric_limits<float>::max())
        return dValue;
    return static_cast<float>(dValue);
}

// |a / b| in percent; the no-value marker when b is 0.
double ratioPercent(double dA, double dB)
{
    if (dB == 0.0)
        return M_NO_VALUE;
    return std::fabs(dA / dB) * 100.0;
}

} // namespace

// ---------------------------------------------------------------------------
// Shared pieces
// ---------------------------------------------------------------------------

int CTvPmUsbDrv::storeBlock(CTvPmChanData* pRec, int eKind, const char* pData, int iLength, int iByteOrder,
                            int iMinCount, bool* pGrown)
{
    if (pGrown)
        *pGrown = false;
    // A first pass with no room checks the whole block and tells its value
    // count without writing anything, so a bad reply leaves the array as it was.
    double dProbe = 0.0;
    int iNeed = 0;
    int iRes = Block2FloatData(pData, iLength, &dProbe, iNeed, iByteOrder);
    if (iRes != 0 && iRes != EIBE_CAPACITY)
        return iRes;
    if (iNeed < iMinCount)
        return M_ERROR_INVALID_REPLY; // fewer values than the array's fixed count

    double* pArr = nullptr;
    if (iNeed > qMax(iMinCount, pRec->arraySize(eKind))) {
        // More values than the array holds: one of the block's count plus one.
        pArr = pRec->growArray(eKind, iNeed + 1);
        if (pGrown)
            *pGrown = true;
    } else {
        pArr = pRec->ensureArray(eKind);
    }
    int iCount = pRec->arraySize(eKind);
    iRes = Block2FloatData(pData, iLength, pArr, iCount, iByteOrder);
    return iRes;
}

int CTvPmUsbDrv::storeParamList(int iHost, int iChan, const char* pCmd, int eKind, const QString& strFailText)
{
    char szReply[PARAM_REPLY_SIZE];
    std::memset(szReply, 0, sizeof(szReply));
    M_UINT32 uiCount = 0;
    const int iStatus = chanWriteRead(iChan, pCmd, sizeof(szReply), szReply, &uiCount);
    if (iStatus < 0) {
        qCDebug(lcMeterLink).noquote() << targetText(true, iChan) << strFailText << iStatus;
        return iStatus;
    }
    if (iStatus == M_SUCCESS_SIMULATED)
        return iStatus;

    // Every field the array holds must be a number; later fields are ignored.
    // A short or garbled list is refused whole, so the array never mixes
    // values of two readings.
    const int iNeed = CTvPmChanData::minSize(eKind);
    const QList<QByteArray> fields =
        QByteArray(szReply, static_cast<int>(qstrnlen(szReply, uiCount))).split(',');
    double dValues[16];
    bool bOk = fields.size() >= iNeed && iNeed <= 16;
    for (int i = 0; bOk && i < iNeed; ++i)
        bOk = scanWholeReal(fields.at(i), dValues[i]);
    if (!bOk) {
        qCDebug(lcMeterLink).noquote()
            << targetText(true, iChan) << strFailText << M_ERROR_INVALID_REPLY << szReply;
        return M_ERROR_INVALID_REPLY;
    }
    CTvPmChanData* pRec = chanDataRecord(iHost, iChan);
    if (!pRec)
        return M_ERROR_NO_ENTRY;
    double* pArr = pRec->ensureArray(eKind);
    for (int i = 0; i < iNeed; ++i)
        pArr[i] = dValues[i];
    return iStatus;
}

CTvPmChanData* CTvPmUsbDrv::checkedChanRecord(int iHost, int iChan, int& iStatus)
{
    iStatus = iHost == -1 ? M_ERROR_INVALID_HOST : iChan == -1 ? M_ERROR_INVALID_CHAN : 0;
    CTvPmChanData* pRec = iStatus == 0 ? chanDataRecord(iHost, iChan) : nullptr;
    if (iStatus == 0 && !pRec)
        iStatus = M_ERROR_NO_ENTRY;
    return pRec;
}

int CTvPmUsbDrv::storeBlockReply(int iHost, int iChan, const char* pCmd, int iReplySize, int eKind,
                                 int iByteOrder, const QString& strFailText, const QString& strDecodeFailText)
{
    std::vector<char> reply(static_cast<size_t>(iReplySize), '\0');
    M_UINT32 uiCount = 0;
    const int iStatus = chanWriteRead(iChan, pCmd, iReplySize, reply.data(), &uiCount);
    if (iStatus < 0) {
        qCDebug(lcMeterLink).noquote() << targetText(true, iChan) << strFailText << iStatus;
        return iStatus;
    }
    if (iStatus == M_SUCCESS_SIMULATED)
        return iStatus;
    CTvPmChanData* pRec = chanDataRecord(iHost, iChan);
    if (!pRec)
        return M_ERROR_NO_ENTRY;
    const int iDecode = storeBlock(pRec, eKind, reply.data(), static_cast<int>(uiCount), iByteOrder,
                                   CTvPmChanData::minSize(eKind), nullptr);
    if (iDecode != 0) {
        qCDebug(lcMeterLink).noquote() << targetText(true, iChan) << strDecodeFailText << iDecode;
        return M_ERROR_INVALID_REPLY;
    }
    return iStatus;
}

// ---------------------------------------------------------------------------
// Readout
// ---------------------------------------------------------------------------

int CTvPmUsbDrv::acquireLimitFail(int iHost, int iMeas)
{
    if (iMeas < 0 || iMeas > 3)
        return M_ERROR_INDEX_RANGE;
    if (getSettsValue_INT(ESI_MEAS_LIMIT_STATE, iHost, CTvPmSettsValue::HOST_FIRST_CHAN, iMeas) != 1)
        return storeLimitFail(iHost, iMeas, 0);
    if (m_bSimulate)
        return M_SUCCESS_SIMULATED;
    const QByteArray baQuery = "CALC" + QByteArray::number(iMeas + 1) + ":LIM:FAIL?";
    int iFail = 0;
    const int iStatus = queryPmCmd(iHost, baQuery.constData(), iFail);
    if (iStatus < 0)
        return iStatus;
    return storeLimitFail(iHost, iMeas, iFail);
}

int CTvPmUsbDrv::acquireFetchData(int iHost, int iMeas)
{
    if (iHost == -1)
        return M_ERROR_INVALID_HOST;
    if (iMeas < 0 || iMeas > 3)
        return M_ERROR_INDEX_RANGE;
    CTvPmHostData* pHost = hostDataRecord(iHost);
    if (!pHost)
        return M_ERROR_NO_ENTRY;
    if (m_bSimulate) {
        const double dSim[2] = {SIM_READOUT_DBM, SIM_READOUT_W};
        for (int u = 0; u < 2; ++u) {
            pHost->dValue[iMeas][u] = dSim[u];
            pHost->dLimit[iMeas][u][0] = dSim[u];
            pHost->dLimit[iMeas][u][1] = dSim[u];
        }
        return M_SUCCESS_SIMULATED;
    }

    const M_UINT32 uiSession = host2handle(iHost);
    setTimeout(uiSession, ACQ_TIMEOUT_MS);
    char szCmd[64];
    getCMD_FETCH(iHost, iMeas, getSettsValue_INT(ESI_MEAS_REL_STATE, iHost, -2, iMeas),
                 getSettsValue_INT(ESI_MEAS_MATH, iHost, -2, iMeas), szCmd);
    char szReply[READOUT_REPLY_SIZE];
    std::memset(szReply, 0, sizeof(szReply));
    M_UINT32 uiCount = 0;
    int iStatus = tvWriteRead(uiSession, szCmd, sizeof(szReply), szReply, &uiCount);
    if (iStatus < 0) {
        qCDebug(lcMeterLink).noquote()
            << targetText(false, iHost) << QStringLiteral("连续波数据读取失败") << iStatus;
        // No reading: the previous one must not stand for it.
        clearPowerValue(iHost, iMeas);
    } else {
        double dValue = 0.0;
        if (!scanLeadingReal(szReply, dValue)) {
            // Not a reading: the value becomes the no-value marker (the
            // extremes keep what was measured) and the caller learns of the failure.
            // The text was meant for another query: the next exchange first
            // brings the session back in step.
            markReplyOutOfStep(uiSession);
            qCDebug(lcMeterLink).noquote() << targetText(false, iHost) << QStringLiteral("连续波数据读取失败")
                                           << M_ERROR_INVALID_REPLY << szReply;
            clearPowerValue(iHost, iMeas);
            iStatus = M_ERROR_INVALID_REPLY;
        } else {
            const int iUnit = getSettsValue_INT(ESI_MEAS_UNIT, iHost, -2, iMeas);
            const int iStore = storePowerValue(iHost, iMeas, iUnit, dValue);
            if (iStore < 0)
                iStatus = iStore;
        }
    }
    setTimeout(uiSession, NORMAL_TIMEOUT_MS);
    return iStatus;
}

// ---------------------------------------------------------------------------
// Trace and markers
// ---------------------------------------------------------------------------

int CTvPmUsbDrv::acquireTraceData(int iHost, int iChan)
{
    int iCheck = 0;
    CTvPmChanData* pRec = checkedChanRecord(iHost, iChan, iCheck);
    if (!pRec)
        return iCheck;
    if (m_bSimulate) {
        double* pTrace = pRec->ensureArray(CTvPmChanData::EA_TRACE);
        for (int i = 0; i < TRACE_POINTS; ++i)
            pTrace[i] = i < 250 ? SIM_TRACE_LOW : SIM_TRACE_HIGH;
        acquireParamMarkData(iHost, iChan);
        return M_SUCCESS_SIMULATED;
    }

    const M_UINT32 uiSession = chan2handle(iChan);
    setTimeout(uiSession, ACQ_TIMEOUT_MS);
    char szReply[BLOCK_REPLY_SIZE];
    std::memset(szReply, 0, sizeof(szReply));
    M_UINT32 uiCount = 0;
    int iStatus = chanWriteRead(iChan, TvPmScpi::TRACE, sizeof(szReply), szReply, &uiCount);
    if (iStatus < 0) {
        qCDebug(lcMeterLink).noquote()
            << targetText(true, iChan) << QStringLiteral("读取迹线数据失败：") << iStatus;
    } else if ((pRec = chanDataRecord(iHost, iChan)) == nullptr) {
        iStatus = M_ERROR_NO_ENTRY;
    } else {
        bool bGrown = false;
        const int iDecode = storeBlock(pRec, CTvPmChanData::EA_TRACE, szReply, static_cast<int>(uiCount), 1,
                                       TRACE_POINTS, &bGrown);
        if (iDecode != 0) {
            // A reply that is not a whole trace is a failed trace: the stored
            // trace and its markers stay as they were.
            qCDebug(lcMeterLink).noquote()
                << targetText(true, iChan) << QStringLiteral("迹线数据转换失败") << iDecode;
            iStatus = M_ERROR_INVALID_REPLY;
        } else if (!bGrown) {
            checkTraceIsValid(iChan, iStatus);
            acquireParamMarkData(iHost, iChan);
        }
    }
    setTimeout(uiSession, NORMAL_TIMEOUT_MS);
    return iStatus;
}

namespace {

// Sum of pLin[0, n) and the largest and smallest of pDb[0, n), n > 0. The
// extremes follow the rule of the serial scan below: a sample at the no-value
// marker restarts them. Four lanes rather than one chain, so that the
// additions and comparisons of neighbouring samples overlap (and vectorise);
// the serial scan runs only for traces with a marker or NaN in the range.
void sumAndExtremes(const double* pDb, const double* pLin, int n, double& dSum, double& dMax, double& dMin)
{
    double adSum[4] = {0.0, 0.0, 0.0, 0.0};
    double adMax[4] = {pDb[0], pDb[0], pDb[0], pDb[0]};
    double adMin[4] = {pDb[0], pDb[0], pDb[0], pDb[0]};
    int iOdd = 0;
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        for (int j = 0; j < 4; ++j) {
            const double x = pDb[i + j];
            adSum[j] += pLin[i + j];
            adMax[j] = x > adMax[j] ? x : adMax[j];
            adMin[j] = x < adMin[j] ? x : adMin[j];
            iOdd |= !(x <= M_NO_VALUE_LIMIT);
        }
    }
    for (; i < n; ++i) {
        const double x = pDb[i];
        adSum[0] += pLin[i];
        adMax[0] = x > adMax[0] ? x : adMax[0];
        adMin[0] = x < adMin[0] ? x : adMin[0];
        iOdd |= !(x <= M_NO_VALUE_LIMIT);
    }
    dSum = (adSum[0] + adSum[1]) + (adSum[2] + adSum[3]);
    dMax = std::max(std::max(adMax[0], adMax[1]), std::max(adMax[2], adMax[3]));
    dMin = std::min(std::min(adMin[0], adMin[1]), std::min(adMin[2], adMin[3]));
    if (!iOdd)
        return;
    dMax = dMin = M_NO_VALUE;
    for (i = 0; i < n; ++i) {
        const double x = pDb[i];
        if (x > dMax || dMax > M_NO_VALUE_LIMIT)
            dMax = x;
        if (x < dMin || dMin > M_NO_VALUE_LIMIT)
            dMin = x;
    }
}

} // namespace

int CTvPmUsbDrv::acquireParamMarkData(int iHost, int iChan)
{
    int iCheck = 0;
    CTvPmChanData* pRec = checkedChanRecord(iHost, iChan, iCheck);
    if (!pRec)
        return iCheck;
    const double* pTrace = pRec->array(CTvPmChanData::EA_TRACE);
    if (!pTrace || pRec->arraySize(CTvPmChanData::EA_TRACE) < TRACE_POINTS)
        return 0;

    // A channel with results but without a settings record gets the default one.
    const SSensorSettings* pSetts = chanSettsRecord(iHost, iChan, true);
    const double dMark1 = singlePrecision(pSetts->dMarkTime1);
    const double dMark2 = singlePrecision(pSetts->dMarkTime2);
    const double dStart = pSetts->dTracXStart;
    const double dSpan = (dStart + 10.0 * pSetts->dTracXScale) - dStart;
    const bool bWatt = pSetts->iTracUnit == 1;

    // Sample index of a time, truncated toward zero; -1 when outside 0-500
    // (or when the window has no width).
    auto indexOf = [&](double dTime) {
        const double dPos = (dTime - dStart) * (TRACE_POINTS - 1) / dSpan;
        if (!std::isfinite(dPos) || dPos <= -1.0 || dPos >= TRACE_POINTS)
            return -1;
        return static_cast<int>(std::trunc(dPos));
    };
    if (dSpan == 0.0 || !std::isfinite(dSpan))
        return 0;
    const int i1 = indexOf(dMark1);
    const int i2 = indexOf(dMark2);
    if (i1 < 0 || i2 < 0)
        return 0;

    double* pMark = pRec->ensureArray(CTvPmChanData::EA_PARAM_MARK);
    pMark[0] = pTrace[i1];
    pMark[1] = pTrace[i2];
    pMark[3] = M_NO_VALUE;
    pMark[4] = M_NO_VALUE;
    if (i1 == i2) {
        pMark[2] = pMark[3] = pMark[4] = pTrace[i1];
    } else {
        const int iLow = qMin(i1, i2);
        const int iHigh = qMax(i1, i2);
        const int iCount = iHigh - iLow;
        const double* pLin = pTrace + iLow;
        double adLin[TRACE_POINTS];
        if (!bWatt) {
            CTvPmDbLinear::toLinear(pTrace + iLow, adLin, iCount);
            pLin = adLin;
        }
        double dSum = 0.0, dMax = M_NO_VALUE, dMin = M_NO_VALUE;
        sumAndExtremes(pTrace + iLow, pLin, iCount, dSum, dMax, dMin);
        pMark[3] = dMax;
        pMark[4] = dMin;
        const double dAvg = dSum / iCount;
        pMark[2] = bWatt ? dAvg : 10.0 * std::log10(dAvg);
    }
    if (bWatt) {
        pMark[5] = (pMark[0] + pMark[1]) / 2.0;
        pMark[6] = (pMark[3] + pMark[4]) / 2.0;
        pMark[7] = ratioPercent(pMark[0], pMark[1]);
        pMark[8] = ratioPercent(pMark[3], pMark[4]);
        pMark[9] = ratioPercent(pMark[3], pMark[2]);
    } else {
        pMark[5] = M_mW2dBm((M_dBm2mW(pMark[0]) + M_dBm2mW(pMark[1])) / 2.0);
        pMark[6] = M_mW2dBm((M_dBm2mW(pMark[3]) + M_dBm2mW(pMark[4])) / 2.0);
        pMark[7] = pMark[0] - pMark[1];
        pMark[8] = pMark[3] - pMark[4];
        pMark[9] = pMark[3] - pMark[2];
    }
    // Samples at the no-value marker or beyond the range of the conversions
    // give no value rather than an infinity or NaN.
    for (int i = 0; i < 10; ++i) {
        if (!std::isfinite(pMark[i]))
            pMark[i] = M_NO_VALUE;
    }
    return 0;
}

// ---------------------------------------------------------------------------
// CCDF curve, parameter lists, gate and multi-pulse blocks
// ---------------------------------------------------------------------------

int CTvPmUsbDrv::acquireCCDFData(int iHost, int iChan)
{
    int iCheck = 0;
    if (!checkedChanRecord(iHost, iChan, iCheck))
        return iCheck;
    return storeBlockReply(iHost, iChan, TvPmScpi::CCDF_CURVE, BLOCK_REPLY_SIZE, CTvPmChanData::EA_CCDF, 1,
                           QStringLiteral("读取CCDF迹线数据失败："), QStringLiteral("转换失败"));
}

int CTvPmUsbDrv::acquireParamPowerData(int iHost, int iChan)
{
    int iCheck = 0;
    if (!checkedChanRecord(iHost, iChan, iCheck))
        return iCheck;
    return storeParamList(iHost, iChan, TvPmScpi::PARAM_POWER, CTvPmChanData::EA_PARAM_POWER,
                          QStringLiteral("读取功率参数失败："));
}

int CTvPmUsbDrv::acquireParamTimeData(int iHost, int iChan)
{
    int iCheck = 0;
    if (!checkedChanRecord(iHost, iChan, iCheck))
        return iCheck;
    return storeParamList(iHost, iChan, TvPmScpi::PARAM_TIME, CTvPmChanData::EA_PARAM_TIME,
                          QStringLiteral("读取时间参数失败："));
}

int CTvPmUsbDrv::acquireParamCCDFData(int iHost, int iChan)
{
    // No host test of its own: host -1 ends at the record check.
    if (iChan == -1)
        return M_ERROR_INVALID_CHAN;
    if (!chanDataRecord(iHost, iChan))
        return M_ERROR_NO_ENTRY;
    return storeParamList(iHost, iChan, TvPmScpi::PARAM_CCDF, CTvPmChanData::EA_PARAM_CCDF,
                          QStringLiteral("读取CCDF参数失败："));
}

int CTvPmUsbDrv::acquireParamGateData(int iHost, int iChan)
{
    int iCheck = 0;
    if (!checkedChanRecord(iHost, iChan, iCheck))
        return iCheck;
    if (m_bSimulate)
        return M_SUCCESS_SIMULATED;
    return storeBlockReply(iHost, iChan, TvPmScpi::PARAM_GATES, PARAM_REPLY_SIZE,
                           CTvPmChanData::EA_PARAM_GATE, 0, QStringLiteral("门测量数据读取失败"),
                           QStringLiteral("Block2DoubleData转换错误的地方："));
}

int CTvPmUsbDrv::acquireMultiPulseParam(int iChan)
{
    if (iChan == -1)
        return M_ERROR_INVALID_CHAN;
    const int iHost = chan2host(iChan);
    std::vector<char> reply(BLOCK_REPLY_SIZE, '\0');
    M_UINT32 uiCount = 0;
    const int iStatus = hostWriteRead(iHost, TvPmScpi::MULTI_PULSE, BLOCK_REPLY_SIZE, reply.data(), &uiCount);
    if (iStatus < 0) {
        qCDebug(lcMeterLink).noquote()
            << targetText(false, iHost) << QStringLiteral("读取多脉冲参数失败：") << iStatus;
        return iStatus;
    }
    if (iStatus == M_SUCCESS_SIMULATED)
        return iStatus;

    std::vector<double> values(MULTI_PULSE_ROOM, 0.0);
    int iCount = MULTI_PULSE_ROOM;
    int iRes = Block2FloatData(reply.data(), static_cast<int>(uiCount), values.data(), iCount, 0);
    if (iRes == EIBE_CAPACITY) {
        values.assign(static_cast<size_t>(iCount) + 1, 0.0);
        iCount = static_cast<int>(values.size());
        iRes = Block2FloatData(reply.data(), static_cast<int>(uiCount), values.data(), iCount, 0);
    }
    if (iRes != 0) {
        qCDebug(lcMeterLink).noquote() << QStringLiteral("多脉冲参数解析失败") << iRes;
        return iRes;
    }
    QVector<double> vecValues(iCount);
    for (int i = 0; i < iCount; ++i)
        vecValues[i] = values[static_cast<size_t>(i)];
    emit signal_sendParamPulsesData(iChan, QVariant::fromValue(vecValues));
    return iStatus;
}
