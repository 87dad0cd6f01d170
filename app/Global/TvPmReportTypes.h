#pragma once
// Instrument report records kept by the core for the instrument report window.

#include "TvPmTypes.h"

#include <QChar>
#include <QString>

// Report record of the report store CGlobal::m_mapReportInfos.
struct SPmReportInfo
{
    bool bNew = false; // a report line is due
    QChar cDevLetter = QLatin1Char('A');
    QString strInfo1; // maker's name
    QString strInfo2;
    QString strInfo3;
    QString strInfo4;
    QString strInfo5;
    QString strInfo6;
    QString strInfo7;
    int iAtten = 0;        // hundredths of a dB
    double dFreqMin = 0.0; // Hz
    double dFreqMax = 0.0;
    double dPeakMin = 0.0; // dBm; 9.91e37 where the sensor lacks the range
    double dPeakMax = 0.0;
    double dAvgMin = 0.0;
    double dAvgMax = 0.0;
    double dCwMin = 0.0;
    double dCwMax = 0.0;
    int iOverloadCount = 0;
};

// Report record of the report cache CGlobal::m_mapDevReports.
struct SDeviceReport
{
    bool bUpdate = true; // the line must be built at the current opening
    QChar cDevLetter = QLatin1Char('A');
    QString strVendor;
    QString strModel;
    QString strSerialNo;
    QString strVersion;
    QString strPlace;
    M_INT32 iAtten = 0;      // hundredths of a dB
    M_REAL64 dFreqMin = 0.0; // Hz
    M_REAL64 dFreqMax = 0.0;
    M_REAL64 dPeakPwrMin = 0.0; // dBm
    M_REAL64 dPeakPwrMax = 0.0;
    M_REAL64 dAvgPwrMin = 0.0;
    M_REAL64 dAvgPwrMax = 0.0;
    M_REAL64 dCwPwrMin = 0.0;
    M_REAL64 dCwPwrMax = 0.0;
    M_INT32 iOverloadCount = 0;
};
