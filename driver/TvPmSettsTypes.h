/*
 * Holds the settings of an instrument as plain records with default values, and the limits for
 * them. SPowermeterSettings is the root: it owns one SMeasureSettings with four measurement
 * records and maps each channel id to its own SSensorSettings. SSettingsRange stands apart and
 * carries the limits for one channel, under names that mirror the settings fields. Because groups
 * are addressed as runs, inserting, moving or retyping a field shifts the ones behind it.
 */
#pragma once
// Records of the settings store: measurement, channel and instrument settings
// and the legal ranges of a channel. Field order is part of the library's
// interface (groups are addressed as runs of consecutive fields).

#include "MeterLink_global.h"
#include "TvPmTypes.h"

#include <QMap>

// One of the four measurements of an instrument (items 31 to 46).
struct SMeasureItem
{
    // Item numbers follow the field order from here without a gap: a field's item is 31 plus its
    // position, so iMeasMath, six fields further on, is item 37.
    M_INT32 iMeasUnit = 0; // 0 dBm, 1 W
    M_INT32 iMeasResolution = 3;
    M_INT32 iMeasGainState = 0;
    M_REAL64 dMeasGain = 0.0;
    M_INT32 iMeasRelState = 0;
    M_REAL64 dMeasRelValue = 0.0;
    M_INT32 iMeasMath = 0;
    // The two feeds repeat the same three fields in the same order, so each item of feed 2 is the
    // matching item of feed 1 plus 3, as 38 and 41 for the channel.
    M_INT32 iMeasFeed1Chan = 0;
    M_INT32 iMeasFeed1Gate = 0;
    M_INT32 iMeasFeed1Type = 0;
    M_INT32 iMeasFeed2Chan = 0;
    M_INT32 iMeasFeed2Gate = 0;
    M_INT32 iMeasFeed2Type = 0;
    M_INT32 iMeasLimitState = 0;
    M_REAL64 dMeasLimitUpper = 90.0;
    M_REAL64 dMeasLimitLower = -90.0;
};

// Measurement settings of an instrument (items 30 to 46).
struct METERLINK_EXPORT SMeasureSettings
{
    // iMeasCurrent has no default value of its own, so this constructor has to set it; the
    // measurement records bring their defaults with them.
    SMeasureSettings();

    M_INT32 iMeasCurrent;
    SMeasureItem measItems[4];
};

// Settings of one sensor channel, one field per per-channel item. The vertical
// trace fields stand in the order 12, 14, 13, 15; gate items are per gate 0-3.
struct SSensorSettings
{
    M_INT32 iChanDetMode = 0;                             // 0
    M_INT32 iChanAcRange = 0;                             // 1
    M_REAL64 dChanFrequency = 1e9;                        // 2
    M_REAL64 dChanAperture = 0.05;                        // 3
    M_INT32 iChanAvgMode = 0;                             // 4
    M_INT32 iChanAvgCount = 4;                            // 5
    M_INT32 iChanStepDetect = 0;                          // 6
    M_INT32 iChanOffsetState = 0;                         // 7
    M_REAL64 dChanOffset = 0.0;                           // 8
    M_INT32 iTracUnit = 0;                                // 9
    M_REAL64 dTracXStart = 0.0;                           // 10
    M_REAL64 dTracXScale = 1e-4;                          // 11
    M_REAL64 dTracYCenterLog = -30.0;                     // 12
    M_REAL64 dTracYCenterLin = 0.001;                     // 14
    M_REAL64 dTracYScaleLog = 10.0;                       // 13
    M_REAL64 dTracYScaleLin = 1e-5;                       // 15
    M_INT32 iTracAvgState = 1;                            // 16
    M_INT32 iTracAvgCount = 4;                            // 17
    M_INT32 iTracVideoBw = 0;                             // 18
    M_INT32 iTrigMethod = 0;                              // 19
    M_INT32 iTrigInitCont = 0;                            // 20
    M_INT32 iTrigSource = 0;                              // 21
    M_INT32 iTrigMode = 0;                                // 22
    M_REAL64 dTrigLevel = 0.0;                            // 23
    M_REAL64 dTrigDelay = 0.0;                            // 24
    M_INT32 iTrigSlope = 0;                               // 25
    M_INT32 iTrigPosition = 0;                            // 26
    M_REAL64 dTrigHoldoff = 1e-6;                         // 27
    M_REAL64 dTrigHysteresis = 0.0;                       // 28
    M_INT32 iTrigOutput = 0;                              // 29
    // The numbering jumps from 29 to 47 because items 30 to 46 belong to the instrument's
    // measurements, in SMeasureSettings.
    M_INT32 iGateCurrent = 0;                             // 47
    // The gate number indexes each array, so the values of gate 2 are element 2 of five separate
    // arrays and not one block.
    M_REAL64 dGateStart[4] = {0.0, 0.0, 0.0, 0.0};        // 48
    M_REAL64 dGateLength[4] = {1e-4, 1e-4, 1e-4, 1e-4};   // 49
    M_INT32 iGateAuto[4] = {0, 0, 0, 0};                  // 50
    M_REAL64 dGateAutoRef1[4] = {10.0, 10.0, 10.0, 10.0}; // 51
    M_REAL64 dGateAutoRef2[4] = {10.0, 10.0, 10.0, 10.0}; // 52
    M_INT32 iCcdfCapture = 1;                             // 53
    M_INT32 iCcdfEndAction = 0;                           // 54
    M_REAL64 dCcdfCount = 100.0;                          // 55
    M_REAL64 dCcdfXLength = 50.0;                         // 56
    M_REAL64 dCcdfThreshold = 70.0;                       // 57
    M_REAL64 dMarkTime1 = 0.0;                            // 58
    M_REAL64 dMarkTime2 = 0.0;                            // 59
    M_INT32 iRefState = 0;                                // 60
    M_REAL64 dRefLine1 = 0.0;                             // 61
    M_REAL64 dRefLine2 = 0.0;                             // 62
    M_INT32 iPdefUnit = 0;                                // 63
    M_REAL64 dPdefDistal = 90.0;                          // 64
    M_REAL64 dPdefMesial = 50.0;                          // 65
    M_REAL64 dPdefProximal = 10.0;                        // 66
    // The default width and period describe a burst that is on half of the time: 1e-4 out of 2e-4.
    M_INT32 iBurstAuto = 1;                               // 67
    M_REAL64 dBurstWidth = 1e-4;                          // 68
    M_REAL64 dBurstPeriod = 2e-4;                         // 69
    // Item 70 is left out of this sequence because it is kept once per instrument, in
    // SPowermeterSettings.
    M_INT32 iMoreCset2State = 0;                          // 71
    M_INT32 iMoreCset2Table = 0;                          // 72
};

// Settings of one instrument.
struct SPowermeterSettings
{
    SMeasureSettings measSetts;
    // Reading an unknown id with the non-const operator[] inserts a channel with default settings;
    // use contains or find to test whether a channel exists.
    QMap<int, SSensorSettings> mapSensorSetts; // channel id -> channel settings
    M_INT32 iMoreOverloadDisp = 1;             // 70
};

// Legal ranges {min, max, def} of one channel's settings.
struct SSettingsRange
{
    SRange<M_REAL64> rChanFrequency{0.0, 1e10, 0.0};
    SRange<M_REAL64> rChanAperture{0.0, 1e9, 0.0};
    SRange<M_INT32> rChanAvgCount{0, 1000000000, 0};
    SRange<M_REAL64> rChanOffset{-200.0, 200.0, 0.0};
    SRange<M_REAL64> rTracXStart{-1000.0, 1000.0, 0.0};
    SRange<M_REAL64> rTracXScale{-1000.0, 1000.0, 0.0};
    // The order here is center and scale for log, then center and scale for linear, unlike
    // SSensorSettings, which has both centers first; the two records cannot be walked in step.
    SRange<M_REAL64> rTracYCenterLog{-100.0, 120.0, 0.0};
    // The log and linear scale ranges both start above zero, so a scale within its limits is never
    // zero or negative.
    SRange<M_REAL64> rTracYScaleLog{0.01, 50.0, 0.0};
    SRange<M_REAL64> rTracYCenterLin{-1e9, 1e9, 0.0};
    SRange<M_REAL64> rTracYScaleLin{1e-12, 1e7, 0.0};
    SRange<M_INT32> rTracAvgCount{0, 1000000000, 0};
    SRange<M_REAL64> rGateStart{-1000.0, 1000.0, 0.0};
    SRange<M_REAL64> rGateLength{-1000.0, 1000.0, 0.0};
    SRange<M_REAL64> rTrigLevel{-200.0, 200.0, 0.0};
    SRange<M_REAL64> rTrigDelay{-1000.0, 1000.0, 0.0};
    SRange<M_REAL64> rTrigHoldoff{-1000.0, 1000.0, 0.0};
    SRange<M_REAL64> rTrigHysteresis{-1000.0, 1000.0, 0.0};
    // The gain itself is stored per measurement, in SMeasureItem, while its limits are stored per
    // channel, so checking a gain means choosing a channel first.
    SRange<M_REAL64> rMeasGain{-200.0, 200.0, 0.0};
    // The upper limit of 4.2e9 does not fit a signed 32-bit integer, hence a floating-point range,
    // unlike the averaging counts with their limit of 1e9.
    SRange<M_REAL64> rCcdfCount{1e6, 4.2e9, 0.0};
    SRange<M_REAL64> rCcdfXLength{0.0, 200.0, 0.0};
    SRange<M_REAL64> rBurstWidth{-1000.0, 1000.0, 0.0};
    SRange<M_REAL64> rBurstPeriod{-1000.0, 1000.0, 0.0};
};
