#pragma once
// Enumerations of the driver library: remote ways, instrument and channel type
// codes, model-table selector, settings items and groups, recorder requests.

// Interface of an instrument's VISA resource.
enum ERemoteWay : int
{
    ERW_NONE = 0,
    ERW_USB = 1,
    ERW_TCPIP = 2,
    ERW_GPIB = 3
};

// Instrument type code: index into the host model table, 0 when nothing matches.
enum EPmHostType : int
{
    EPHT_NONE = 0,
    EPHT_R31X = 1,
    EPHT_R312 = 2,
    EPHT_R313 = 3,
    EPHT_R314 = 4,
    EPHT_R315 = 5,
    EPHT_R316 = 6,
    EPHT_R304 = 7,
    EPHT_R301 = 8,
    EPHT_R317 = 9,
    EPHT_R331 = 10,
    EPHT_R333 = 11,
    EPHT_R335 = 12,
    EPHT_R303 = 13,
    EPHT_R305 = 14,
    EPHT_R325 = 15,
    EPHT_R326 = 16,
    EPHT_N140Q = 17
};

// Channel type code: index into the channel model table, 0 when nothing matches.
enum EPmChanType : int
{
    EPCT_NONE = 0,
    EPCT_R31X = 1,
    EPCT_R312 = 2,
    EPCT_R313 = 3,
    EPCT_R314 = 4,
    EPCT_R315 = 5,
    EPCT_R316 = 6,
    EPCT_R304 = 7,
    EPCT_R301 = 8,
    EPCT_R317 = 9,
    EPCT_R325 = 10,
    EPCT_R326 = 11,
    EPCT_R331 = 12,
    EPCT_R333 = 13,
    EPCT_R335 = 14,
    EPCT_R303 = 15,
    EPCT_R305 = 16
};

// Selector of the model table for the type checks.
enum EPmProperty : int
{
    EPP_HOST = 0,
    EPP_CHAN = 1
};

// Settings items of the store: per channel, per gate (sub = gate 0-3),
// per measurement (sub = measurement 0-3) or per host (30 and 70).
enum ESettsItemID : int
{
    ESI_CHAN_DET_MODE = 0,
    ESI_CHAN_AC_RANGE = 1,
    ESI_CHAN_FREQUENCY = 2,
    ESI_CHAN_APERTURE = 3,
    ESI_CHAN_AVG_MODE = 4,
    ESI_CHAN_AVG_COUNT = 5,
    ESI_CHAN_STEP_DETECT = 6,
    ESI_CHAN_OFFSET_STATE = 7,
    ESI_CHAN_OFFSET = 8,
    ESI_TRAC_UNIT = 9,
    ESI_TRAC_X_START = 10,
    ESI_TRAC_X_SCALE = 11,
    ESI_TRAC_Y_CENTER_LOG = 12,
    ESI_TRAC_Y_SCALE_LOG = 13,
    ESI_TRAC_Y_CENTER_LIN = 14,
    ESI_TRAC_Y_SCALE_LIN = 15,
    ESI_TRAC_AVG_STATE = 16,
    ESI_TRAC_AVG_COUNT = 17,
    ESI_TRAC_VIDEO_BW = 18,
    ESI_TRIG_METHOD = 19,
    ESI_TRIG_INIT_CONT = 20,
    ESI_TRIG_SOURCE = 21,
    ESI_TRIG_MODE = 22,
    ESI_TRIG_LEVEL = 23,
    ESI_TRIG_DELAY = 24,
    ESI_TRIG_SLOPE = 25,
    ESI_TRIG_POSITION = 26,
    ESI_TRIG_HOLDOFF = 27,
    ESI_TRIG_HYSTERESIS = 28,
    ESI_TRIG_OUTPUT = 29,
    ESI_MEAS_CURRENT = 30,
    ESI_MEAS_UNIT = 31,
    ESI_MEAS_RESOLUTION = 32,
    ESI_MEAS_GAIN_STATE = 33,
    ESI_MEAS_GAIN = 34,
    ESI_MEAS_REL_STATE = 35,
    ESI_MEAS_REL_VALUE = 36,
    ESI_MEAS_MATH = 37,
    ESI_MEAS_FEED1_CHAN = 38,
    ESI_MEAS_FEED1_GATE = 39,
    ESI_MEAS_FEED1_TYPE = 40,
    ESI_MEAS_FEED2_CHAN = 41,
    ESI_MEAS_FEED2_GATE = 42,
    ESI_MEAS_FEED2_TYPE = 43,
    ESI_MEAS_LIMIT_STATE = 44,
    ESI_MEAS_LIMIT_UPPER = 45,
    ESI_MEAS_LIMIT_LOWER = 46,
    ESI_GATE_CURRENT = 47,
    ESI_GATE_START = 48,
    ESI_GATE_LENGTH = 49,
    ESI_GATE_AUTO = 50,
    ESI_GATE_AUTO_REF1 = 51,
    ESI_GATE_AUTO_REF2 = 52,
    ESI_CCDF_CAPTURE = 53,
    ESI_CCDF_END_ACTION = 54,
    ESI_CCDF_COUNT = 55,
    ESI_CCDF_X_LENGTH = 56,
    ESI_CCDF_THRESHOLD = 57,
    ESI_MARK_TIME1 = 58,
    ESI_MARK_TIME2 = 59,
    ESI_REF_STATE = 60,
    ESI_REF_LINE1 = 61,
    ESI_REF_LINE2 = 62,
    ESI_PDEF_UNIT = 63,
    ESI_PDEF_DISTAL = 64,
    ESI_PDEF_MESIAL = 65,
    ESI_PDEF_PROXIMAL = 66,
    ESI_BURST_AUTO = 67,
    ESI_BURST_WIDTH = 68,
    ESI_BURST_PERIOD = 69,
    ESI_MORE_OVERLOAD_DISP = 70,
    ESI_MORE_CSET2_STATE = 71,
    ESI_MORE_CSET2_TABLE = 72
};
typedef ESettsItemID M_E_SETTS_ITEM_ID;

// Number of settings items (0 to 72).
constexpr int ESI_ITEM_COUNT = 73;

// Settings groups, each reachable as a whole through getSubSetts.
enum ESettsStructID : int
{
    ESS_CHAN = 0,
    ESS_TRAC = 1,
    ESS_TRIG = 2,
    ESS_MEAS = 3,
    ESS_GATE = 4,
    ESS_CCDF = 5,
    ESS_MARK = 6,
    ESS_REF = 7,
    ESS_PDEF = 8,
    ESS_BURST = 9,
    ESS_HOST_MORE = 10,
    ESS_CHAN_MORE = 11
};

// Requests to the SCPI recorder (setScpiRecordState).
enum EScpiRecState : int
{
    ESRS_TOGGLE_ARM = -2,
    ESRS_TOGGLE_RECORD = -1,
    ESRS_OFF = 0,
    ESRS_RECORD = 1,
    ESRS_ARM = 2,
    ESRS_RECORD_ARMED = 3
};
