/*
 * Keeps one settings record per host, with host-wide fields, measurements and a map of channel
 * records, and reaches single fields by item id. Item reads and writes both pass through
 * hostSettsForChan, which checks the ids and turns -2 into a real channel id. itemField then picks
 * the field's address, and isRealItem tells whether a 64-bit real or a 32-bit int lies there. Item
 * reads insert nothing, while the writing path may add a channel record. A host must have its
 * record before an item of it can be written.
 */
#include "CTvPmSettsValue.h"

#include "TvPmStatus.h"

// The empty parentheses value-initialise the whole measurement array, so no element starts with
// indeterminate contents.
SMeasureSettings::SMeasureSettings() : iMeasCurrent(0), measItems() {}

CTvPmSettsValue::CTvPmSettsValue() = default;

CTvPmSettsValue::~CTvPmSettsValue() = default;

// This list must agree with the field types behind channelField and measField, since the accessors
// cast an untyped address on its word alone. A real item left out here would be read and written
// as 32 bits of a 64-bit field. Ids outside the list, invalid ones included, count as int and are
// refused later when the address is resolved.
bool CTvPmSettsValue::isRealItem(ESettsItemID eItem)
{
    switch (eItem) {
    case ESI_CHAN_FREQUENCY:
    case ESI_CHAN_APERTURE:
    case ESI_CHAN_OFFSET:
    case ESI_TRAC_X_START:
    case ESI_TRAC_X_SCALE:
    case ESI_TRAC_Y_CENTER_LOG:
    case ESI_TRAC_Y_SCALE_LOG:
    case ESI_TRAC_Y_CENTER_LIN:
    case ESI_TRAC_Y_SCALE_LIN:
    case ESI_TRIG_LEVEL:
    case ESI_TRIG_DELAY:
    case ESI_TRIG_HOLDOFF:
    case ESI_TRIG_HYSTERESIS:
    case ESI_MEAS_GAIN:
    case ESI_MEAS_REL_VALUE:
    case ESI_MEAS_LIMIT_UPPER:
    case ESI_MEAS_LIMIT_LOWER:
    case ESI_GATE_START:
    case ESI_GATE_LENGTH:
    case ESI_GATE_AUTO_REF1:
    case ESI_GATE_AUTO_REF2:
    case ESI_CCDF_COUNT:
    case ESI_CCDF_X_LENGTH:
    case ESI_CCDF_THRESHOLD:
    case ESI_MARK_TIME1:
    case ESI_MARK_TIME2:
    case ESI_REF_LINE1:
    case ESI_REF_LINE2:
    case ESI_PDEF_DISTAL:
    case ESI_PDEF_MESIAL:
    case ESI_PDEF_PROXIMAL:
    case ESI_BURST_WIDTH:
    case ESI_BURST_PERIOD:
        return true;
    default:
        return false;
    }
}

// A range test, so it relies on the measurement ids staying contiguous in the enum; an id added
// between the two ends would count as a measurement item as well.
bool CTvPmSettsValue::isMeasItem(ESettsItemID eItem)
{
    return eItem >= ESI_MEAS_UNIT && eItem <= ESI_MEAS_LIMIT_LOWER;
}

// ESI_GATE_CURRENT stays outside the range: it is one value per channel, not one per gate, so its
// sub-index is neither checked nor used.
bool CTvPmSettsValue::isGateItem(ESettsItemID eItem)
{
    return eItem >= ESI_GATE_START && eItem <= ESI_GATE_AUTO_REF2;
}

// Measurement items give false here although they too are kept in the host's record; they differ
// by needing a sub-index.
bool CTvPmSettsValue::isHostItem(ESettsItemID eItem)
{
    return eItem == ESI_MEAS_CURRENT || eItem == ESI_MORE_OVERLOAD_DISP;
}

// Not the opposite of isRealItem: the other int items, such as ESI_CHAN_DET_MODE, give false in
// both.
bool CTvPmSettsValue::isIntRangeItem(ESettsItemID eItem)
{
    return eItem == ESI_CHAN_AVG_COUNT || eItem == ESI_TRAC_AVG_COUNT;
}

namespace {

// Maps an item to its address inside the given record, so the pointer lives no longer than that
// record. The caller must have checked iSub, because the gate arrays are indexed with it directly.
// Each item added here with a real field also needs its entry in isRealItem.
void* channelField(SSensorSettings& s, ESettsItemID eItem, int iSub)
{
    switch (eItem) {
    case ESI_CHAN_DET_MODE:
        return &s.iChanDetMode;
    case ESI_CHAN_AC_RANGE:
        return &s.iChanAcRange;
    case ESI_CHAN_FREQUENCY:
        return &s.dChanFrequency;
    case ESI_CHAN_APERTURE:
        return &s.dChanAperture;
    case ESI_CHAN_AVG_MODE:
        return &s.iChanAvgMode;
    case ESI_CHAN_AVG_COUNT:
        return &s.iChanAvgCount;
    case ESI_CHAN_STEP_DETECT:
        return &s.iChanStepDetect;
    case ESI_CHAN_OFFSET_STATE:
        return &s.iChanOffsetState;
    case ESI_CHAN_OFFSET:
        return &s.dChanOffset;
    case ESI_TRAC_UNIT:
        return &s.iTracUnit;
    case ESI_TRAC_X_START:
        return &s.dTracXStart;
    case ESI_TRAC_X_SCALE:
        return &s.dTracXScale;
    case ESI_TRAC_Y_CENTER_LOG:
        return &s.dTracYCenterLog;
    case ESI_TRAC_Y_SCALE_LOG:
        return &s.dTracYScaleLog;
    case ESI_TRAC_Y_CENTER_LIN:
        return &s.dTracYCenterLin;
    case ESI_TRAC_Y_SCALE_LIN:
        return &s.dTracYScaleLin;
    case ESI_TRAC_AVG_STATE:
        return &s.iTracAvgState;
    case ESI_TRAC_AVG_COUNT:
        return &s.iTracAvgCount;
    case ESI_TRAC_VIDEO_BW:
        return &s.iTracVideoBw;
    case ESI_TRIG_METHOD:
        return &s.iTrigMethod;
    case ESI_TRIG_INIT_CONT:
        return &s.iTrigInitCont;
    case ESI_TRIG_SOURCE:
        return &s.iTrigSource;
    case ESI_TRIG_MODE:
        return &s.iTrigMode;
    case ESI_TRIG_LEVEL:
        return &s.dTrigLevel;
    case ESI_TRIG_DELAY:
        return &s.dTrigDelay;
    case ESI_TRIG_SLOPE:
        return &s.iTrigSlope;
    case ESI_TRIG_POSITION:
        return &s.iTrigPosition;
    case ESI_TRIG_HOLDOFF:
        return &s.dTrigHoldoff;
    case ESI_TRIG_HYSTERESIS:
        return &s.dTrigHysteresis;
    case ESI_TRIG_OUTPUT:
        return &s.iTrigOutput;
    case ESI_GATE_CURRENT:
        return &s.iGateCurrent;
    case ESI_GATE_START:
        // For example, iSub 2 gives the third element of the array; hostSettsForChan has already
        // refused anything outside 0 to 3.
        return &s.dGateStart[iSub];
    case ESI_GATE_LENGTH:
        return &s.dGateLength[iSub];
    case ESI_GATE_AUTO:
        return &s.iGateAuto[iSub];
    case ESI_GATE_AUTO_REF1:
        return &s.dGateAutoRef1[iSub];
    case ESI_GATE_AUTO_REF2:
        return &s.dGateAutoRef2[iSub];
    case ESI_CCDF_CAPTURE:
        return &s.iCcdfCapture;
    case ESI_CCDF_END_ACTION:
        return &s.iCcdfEndAction;
    case ESI_CCDF_COUNT:
        return &s.dCcdfCount;
    case ESI_CCDF_X_LENGTH:
        return &s.dCcdfXLength;
    case ESI_CCDF_THRESHOLD:
        return &s.dCcdfThreshold;
    case ESI_MARK_TIME1:
        return &s.dMarkTime1;
    case ESI_MARK_TIME2:
        return &s.dMarkTime2;
    case ESI_REF_STATE:
        return &s.iRefState;
    case ESI_REF_LINE1:
        return &s.dRefLine1;
    case ESI_REF_LINE2:
        return &s.dRefLine2;
    case ESI_PDEF_UNIT:
        return &s.iPdefUnit;
    case ESI_PDEF_DISTAL:
        return &s.dPdefDistal;
    case ESI_PDEF_MESIAL:
        return &s.dPdefMesial;
    case ESI_PDEF_PROXIMAL:
        return &s.dPdefProximal;
    case ESI_BURST_AUTO:
        return &s.iBurstAuto;
    case ESI_BURST_WIDTH:
        return &s.dBurstWidth;
    case ESI_BURST_PERIOD:
        return &s.dBurstPeriod;
    case ESI_MORE_CSET2_STATE:
        return &s.iMoreCset2State;
    case ESI_MORE_CSET2_TABLE:
        return &s.iMoreCset2Table;
    // Measurement and host-wide items end here too, as they have no field in a channel record.
    default:
        return nullptr;
    }
}

// Works on one measurement that itemField has already selected by iSub, so no index is needed
// here.
void* measField(SMeasureItem& m, ESettsItemID eItem)
{
    switch (eItem) {
    case ESI_MEAS_UNIT:
        return &m.iMeasUnit;
    case ESI_MEAS_RESOLUTION:
        return &m.iMeasResolution;
    case ESI_MEAS_GAIN_STATE:
        return &m.iMeasGainState;
    case ESI_MEAS_GAIN:
        return &m.dMeasGain;
    case ESI_MEAS_REL_STATE:
        return &m.iMeasRelState;
    case ESI_MEAS_REL_VALUE:
        return &m.dMeasRelValue;
    case ESI_MEAS_MATH:
        return &m.iMeasMath;
    case ESI_MEAS_FEED1_CHAN:
        return &m.iMeasFeed1Chan;
    case ESI_MEAS_FEED1_GATE:
        return &m.iMeasFeed1Gate;
    case ESI_MEAS_FEED1_TYPE:
        return &m.iMeasFeed1Type;
    case ESI_MEAS_FEED2_CHAN:
        return &m.iMeasFeed2Chan;
    case ESI_MEAS_FEED2_GATE:
        return &m.iMeasFeed2Gate;
    case ESI_MEAS_FEED2_TYPE:
        return &m.iMeasFeed2Type;
    case ESI_MEAS_LIMIT_STATE:
        return &m.iMeasLimitState;
    case ESI_MEAS_LIMIT_UPPER:
        return &m.dMeasLimitUpper;
    case ESI_MEAS_LIMIT_LOWER:
        return &m.dMeasLimitLower;
    default:
        return nullptr;
    }
}

// The field of an item in a host's record; pChan is the channel's record
// (null when the item is a channel item: asked for only then).
void* itemField(SPowermeterSettings& setts, SSensorSettings* pChan, ESettsItemID eItem, int iSub)
{
    // The two host-wide items are matched first; they use neither the sub-index nor the channel
    // record.
    if (eItem == ESI_MEAS_CURRENT)
        return &setts.measSetts.iMeasCurrent;
    if (eItem == ESI_MORE_OVERLOAD_DISP)
        return &setts.iMoreOverloadDisp;
    // ESI_MEAS_GAIN with iSub 2, for instance, yields the dMeasGain field of measItems[2]. The
    // index is not checked again at this point.
    if (CTvPmSettsValue::isMeasItem(eItem))
        return measField(setts.measSetts.measItems[iSub], eItem);
    return pChan ? channelField(*pChan, eItem, iSub) : nullptr;
}

// Decides whether getSettsValue touches the channel map. Gate items count as channel items, since
// their arrays are part of the channel record.
bool isChanItem(ESettsItemID eItem)
{
    return eItem != ESI_MEAS_CURRENT && eItem != ESI_MORE_OVERLOAD_DISP && !CTvPmSettsValue::isMeasItem(eItem);
}

} // namespace

// The common gate of reads and writes. iChan is passed by reference so that the caller goes on
// with the resolved id instead of -2. A channel named by its id must have a record even when the
// item itself belongs to the host.
const SPowermeterSettings* CTvPmSettsValue::hostSettsForChan(ESettsItemID eItem, int iHost, int& iChan, int iSub)
{
    // The enum may carry any integer, so both ends are tested; ESI_ITEM_COUNT itself is already
    // out of range.
    if (static_cast<int>(eItem) < 0 || static_cast<int>(eItem) >= ESI_ITEM_COUNT)
        return nullptr;
    // Four instances per measurement or gate: anything else is refused.
    if ((isMeasItem(eItem) || isGateItem(eItem)) && (iSub < 0 || iSub > 3))
        return nullptr;
    // Const look-ups: a read must not detach the maps, which another thread
    // may read at the same time.
    const QMap<int, SPowermeterSettings>& mapSetts = m_mapSetts;
    auto itHost = mapSetts.constFind(iHost);
    if (itHost == mapSetts.constEnd())
        return nullptr;
    // -2 is HOST_FIRST_CHAN. The id comes from the driver's channel list and not from this store,
    // so the channel found may have no record yet; the callers deal with that case.
    if (iChan == -2) {
        iChan = getPmFirstChan(iHost);
        if (iChan == -1)
            return nullptr;
        // getPmFirstChan may have touched the maps: look the host up again.
        itHost = mapSetts.constFind(iHost);
        if (itHost == mapSetts.constEnd())
            return nullptr;
    } else if (!hasChanInSetts(iHost, iChan)) {
        return nullptr;
    }
    // Points into the map itself, so it must be used before the map changes.
    return &itHost.value();
}

// The address for writing. Unlike settsValueToRead it uses the non-const operator[], which can
// detach a shared map and insert a missing channel, so it belongs to the writing side.
void* CTvPmSettsValue::getSettsValue(ESettsItemID eItem, int iHost, int iChan, int iSub)
{
    if (hostSettsForChan(eItem, iHost, iChan, iSub) == nullptr)
        return nullptr;
    // The host is known to exist by now, so this finds its record and never creates one. The
    // channel map is touched for channel items only: writing a measurement item through -2 adds no
    // channel record.
    SPowermeterSettings& setts = m_mapSetts[iHost];
    // On the -2 path the first channel may still lack a record: it gets the defaults.
    return itemField(setts, isChanItem(eItem) ? &setts.mapSensorSetts[iChan] : nullptr, eItem, iSub);
}

const void* CTvPmSettsValue::settsValueToRead(ESettsItemID eItem, int iHost, int iChan, int iSub)
{
    // A read leaves the maps as they are: the acquisition worker reads them
    // while the window's thread may read them too. A first channel without a
    // record reads the defaults.
    static const SSensorSettings s_oDefaultChan;
    // Replaces -2 in the local iChan, and the channel look-up below depends on that resolved id.
    const SPowermeterSettings* pSetts = hostSettsForChan(eItem, iHost, iChan, iSub);
    if (pSetts == nullptr)
        return nullptr;
    // For a channel given by id the record is sure to be there; a miss can only come from the -2
    // path. The default record is static, so its address stays good after the return.
    auto itChan = pSetts->mapSensorSetts.constFind(iChan);
    const SSensorSettings& chan = itChan == pSetts->mapSensorSetts.constEnd() ? s_oDefaultChan : itChan.value();
    // The fields are only read through the address.
    return itemField(const_cast<SPowermeterSettings&>(*pSetts), const_cast<SSensorSettings*>(&chan), eItem, iSub);
}

int CTvPmSettsValue::getSettsValue_INT(ESettsItemID eItem, int iHost, int iChan, int iSub)
{
    // Reading a real field through an int pointer would return part of its bit pattern, so real
    // items give 0 instead. The caller cannot tell this 0, or that of a missing item, from a
    // stored 0.
    if (isRealItem(eItem))
        return 0;
    const void* p = settsValueToRead(eItem, iHost, iChan, iSub);
    return p ? *static_cast<const M_INT32*>(p) : 0;
}

double CTvPmSettsValue::getSettsValue_REAL(ESettsItemID eItem, int iHost, int iChan, int iSub)
{
    const void* p = settsValueToRead(eItem, iHost, iChan, iSub);
    if (p == nullptr)
        return 0.0;
    if (isRealItem(eItem))
        return *static_cast<const M_REAL64*>(p);
    // Every 32-bit int has an exact double, so nothing is lost: a stored count of 64 reads as
    // 64.0.
    return static_cast<double>(*static_cast<const M_INT32*>(p));
}

// Only stores the value: no range is checked and nothing is sent to the instrument. The type of
// the argument selects the overload, so 5 arrives here and 5.0 in the real form.
int CTvPmSettsValue::setSettsValue(ESettsItemID eItem, int iValue, int iHost, int iChan, int iSub)
{
    m_oStoreGuard.assertHeld("CTvPmSettsValue::setSettsValue");
    // Tested ahead of the address so that an unknown host gets its own status; getSettsValue would
    // answer null for it like for any other failure.
    if (!m_mapSetts.contains(iHost))
        return M_ERROR_NO_ENTRY;
    void* p = getSettsValue(eItem, iHost, iChan, iSub);
    if (p == nullptr)
        return M_ERROR_NULL_POINTER;
    // An int given for a real item is stored exactly as a real.
    if (isRealItem(eItem))
        *static_cast<M_REAL64*>(p) = static_cast<double>(iValue);
    else
        *static_cast<M_INT32*>(p) = iValue;
    return 0;
}

int CTvPmSettsValue::setSettsValue(ESettsItemID eItem, double dValue, int iHost, int iChan, int iSub)
{
    m_oStoreGuard.assertHeld("CTvPmSettsValue::setSettsValue");
    // The host is tested before the item type, so an int item on an unknown host reports
    // M_ERROR_NO_ENTRY.
    if (!m_mapSetts.contains(iHost))
        return M_ERROR_NO_ENTRY;
    // A real would be cut to fit an int item: refused.
    if (!isRealItem(eItem))
        return M_ERROR_NULL_POINTER;
    void* p = getSettsValue(eItem, iHost, iChan, iSub);
    if (p == nullptr)
        return M_ERROR_NULL_POINTER;
    *static_cast<M_REAL64*>(p) = dValue;
    return 0;
}

void* CTvPmSettsValue::getSubSetts(ESettsStructID eId, int iHost, int iChan)
{
    // Any item resolves the host and channel.
    if (hostSettsForChan(ESI_MEAS_CURRENT, iHost, iChan, 0) == nullptr)
        return nullptr;
    SPowermeterSettings& setts = m_mapSetts[iHost];
    // The host's own groups are answered before the channel map is touched, so asking for them
    // creates no channel record. The channel must still resolve: -2 on a host without channels has
    // already given null.
    switch (eId) {
    case ESS_MEAS:
        return &setts.measSetts;
    case ESS_HOST_MORE:
        return &setts.iMoreOverloadDisp;
    default:
        break;
    }
    // Must stay ahead of the operator[] below, which would otherwise insert a default channel
    // record for a group id that does not exist.
    if (static_cast<int>(eId) < 0 || static_cast<int>(eId) > ESS_CHAN_MORE)
        return nullptr;
    SSensorSettings& chan = setts.mapSensorSetts[iChan];
    switch (eId) {
    case ESS_CHAN:
        return &chan.iChanDetMode;
    case ESS_TRAC:
        return &chan.iTracUnit;
    case ESS_TRIG:
        return &chan.iTrigMethod;
    case ESS_GATE:
        return &chan.iGateCurrent;
    case ESS_CCDF:
        return &chan.iCcdfCapture;
    case ESS_MARK:
        // This group begins with a real field, whereas the other channel groups begin with an int,
        // so the caller must cast by group.
        return &chan.dMarkTime1;
    case ESS_REF:
        return &chan.iRefState;
    case ESS_PDEF:
        return &chan.iPdefUnit;
    case ESS_BURST:
        return &chan.iBurstAuto;
    case ESS_CHAN_MORE:
        return &chan.iMoreCset2State;
    default:
        return nullptr;
    }
}

bool CTvPmSettsValue::hasChanInSetts(int iHost, int iChan) const
{
    auto it = m_mapSetts.constFind(iHost);
    return it != m_mapSetts.constEnd() && it.value().mapSensorSetts.contains(iChan);
}

SPowermeterSettings CTvPmSettsValue::getWholeSetts(int iHost) const
{
    // value() hands back a default record for an unknown host and, unlike operator[], leaves the
    // map without a new entry.
    return m_mapSetts.value(iHost);
}

int CTvPmSettsValue::setWholeSetts(int iHost, SPowermeterSettings setts)
{
    if (iHost == -1)
        return M_ERROR_INVALID_HOST;
    // Creates the record when the host is new. The channel map is then replaced, not merged: with
    // channels 1 and 2 stored and only 2 in the new settings, channel 1 is gone.
    SPowermeterSettings& dst = m_mapSetts[iHost];
    dst.measSetts = setts.measSetts;
    dst.mapSensorSetts = setts.mapSensorSetts;
    dst.iMoreOverloadDisp = setts.iMoreOverloadDisp;
    return 0;
}

void CTvPmSettsValue::initialize()
{
    // Both maps go together, and every address handed out earlier becomes invalid.
    m_mapSetts.clear();
    m_mapRange.clear();
}

void CTvPmSettsValue::resetHostSetts(int iHost)
{
    // insert() overwrites an existing entry, so the host's channel records are dropped as well and
    // have to be set up again.
    m_mapSetts.insert(iHost, SPowermeterSettings());
}

void CTvPmSettsValue::resetChanSetts(int iHost, int iChan)
{
    m_mapSetts[iHost].mapSensorSetts.insert(iChan, SSensorSettings());
}

SSensorSettings* CTvPmSettsValue::chanSettsRecord(int iHost, int iChan, bool bInsert)
{
    // Either operator[] adds what is missing, so one call can create both the host and the channel
    // record.
    if (bInsert)
        return &m_mapSetts[iHost].mapSensorSetts[iChan];
    auto itHost = m_mapSetts.find(iHost);
    if (itHost == m_mapSetts.end())
        return nullptr;
    auto itChan = itHost.value().mapSensorSetts.find(iChan);
    if (itChan == itHost.value().mapSensorSetts.end())
        return nullptr;
    return &itChan.value();
}

SSensorSettings CTvPmSettsValue::chanSettsCopy(int iHost, int iChan) const
{
    // A missing host yields a temporary default record, whose channel map then yields the default
    // channel, so neither miss needs a test.
    return m_mapSetts.value(iHost).mapSensorSetts.value(iChan);
}

SSettingsRange* CTvPmSettsValue::chanRangeRecord(int iChan, bool bInsert)
{
    // Ranges are keyed by channel id alone, without the host, so channel ids have to be unique
    // across hosts.
    if (bInsert)
        return &m_mapRange[iChan];
    auto it = m_mapRange.find(iChan);
    return it == m_mapRange.end() ? nullptr : &it.value();
}
