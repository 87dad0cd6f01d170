/*
 * Holds the command language of the simulated instruments as two constant tables and makes it
 * searchable by header or by setting id. The first table describes values that are simply stored,
 * with their kind, default and limits; the second ties a header, in its query or its plain form,
 * to a handler function of CPmSimInstrument. pmSimVocabulary() parses the header patterns of both
 * tables once per process and shares the result, while pmSimSettingDef() scans the raw settings
 * rows and needs no earlier call. Both hand out pointers into the same rows, which hold
 * definitions only: the current value of a setting is not kept here.
 */
#include "PmSimVocabulary.h"

namespace {

using I = CPmSimInstrument;

// Stored settings. Numeric rows answer " MIN", " DEF" and " MAX" from dMin, dDef, dMax.
const SPmSimSettingDef g_aSettings[] = {
    // channel
    {PSS_DET_FUNC, "SENSe#:DETector:FUNCtion", EPSS_CHAN, EPSK_KEYWORD, 0, 0, 1, "AVERage,NORMal"},
    {PSS_AC_RANGE_AUTO, "SENSe#:POWer:AC:RANGe:AUTO", EPSS_CHAN, EPSK_BOOL, 1, 0, 1, nullptr},
    {PSS_AC_RANGE, "SENSe#:POWer:AC:RANGe", EPSS_CHAN, EPSK_INT, 0, 0, 1, nullptr},
    {PSS_FREQ, "SENSe#:FREQuency", EPSS_CHAN, EPSK_REAL, 1e9, 10e6, 40e9, nullptr},
    {PSS_APER, "SENSe#:SWEep:APERture", EPSS_CHAN, EPSK_REAL, 0.05, 1e-5, 1.0, nullptr},
    {PSS_AVER_STAT, "SENSe#:AVERage:STATe", EPSS_CHAN, EPSK_BOOL, 1, 0, 1, nullptr},
    {PSS_AVER_AUTO, "SENSe#:AVERage:COUNt:AUTO", EPSS_CHAN, EPSK_BOOL, 1, 0, 1, nullptr},
    {PSS_AVER_COUNT, "SENSe#:AVERage:COUNt", EPSS_CHAN, EPSK_INT, 4, 1, 1048576, nullptr},
    {PSS_AVER_SDET, "SENSe#:AVERage:SDETect", EPSS_CHAN, EPSK_BOOL, 0, 0, 1, nullptr},
    {PSS_OFFSET_STATE, "SENSe#:CORRection:GAIN2:STATe", EPSS_CHAN, EPSK_BOOL, 0, 0, 1, nullptr},
    {PSS_OFFSET, "SENSe#:CORRection:GAIN2", EPSS_CHAN, EPSK_REAL, 0, -100, 100, nullptr},
    {PSS_TRAC_UNIT, "TRACe#:UNIT", EPSS_CHAN, EPSK_KEYWORD, 0, 0, 1, "DBM,W"},
    {PSS_TRAC_TILT_UNIT, "TRACe#:MEASurement:TILT:UNIT", EPSS_CHAN, EPSK_KEYWORD, 0, 0, 1, "DB,PCT"},
    {PSS_TRAC_POW_STAT, "TRACe#:MEASurement:POWer:STATe", EPSS_CHAN, EPSK_BOOL, 0, 0, 1, nullptr},
    {PSS_TRAC_STAT, "TRACe#:STATe", EPSS_CHAN, EPSK_BOOL, 0, 0, 1, nullptr},
    {PSS_TRAC_START, "SENSe#:TRACe:OFFSet:TIME", EPSS_CHAN, EPSK_REAL, 0, -1, 1, nullptr},
    {PSS_TRAC_SCALE, "SENSe#:TRACe:X:SCALe:PDIVision", EPSS_CHAN, EPSK_REAL, 1e-5, 1e-8, 0.1, nullptr},
    {PSS_TRAC_Y_CENT, "SENSe#:TRACe:Y:CENTer", EPSS_CHAN, EPSK_REAL, -30, -150, 150, nullptr},
    {PSS_TRAC_Y_SCAL, "SENSe#:TRACe:Y:SCALe:PDIVision", EPSS_CHAN, EPSK_REAL, 10, 1e-12, 50, nullptr},
    {PSS_TRAC_AVER_STAT, "SENSe#:AVERage2:STATe", EPSS_CHAN, EPSK_BOOL, 1, 0, 1, nullptr},
    {PSS_TRAC_AVER_COUNT, "SENSe#:AVERage2:COUNt", EPSS_CHAN, EPSK_INT, 4, 1, 65536, nullptr},
    {PSS_VIDEO_BW, "SENSe#:BWIDth:VIDeo", EPSS_CHAN, EPSK_KEYWORD, 0, 0, 3, "OFF,LOW,MEDium,HIGH"},
    {PSS_INIT_CONT, "INITiate#:CONTinuous", EPSS_CHAN, EPSK_BOOL, 1, 0, 1, nullptr},
    {PSS_TRIG_SOUR, "TRIGger:SEQuence#:SOURce", EPSS_CHAN, EPSK_KEYWORD, 3, 0, 4,
     "BUS,EXTernal,HOLD,IMMediate,INTernal"},
    {PSS_TRIG_SOUR, "TRIGger#:SOURce", EPSS_CHAN, EPSK_KEYWORD, 3, 0, 4,
     "BUS,EXTernal,HOLD,IMMediate,INTernal"},
    {PSS_TRIG_MODE, "TRIGger#:MODE", EPSS_CHAN, EPSK_INT, 2, 0, 2, nullptr},
    {PSS_TRIG_LEV, "TRIGger:SEQuence#:LEVel", EPSS_CHAN, EPSK_REAL, -20, -40, 20, nullptr},
    {PSS_TRIG_DEL, "TRIGger:SEQuence#:DELay", EPSS_CHAN, EPSK_REAL, 0, -1, 1, nullptr},
    {PSS_TRIG_SLOP, "TRIGger:SEQuence#:SLOPe", EPSS_CHAN, EPSK_KEYWORD, 0, 0, 1, "POSitive,NEGative"},
    {PSS_TRIG_POS, "TRIGger:SEQuence#:POSition", EPSS_CHAN, EPSK_INT, 0, 0, 2, nullptr},
    {PSS_TRIG_HOLD, "TRIGger:SEQuence#:HOLDoff", EPSS_CHAN, EPSK_REAL, 1e-6, 1e-7, 0.4, nullptr},
    {PSS_TRIG_HYST, "TRIGger:SEQuence#:HYSTeresis", EPSS_CHAN, EPSK_REAL, 0, 0, 3, nullptr},
    {PSS_TRIG_OUT, "OUTPut:TRIGger#", EPSS_CHAN, EPSK_BOOL, 0, 0, 1, nullptr},
    {PSS_GATE_START, "SENSe#:SWEep#:OFFSet:TIME", EPSS_CHAN, EPSK_REAL, 0, -1, 1, nullptr},
    {PSS_GATE_LENGTH, "SENSe#:SWEep#:TIME", EPSS_CHAN, EPSK_REAL, 1e-4, 1e-8, 1, nullptr},
    {PSS_GATE_AUTO, "SENSe#:SWEep#:AUTO", EPSS_CHAN, EPSK_BOOL, 0, 0, 1, nullptr},
    {PSS_GATE_REF1, "SENSe#:SWEep#:AUTO:REF1", EPSS_CHAN, EPSK_REAL, 10, 0, 100, nullptr},
    {PSS_GATE_REF2, "SENSe#:SWEep#:AUTO:REF2", EPSS_CHAN, EPSK_REAL, 10, 0, 100, nullptr},
    {PSS_CCDF_END_ACT, "PSTatistics#:CCDF:END:ACTion", EPSS_CHAN, EPSK_INT, 0, 0, 2, nullptr},
    {PSS_CCDF_COUNT, "PSTatistics#:CCDF:COUNt", EPSS_CHAN, EPSK_REAL, 1e6, 1e6, 4.2e9, nullptr},
    {PSS_CCDF_MAX, "PSTatistics#:CCDF:DATA:MAX", EPSS_CHAN, EPSK_REAL, 20, 0.1, 50, nullptr},
    {PSS_CCDF_THR, "PSTatistics#:CCDF:THReshold", EPSS_CHAN, EPSK_REAL, 1e-10, 1e-13, 1, nullptr},
    {PSS_PULS_UNIT, "SENSe#:PULSe:UNIT", EPSS_CHAN, EPSK_INT, 0, 0, 1, nullptr},
    {PSS_PULS_DIST, "SENSe#:PULSe:DISTal", EPSS_CHAN, EPSK_REAL, 90, 0, 100, nullptr},
    {PSS_PULS_MES, "SENSe#:PULSe:MESial", EPSS_CHAN, EPSK_REAL, 50, 0, 100, nullptr},
    {PSS_PULS_PROX, "SENSe#:PULSe:PROXimal", EPSS_CHAN, EPSK_REAL, 10, 0, 100, nullptr},
    {PSS_BURST_AUTO, "SENSe#:BURST:AUTO", EPSS_CHAN, EPSK_BOOL, 1, 0, 1, nullptr},
    {PSS_BURST_WIDTH, "SENSe#:CORRection:PULSe:WIDTh", EPSS_CHAN, EPSK_REAL, 1e-4, 1e-7, 1, nullptr},
    {PSS_BURST_PERIOD, "SENSe#:CORRection:PULSe:PERiod", EPSS_CHAN, EPSK_REAL, 2e-4, 2e-7, 1, nullptr},
    {PSS_CSET2_STATE, "SENSe#:CORRection:CSET2:STATe", EPSS_CHAN, EPSK_BOOL, 0, 0, 1, nullptr},
    {PSS_CSET2, "SENSe#:CORRection:CSET2", EPSS_CHAN, EPSK_STRING, 0, 0, 0, ""},
    {PSS_ZERO_TYPE, "CALibration#:ZERO:TYPE", EPSS_CHAN, EPSK_KEYWORD, 0, 0, 1, "INTernal,EXTernal"},
    // measurement
    {PSS_UNIT_POW, "UNIT#:POWer", EPSS_MEAS, EPSK_KEYWORD, 0, 0, 1, "DBM,W"},
    {PSS_RESOLUTION, "DISPlay:WINDow#:NUMeric#:RESolution", EPSS_HOST, EPSK_INT, 3, 1, 4, nullptr},
    {PSS_RESOLUTION_WIND, "DISPlay:WINDow#:RESolution", EPSS_HOST, EPSK_INT, 3, 1, 4, nullptr},
    {PSS_GAIN_STATE, "CALCulate#:GAIN:STATe", EPSS_MEAS, EPSK_BOOL, 0, 0, 1, nullptr},
    {PSS_GAIN, "CALCulate#:GAIN", EPSS_MEAS, EPSK_REAL, 0, -100, 100, nullptr},
    {PSS_REL_STATE, "CALCulate#:RELative:STATe", EPSS_MEAS, EPSK_BOOL, 0, 0, 1, nullptr},
    {PSS_REL_VALUE, "CALCulate#:RELative:VALue", EPSS_MEAS, EPSK_REAL, 0, -1e9, 1e9, nullptr},
    {PSS_MATH, "CALCulate#:MATH", EPSS_MEAS, EPSK_TEXT, 0, 0, 0, "(SENS1)"},
    {PSS_FEED, "CALCulate#:FEED#", EPSS_MEAS, EPSK_TEXT, 0, 0, 0, "POW:AVER"},
    {PSS_DIR_FEED, "CALCulate#:DIRectional:FEED#", EPSS_MEAS, EPSK_TEXT, 0, 0, 0, "POW:AVER ON FORWARD"},
    {PSS_LIM_STATE, "CALCulate#:LIMit:STATe", EPSS_MEAS, EPSK_BOOL, 0, 0, 1, nullptr},
    {PSS_LIM_UPPER, "CALCulate#:LIMit:UPPer", EPSS_MEAS, EPSK_REAL, 90, -200, 200, nullptr},
    {PSS_LIM_LOWER, "CALCulate#:LIMit:LOWer", EPSS_MEAS, EPSK_REAL, -90, -200, 200, nullptr},
    // instrument
    {PSS_LAN_HOST, "SYSTem:COMMunicate:LAN:HOSTname", EPSS_HOST, EPSK_STRING, 0, 0, 0, "pmsim"},
    {PSS_LAN_DHCP, "SYSTem:COMMunicate:LAN:DHCP", EPSS_HOST, EPSK_BOOL, 0, 0, 1, nullptr},
    {PSS_LAN_ADDR, "SYSTem:COMMunicate:LAN:ADDRess", EPSS_HOST, EPSK_STRING, 0, 0, 0, ""},
    {PSS_LAN_SMAS, "SYSTem:COMMunicate:LAN:SMASk", EPSS_HOST, EPSK_STRING, 0, 0, 0, "255.0.0.0"},
    {PSS_LAN_DGAT, "SYSTem:COMMunicate:LAN:DGATeway", EPSS_HOST, EPSK_STRING, 0, 0, 0, "127.0.0.1"},
    // Zeroing (settings panels): simulation controls, never sent by the
    // program. "SIM:ZERO:TIME <ms>" sets how long "CAL<n>:ZERO:AUTO ONCE"
    // keeps "STAT:OPER:CAL:COND?" at 2; "SIM:ZERO:ERR <code>" makes every
    // zeroing leave that error in the queue, as a failed zeroing does.
    {PSS_SIM_ZERO_TIME, "SIMulation:ZERO:TIME", EPSS_HOST, EPSK_INT, 300, 0, 86400000, nullptr},
    {PSS_SIM_ZERO_ERROR, "SIMulation:ZERO:ERRor", EPSS_HOST, EPSK_INT, 0, -999, 0, nullptr},
};

// Everything else. bQuery selects the '?' form; a header may have both rows.
const SPmSimCommandDef g_aCommands[] = {
    {"*IDN", true, &I::cmdIdn},
    {"*RST", false, &I::cmdRst},
    {"*CLS", false, &I::cmdCls},
    {"*ESR", true, &I::cmdEsr},
    {"*ESE", true, &I::cmdEse},
    {"*ESE", false, &I::cmdEse},
    {"*SRE", true, &I::cmdSre},
    {"*SRE", false, &I::cmdSre},
    {"*STB", true, &I::cmdStb},
    {"*OPC", true, &I::cmdOpc},
    {"*OPC", false, &I::cmdNothing},
    {"*WAI", false, &I::cmdNothing},
    {"*TRG", false, &I::cmdNothing},
    {"*TST", true, &I::cmdTst},
    {"SYSTem:ERRor[:NEXT]", true, &I::cmdSystErr},
    {"SYSTem:ERRor:COUNt", true, &I::cmdSystErrCount},
    {"SYSTem:VERSion", true, &I::cmdSystVers},
    {"SYSTem:PRESet", false, &I::cmdRst},
    {"SYSTem:COMMunicate:LAN:MAC", true, &I::cmdLanMac},
    {"STATus:DEVice:CONDition", true, &I::cmdStatDevCond},
    {"STATus:OPERation:CALibrating:CONDition", true, &I::cmdStatCalCond},
    {"STATus:OPERation[:EVENt]", true, &I::cmdStatZero},
    {"STATus:OPERation:CONDition", true, &I::cmdStatZero},
    {"STATus:QUEStionable[:EVENt]", true, &I::cmdStatZero},
    {"STATus:QUEStionable:CONDition", true, &I::cmdStatZero},
    {"STATus:PRESet", false, &I::cmdNothing},
    {"SERVice:SENSor#:TYPE", true, &I::cmdServSensType},
    {"SERVice:SENSor#:SNUMber", true, &I::cmdServSensSnum},
    {"SERVice:SNUMber", true, &I::cmdServSnum},
    // readouts: FETC<m>[:DIR][:DIFF|:RAT][:REL]? (see cmdFetch)
    {"FETCh#", true, &I::cmdFetch},
    {"FETCh#:RELative", true, &I::cmdFetch},
    {"FETCh#:DIFFerence", true, &I::cmdFetch},
    {"FETCh#:DIFFerence:RELative", true, &I::cmdFetch},
    {"FETCh#:RATio", true, &I::cmdFetch},
    {"FETCh#:RATio:RELative", true, &I::cmdFetch},
    {"FETCh#:DIRectional", true, &I::cmdFetch},
    {"FETCh#:DIRectional:RELative", true, &I::cmdFetch},
    {"FETCh#:DIRectional:DIFFerence", true, &I::cmdFetch},
    {"FETCh#:DIRectional:DIFFerence:RELative", true, &I::cmdFetch},
    {"FETCh#:DIRectional:RATio", true, &I::cmdFetch},
    {"FETCh#:DIRectional:RATio:RELative", true, &I::cmdFetch},
    {"READ#", true, &I::cmdFetch},
    {"MEASure#", true, &I::cmdFetchPlain},
    {"FETCh#:ARRay:AMEasure:POWer", true, &I::cmdArrPower},
    {"FETCh#:ARRay:AMEasure:TIME", true, &I::cmdArrTime},
    {"FETCh#:ARRay:AMEasure:STATistics", true, &I::cmdArrStat},
    {"TRACe#[:DATA]", true, &I::cmdTrace},
    {"PSTatistics#:CCDF:DATA", true, &I::cmdCcdfData},
    {"DIAGnostic#:SETTings", true, &I::cmdDiagSett},
    {"DIAGnostic#:SETTings", false, &I::cmdDiagSett},
    {"DIAGnostic:SENSor:TEMPerature", true, &I::cmdDiagTemp},
    {"ABORt#", false, &I::cmdAbort},
    {"INITiate#[:IMMediate]", false, &I::cmdInit},
    {"INITiate:CONTinuous:ALL", false, &I::cmdInitContAll},
    {"CALibration#:ZERO:AUTO", false, &I::cmdZero},
    {"SENSe#:AVERage:RESet", false, &I::cmdAverReset},
    {"SENSe#:TRACe:AUToscale", false, &I::cmdTraceAuto},
    {"CALCulate#:RELative:AUTO", false, &I::cmdRelAuto},
    {"CALCulate#:LIMit:CLEar", false, &I::cmdLimClear},
    {"CALCulate#:LIMit:FAIL", true, &I::cmdLimFail},
    // Saved instrument states: registers, their catalog and freeing one by name (a plain
    // "MEM:CLE" without a name still empties the correction tables).
    {"*SAV", false, &I::cmdSav},
    {"*RCL", false, &I::cmdRcl},
    {"MEMory:STATe:CATalog", true, &I::cmdStateCatalog},
    {"MEMory:CLEar", false, &I::cmdStateClear},
    // Memory tables (frequency-dependent offset tables) and the calibration-factor list:
    // names, points, rename, clear; kept in the instrument's memory across *RST.
    {"MEMory:TABLe#:DEFine", true, &I::cmdMemDef},
    {"MEMory:TABLe#:DEFine", false, &I::cmdMemDef},
    {"MEMory:TABLe#:FREQuency", true, &I::cmdMemList},
    {"MEMory:TABLe#:FREQuency", false, &I::cmdMemList},
    {"MEMory:TABLe#:GAIN", true, &I::cmdMemList},
    {"MEMory:TABLe#:GAIN", false, &I::cmdMemList},
    {"MEMory:TABLe#:FREQuency:POINts", true, &I::cmdMemPoints},
    {"MEMory:TABLe#:GAIN:POINts", true, &I::cmdMemPoints},
    {"MEMory:CLEar[:TABLe#]", false, &I::cmdMemClear},
    {"MEMory:TABLe:MOVE", false, &I::cmdMemMove},
    {"MEMory:TABLe:CFACtor", true, &I::cmdMemCfac},
    {"MEMory:TABLe:CFACtor", false, &I::cmdMemCfac},
    // Firmware download: "DIAG:DOWN:FM #h<size or position>,<block>" slices
    // are reassembled and the package checked before it replaces the
    // installed firmware. The two queries let a test see what arrived.
    {"DIAGnostic:DOWNload:FM", false, &I::cmdDownload},
    {"DIAGnostic:DOWNload:FM:STATe", true, &I::cmdDownloadState},
    {"DIAGnostic:DOWNload:FM:IMAGe", true, &I::cmdDownloadImage},

    // Service pages: the service mode switch, a new serial number and the
    // LAN interface configuration (MAC address) written at production.
    {"DIAGnostic:DEBug", false, &I::cmdDiagDebug},
    {"DIAGnostic:DEBug", true, &I::cmdDiagDebug},
    {"SERVice:SNUMber", false, &I::cmdServSnumSet},
    {"SYSTem:COMMunicate:LAN:CONFig", false, &I::cmdLanConf},

    // Per-pulse power statistics of the multi-pulse table: average over the
    // pulse top and peak, pulses 1-20, asked 20 at a time in one compound query.
    {"TRACe#:MEASurement:PULSe#:AVERage", true, &I::cmdPulsePower},
    {"TRACe#:MEASurement:PULSe#:PEAK", true, &I::cmdPulsePower},
};

} // namespace

// Gives the parsed form of both tables, built on the first call and returned by reference on every
// later one. All instruments in the process therefore share one object, which is const because a
// change would reach every one of them. A new stored setting needs a row in g_aSettings with its
// id; a new action needs a row in g_aCommands and a handler. Either is picked up here without
// further code, since the loops below run over whatever the tables contain.
const SPmSimVocabulary& pmSimVocabulary()
{
    // A function-local static is initialised exactly once even when several threads make the first
    // call together: the others wait until the lambda has returned. This matters because each
    // simulator serves from a thread of its own and a process may run several. The lambda is there
    // so that the object can be filled by loops and still be const afterwards. Should it throw,
    // the object counts as not built and the next call starts again.
    static const SPmSimVocabulary s_voc = [] {
        SPmSimVocabulary v;
        // The loop variable must stay a reference: &d is stored, and with a copy it would point at
        // a local that is gone after the pass. As it is, it points at the table row, which lives
        // as long as the program. Each row gives one entry, in table order, so an id with two
        // headers gets two entries: PSS_TRIG_SOUR is reached by "TRIGger:SEQuence#:SOURce" and by
        // "TRIGger#:SOURce". Those two rows must keep the same default, limits and word list, or
        // the setting would differ by the header used.
        for (const SPmSimSettingDef& d : g_aSettings)
            v.vecSettings.append({&d, CPmSimHeaderPattern(d.pszPattern)});
        // Entries keep the order of the table here too, and some rows overlap: a bare "MEM:CLE"
        // fits both "MEMory:CLEar" and "MEMory:CLEar[:TABLe#]", because the bracketed part is
        // optional, and the two name different handlers. Moving such rows changes the order in
        // which a search from the front meets them. The pattern is parsed from the header alone,
        // without the '?'; the query flag stays in the row that &d points to. "*ESE" thus yields
        // two entries with equal patterns that only bQuery tells apart.
        for (const SPmSimCommandDef& d : g_aCommands)
            v.vecCommands.append({&d, CPmSimHeaderPattern(d.pszPattern)});
        // Returning the local object by value is harmless for the stored pointers, as they refer
        // to the tables and not to anything inside v.
        return v;
    }();
    // The reference stays valid until the statics are destroyed at program exit, so a caller may
    // hold on to it and need not copy the vectors.
    return s_voc;
}

// Finds the definition of a stored setting by its id, for callers that have no header at hand. The
// numbers in a row stand in the order default, minimum, maximum: PSS_FREQ gives 1e9, 10e6 and
// 40e9, so it starts at 1 GHz and ranges from 10 MHz to 40 GHz. For keyword rows they are
// positions in the word list, counted from 0: the 3 of PSS_TRIG_SOUR, with limits 0 to 4, is
// "IMMediate". The result points into the table, so the caller must not delete it.
const SPmSimSettingDef* pmSimSettingDef(int id)
{
    // A plain scan from the top, so the cost grows with the position of the row: PSS_FREQ is found
    // at the fourth comparison. The first row with the id wins. For PSS_TRIG_SOUR that is the
    // "TRIGger:SEQuence#:SOURce" row, and the pattern text of the later "TRIGger#:SOURce" row
    // can't be had this way. By reference again, since the address is returned.
    for (const SPmSimSettingDef& d : g_aSettings)
        if (d.iId == id)
            return &d;
    // Reached when no row carries the id, which includes an id added to the enumeration without a
    // row in g_aSettings. Callers have to test for null before they read a default or a limit.
    // Rows of g_aCommands carry no id and can't be found here.
    return nullptr;
}
