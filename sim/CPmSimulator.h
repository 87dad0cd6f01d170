#pragma once
// The simulator as a whole: serves the instruments of a scenario on loopback
// (raw SCPI sockets, VXI-11 with a portmapper) from a thread of its own. Tests
// start it in-process; the program pmsim wraps it. All public members are
// thread-safe and are called from outside the simulator's thread.

#include "CPmSimCommandLog.h"
#include "PmSimTypes.h"

#include <QMap>
#include <QObject>
#include <QStringList>
#include <memory>

class CPmSimConnectionGuard;
class CPmSimDevice;
class CPmSimSocketServer;
class CPmSimUsbtmcServer;
class QThread;

struct SPmSimEndpoint
{
    QString strName;
    QString strAddress;
    quint16 uiSocketPort = 0;     // 0: no SOCKET service
    quint16 uiVxi11Port = 0;      // 0: no VXI-11 service
    quint16 uiPortmapperPort = 0; // portmapper answering for this address
    QString strVxi11Device;
    QString strUsbResource; // "USB0::...::INSTR" when served as a USBTMC device, else empty
    QString instrResource() const;  // "TCPIP0::<address>::<device>::INSTR"
    QString socketResource() const; // "TCPIP0::<address>::<port>::SOCKET"
};

class CPmSimulator : public QObject
{
    Q_OBJECT
public:
    explicit CPmSimulator(QObject* parent = nullptr);
    ~CPmSimulator() override;

    // Scenario, before start().
    void loadDefaultScenario();
    bool loadScenarioJson(const QByteArray& json, QString* pError);
    bool loadScenarioFile(const QString& path, QString* pError);
    void setScenario(const SPmSimScenario& scenario);
    SPmSimScenario scenario() const;
    // Every SOCKET port 0 (any free port), for parallel tests on the default scenario.
    void setAnyFreePorts(bool on);
    void setPortmapperPort(int port); // 0 any, 111 the standard one
    // When a fixed portmapper port cannot be bound, take any free port instead of failing.
    void setPortmapperFallback(bool on);
    void setDeterministic(bool on);
    // While connections cannot be accepted (file descriptors exhausted), those
    // without traffic for this long are closed to make room. Before start().
    void setIdleTimeout(int ms);
    // Also serves every instrument as a USBTMC device (usbtmc0, usbtmc1, ... in
    // scenario order) entered in fake sysfs and /dev trees under this folder:
    // VISA finds them with VANTREL_VISA_SYSFS_ROOT=<root>/sys and
    // VANTREL_VISA_DEV_ROOT=<root>/dev. Empty (the default): no USB. Before start().
    void setUsbtmcRoot(const QString& root);
    static const quint16 s_usUsbVendor = 0x3399;
    static const quint16 s_usUsbProduct = 0x1004;
    // Folder in which each instrument keeps its saved states ("*SAV") across
    // restarts, one file per instrument name; empty (the default): kept in
    // memory only. Before start().
    void setStateDir(const QString& dir);

    bool start(QString* pError = nullptr);
    void stop();
    bool isRunning() const;

    QStringList instrumentNames() const;
    SPmSimEndpoint endpoint(const QString& name) const;

    // Misbehaviour at run time.
    bool setMisbehaviour(const QString& name, const SPmSimMisbehaviour& mis);
    SPmSimMisbehaviour misbehaviour(const QString& name) const;
    bool clearMisbehaviour(const QString& name) { return setMisbehaviour(name, SPmSimMisbehaviour()); }
    bool pushError(const QString& name, int code, const QString& text);
    // Pulls the instrument's USB device out: its entry goes and its node fails.
    bool unplugUsb(const QString& name);
    // One JSON object: {"instrument": name, misbehaviour keys..., "pushError": {"code", "text"},
    // "clear": true}. Without "instrument" it applies to every instrument.
    bool applyControlJson(const QByteArray& json, QString* pError);

    // Command log.
    bool setLogFile(const QString& path, QString* pError);
    QVector<SPmSimLogEntry> commandLog(const QString& name = QString()) const;
    QStringList commands(const QString& name = QString()) const;
    void clearCommandLog();

    // Runs a message on an instrument directly (not logged, no misbehaviour):
    // lets a test look at instrument state. Empty when there is no reply.
    QByteArray execute(const QString& name, const QByteArray& message);

    // Writes the VISA configuration that makes the instruments findable.
    // withCorePorts adds "vxi11_port" so clients skip the portmapper; strKept
    // (sections of the earlier file that pmsim does not own) follows after an
    // empty line. The file is replaced as a whole or, on failure, not at all.
    bool writeVisaConf(const QString& path, QString* pError, bool withCorePorts = false,
                       const QString& strKept = QString()) const;
    QString visaConfText(bool withCorePorts = false) const;

private:
    bool startInThread(QString* pError);
    void stopInThread();
    CPmSimDevice* device(const QString& name) const;

    mutable QMutex m_oMutex;
    SPmSimScenario m_oScenario;
    bool m_bAnyFreePorts = false;
    bool m_bPortmapperFallback = false;
    int m_iIdleTimeoutMs;
    QString m_strUsbtmcRoot;
    QString m_strStateDir;
    QThread* m_pThread = nullptr;
    QObject* m_pContext = nullptr; // lives in m_pThread, parent of every server
    CPmSimCommandLog m_oLog;
    QMap<QString, std::shared_ptr<CPmSimDevice>> m_mapDevices;
    QMap<QString, CPmSimSocketServer*> m_mapSocketServers;
    QMap<QString, CPmSimUsbtmcServer*> m_mapUsbServers;
    QMap<QString, SPmSimEndpoint> m_mapEndpoints;
    QStringList m_listOrder;
};
