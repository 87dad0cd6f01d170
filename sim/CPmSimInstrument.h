#pragma once
// One simulated power meter: its settings, error queue, status byte and trigger
// state, and the execution of SCPI program messages against them. Transport-free:
// the servers hand it whole messages and send back what it answers. Thread-safe.

#include "CPmSimFirmware.h"
#include "CPmSimSignal.h"
#include "PmSimTypes.h"

#include <QElapsedTimer>
#include <QHash>
#include <QMap>
#include <QMutex>
#include <QVariant>
#include <memory>
#include <optional>

struct SPmSimCall;
struct SPmSimSettingDef;

class CPmSimInstrument
{
public:
    CPmSimInstrument(const SPmSimInstrumentCfg& cfg, quint64 seed, bool deterministic);
    ~CPmSimInstrument();

    const SPmSimInstrumentCfg& config() const { return m_oCfg; }
    QString name() const { return m_oCfg.strName; }

    // Keeps the saved states in this file from now on and takes up those it
    // holds. false with pError when the file could not be read (the
    // instrument then starts without saved states and keeps the file as it is
    // until the next "*SAV").
    bool setStateFile(const QString& strPath, QString* pError);

    // Executes one program message (without its terminator; may hold several
    // commands separated by ';'). Returns the response message without the
    // terminator, or nothing when the message held no answered query.
    std::optional<QByteArray> execute(const QByteArray& message);

    // IEEE 488.2 status byte (EAV, MAV as told by the transport, ESB, MSS).
    quint8 statusByte(bool messageAvailable);
    // Device clear: drops partial input/output state, keeps settings and errors.
    void deviceClear();
    void pushError(int code, const QString& text);
    int errorCount();

    // Model codes the way the driver reads them.
    static int hostTypeOf(const QString& model);
    static int chanTypeOf(const QString& sensor);
    static bool chanTypeHasTrace(int chanType);
    // Length of the definite-length block at p ("#<d><len><data>"): 0 when p holds no
    // block, -1 when the block is not complete yet.
    static int blockSpan(const char* p, int n, int maxBlock);

    // Vocabulary handlers (see PmSimVocabulary.cpp); public so the table can name them.
    using Reply = std::optional<QByteArray>;
    Reply cmdIdn(const SPmSimCall&);
    Reply cmdRst(const SPmSimCall&);
    Reply cmdCls(const SPmSimCall&);
    Reply cmdEsr(const SPmSimCall&);
    Reply cmdEse(const SPmSimCall&);
    Reply cmdSre(const SPmSimCall&);
    Reply cmdStb(const SPmSimCall&);
    Reply cmdOpc(const SPmSimCall&);
    Reply cmdNothing(const SPmSimCall&);
    Reply cmdTst(const SPmSimCall&);
    Reply cmdSav(const SPmSimCall&);
    Reply cmdRcl(const SPmSimCall&);
    Reply cmdSystErr(const SPmSimCall&);
    Reply cmdSystErrCount(const SPmSimCall&);
    Reply cmdSystVers(const SPmSimCall&);
    Reply cmdStatDevCond(const SPmSimCall&);
    Reply cmdStatZero(const SPmSimCall&);
    Reply cmdStatCalCond(const SPmSimCall&);
    Reply cmdServSensType(const SPmSimCall&);
    Reply cmdServSensSnum(const SPmSimCall&);
    Reply cmdServSnum(const SPmSimCall&);
    Reply cmdFetch(const SPmSimCall&);
    Reply cmdFetchPlain(const SPmSimCall&);
    Reply cmdArrPower(const SPmSimCall&);
    Reply cmdArrTime(const SPmSimCall&);
    Reply cmdArrStat(const SPmSimCall&);
    Reply cmdTrace(const SPmSimCall&);
    Reply cmdCcdfData(const SPmSimCall&);
    Reply cmdDiagSett(const SPmSimCall&);
    Reply cmdDiagTemp(const SPmSimCall&);
    Reply cmdAbort(const SPmSimCall&);
    Reply cmdInit(const SPmSimCall&);
    Reply cmdInitContAll(const SPmSimCall&);
    Reply cmdZero(const SPmSimCall&);
    Reply cmdAverReset(const SPmSimCall&);
    Reply cmdTraceAuto(const SPmSimCall&);
    Reply cmdRelAuto(const SPmSimCall&);
    Reply cmdLimClear(const SPmSimCall&);
    Reply cmdLimFail(const SPmSimCall&);
    Reply cmdMemDef(const SPmSimCall&);
    Reply cmdMemList(const SPmSimCall&);
    Reply cmdMemPoints(const SPmSimCall&);
    Reply cmdMemClear(const SPmSimCall&);
    Reply cmdStateCatalog(const SPmSimCall&);
    Reply cmdStateClear(const SPmSimCall&);
    Reply cmdMemMove(const SPmSimCall&);
    Reply cmdMemCfac(const SPmSimCall&);
    Reply cmdLanMac(const SPmSimCall&);
    Reply cmdDownload(const SPmSimCall&);
    Reply cmdDownloadState(const SPmSimCall&);
    Reply cmdDownloadImage(const SPmSimCall&);
    // Service pages.
    Reply cmdDiagDebug(const SPmSimCall&);
    Reply cmdServSnumSet(const SPmSimCall&);
    Reply cmdLanConf(const SPmSimCall&);
    // Multi-pulse table.
    Reply cmdPulsePower(const SPmSimCall&);

    // Error raised by a handler; the command then gives no reply.
    struct SScpiError
    {
        int iCode;
        const char* pszText;
    };

private:
    std::optional<QByteArray> executeOne(const QString& header, const QString& params, bool query);
    Reply runSetting(const SPmSimSettingDef& def, const SPmSimCall& call);
    QString settingKey(int id, const QVector<int>& suffix) const;
    QVariant settingValue(int id, const QVector<int>& suffix) const;
    double num(int id, const QVector<int>& suffix) const { return settingValue(id, suffix).toDouble(); }
    double num(int id, int a, int b = -1) const;
    void resetSettings();
    void requireChannel(int position) const;
    CPmSimSignal* signalOf(int position) const;
    int measChannel(int meas, int feed) const;
    double feedValue(int meas, int feed, bool watts, bool* unitless);
    double readingDbm(int position, const QString& function, int gate, bool* unitless);
    double measValue(int meas, bool dir, int math, bool rel, bool* unitless);
    QByteArray block(const QVector<double>& values, bool bigEndian) const;
    QByteArray eepromImage(int length) const;
    // Time of the first trace point after the trigger (offset, position, delay).
    double traceWindowStart(int position) const;
    // Automatic gate: index 0-500 of the pulse's rising (or falling) edge in
    // the channel's trace window.
    int autoGateEdge(int position, bool bEnd) const;
    static QByteArray number(double v);
    // Numbers as the instrument lists them: comma-separated, no spaces.
    static QByteArray numberList(const QVector<double>& values);
    // Register number of "*SAV"/"*RCL" within the instrument's range (else an error).
    int stateRegister(const SPmSimCall& c) const;
    static QString stateName(int n);
    // Writes the saved states to the state file, if there is one; a failure
    // is the instrument's mass storage error.
    void storeStates();
    bool singleWaiting();
    // Service registers that read back as something other than the generic
    // numbers when nothing was written to them (versions, range, ZYNQ sensors).
    static std::optional<QByteArray> serviceRegisterDefault(int reg);
    // Memory tables and calibration factors.
    static int tableCheckedNumber(const SPmSimCall& c);
    QString tableName(int t) const;
    int tableByName(const QString& name) const; // 0 when no table has the name
    void checkTableName(const QString& name) const;
    void initCalFactors();

    SPmSimInstrumentCfg m_oCfg;
    bool m_bDeterministic;
    int m_iHostType = 0;
    bool m_bDirectional = false;
    QMap<int, std::shared_ptr<CPmSimSignal>> m_mapSignal; // by position
    QMap<int, int> m_mapChanType;                         // by position
    QHash<QString, QVariant> m_hashSett;
    QMap<int, QHash<QString, QVariant>> m_mapSaved; // saved states by register
    QString m_strStateFile;                         // where they outlive a restart; empty: nowhere
    QHash<int, qint64> m_hashDiagReg;
    QMap<int, QPair<QVector<double>, QVector<double>>> m_mapTables; // memory tables: freq, gain
    QMap<int, QString> m_mapTableNames;                             // renamed tables ("TABLE<n>" else)
    QVector<double> m_vecCalFactors;                                // frequency, factor, frequency, ...
    QVector<QPair<int, QString>> m_vecErrors;
    quint8 m_ucEsr = 0, m_ucEse = 0, m_ucSre = 0;
    int m_iLastChan = 1;
    QMap<int, qint64> m_mapArmedAt; // position -> ms when INIT armed a single acquisition
    qint64 m_iZeroUntil = 0;
    CPmSimFirmware m_oFirmware;  // firmware downloaded with "DIAG:DOWN:FM"
    bool m_bServiceMode = false; // "DIAG:DEB"
    QString m_strMac;            // written with "SYST:COMM:LAN:CONF"; empty: derived from the address
    QElapsedTimer m_oClock;
    mutable QRecursiveMutex m_oMutex;
    QStringList m_listPath; // header path for relative headers in compound messages
};
