/*
 * Fills records with known numbers and writes them out field by field through Enc, so that the
 * bytes can be compared with what the records' stream operators produce. encodeState calls
 * encodeSetts, which calls encodeChannel, and filledState builds on filledSetts and filledChannel
 * in the same way. The order of calls in the encode functions is the expected format, so moving a
 * line there changes the bytes. The maps are written from the greatest key down, with their size
 * in front.
 */
#include "TvStateEncoder.h"

#include <QStringList>

SSensorSettings filledChannel(int seed)
{
    SSensorSettings s;
    // One counter serves ints and doubles alike, so a swapped pair of fields shows in the bytes:
    // seed 1 gives 101, 102, then 103.5 for dChanFrequency. A record takes 67 numbers, fewer than
    // the 100 between seeds, so records of different seeds share none of them.
    int i = seed * 100;
    auto n = [&i]() { return ++i; };
    auto d = [&i]() { return ++i + 0.5; };
    s.iChanDetMode = n();
    s.iChanAcRange = n();
    s.dChanFrequency = d();
    s.dChanAperture = d();
    s.iChanAvgMode = n();
    s.iChanAvgCount = n();
    s.iChanStepDetect = n();
    s.iChanOffsetState = n();
    s.dChanOffset = d();
    s.iTracUnit = n();
    s.dTracXStart = d();
    s.dTracXScale = d();
    s.dTracYCenterLog = d();
    s.dTracYScaleLog = d();
    s.dTracYCenterLin = d();
    s.dTracYScaleLin = d();
    s.iTracAvgState = n();
    s.iTracAvgCount = n();
    s.iTracVideoBw = n();
    s.iTrigMethod = n();
    s.iTrigInitCont = n();
    s.iTrigSource = n();
    s.iTrigMode = n();
    s.dTrigLevel = d();
    s.dTrigDelay = d();
    s.iTrigSlope = n();
    s.iTrigPosition = n();
    s.dTrigHoldoff = d();
    s.dTrigHysteresis = d();
    s.iTrigOutput = n();
    // Not taken from the counter; with a seed of 1 or more it still differs from the counted
    // values, which start above 100.
    s.iGateCurrent = 2;
    for (int g = 0; g < 4; ++g) {
        s.dGateStart[g] = d();
        s.dGateLength[g] = d();
        s.iGateAuto[g] = n();
        s.dGateAutoRef1[g] = d();
        s.dGateAutoRef2[g] = d();
    }
    s.iCcdfCapture = n();
    s.iCcdfEndAction = n();
    s.dCcdfCount = d();
    s.dCcdfXLength = d();
    s.dCcdfThreshold = d();
    s.dMarkTime1 = d();
    s.dMarkTime2 = d();
    s.iRefState = n();
    s.dRefLine1 = d();
    s.dRefLine2 = d();
    s.iPdefUnit = n();
    s.dPdefDistal = d();
    s.dPdefMesial = d();
    s.dPdefProximal = d();
    s.iBurstAuto = n();
    s.dBurstWidth = d();
    s.dBurstPeriod = d();
    s.iMoreCset2State = 7; // not streamed
    s.iMoreCset2Table = 8;
    return s;
}

void encodeChannel(Enc& e, const SSensorSettings& s)
{
    // The chain writes 31 values, the gate loop 4 * 5 = 20 and the last chain 17, which makes 68.
    // With 27 ints of 4 bytes and 41 doubles of 8, a channel takes 108 + 328 = 436 bytes.
    e.i32(s.iChanDetMode)
        .i32(s.iChanAcRange)
        .dbl(s.dChanFrequency)
        .dbl(s.dChanAperture)
        .i32(s.iChanAvgMode)
        .i32(s.iChanAvgCount)
        .i32(s.iChanStepDetect)
        .i32(s.iChanOffsetState)
        .dbl(s.dChanOffset)
        .i32(s.iTracUnit)
        .dbl(s.dTracXStart)
        .dbl(s.dTracXScale)
        .dbl(s.dTracYCenterLog) // 12
        .dbl(s.dTracYScaleLog)  // 13
        .dbl(s.dTracYCenterLin) // 14
        .dbl(s.dTracYScaleLin)  // 15
        .i32(s.iTracAvgState)
        .i32(s.iTracAvgCount)
        .i32(s.iTracVideoBw)
        .i32(s.iTrigMethod)
        .i32(s.iTrigInitCont)
        .i32(s.iTrigSource)
        .i32(s.iTrigMode)
        .dbl(s.dTrigLevel)
        .dbl(s.dTrigDelay)
        .i32(s.iTrigSlope)
        .i32(s.iTrigPosition)
        .dbl(s.dTrigHoldoff)
        .dbl(s.dTrigHysteresis)
        .i32(s.iTrigOutput)
        .i32(s.iGateCurrent);
    // The record keeps one array per gate field, but the stream keeps a gate's five values
    // together: all of gate 0, then all of gate 1.
    for (int g = 0; g < 4; ++g)
        e.dbl(s.dGateStart[g])
            .dbl(s.dGateLength[g])
            .i32(s.iGateAuto[g])
            .dbl(s.dGateAutoRef1[g])
            .dbl(s.dGateAutoRef2[g]);
    e.i32(s.iCcdfCapture)
        .i32(s.iCcdfEndAction)
        .dbl(s.dCcdfCount)
        .dbl(s.dCcdfXLength)
        .dbl(s.dCcdfThreshold)
        .dbl(s.dMarkTime1)
        .dbl(s.dMarkTime2)
        .i32(s.iRefState)
        .dbl(s.dRefLine1)
        .dbl(s.dRefLine2)
        .i32(s.iPdefUnit)
        .dbl(s.dPdefDistal)
        .dbl(s.dPdefMesial)
        .dbl(s.dPdefProximal)
        .i32(s.iBurstAuto)
        .dbl(s.dBurstWidth)
        .dbl(s.dBurstPeriod);
}

void encodeSetts(Enc& e, const M_S_PMSETTS& p)
{
    e.i32(p.measSetts.iMeasCurrent);
    // No count goes before the measurement items, while the sensor map below is led by its size.
    for (const SMeasureItem& m : p.measSetts.measItems)
        e.i32(m.iMeasUnit)
            .i32(m.iMeasResolution)
            .i32(m.iMeasGainState)
            .dbl(m.dMeasGain)
            .i32(m.iMeasRelState)
            .dbl(m.dMeasRelValue)
            .i32(m.iMeasMath)
            .i32(m.iMeasFeed1Chan)
            .i32(m.iMeasFeed1Gate)
            .i32(m.iMeasFeed1Type)
            .i32(m.iMeasFeed2Chan)
            .i32(m.iMeasFeed2Gate)
            .i32(m.iMeasFeed2Type)
            .i32(m.iMeasLimitState)
            .dbl(m.dMeasLimitUpper)
            .dbl(m.dMeasLimitLower);
    e.u32(quint32(p.mapSensorSetts.size()));
    const QList<int> keys = p.mapSensorSetts.keys();
    // Keys come in ascending order, so counting down writes channel 5 before channel 4 for a
    // record of filledSetts.
    for (int k = keys.size() - 1; k >= 0; --k) {
        e.i32(keys.at(k));
        encodeChannel(e, p.mapSensorSetts.value(keys.at(k)));
    }
}

M_S_PMSETTS filledSetts(int seed)
{
    M_S_PMSETTS p;
    p.measSetts.iMeasCurrent = 2;
    for (int m = 0; m < 4; ++m) {
        SMeasureItem& it = p.measSetts.measItems[m];
        // Items lie 50 apart and seeds 1000 apart, so the derived numbers of different items do
        // not meet: seed 1, item 1 gives b = 1050, a resolution of 1051, a gain of 1050.25 and a
        // relative value of -1050.5.
        const int b = seed * 1000 + m * 50;
        it.iMeasUnit = 1;
        it.iMeasResolution = b + 1;
        it.iMeasGainState = 1;
        it.dMeasGain = b + 0.25;
        it.iMeasRelState = 1;
        it.dMeasRelValue = -b - 0.5;
        it.iMeasMath = 2;
        it.iMeasFeed1Chan = m;
        it.iMeasFeed1Gate = b + 2;
        it.iMeasFeed1Type = b + 3;
        it.iMeasFeed2Chan = b + 4;
        it.iMeasFeed2Gate = b + 5;
        it.iMeasFeed2Type = b + 6;
        it.iMeasLimitState = 1;
        it.dMeasLimitUpper = 10.5;
        it.dMeasLimitLower = -b;
    }
    p.mapSensorSetts.insert(4, filledChannel(seed));
    // Neighbouring seeds overlap by one channel: key 5 of seed 1 holds the same numbers as key 4
    // of seed 2.
    p.mapSensorSetts.insert(5, filledChannel(seed + 1));
    p.iMoreOverloadDisp = 0; // not streamed
    return p;
}

M_S_STATE_NOW filledState()
{
    M_S_STATE_NOW st;
    // The path of the first window is a null string and that of the second an empty one, which
    // Enc::str tells apart: length 0xFFFFFFFF against length 0. Window 2 is left at its defaults
    // and is still written, because encodeState walks the whole array.
    st.subWnd[0] = {true, "R314Q-ZK1", 1, -1, QString()};
    st.subWnd[1] = {true, "R313S-ZK2", 0, 3, QString("")};
    st.subWnd[3] = {true, "R313S-ZK2", 3, 1, "PowerHistory/a.csv"};
    M_S_PM_STATE a;
    a.iStateNo = 4;
    a.bSettsSaved = false;
    a.setts = filledSetts(1);
    M_S_PM_STATE b;
    b.iStateNo = 9;
    b.setts = filledSetts(2);
    st.mapPmStates.insert("A-first", a);
    st.mapPmStates.insert("Z-last", b);
    return st;
}

QByteArray encodeState(const M_S_STATE_NOW& st)
{
    Enc e;
    for (const M_S_SUB_WND_ATTR& w : st.subWnd)
        e.bln(w.bUsed).str(w.strDevName).i32(w.iViewType).i32(w.iMeasIndex).str(w.strFilePath);
    e.u32(quint32(st.mapPmStates.size()));
    const QStringList keys = st.mapPmStates.keys();
    // Same countdown as for the channels: "Z-last" is written before "A-first".
    for (int k = keys.size() - 1; k >= 0; --k) {
        const M_S_PM_STATE& ps = st.mapPmStates[keys.at(k)];
        e.str(keys.at(k)).i32(ps.iStateNo).bln(ps.bSettsSaved);
        encodeSetts(e, ps.setts);
    }
    return e.b;
}

QByteArray streamedState(const M_S_STATE_NOW& st)
{
    QByteArray ba;
    // No version or byte order is set, so the stream keeps its big-endian default, the order Enc
    // writes.
    QDataStream out(&ba, QIODevice::WriteOnly);
    out << st;
    return ba;
}
