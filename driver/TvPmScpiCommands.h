#pragma once
// Every SCPI text the driver sends, by command family, so that what the program
// says to an instrument can be read in one place (pmsim answers the same texts
// from its vocabulary table). "%d" stands for the channel's 1-based position in
// its instrument (CTvPmDriver::chanWriteRead); "%1".. are QString arguments; the
// readout query is built from FETCH_FORMAT and its parts.

namespace TvPmScpi {

// --- Identification and search --------------------------------------------------
inline constexpr char IDN[] = "*IDN?";
// Sent behind the identification to bring a raw socket back in step: the
// joined answer "<identification>;1" is one no single query of the driver gets.
inline constexpr char OPC[] = "*OPC?";
inline constexpr char CHAN_MASK[] = "STAT:DEV:COND?"; // bits 0x02, 0x04, 0x20, 0x40: positions 1-4
inline constexpr char SENSOR_TYPE[] = "SERV:SENS%d:TYPE?";
inline constexpr char SENSOR_SERIAL[] = "SERV:SENS%d:SNUM?";

// --- Setting ranges: each asked with " MIN", " DEF" and " MAX" ---------------------
inline constexpr char RANGE_FREQUENCY[] = "SENS%d:FREQ?";
inline constexpr char RANGE_AVG_COUNT[] = "SENS%d:AVER:COUN?";
inline constexpr char RANGE_OFFSET[] = "SENS%d:CORR:GAIN2?";
inline constexpr char RANGE_APERTURE[] = "SENS%d:SWE:APER?";
inline constexpr char RANGE_TRACE_START[] = "SENS%d:TRAC:OFFS:TIME?";
inline constexpr char RANGE_TRACE_SCALE[] = "SENS%d:TRAC:X:SCAL:PDIV?";
inline constexpr char RANGE_TRACE_AVG_COUNT[] = "SENS%d:AVER2:COUN?";
// The four gates share one start and one length range, read with gate 1's commands.
inline constexpr char RANGE_GATE_START[] = "SENS%d:SWE1:OFFS:TIME?";
inline constexpr char RANGE_GATE_LENGTH[] = "SENS%d:SWE1:TIME?";
inline constexpr char RANGE_TRIG_DELAY[] = "TRIG:SEQ%d:DEL?";
inline constexpr char RANGE_TRIG_LEVEL[] = "TRIG:SEQ%d:LEV?";
inline constexpr char RANGE_TRIG_HOLDOFF[] = "TRIG:SEQ%d:HOLD?";
inline constexpr char RANGE_TRIG_HYSTERESIS[] = "TRIG:SEQ%d:HYST?";
inline constexpr char RANGE_CCDF_COUNT[] = "PST%d:CCDF:COUN?";
inline constexpr char RANGE_CCDF_LENGTH[] = "PST%d:CCDF:DATA:MAX?";
inline constexpr char RANGE_BURST_WIDTH[] = "SENS%d:CORR:PULS:WIDT?";
inline constexpr char RANGE_BURST_PERIOD[] = "SENS%d:CORR:PULS:PER?";

// --- Acquisition -------------------------------------------------------------------
// Readout of measurement <n>: "FETC<n>[:DIR][:DIFF|:RAT][:REL]?".
inline constexpr char FETCH_FORMAT[] = "FETC%lld%s%s%s?";
inline constexpr char FETCH_DIRECTIONAL[] = ":DIR";
inline constexpr char FETCH_DIFFERENCE[] = ":DIFF";
inline constexpr char FETCH_RATIO[] = ":RAT";
inline constexpr char FETCH_RELATIVE[] = ":REL";
inline constexpr char TRACE[] = "TRAC%d?";
inline constexpr char CCDF_CURVE[] = "PST%d:CCDF:DATA?";
inline constexpr char PARAM_POWER[] = "FETC%d:ARR:AME:POW?";
inline constexpr char PARAM_TIME[] = "FETC%d:ARR:AME:TIME?";
inline constexpr char PARAM_CCDF[] = "FETC%d:ARR:AME:STAT?";
inline constexpr char PARAM_GATES[] = "DIAG:SETT? 2000";
inline constexpr char MULTI_PULSE[] = "DIAG:SETT? 3001";

// --- Measurement settings ----------------------------------------------------------
inline constexpr char AVG_ON[] = "SENS%d:AVER:STAT 1";
inline constexpr char AVG_OFF[] = "SENS%d:AVER:STAT 0";
inline constexpr char AVG_AUTO_ON[] = "SENS%d:AVER:COUN:AUTO 1";
inline constexpr char AVG_AUTO_OFF[] = "SENS%d:AVER:COUN:AUTO 0";
inline constexpr char AVG_COUNT[] = "SENS%d:AVER:COUN"; // + " <count>"
inline constexpr char TRIG_FREE_RUN[] = "TRIG:SEQ%d:SOUR IMM";
inline constexpr char TRIG_INTERNAL[] = "TRIG:SEQ%d:SOUR INT";
inline constexpr char TRIG_EXTERNAL[] = "TRIG:SEQ%d:SOUR EXT";
inline constexpr char INIT_CONT[] = "INIT%d:CONT"; // + " ON" / " OFF"
inline constexpr char INIT_CONT_ON[] = "INIT%d:CONT ON";
inline constexpr char INIT_CONT_OFF[] = "INIT%d:CONT OFF";
inline constexpr char TRACE_STATE[] = "TRAC%d:STAT"; // + " 1"
inline constexpr char INIT[] = "INIT%d";
inline constexpr char ABORT[] = "ABOR%d";
// Measurement <1> input <2> fed by function <3> (of gate <4>), and of a
// directional instrument in direction <4>.
inline constexpr char CALC_FEED_GATE[] = "CALC%1:FEED%2 '%3 ON SWEEP%4'";
inline constexpr char CALC_FEED[] = "CALC%1:FEED%2 '%3'";
inline constexpr char CALC_DIR_FEED[] = "CALC%1:DIR:FEED%2 '%3 ON %4'";
inline constexpr const char* FEED_FUNCTIONS[4] = {"POW:AVER", "POW:PEAK", "POW:PTAV", "POW:MIN"};
inline constexpr const char* DIRECTIONS[3] = {"ABSORBE", "FORWARD", "REVERSE"};
inline constexpr const char* FORWARD_FUNCTIONS[5] = {"POW:AVER", "POW:PEAK", "POW:PTAV", "POW:BURST",
                                                     "POW:CCDF"};
inline constexpr const char* REVERSE_FUNCTIONS[8] = {"POW:AVER", "POW:PEAK", "POW:PTAV", "POW:BURST",
                                                     "POW:RCO",  "POW:RFR",  "POW:RLOS", "POW:SWR"};

// --- State flags and service registers ---------------------------------------------
inline constexpr char SINGLE_TRIGGER_FLAG[] = "DIAG:SETT? 6000"; // 1 waits, 0 data ready
inline constexpr char OVERLOAD_FLAG[] = "DIAG:SETT? 1500";
inline constexpr char FETCH_EASY[] = "DIAG:SETT 1003,"; // + value
inline constexpr char DIAG_SET[] = "DIAG:SETT";         // + " <register>, <value>"
inline constexpr char DIAG_GET[] = ":DIAG:SETT? ";      // + "<register>;", batched
inline constexpr char ADC_TEMPERATURE[] = "DIAG:SENS:TEMP?";
inline constexpr char SYSTEM_ERROR[] = "SYST:ERR?";
inline constexpr char SENSOR_EEPROM[] = "DIAG:SETT? 2027, 500";

// --- Presets recorded (not sent) when a trace or CCDF window opens ----------------
inline constexpr const char* TRACE_PRESET[4] = {"SENS%d:DET:FUNC NORM", "TRIG:SEQ%d:SOUR INT", "INIT%d:CONT ON",
                                                "TRAC%d:STAT ON"};
inline constexpr const char* CCDF_PRESET[2] = {"SENS%d:DET:FUNC NORM", "TRIG:SEQ%d:SOUR IMM"};

} // namespace TvPmScpi
