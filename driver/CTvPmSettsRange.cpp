// Legal ranges of the numeric settings, per channel, as the instrument reports
// them, and the check of a user value against them.

#include "CTvPmSettsValue.h"
#include "CTvPmUsbDrv.h"
#include "TvPmScpiCommands.h"
#include "TvPmStatus.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kCmdSize = 256;
constexpr int kReplySize = 2048;
const char* const kSuffix[3] = {" MIN", " DEF", " MAX"};

// Reads a decimal integer at the start of the reply (blanks skipped, optional
// sign; anything after the digits is ignored). False when there are no digits
// or the number does not fit 32 bits: the caller then keeps the old value.
bool parseInt(const char* pReply, M_INT32& iOut)
{
    errno = 0;
    char* pEnd = nullptr;
    const long long llValue = std::strtoll(pReply, &pEnd, 10);
    if (pEnd == pReply || errno == ERANGE || llValue < INT32_MIN || llValue > INT32_MAX)
        return false;
    iOut = static_cast<M_INT32>(llValue);
    return true;
}

// Reads a real number at the start of the reply. Non-finite values (NaN,
// infinity, overflow) are refused: no range could be checked against them.
bool parseReal(const char* pReply, M_REAL64& dOut)
{
    char* pEnd = nullptr;
    const double dValue = std::strtod(pReply, &pEnd);
    if (pEnd == pReply || !std::isfinite(dValue))
        return false;
    dOut = dValue;
    return true;
}

bool parseValue(const char* pReply, M_INT32& iOut)
{
    return parseInt(pReply, iOut);
}

bool parseValue(const char* pReply, M_REAL64& dOut)
{
    return parseReal(pReply, dOut);
}

// Sends the query with " MIN", " DEF" and " MAX" and parses each reply into its
// field; a negative status ends the reading at once.
template <typename T> int queryRange(CTvPmSettsValue& store, int iChan, const char* pQuery, SRange<T>& range)
{
    if (pQuery == nullptr)
        return M_ERROR_NULL_POINTER;
    const size_t n = std::strlen(pQuery);
    if (n + std::strlen(kSuffix[0]) >= static_cast<size_t>(kCmdSize))
        return M_ERROR_OUT_OF_RANGE;

    char szCmd[kCmdSize];
    char szReply[kReplySize];
    T* const pFields[3] = {&range.min, &range.def, &range.max};
    int iStatus = 0;
    for (int i = 0; i < 3; ++i) {
        std::memcpy(szCmd, pQuery, n);
        std::strcpy(szCmd + n, kSuffix[i]);
        // Cleared before every query so that an exchange that writes nothing
        // (simulation) never re-reads the previous reply.
        std::memset(szReply, 0, sizeof(szReply));
        iStatus = store.chanDoQuery(iChan, szCmd, szReply);
        if (iStatus < 0)
            return iStatus;
        szReply[kReplySize - 1] = '\0';
        parseValue(szReply, *pFields[i]);
    }
    return iStatus;
}

bool isChanType2To16(int iType)
{
    return iType >= EPCT_R312 && iType <= EPCT_R305;
}

} // namespace

int CTvPmSettsValue::querySettsRange(int iChan, char* pQuery, SRange<int>& range)
{
    return queryRange(*this, iChan, pQuery, range);
}

int CTvPmSettsValue::querySettsRange(int iChan, char* pQuery, SRange<double>& range)
{
    return queryRange(*this, iChan, pQuery, range);
}

namespace {

// Reads one range of the channel's record. The record is created before the
// first query and the field is written back through a fresh lookup, so that a
// map change made by the query hook cannot leave a dangling address behind.
template <typename T>
int readRangeField(CTvPmSettsValue& store, QMap<int, SSettingsRange>& mapRange, int iChan,
                   SRange<T> SSettingsRange::*pField, const char* pQuery)
{
    SRange<T> range = mapRange[iChan].*pField;
    const int iStatus = queryRange(store, iChan, pQuery, range);
    mapRange[iChan].*pField = range;
    return iStatus;
}

} // namespace

int CTvPmSettsValue::queryGenRange(int iChan, EPmChanType eType)
{
    // Channel types are 1-16; 0 (no sensor model) and anything else are refused.
    if (iChan == -1 || eType < EPCT_R31X || eType > EPCT_R305)
        return M_ERROR_INVALID_CHAN;
    int iStatus =
        readRangeField(*this, m_mapRange, iChan, &SSettingsRange::rChanFrequency, TvPmScpi::RANGE_FREQUENCY);
    iStatus =
        readRangeField(*this, m_mapRange, iChan, &SSettingsRange::rChanAvgCount, TvPmScpi::RANGE_AVG_COUNT);
    iStatus = readRangeField(*this, m_mapRange, iChan, &SSettingsRange::rChanOffset, TvPmScpi::RANGE_OFFSET);
    if (isChanType2To16(eType))
        iStatus = readRangeField(*this, m_mapRange, iChan, &SSettingsRange::rChanAperture,
                                 TvPmScpi::RANGE_APERTURE);
    if (CTvPmUsbDrv::isTraceChanType(eType)) {
        iStatus = readRangeField(*this, m_mapRange, iChan, &SSettingsRange::rTracXStart,
                                 TvPmScpi::RANGE_TRACE_START);
        iStatus = readRangeField(*this, m_mapRange, iChan, &SSettingsRange::rTracXScale,
                                 TvPmScpi::RANGE_TRACE_SCALE);
        iStatus = readRangeField(*this, m_mapRange, iChan, &SSettingsRange::rTracAvgCount,
                                 TvPmScpi::RANGE_TRACE_AVG_COUNT);
        iStatus =
            readRangeField(*this, m_mapRange, iChan, &SSettingsRange::rGateStart, TvPmScpi::RANGE_GATE_START);
        iStatus = readRangeField(*this, m_mapRange, iChan, &SSettingsRange::rGateLength,
                                 TvPmScpi::RANGE_GATE_LENGTH);
    }
    return iStatus;
}

int CTvPmSettsValue::queryTrigRange(int iChan, EPmChanType eType)
{
    if (iChan == -1)
        return M_ERROR_INVALID_CHAN;
    int iStatus = 0;
    if (isChanType2To16(eType))
        iStatus =
            readRangeField(*this, m_mapRange, iChan, &SSettingsRange::rTrigDelay, TvPmScpi::RANGE_TRIG_DELAY);
    if (CTvPmUsbDrv::isTraceChanType(eType)) {
        iStatus =
            readRangeField(*this, m_mapRange, iChan, &SSettingsRange::rTrigLevel, TvPmScpi::RANGE_TRIG_LEVEL);
        iStatus = readRangeField(*this, m_mapRange, iChan, &SSettingsRange::rTrigHoldoff,
                                 TvPmScpi::RANGE_TRIG_HOLDOFF);
        iStatus = readRangeField(*this, m_mapRange, iChan, &SSettingsRange::rTrigHysteresis,
                                 TvPmScpi::RANGE_TRIG_HYSTERESIS);
    }
    return iStatus;
}

int CTvPmSettsValue::queryMeasRange(int iChan, EPmChanType /*eType*/)
{
    // The measurement gain range is not asked for; it keeps its default.
    return iChan == -1 ? M_ERROR_INVALID_CHAN : 0;
}

int CTvPmSettsValue::queryExtRange(int iChan, EPmChanType eType)
{
    if (iChan == -1)
        return M_ERROR_INVALID_CHAN;
    int iStatus = 0;
    const bool bCcdfLength =
        (eType == EPCT_R312 || eType == EPCT_R314 || eType == EPCT_R316 || eType == EPCT_R326);
    if (bCcdfLength || eType == EPCT_R304)
        iStatus =
            readRangeField(*this, m_mapRange, iChan, &SSettingsRange::rCcdfCount, TvPmScpi::RANGE_CCDF_COUNT);
    if (bCcdfLength)
        iStatus = readRangeField(*this, m_mapRange, iChan, &SSettingsRange::rCcdfXLength,
                                 TvPmScpi::RANGE_CCDF_LENGTH);
    if (eType == EPCT_R304 || eType == EPCT_R303 || eType == EPCT_R305) {
        iStatus = readRangeField(*this, m_mapRange, iChan, &SSettingsRange::rBurstWidth,
                                 TvPmScpi::RANGE_BURST_WIDTH);
        iStatus = readRangeField(*this, m_mapRange, iChan, &SSettingsRange::rBurstPeriod,
                                 TvPmScpi::RANGE_BURST_PERIOD);
    }
    return iStatus;
}

void* CTvPmSettsValue::getSettsRange(int iChan, ESettsItemID eItem)
{
    auto it = m_mapRange.find(iChan);
    if (it == m_mapRange.end())
        return nullptr;
    SSettingsRange& r = it.value();
    switch (eItem) {
    case ESI_CHAN_FREQUENCY:
        return &r.rChanFrequency;
    case ESI_CHAN_APERTURE:
        return &r.rChanAperture;
    case ESI_CHAN_AVG_COUNT:
        return &r.rChanAvgCount;
    case ESI_CHAN_OFFSET:
        return &r.rChanOffset;
    case ESI_TRAC_X_START:
        return &r.rTracXStart;
    case ESI_TRAC_X_SCALE:
        return &r.rTracXScale;
    case ESI_TRAC_Y_CENTER_LOG:
        return &r.rTracYCenterLog;
    case ESI_TRAC_Y_SCALE_LOG:
        return &r.rTracYScaleLog;
    case ESI_TRAC_Y_CENTER_LIN:
        return &r.rTracYCenterLin;
    case ESI_TRAC_Y_SCALE_LIN:
        return &r.rTracYScaleLin;
    case ESI_TRAC_AVG_COUNT:
        return &r.rTracAvgCount;
    case ESI_GATE_START:
        return &r.rGateStart;
    case ESI_GATE_LENGTH:
        return &r.rGateLength;
    case ESI_TRIG_LEVEL:
        return &r.rTrigLevel;
    case ESI_TRIG_DELAY:
        return &r.rTrigDelay;
    case ESI_TRIG_HOLDOFF:
        return &r.rTrigHoldoff;
    case ESI_TRIG_HYSTERESIS:
        return &r.rTrigHysteresis;
    case ESI_MEAS_GAIN:
        return &r.rMeasGain;
    case ESI_CCDF_COUNT:
        return &r.rCcdfCount;
    case ESI_CCDF_X_LENGTH:
        return &r.rCcdfXLength;
    case ESI_BURST_WIDTH:
        return &r.rBurstWidth;
    case ESI_BURST_PERIOD:
        return &r.rBurstPeriod;
    default:
        return nullptr;
    }
}

SSettingsRange CTvPmSettsValue::getWholeSettsRange(int iChan) const
{
    return m_mapRange.value(iChan);
}

namespace {
// A value inside the range (its ends in either order) that differs from the
// stored one (none stored counts as 0).
template <typename T> bool isValidChange(const SRange<T>& range, const T* pStored, T value)
{
    const T stored = pStored ? *pStored : T(0);
    if (value == stored)
        return false;
    return qMin(range.min, range.max) <= value && value <= qMax(range.min, range.max);
}
} // namespace

bool CTvPmSettsValue::checkSettsValueIsValid(ESettsItemID eItem, int iValue, int iHost, int iChan, int iSub)
{
    // Only the two integer-ranged items take this form; others would read
    // their range with the wrong type.
    if (!m_mapRange.contains(iChan) || !isIntRangeItem(eItem))
        return false;
    const auto* pRange = static_cast<const SRange<M_INT32>*>(getSettsRange(iChan, eItem));
    if (pRange == nullptr)
        return false;
    return isValidChange(*pRange, static_cast<const M_INT32*>(settsValueToRead(eItem, iHost, iChan, iSub)),
                         iValue);
}

bool CTvPmSettsValue::checkSettsValueIsValid(ESettsItemID eItem, double dValue, int iHost, int iChan,
                                             int iSub)
{
    if (!m_mapRange.contains(iChan) || isIntRangeItem(eItem) || !isRealItem(eItem))
        return false;
    const auto* pRange = static_cast<const SRange<M_REAL64>*>(getSettsRange(iChan, eItem));
    if (pRange == nullptr)
        return false;
    return isValidChange(*pRange, static_cast<const M_REAL64*>(settsValueToRead(eItem, iHost, iChan, iSub)),
                         dValue);
}
