#pragma once
// Plain records shared by the simulator's parts: what a scenario describes,
// how an instrument is told to misbehave, and one line of the command log.

#include <QDateTime>
#include <QString>
#include <QVector>

// Pulse shape of a channel's signal; levels in dBm, times in seconds.
struct SPmSimPulse
{
    bool bEnabled = true;
    double dWidth = 10e-6;
    double dPeriod = 50e-6;
    double dTopDbm = -5.0;
    double dBaseDbm = -60.0;
    double dRise = 50e-9;
    double dFall = 80e-9;
    double dDelay = 5e-6; // first rising edge after the trigger
    double dOvershootDb = 0.3;
    double dDroopDb = 0.2;
};

struct SPmSimChannelCfg
{
    int iPosition = 1;             // 1..4 (mask bits 0x02, 0x04, 0x20, 0x40)
    QString strSensor;             // "SERV:SENS%d:TYPE?" reply
    QString strSerial;             // "SERV:SENS%d:SNUM?" reply
    double dPowerDbm = -10.0;      // continuous-wave level when the pulse is off
    double dReflectedDbm = -30.0;  // directional instruments: reverse power
    double dNoiseDb = 0.02;        // 1-sigma noise of one reading, dB
    double dMaxDbm = 20.0;         // above this the instrument reports overload
    bool bExternalTrigger = false; // an external trigger arrives
    SPmSimPulse oPulse;
};

// Ways an instrument can misbehave on purpose. Every field is off by default.
enum EPmSimBlockFault
{
    EPSBF_NONE = 0,
    EPSBF_TRUNCATED = 1, // length digits cut short ("#9" followed by two digits)
    EPSBF_OVERSIZED = 2, // header announces more data than follows
};

struct SPmSimMisbehaviour
{
    int iReplyDelayMs = 0;
    bool bNoReply = false;
    bool bGarbageReply = false;
    int iBlockFault = EPSBF_NONE;
    int iCloseAfter = 0; // close a connection after this many messages; 0 never
    bool bRefuseConnections = false;
    int iDoubleReplies = 0; // the next n replies are sent twice, as two messages (SOCKET, VXI-11)
};

// What the sensor's EEPROM image ("DIAG:SETT? 2027") records of it: attenuation
// and the ranges it was calibrated for (stored in hundredths and in kHz).
struct SPmSimEeprom
{
    double dAttenDb = 0.0;
    double dPeakMinDbm = -35.0;
    double dPeakMaxDbm = 20.0;
    double dAvgMinDbm = -45.0;
    double dAvgMaxDbm = 20.0;
    double dFreqMinHz = 10e6;
    double dFreqMaxHz = 40e9;
};

struct SPmSimInstrumentCfg
{
    QString strName; // alias in visa.ini and in the command log
    QString strAddress = QStringLiteral("127.0.0.2");
    QString strManufacturer = QStringLiteral("Tarvek Technology");
    QString strModel;
    QString strSerial;
    QString strFirmware = QStringLiteral("1.0.0");
    bool bSocket = true;
    int iSocketPort = 0; // 0: any free port
    bool bVxi11 = true;
    QString strVxi11Device = QStringLiteral("inst0");
    int iSingleTriggerMs = 100; // time from "INIT%d" to data ready in single mode
    bool bOverload = false;
    int iOverloadCount = 0;        // overloads counted so far ("DIAG:SETT? 1600")
    bool bPulsePowerStats = false; // offers per-pulse power statistics ("DIAG:SETT? 1700" answers 1)
    SPmSimEeprom oEeprom;
    QVector<SPmSimChannelCfg> vecChannels;
    SPmSimMisbehaviour oMisbehaviour;
    QVector<QPair<int, QString>> vecStartErrors; // errors in the queue at start
};

struct SPmSimScenario
{
    quint64 uiSeed = 1;
    bool bDeterministic = false; // no noise at all
    int iPortmapperPort = 0;     // 0: any free port per address; 111 the standard one
    int iVxi11Port = 0;          // core channel port; 0: any free port per address
    QVector<SPmSimInstrumentCfg> vecInstruments;
};

struct SPmSimLogEntry
{
    QDateTime oTime;
    QString strInstrument;
    QString strTransport; // "SOCKET", "VXI-11" or "API"
    QString strCommand;
};
