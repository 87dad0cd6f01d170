#pragma once
// Result store of the driver: the latest readouts and extremes per host and the
// trace, CCDF and parameter arrays per channel.

#include "CTvPmSettsValue.h"
#include "MeterLink_global.h"

#include <QMap>
#include <QVector>

// The no-value marker, and the level below which a stored value is a reading.
constexpr double M_NO_VALUE = 9.91e37;
constexpr double M_NO_VALUE_LIMIT = 4.955e37;

// Latest results of one channel: seven arrays, each absent until the
// acquisition first stores that kind of data. The record owns its arrays;
// copies are deep.
class METERLINK_EXPORT CTvPmChanData
{
public:
    // Array kinds, in field order.
    enum EArray
    {
        EA_TRACE = 0,
        EA_CCDF,
        EA_PARAM_POWER,
        EA_PARAM_TIME,
        EA_PARAM_GATE,
        EA_PARAM_MARK,
        EA_PARAM_CCDF,
        EA_COUNT
    };

    CTvPmChanData();
    ~CTvPmChanData();
    CTvPmChanData(const CTvPmChanData& other);
    CTvPmChanData& operator=(const CTvPmChanData& other);

    // Minimum element count of a kind (501, 501, 7, 8, 16, 10, 5); 0 for an unknown kind.
    static int minSize(int eKind);
    // The array of a kind, null when absent or for an unknown kind.
    double* array(int eKind) const;
    // Element count of a kind's array, 0 when absent.
    int arraySize(int eKind) const;
    // Makes the array zero-filled at its minimum size when absent; returns it.
    double* ensureArray(int eKind);
    // Replaces the array by a zero-filled one of iCount elements (at least the
    // minimum size) when it is absent or shorter; returns it.
    double* growArray(int eKind, int iCount);
    // Frees every array.
    void clear();

    double* pTrace = nullptr;
    double* pCcdf = nullptr;
    double* pParamPower = nullptr;
    double* pParamTime = nullptr;
    double* pParamGate = nullptr;
    double* pParamMark = nullptr;
    double* pParamCcdf = nullptr;
    // Element counts of the seven arrays, same order.
    int iArraySize[EA_COUNT] = {0, 0, 0, 0, 0, 0, 0};

private:
    double*& slot(int eKind);
};

// Latest results of one instrument.
class METERLINK_EXPORT CTvPmHostData
{
public:
    CTvPmHostData();

    QMap<int, CTvPmChanData> mapChanData; // channel id -> channel results
    double dLimit[4][2][2];               // [meas][unit][0 min, 1 max]
    double dValue[4][2];                  // [meas][unit]
    int iLimitFail[4] = {0, 0, 0, 0};     // [meas] the instrument's limit-fail state, 1 failed
};

class METERLINK_EXPORT CTvPmData : public CTvPmSettsValue
{
public:
    CTvPmData();
    ~CTvPmData();

    // Host id of a channel, -1 when no host holds it.
    virtual int chan2pmindex(int iChan) = 0;

    // Last readout, written only when it is a reading (below 4.955e37).
    void getPowerData(int iHost, double& dValue, int iMeas, int iUnit);
    // Minimum (iWhich 0) or maximum (1), the marker included.
    void getPwrLimitData(int iHost, double& dValue, int iMeas, int iUnit, int iWhich);
    void initPowerValue(int iHost);
    // The limit-fail state the last pass fetched (1 failed, else 0).
    int getLimitFail(int iHost, int iMeas);
    void initMaxMinValue(int iHost);
    bool checkChanDataIsExist(int iHost, int iChan);

    bool isTraceDataValid(int iChan);
    bool isCCDFDataValid(int iChan);
    bool isPowerParamValid(int iChan);
    bool isTimeParamValid(int iChan);
    bool isGateParamValid(int iChan);
    bool isMarkParamValid(int iChan);
    bool isCCDFParamValid(int iChan);

    // Copy the first 501, 501, 7, 8, 16, 10 or 5 values into out[0] onward.
    // out must already hold that many elements; nothing is copied otherwise.
    void getTraceData(int iChan, QVector<double>& out);
    void getCCDFData(int iChan, QVector<double>& out);
    void getParamPower(int iChan, QVector<double>& out);
    void getParamTime(int iChan, QVector<double>& out);
    void getParamGate(int iChan, QVector<double>& out);
    void getParamMark(int iChan, QVector<double>& out);
    void getParamCCDF(int iChan, QVector<double>& out);

    // Judges a freshly stored trace; may turn iStatus into M_ERROR_TRACE_INVALID.
    bool checkTraceIsValid(int iChan, int& iStatus);

    // --- Helpers for the driver ----------------------------------------------
    // Stores a readout of measurement iMeas in unit iUnit and updates the
    // extremes of both units; M_ERROR_NO_ENTRY without host record,
    // M_ERROR_INDEX_RANGE for a measurement or unit out of range.
    int storePowerValue(int iHost, int iMeas, int iUnit, double dValue);
    // A reading that could not be taken: the measurement's value becomes the
    // no-value marker in both units, so no earlier number stands for it; the
    // extremes keep what was measured. Same statuses as storePowerValue.
    int clearPowerValue(int iHost, int iMeas);
    // Keeps a limit-fail state; same statuses as storePowerValue.
    int storeLimitFail(int iHost, int iMeas, int iFail);
    // Replaces the host's record by a default one (markers, no channels).
    void resetHostData(int iHost);
    // Replaces the channel's record by an empty one, creating the host's
    // record first when it is missing.
    void resetChanData(int iHost, int iChan);
    // The host's record, null when absent.
    CTvPmHostData* hostDataRecord(int iHost);
    // The channel's record, null when host or channel is absent.
    CTvPmChanData* chanDataRecord(int iHost, int iChan);

protected:
    QMap<int, CTvPmHostData> m_mapData; // host id -> results

private:
    bool isArrayValid(int iChan, int eKind);
    void copyArray(int iChan, int eKind, QVector<double>& out);
};
