#pragma once
// Frequency and power ranges of the sensor models, for the instrument report.
// Keyed by the exact model text (STvPmInfo::strModel): case-sensitive, no
// trimming. A range that does not apply holds the no-value marker at both ends.

#include <QHash>
#include <QString>

struct SSensorSpec
{
    double dFreqMin; // Hz
    double dFreqMax;
    double dPeakMin; // dBm
    double dPeakMax;
    double dAvgMin;
    double dAvgMax;
    double dCwMin;
    double dCwMax;
};

// Filled once at static initialisation; read-only afterwards.
extern const QHash<QString, SSensorSpec> g_hashSensorSpec;

// The record of a model; false (and spec untouched) when the table lacks it.
bool findSensorSpec(const QString& strModel, SSensorSpec& spec);
