/*
 * Reads and writes the saved-state records as plain sequences of values, without field names or
 * version numbers, so each reader must mirror its writer exactly. The operators nest: a state
 * holds four windows and a map of instruments, an instrument holds its settings, and the settings
 * hold the measurements and a map of channels. Readers fill a temporary record and assign it to
 * the target only while the stream is good. An error stays in the stream's status, so damage found
 * deep inside also stops every enclosing record from being committed.
 */
#include "TvPmStateRecords.h"

namespace {
bool streamOk(const QDataStream& s)
{
    return s.status() == QDataStream::Ok;
}

// The casts fix the width of each value in the file, whatever the field's declared type: 12
// integers of 4 bytes and 4 doubles. readMeasItem() extracts straight into the fields, so a field
// changed to another width would shift everything read after it.
void writeMeasItem(QDataStream& out, const SMeasureItem& m)
{
    out << qint32(m.iMeasUnit) << qint32(m.iMeasResolution) << qint32(m.iMeasGainState) << double(m.dMeasGain)
        << qint32(m.iMeasRelState) << double(m.dMeasRelValue) << qint32(m.iMeasMath)
        << qint32(m.iMeasFeed1Chan) << qint32(m.iMeasFeed1Gate) << qint32(m.iMeasFeed1Type)
        << qint32(m.iMeasFeed2Chan) << qint32(m.iMeasFeed2Gate) << qint32(m.iMeasFeed2Type)
        << qint32(m.iMeasLimitState) << double(m.dMeasLimitUpper) << double(m.dMeasLimitLower);
}

// Checks nothing itself; the caller tests the stream once after all the items, since a failed
// status stays set.
void readMeasItem(QDataStream& in, SMeasureItem& m)
{
    in >> m.iMeasUnit >> m.iMeasResolution >> m.iMeasGainState >> m.dMeasGain >> m.iMeasRelState >>
        m.dMeasRelValue >> m.iMeasMath >> m.iMeasFeed1Chan >> m.iMeasFeed1Gate >> m.iMeasFeed1Type >>
        m.iMeasFeed2Chan >> m.iMeasFeed2Gate >> m.iMeasFeed2Type >> m.iMeasLimitState >> m.dMeasLimitUpper >>
        m.dMeasLimitLower;
}
} // namespace

QDataStream& operator<<(QDataStream& out, const M_S_SUB_WND_ATTR& attr)
{
    out << attr.bUsed << attr.strDevName << attr.iViewType << attr.iMeasIndex << attr.strFilePath;
    return out;
}

QDataStream& operator>>(QDataStream& in, M_S_SUB_WND_ATTR& attr)
{
    M_S_SUB_WND_ATTR tmp;
    in >> tmp.bUsed >> tmp.strDevName >> tmp.iViewType >> tmp.iMeasIndex >> tmp.strFilePath;
    if (!streamOk(in))
        return in;
    // A damaged window record must not cost the records stored after it, so
    // the stream stays good: an unknown view type is kept (recall skips such a
    // window), and a measurement index outside 0-3, which would index arrays,
    // is read as "no measurement".
    if (tmp.iMeasIndex < -1 || tmp.iMeasIndex > 3)
        tmp.iMeasIndex = -1;
    attr = tmp;
    return in;
}

QDataStream& operator<<(QDataStream& out, const SSensorSettings& s)
{
    out << qint32(s.iChanDetMode) << qint32(s.iChanAcRange) << double(s.dChanFrequency)
        << double(s.dChanAperture) << qint32(s.iChanAvgMode) << qint32(s.iChanAvgCount)
        << qint32(s.iChanStepDetect) << qint32(s.iChanOffsetState) << double(s.dChanOffset)
        << qint32(s.iTracUnit) << double(s.dTracXStart)
        << double(s.dTracXScale)
        // items 12 to 15 in item order (the record keeps them as 12, 14, 13, 15)
        << double(s.dTracYCenterLog) << double(s.dTracYScaleLog) << double(s.dTracYCenterLin)
        << double(s.dTracYScaleLin) << qint32(s.iTracAvgState) << qint32(s.iTracAvgCount)
        << qint32(s.iTracVideoBw) << qint32(s.iTrigMethod) << qint32(s.iTrigInitCont) << qint32(s.iTrigSource)
        << qint32(s.iTrigMode) << double(s.dTrigLevel) << double(s.dTrigDelay) << qint32(s.iTrigSlope)
        << qint32(s.iTrigPosition) << double(s.dTrigHoldoff) << double(s.dTrigHysteresis)
        << qint32(s.iTrigOutput) << qint32(s.iGateCurrent);
    // The values are interleaved gate by gate: start, length, auto and both references of gate 0,
    // then the same five of gate 1, and so on, 20 values in all. Writing one array after the other
    // would change the format.
    for (int g = 0; g < 4; ++g)
        out << double(s.dGateStart[g]) << double(s.dGateLength[g]) << qint32(s.iGateAuto[g])
            << double(s.dGateAutoRef1[g]) << double(s.dGateAutoRef2[g]);
    out << qint32(s.iCcdfCapture) << qint32(s.iCcdfEndAction) << double(s.dCcdfCount)
        << double(s.dCcdfXLength) << double(s.dCcdfThreshold) << double(s.dMarkTime1) << double(s.dMarkTime2)
        << qint32(s.iRefState) << double(s.dRefLine1) << double(s.dRefLine2) << qint32(s.iPdefUnit)
        << double(s.dPdefDistal) << double(s.dPdefMesial) << double(s.dPdefProximal) << qint32(s.iBurstAuto)
        << double(s.dBurstWidth) << double(s.dBurstPeriod);
    return out;
}

QDataStream& operator>>(QDataStream& in, SSensorSettings& sens)
{
    SSensorSettings s; // items 71 and 72 start from the record's default
    in >> s.iChanDetMode >> s.iChanAcRange >> s.dChanFrequency >> s.dChanAperture >> s.iChanAvgMode >>
        s.iChanAvgCount >> s.iChanStepDetect >> s.iChanOffsetState >> s.dChanOffset >> s.iTracUnit >>
        s.dTracXStart >> s.dTracXScale >> s.dTracYCenterLog >> s.dTracYScaleLog >> s.dTracYCenterLin >>
        s.dTracYScaleLin >> s.iTracAvgState >> s.iTracAvgCount >> s.iTracVideoBw >> s.iTrigMethod >>
        s.iTrigInitCont >> s.iTrigSource >> s.iTrigMode >> s.dTrigLevel >> s.dTrigDelay >> s.iTrigSlope >>
        s.iTrigPosition >> s.dTrigHoldoff >> s.dTrigHysteresis >> s.iTrigOutput >> s.iGateCurrent;
    for (int g = 0; g < 4; ++g)
        in >> s.dGateStart[g] >> s.dGateLength[g] >> s.iGateAuto[g] >> s.dGateAutoRef1[g] >>
            s.dGateAutoRef2[g];
    in >> s.iCcdfCapture >> s.iCcdfEndAction >> s.dCcdfCount >> s.dCcdfXLength >> s.dCcdfThreshold >>
        s.dMarkTime1 >> s.dMarkTime2 >> s.iRefState >> s.dRefLine1 >> s.dRefLine2 >> s.iPdefUnit >>
        s.dPdefDistal >> s.dPdefMesial >> s.dPdefProximal >> s.iBurstAuto >> s.dBurstWidth >> s.dBurstPeriod;
    // The status comes before the range test because the values of a failed read mean nothing.
    if (!streamOk(in))
        return in;
    // Unlike a bad measurement index in a window record, a bad gate index is not repaired. A value
    // of 4 marks the stream corrupt; Qt's map reader then empties the channel map, and the
    // settings, instrument and state readers above all leave their targets as they were.
    if (s.iGateCurrent < 0 || s.iGateCurrent > 3) {
        in.setStatus(QDataStream::ReadCorruptData);
        return in;
    }
    sens = s;
    return in;
}

QDataStream& operator<<(QDataStream& out, const M_S_PMSETTS& setts)
{
    out << qint32(setts.measSetts.iMeasCurrent);
    // No count is written before the items, so the length of this array is part of the format too.
    for (const SMeasureItem& m : setts.measSetts.measItems)
        writeMeasItem(out, m);
    out << setts.mapSensorSetts;
    return out;
}

QDataStream& operator>>(QDataStream& in, M_S_PMSETTS& setts)
{
    // The map in this copy does not mix with the stored one, because Qt's map reader clears its
    // target before it fills it.
    M_S_PMSETTS tmp = setts; // keeps the overload-display switch, which is not streamed
    in >> tmp.measSetts.iMeasCurrent;
    for (SMeasureItem& m : tmp.measSetts.measItems)
        readMeasItem(in, m);
    in >> tmp.mapSensorSetts;
    if (!streamOk(in))
        return in;
    // Accepts 0 to 3, one value for each of the four measurement records; anything else rejects
    // the whole settings record.
    if (tmp.measSetts.iMeasCurrent < 0 || tmp.measSetts.iMeasCurrent > 3) {
        in.setStatus(QDataStream::ReadCorruptData);
        return in;
    }
    setts = tmp;
    return in;
}

QDataStream& operator<<(QDataStream& out, const M_S_PM_STATE& state)
{
    out << state.iStateNo << state.bSettsSaved << state.setts;
    return out;
}

QDataStream& operator>>(QDataStream& in, M_S_PM_STATE& state)
{
    // Starts from the target and not from a default record, so that the switch the settings reader
    // preserves is the target's own.
    M_S_PM_STATE tmp = state;
    in >> tmp.iStateNo >> tmp.bSettsSaved >> tmp.setts;
    if (streamOk(in))
        state = tmp;
    return in;
}

QDataStream& operator<<(QDataStream& out, const M_S_STATE_NOW& state)
{
    // Always four slots in array order, unused ones included; the reader expects exactly as many
    // before the map.
    for (const M_S_SUB_WND_ATTR& attr : state.subWnd)
        out << attr;
    out << state.mapPmStates;
    return out;
}

QDataStream& operator>>(QDataStream& in, M_S_STATE_NOW& state)
{
    // A default record is enough here, since each window slot and the map are read from the
    // stream.
    M_S_STATE_NOW tmp;
    for (M_S_SUB_WND_ATTR& attr : tmp.subWnd)
        in >> attr;
    in >> tmp.mapPmStates;
    // One failed window or instrument leaves the whole target unchanged; there is no partly
    // recalled state.
    if (streamOk(in))
        state = tmp;
    return in;
}

void registerStateMetaTypes()
{
    // A QVariant can save and load a custom type only after its stream operators are registered,
    // so this has to run before such a value is read or written.
    qRegisterMetaType<M_S_STATE_NOW>("M_S_STATE_NOW");
    qRegisterMetaTypeStreamOperators<M_S_STATE_NOW>("M_S_STATE_NOW");
    qRegisterMetaType<M_S_SUB_WND_ATTR>("M_S_SUB_WND_ATTR");
    qRegisterMetaTypeStreamOperators<M_S_SUB_WND_ATTR>("M_S_SUB_WND_ATTR");
    // Registered under a name that differs from the C++ type. QVariant writes the registered name
    // of a custom type into the stream, so data stored that way can be read only while this text
    // stays the same.
    qRegisterMetaType<M_S_PMSETTS>("M_S_SETT_CONFIG");
    qRegisterMetaTypeStreamOperators<M_S_PMSETTS>("M_S_SETT_CONFIG");
}
