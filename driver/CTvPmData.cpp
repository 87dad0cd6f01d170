/*
 * Keeps the latest results in nested maps: a host id leads to readouts, extremes and limit-fail
 * flags, and below them a channel id leads to seven owned arrays. The record lookups do not create
 * anything, so resetHostData or resetChanData has to run before values can be stored; until then
 * the store calls return M_ERROR_NO_ENTRY. Calls that get only a channel find its host through
 * chan2pmindex first. An absent number is held as M_NO_VALUE and an absent array as a null
 * pointer. Getters leave the caller's output untouched when the record is missing or an index is
 * out of range.
 */
#include "CTvPmData.h"

#include "TvPmStatus.h"
#include "TvPmValueFunc.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Indexed by EArray, so the order must follow the enum. growArray allocates at least these counts
// and copyArray copies exactly these counts, so a change here also changes how large the callers'
// vectors must be.
const int kMinSizes[CTvPmChanData::EA_COUNT] = {501, 501, 7, 8, 16, 10, 5};

bool isKind(int eKind)
{
    return eKind >= 0 && eKind < CTvPmChanData::EA_COUNT;
}

} // namespace

// --- CTvPmChanData -----------------------------------------------------------

CTvPmChanData::CTvPmChanData() = default;

CTvPmChanData::~CTvPmChanData()
{
    clear();
}

// Delegating to the assignment works only because the in-class initialisers have already set every
// pointer to null: the assignment starts with clear(), which deletes them.
CTvPmChanData::CTvPmChanData(const CTvPmChanData& other)
{
    *this = other;
}

CTvPmChanData& CTvPmChanData::operator=(const CTvPmChanData& other)
{
    // Without this test, clear() would free the very arrays about to be copied.
    if (this == &other)
        return *this;
    clear();
    for (int k = 0; k < EA_COUNT; ++k) {
        const double* pSrc = other.array(k);
        const int n = other.arraySize(k);
        if (pSrc == nullptr || n <= 0)
            continue;
        double* pDst = new double[n];
        std::memcpy(pDst, pSrc, sizeof(double) * static_cast<size_t>(n));
        // Pointer and count are set together, after the copy; kinds absent in the source stay null
        // with count 0 from clear().
        slot(k) = pDst;
        iArraySize[k] = n;
    }
    return *this;
}

// Returns a reference so that callers can replace the pointer itself. Any value not listed falls
// through to pParamCcdf, so the kind must be checked with isKind beforehand.
double*& CTvPmChanData::slot(int eKind)
{
    switch (eKind) {
    case EA_TRACE:
        return pTrace;
    case EA_CCDF:
        return pCcdf;
    case EA_PARAM_POWER:
        return pParamPower;
    case EA_PARAM_TIME:
        return pParamTime;
    case EA_PARAM_GATE:
        return pParamGate;
    case EA_PARAM_MARK:
        return pParamMark;
    default:
        return pParamCcdf;
    }
}

int CTvPmChanData::minSize(int eKind)
{
    return isKind(eKind) ? kMinSizes[eKind] : 0;
}

double* CTvPmChanData::array(int eKind) const
{
    if (!isKind(eKind))
        return nullptr;
    // The cast only lets a const method reuse slot(), which selects a member and changes nothing.
    return const_cast<CTvPmChanData*>(this)->slot(eKind);
}

int CTvPmChanData::arraySize(int eKind) const
{
    return isKind(eKind) && array(eKind) ? iArraySize[eKind] : 0;
}

double* CTvPmChanData::ensureArray(int eKind)
{
    if (!isKind(eKind))
        return nullptr;
    if (slot(eKind) == nullptr)
        return growArray(eKind, kMinSizes[eKind]);
    return slot(eKind);
}

// The old contents are dropped, not carried over, and pointers obtained earlier dangle after a
// replacement. For example, EA_PARAM_TIME with iCount 3 gives 8 elements, while a trace array of
// 1001 asked for 501 is returned as it is, old values included.
double* CTvPmChanData::growArray(int eKind, int iCount)
{
    if (!isKind(eKind))
        return nullptr;
    const int n = std::max(iCount, kMinSizes[eKind]);
    if (slot(eKind) != nullptr && iArraySize[eKind] >= n)
        return slot(eKind);
    // Allocated before the old array is freed, so a throwing new leaves the record intact. The
    // trailing parentheses zero the elements.
    double* pNew = new double[n]();
    delete[] slot(eKind);
    slot(eKind) = pNew;
    iArraySize[eKind] = n;
    return pNew;
}

void CTvPmChanData::clear()
{
    for (int k = 0; k < EA_COUNT; ++k) {
        delete[] slot(k);
        // Nulling the pointer makes a repeated clear() harmless and lets ensureArray see the array
        // as absent.
        slot(k) = nullptr;
        iArraySize[k] = 0;
    }
}

// --- CTvPmHostData -----------------------------------------------------------

CTvPmHostData::CTvPmHostData()
{
    for (auto& meas : dLimit)
        for (auto& unit : meas)
            for (double& d : unit)
                d = M_NO_VALUE;
    for (auto& meas : dValue)
        for (double& d : meas)
            d = M_NO_VALUE;
}

// --- CTvPmData ---------------------------------------------------------------

CTvPmData::CTvPmData() = default;

CTvPmData::~CTvPmData() = default;

void CTvPmData::getPowerData(int iHost, double& dValue, int iMeas, int iUnit)
{
    if (iMeas < 0 || iMeas > 3 || iUnit < 0 || iUnit > 1)
        return;
    // constFind, unlike operator[], does not insert a record for an unknown host.
    auto it = m_mapData.constFind(iHost);
    if (it == m_mapData.constEnd())
        return;
    const double d = it.value().dValue[iMeas][iUnit];
    // The marker, and NaN as well, fails this comparison, so the caller's variable keeps its
    // earlier value.
    if (d < M_NO_VALUE_LIMIT)
        dValue = d;
}

void CTvPmData::getPwrLimitData(int iHost, double& dValue, int iMeas, int iUnit, int iWhich)
{
    if (iMeas < 0 || iMeas > 3 || iUnit < 0 || iUnit > 1 || iWhich < 0 || iWhich > 1)
        return;
    auto it = m_mapData.constFind(iHost);
    if (it == m_mapData.constEnd())
        return;
    dValue = it.value().dLimit[iMeas][iUnit][iWhich];
}

// Resets the readouts only; the extremes stay until initMaxMinValue. The caller must already hold
// m_oStoreGuard, as it is not taken here.
void CTvPmData::initPowerValue(int iHost)
{
    m_oStoreGuard.assertHeld("CTvPmData::initPowerValue");
    CTvPmHostData* p = iHost == -1 ? nullptr : hostDataRecord(iHost);
    if (p == nullptr)
        return;
    for (auto& meas : p->dValue)
        for (double& d : meas)
            d = M_NO_VALUE;
}

void CTvPmData::initMaxMinValue(int iHost)
{
    m_oStoreGuard.assertHeld("CTvPmData::initMaxMinValue");
    CTvPmHostData* p = iHost == -1 ? nullptr : hostDataRecord(iHost);
    if (p == nullptr)
        return;
    for (auto& meas : p->dLimit)
        for (auto& unit : meas)
            for (double& d : unit)
                d = M_NO_VALUE;
}

bool CTvPmData::checkChanDataIsExist(int iHost, int iChan)
{
    auto it = m_mapData.constFind(iHost);
    return it != m_mapData.constEnd() && it.value().mapChanData.contains(iChan);
}

// Tells only that the array exists, not that it holds measured values: a zero-filled one from
// ensureArray counts too.
bool CTvPmData::isArrayValid(int iChan, int eKind)
{
    if (iChan == -1)
        return false;
    const int iHost = chan2pmindex(iChan);
    const CTvPmChanData* p = iHost == -1 ? nullptr : chanDataRecord(iHost, iChan);
    return p != nullptr && p->array(eKind) != nullptr;
}

bool CTvPmData::isTraceDataValid(int iChan)
{
    return isArrayValid(iChan, CTvPmChanData::EA_TRACE);
}

bool CTvPmData::isCCDFDataValid(int iChan)
{
    return isArrayValid(iChan, CTvPmChanData::EA_CCDF);
}

bool CTvPmData::isPowerParamValid(int iChan)
{
    return isArrayValid(iChan, CTvPmChanData::EA_PARAM_POWER);
}

bool CTvPmData::isTimeParamValid(int iChan)
{
    return isArrayValid(iChan, CTvPmChanData::EA_PARAM_TIME);
}

bool CTvPmData::isGateParamValid(int iChan)
{
    return isArrayValid(iChan, CTvPmChanData::EA_PARAM_GATE);
}

bool CTvPmData::isMarkParamValid(int iChan)
{
    return isArrayValid(iChan, CTvPmChanData::EA_PARAM_MARK);
}

bool CTvPmData::isCCDFParamValid(int iChan)
{
    return isArrayValid(iChan, CTvPmChanData::EA_PARAM_CCDF);
}

// Copies the fixed count whatever the stored length, and never resizes out. With a stored trace of
// 1001 values and an out of 600, elements 0 to 500 are written and 501 to 599 stay as they were.
void CTvPmData::copyArray(int iChan, int eKind, QVector<double>& out)
{
    if (iChan == -1)
        return;
    const int iHost = chan2pmindex(iChan);
    const CTvPmChanData* p = iHost == -1 ? nullptr : chanDataRecord(iHost, iChan);
    if (p == nullptr)
        return;
    const double* pSrc = p->array(eKind);
    const int n = CTvPmChanData::minSize(eKind);
    // A caller's vector shorter than the fixed count gets nothing rather than
    // a write past its end.
    if (pSrc == nullptr || p->arraySize(eKind) < n || out.size() < n)
        return;
    std::copy(pSrc, pSrc + n, out.data());
}

void CTvPmData::getTraceData(int iChan, QVector<double>& out)
{
    copyArray(iChan, CTvPmChanData::EA_TRACE, out);
}

void CTvPmData::getCCDFData(int iChan, QVector<double>& out)
{
    copyArray(iChan, CTvPmChanData::EA_CCDF, out);
}

void CTvPmData::getParamPower(int iChan, QVector<double>& out)
{
    copyArray(iChan, CTvPmChanData::EA_PARAM_POWER, out);
}

void CTvPmData::getParamTime(int iChan, QVector<double>& out)
{
    copyArray(iChan, CTvPmChanData::EA_PARAM_TIME, out);
}

void CTvPmData::getParamGate(int iChan, QVector<double>& out)
{
    copyArray(iChan, CTvPmChanData::EA_PARAM_GATE, out);
}

void CTvPmData::getParamMark(int iChan, QVector<double>& out)
{
    copyArray(iChan, CTvPmChanData::EA_PARAM_MARK, out);
}

void CTvPmData::getParamCCDF(int iChan, QVector<double>& out)
{
    copyArray(iChan, CTvPmChanData::EA_PARAM_CCDF, out);
}

// The result is normally just whether iStatus is non-negative. It is false regardless for an
// unknown channel, with iStatus unchanged, and for an empty capture, with iStatus replaced.
bool CTvPmData::checkTraceIsValid(int iChan, int& iStatus)
{
    if (iChan == -1)
        return false;
    const int iHost = chan2pmindex(iChan);
    if (iHost == -1)
        return false;
    const bool bOk = iStatus >= 0;
    const CTvPmChanData* p = chanDataRecord(iHost, iChan);
    const double* pTrace = p ? p->array(CTvPmChanData::EA_TRACE) : nullptr;
    // The loop below reads indices 0 to 500, so a shorter array must leave here.
    if (pTrace == nullptr || p->arraySize(CTvPmChanData::EA_TRACE) < 501)
        return bOk;
    // Only a trace taken on an external trigger can be an empty capture.
    if (getSettsValue_INT(ESI_TRIG_SOURCE, iHost, iChan, 0) != 1)
        return bOk;

    const int iUnit = getSettsValue_INT(ESI_TRAC_UNIT, iHost, iChan, 0);
    int iEmpty = 0;
    for (int i = 0; i <= 500; ++i) {
        const double x = pTrace[i];
        bool bEmpty = false;
        if (iUnit == 0) {
            // The whole-number part of (-70 - x) is 0; a difference that does
            // not fit a 32-bit integer (the no-value marker) counts as well.
            const double dDiff = -70.0 - x;
            const bool bFits = dDiff > -2147483649.0 && dDiff < 2147483648.0;
            const bool bLevel = !bFits || std::trunc(dDiff) == 0.0;
            // The level test accepts values strictly between -71 and -69: -70.4 gives a difference
            // of 0.4, cut to 0, while -71 gives 1. The sample must also match the first one, so
            // noise around -70 is not taken for an empty trace.
            bEmpty = bLevel && JudgeFloatIsEqualOrNot(x, pTrace[0]);
        } else if (iUnit == 1) {
            bEmpty = JudgeFloatIsEqualOrNot(x, 0.0);
        }
        if (bEmpty)
            ++iEmpty;
    }
    // One sample that is not empty keeps the trace valid. In units other than 0 and 1 nothing is
    // counted, so this is never reached with 501.
    if (iEmpty == 501) {
        iStatus = M_ERROR_TRACE_INVALID;
        return false;
    }
    return bOk;
}

int CTvPmData::storePowerValue(int iHost, int iMeas, int iUnit, double dValue)
{
    if (iMeas < 0 || iMeas > 3 || iUnit < 0 || iUnit > 1)
        return M_ERROR_INDEX_RANGE;
    CTvPmHostData* p = hostDataRecord(iHost);
    if (p == nullptr)
        return M_ERROR_NO_ENTRY;
    p->dValue[iMeas][iUnit] = dValue;
    for (int u = 0; u < 2; ++u) {
        const double d = p->dValue[iMeas][u];
        double& dMin = p->dLimit[iMeas][u][0];
        double& dMax = p->dLimit[iMeas][u][1];
        // A fresh maximum holds the marker, which is above ordinary readings, so d > dMax alone
        // would not accept the first one; the second test seeds it. Readings of -10 and then -12
        // in a fresh unit leave maximum -10 and minimum -12.
        if (d > dMax || dMax > M_NO_VALUE_LIMIT)
            dMax = d;
        if (d < dMin || dMin > M_NO_VALUE_LIMIT)
            dMin = d;
    }
    return 0;
}

int CTvPmData::clearPowerValue(int iHost, int iMeas)
{
    if (iMeas < 0 || iMeas > 3)
        return M_ERROR_INDEX_RANGE;
    CTvPmHostData* p = hostDataRecord(iHost);
    if (p == nullptr)
        return M_ERROR_NO_ENTRY;
    p->dValue[iMeas][0] = M_NO_VALUE;
    p->dValue[iMeas][1] = M_NO_VALUE;
    return 0;
}

// 0 also covers an unknown host or measurement, so it does not prove that a limit was passed.
int CTvPmData::getLimitFail(int iHost, int iMeas)
{
    const CTvPmHostData* p = iMeas < 0 || iMeas > 3 ? nullptr : hostDataRecord(iHost);
    return p != nullptr && p->iLimitFail[iMeas] == 1 ? 1 : 0;
}

int CTvPmData::storeLimitFail(int iHost, int iMeas, int iFail)
{
    if (iMeas < 0 || iMeas > 3)
        return M_ERROR_INDEX_RANGE;
    CTvPmHostData* p = hostDataRecord(iHost);
    if (p == nullptr)
        return M_ERROR_NO_ENTRY;
    p->iLimitFail[iMeas] = iFail == 1 ? 1 : 0;
    return 0;
}

// The host's channel records and their arrays go too, so pointers from chanDataRecord must not be
// kept across this call.
void CTvPmData::resetHostData(int iHost)
{
    m_mapData.insert(iHost, CTvPmHostData());
}

void CTvPmData::resetChanData(int iHost, int iChan)
{
    // operator[] creates a missing host record, with its numbers set to the marker by the
    // constructor.
    m_mapData[iHost].mapChanData.insert(iChan, CTvPmChanData());
}

// The pointer leads into the map's own storage, so writes through it change the store directly.
CTvPmHostData* CTvPmData::hostDataRecord(int iHost)
{
    auto it = m_mapData.find(iHost);
    return it == m_mapData.end() ? nullptr : &it.value();
}

CTvPmChanData* CTvPmData::chanDataRecord(int iHost, int iChan)
{
    auto it = m_mapData.find(iHost);
    if (it == m_mapData.end())
        return nullptr;
    auto itChan = it.value().mapChanData.find(iChan);
    return itChan == it.value().mapChanData.end() ? nullptr : &itChan.value();
}
