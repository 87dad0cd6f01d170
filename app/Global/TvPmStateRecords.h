#pragma once
// Saved-state records: which measurement windows were open and, per
// instrument, its own state number and the program's settings of it. They are
// written to the state file with QDataStream, so the field order of the
// stream operators is a file format that must not change.

#include "TvGlobalTypes.h"
#include "TvPmSettsTypes.h"

#include <QDataStream>
#include <QMap>
#include <QMetaType>
#include <QString>

// The program's name of the driver's per-instrument settings record.
typedef SPowermeterSettings M_S_PMSETTS;

// One measurement sub-window slot.
struct M_S_SUB_WND_ATTR
{
    bool bUsed = false;
    QString strDevName;     // display name of the window's instrument
    qint32 iViewType = 0;   // EPmViewType
    qint32 iMeasIndex = -1; // measurement 0-3 of a readout or history
    QString strFilePath;    // file replayed by a history window
};

// One instrument in a saved state.
struct M_S_PM_STATE
{
    qint32 iStateNo = 0;     // the instrument's own "*SAV"/"*RCL" number
    bool bSettsSaved = true; // setts holds the program's settings
    M_S_PMSETTS setts;
};

// One saved state.
struct M_S_STATE_NOW
{
    M_S_SUB_WND_ATTR subWnd[4];
    QMap<QString, M_S_PM_STATE> mapPmStates; // display name -> instrument
};

// Readers commit only a completely read record: on a short or corrupt stream
// the stream's status is set and the target is left as it was.
QDataStream& operator<<(QDataStream& out, const M_S_SUB_WND_ATTR& attr);
QDataStream& operator>>(QDataStream& in, M_S_SUB_WND_ATTR& attr);
QDataStream& operator<<(QDataStream& out, const M_S_PM_STATE& state);
QDataStream& operator>>(QDataStream& in, M_S_PM_STATE& state);
QDataStream& operator<<(QDataStream& out, const M_S_STATE_NOW& state);
QDataStream& operator>>(QDataStream& in, M_S_STATE_NOW& state);
// M_S_PMSETTS: current measurement, four measurement records, channel map.
// The overload-display switch is not part of the stream and keeps its value.
QDataStream& operator<<(QDataStream& out, const M_S_PMSETTS& setts);
QDataStream& operator>>(QDataStream& in, M_S_PMSETTS& setts);
// One channel: 68 values, items 0-29, 47, the gate block per gate, 53-69.
// Items 71 and 72 are not streamed; a read channel has them at 0.
QDataStream& operator<<(QDataStream& out, const SSensorSettings& sens);
QDataStream& operator>>(QDataStream& in, SSensorSettings& sens);
// QMap<QString, M_S_PM_STATE> and QMap<int, SSensorSettings> use Qt's own map
// form (count, then entries from the greatest key down; a failed entry empties
// the map and an earlier stream error is kept).

// Registers the three records with the meta-type system and their streams.
void registerStateMetaTypes();

Q_DECLARE_METATYPE(M_S_SUB_WND_ATTR)
Q_DECLARE_METATYPE(M_S_STATE_NOW)
Q_DECLARE_METATYPE(M_S_PMSETTS)
