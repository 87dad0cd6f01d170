#pragma once
// The SCPI vocabulary of the simulated instruments: the table of stored settings
// and the table of other commands. New commands are taught by adding a row.

#include "CPmSimHeaderPattern.h"
#include "CPmSimInstrument.h"

#include <QString>
#include <QStringList>
#include <QVector>

struct SPmSimCall
{
    QVector<int> vecSuffix; // numeric suffixes captured by the pattern
    QString strParams;      // parameter text after the header, trimmed
    QStringList listNodes;  // the received header nodes, upper case, suffixes kept
    bool bQuery = false;
};

enum EPmSimScope
{
    EPSS_HOST, // one value per instrument (suffixes only distinguish copies)
    EPSS_CHAN, // first suffix is the channel position (1-4)
    EPSS_MEAS, // first suffix is the measurement (1-4)
};

enum EPmSimKind
{
    EPSK_REAL,
    EPSK_INT,
    EPSK_BOOL,    // answers 0 or 1, takes 0, 1, ON, OFF
    EPSK_KEYWORD, // answers the short form of the keyword
    EPSK_STRING,  // answers the text in double quotes
    EPSK_TEXT,    // answers the text as it was set, without quotes
};

// Settings the signal model reads; rows may share an id (aliases of one setting).
enum EPmSimSettingId
{
    PSS_DET_FUNC = 1,
    PSS_AC_RANGE_AUTO,
    PSS_AC_RANGE,
    PSS_FREQ,
    PSS_APER,
    PSS_AVER_STAT,
    PSS_AVER_AUTO,
    PSS_AVER_COUNT,
    PSS_AVER_SDET,
    PSS_OFFSET_STATE,
    PSS_OFFSET,
    PSS_TRAC_UNIT,
    PSS_TRAC_TILT_UNIT,
    PSS_TRAC_START,
    PSS_TRAC_SCALE,
    PSS_TRAC_Y_CENT,
    PSS_TRAC_Y_SCAL,
    PSS_TRAC_AVER_STAT,
    PSS_TRAC_AVER_COUNT,
    PSS_VIDEO_BW,
    PSS_TRAC_STAT,
    PSS_TRAC_POW_STAT,
    PSS_INIT_CONT,
    PSS_TRIG_SOUR,
    PSS_TRIG_MODE,
    PSS_TRIG_LEV,
    PSS_TRIG_DEL,
    PSS_TRIG_SLOP,
    PSS_TRIG_POS,
    PSS_TRIG_HOLD,
    PSS_TRIG_HYST,
    PSS_TRIG_OUT,
    PSS_UNIT_POW,
    PSS_RESOLUTION,
    PSS_RESOLUTION_WIND,
    PSS_GAIN_STATE,
    PSS_GAIN,
    PSS_REL_STATE,
    PSS_REL_VALUE,
    PSS_MATH,
    PSS_FEED,
    PSS_DIR_FEED,
    PSS_LIM_STATE,
    PSS_LIM_UPPER,
    PSS_LIM_LOWER,
    PSS_GATE_START,
    PSS_GATE_LENGTH,
    PSS_GATE_AUTO,
    PSS_GATE_REF1,
    PSS_GATE_REF2,
    PSS_CCDF_END_ACT,
    PSS_CCDF_COUNT,
    PSS_CCDF_MAX,
    PSS_CCDF_THR,
    PSS_PULS_UNIT,
    PSS_PULS_DIST,
    PSS_PULS_MES,
    PSS_PULS_PROX,
    PSS_BURST_AUTO,
    PSS_BURST_WIDTH,
    PSS_BURST_PERIOD,
    PSS_CSET2_STATE,
    PSS_CSET2,
    PSS_ZERO_TYPE,
    PSS_LAN_HOST,
    PSS_LAN_DHCP,
    PSS_LAN_ADDR,
    PSS_LAN_SMAS,
    PSS_LAN_DGAT,
    // Simulation controls, set by tests: how long a zeroing lasts (ms) and
    // the error it leaves in the queue (0 none).
    PSS_SIM_ZERO_TIME,
    PSS_SIM_ZERO_ERROR,
};

struct SPmSimSettingDef
{
    int iId;
    const char* pszPattern;
    EPmSimScope eScope;
    EPmSimKind eKind;
    double dDef, dMin, dMax;
    const char* pszKeywords; // EPSK_KEYWORD: comma-separated long forms; EPSK_STRING/TEXT: default text
};

struct SPmSimCommandDef
{
    const char* pszPattern;
    bool bQuery; // the form with '?'
    CPmSimInstrument::Reply (CPmSimInstrument::*pfnHandler)(const SPmSimCall&);
};

// Compiled tables: patterns are parsed once.
struct SPmSimVocabulary
{
    struct SSetting
    {
        const SPmSimSettingDef* pDef;
        CPmSimHeaderPattern oPattern;
    };
    struct SCommand
    {
        const SPmSimCommandDef* pDef;
        CPmSimHeaderPattern oPattern;
    };
    QVector<SSetting> vecSettings;
    QVector<SCommand> vecCommands;
};

const SPmSimVocabulary& pmSimVocabulary();
const SPmSimSettingDef* pmSimSettingDef(int id);
