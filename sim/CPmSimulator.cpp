/*
 * Builds the simulated instruments and their servers from a scenario and runs the servers on one
 * worker thread. start creates the thread and a context object, and startInThread makes the
 * servers as children of that context; stop has them deleted in that thread before it releases the
 * devices. m_oMutex guards the scenario, the maps and the thread pointers, and is released before
 * a blocking call into the thread, because code there takes it too. Other methods look up a device
 * or server by name, or read what the last start recorded.
 */
#include "CPmSimulator.h"

#include "CPmSimConnectionGuard.h"
#include "CPmSimOutputBudget.h"
#include "CPmSimDevice.h"
#include "CPmSimPortmapper.h"
#include "CPmSimScenarioReader.h"
#include "CPmSimSocketServer.h"
#include "CPmSimUsbtmcServer.h"
#include "CPmSimStateFile.h"
#include "CTvSysSaveFile.h"
#include "CPmSimVxi11Server.h"
#include "PmSimLimits.h"
#include "PmSimLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

QString SPmSimEndpoint::instrResource() const
{
    return QStringLiteral("TCPIP0::%1::%2::INSTR").arg(strAddress, strVxi11Device);
}

QString SPmSimEndpoint::socketResource() const
{
    return QStringLiteral("TCPIP0::%1::%2::SOCKET").arg(strAddress).arg(uiSocketPort);
}

CPmSimulator::CPmSimulator(QObject* parent)
    : QObject(parent), m_iIdleTimeoutMs(CPmSimConnectionGuard::s_iDefaultIdleTimeoutMs)
{
    loadDefaultScenario();
}

CPmSimulator::~CPmSimulator()
{
    stop();
}

void CPmSimulator::loadDefaultScenario()
{
    SPmSimScenario sc;
    QString err;
    // The embedded scenario is checked by the tests; a parse failure here is a build fault.
    if (CPmSimScenarioReader::parse(CPmSimScenarioReader::defaultScenarioJson(), sc, &err))
        setScenario(sc);
    else
        qCWarning(lcPmSim, "pmsim: embedded scenario invalid: %s", qPrintable(err));
}

bool CPmSimulator::loadScenarioJson(const QByteArray& json, QString* pError)
{
    // Parsed into a local first, so a faulty scenario leaves the current one in place.
    SPmSimScenario sc;
    if (!CPmSimScenarioReader::parse(json, sc, pError))
        return false;
    setScenario(sc);
    return true;
}

bool CPmSimulator::loadScenarioFile(const QString& path, QString* pError)
{
    SPmSimScenario sc;
    if (!CPmSimScenarioReader::parseFile(path, sc, pError))
        return false;
    setScenario(sc);
    return true;
}

void CPmSimulator::setScenario(const SPmSimScenario& scenario)
{
    // Servers already running are not rebuilt; the next start reads the new scenario.
    QMutexLocker lock(&m_oMutex);
    m_oScenario = scenario;
}

SPmSimScenario CPmSimulator::scenario() const
{
    QMutexLocker lock(&m_oMutex);
    return m_oScenario;
}

void CPmSimulator::setAnyFreePorts(bool on)
{
    QMutexLocker lock(&m_oMutex);
    m_bAnyFreePorts = on;
}

void CPmSimulator::setPortmapperPort(int port)
{
    // The port is stored in the scenario itself, so loading another scenario afterwards replaces
    // it, as with setDeterministic. The other setters keep their values apart from it.
    QMutexLocker lock(&m_oMutex);
    m_oScenario.iPortmapperPort = port;
}

void CPmSimulator::setPortmapperFallback(bool on)
{
    QMutexLocker lock(&m_oMutex);
    m_bPortmapperFallback = on;
}

void CPmSimulator::setDeterministic(bool on)
{
    QMutexLocker lock(&m_oMutex);
    m_oScenario.bDeterministic = on;
}

void CPmSimulator::setIdleTimeout(int ms)
{
    QMutexLocker lock(&m_oMutex);
    m_iIdleTimeoutMs = ms;
}

void CPmSimulator::setUsbtmcRoot(const QString& root)
{
    QMutexLocker lock(&m_oMutex);
    m_strUsbtmcRoot = root;
}

void CPmSimulator::setStateDir(const QString& dir)
{
    QMutexLocker lock(&m_oMutex);
    m_strStateDir = dir;
}

bool CPmSimulator::isRunning() const
{
    QMutexLocker lock(&m_oMutex);
    return m_pThread != nullptr;
}

bool CPmSimulator::start(QString* pError)
{
    if (isRunning())
        stop();
    QThread* thread = new QThread;
    thread->setObjectName(QStringLiteral("pmsim"));
    // No parent, since an object with one cannot be moved to another thread. Servers created with
    // it as parent belong to that thread and handle their events there.
    QObject* ctx = new QObject;
    ctx->moveToThread(thread);
    thread->start();
    {
        // startInThread uses m_pContext, so both pointers are set before the call. The lock ends
        // with this block because that function takes the mutex on the other thread while this one
        // waits.
        QMutexLocker lock(&m_oMutex);
        m_pThread = thread;
        m_pContext = ctx;
    }
    bool ok = false;
    QString err;
    QMetaObject::invokeMethod(
        ctx, [&] { ok = startInThread(&err); }, Qt::BlockingQueuedConnection);
    if (!ok) {
        stop();
        if (pError)
            *pError = err;
    }
    return ok;
}

bool CPmSimulator::startInThread(QString* pError)
{
    QMutexLocker lock(&m_oMutex);
    m_mapDevices.clear();
    m_mapSocketServers.clear();
    m_mapUsbServers.clear();
    m_mapEndpoints.clear();
    m_listOrder.clear();
    const SPmSimScenario& sc = m_oScenario;
    auto* guard = new CPmSimConnectionGuard(m_pContext);
    guard->setIdleTimeout(m_iIdleTimeoutMs);
    auto* budget = new CPmSimOutputBudget(PmSimLimits::g_iMaxTotalOutput, m_pContext);
    QMap<QString, CPmSimVxi11Server*> vxiByAddr;
    quint64 seed = sc.uiSeed;
    for (const SPmSimInstrumentCfg& cfg : sc.vecInstruments) {
        // Each instrument gets its own seed from one step of a linear congruential sequence,
        // wrapping at 64 bits. The same scenario seed and order give the same seeds; from 0 the
        // first instrument gets 3037000493. Inserting an instrument changes the seeds of those
        // after it.
        seed = seed * 2862933555777941757ULL + 3037000493ULL;
        auto dev = std::make_shared<CPmSimDevice>(cfg, seed, sc.bDeterministic, &m_oLog);
        if (!m_strStateDir.isEmpty()) {
            QString err;
            if (!dev->instrument().setStateFile(CPmSimStateFile::pathFor(m_strStateDir, cfg.strName), &err))
                qCWarning(lcPmSim).noquote() << cfg.strName << "starts without saved states:" << err;
        }
        // The map owns the device; the servers below get bare pointers, which is why they have to
        // go first on stop.
        m_mapDevices.insert(cfg.strName, dev);
        m_listOrder << cfg.strName;
        SPmSimEndpoint ep;
        ep.strName = cfg.strName;
        ep.strAddress = cfg.strAddress;
        ep.strVxi11Device = cfg.strVxi11Device;
        const QHostAddress addr(cfg.strAddress);
        if (cfg.bSocket) {
            auto* srv = new CPmSimSocketServer(dev.get(), guard, budget, m_pContext);
            // Port 0 lets the system choose, so the real port is read back from the server
            // afterwards. A failure leaves what was built so far, and start clears it through
            // stop.
            if (!srv->listen(addr, quint16(m_bAnyFreePorts ? 0 : cfg.iSocketPort), pError))
                return false;
            srv->setRefusing(cfg.oMisbehaviour.bRefuseConnections);
            ep.uiSocketPort = srv->port();
            m_mapSocketServers.insert(cfg.strName, srv);
        }
        if (cfg.bVxi11) {
            // A reference into the map: the first instrument of an address finds null and creates
            // the server, later ones there add their device to it.
            CPmSimVxi11Server*& vx = vxiByAddr[cfg.strAddress];
            if (!vx) {
                vx = new CPmSimVxi11Server(guard, budget, m_pContext);
                if (!vx->listen(addr, quint16(sc.iVxi11Port), pError))
                    return false;
            }
            if (!vx->addDevice(cfg.strVxi11Device, dev.get())) {
                if (pError)
                    *pError = QStringLiteral("%1: VXI-11 device name %2 already used on %3")
                                  .arg(cfg.strName, cfg.strVxi11Device, cfg.strAddress);
                return false;
            }
            ep.uiVxi11Port = vx->port();
        }
        if (!m_strUsbtmcRoot.isEmpty()) {
            SPmSimUsbIdentity id;
            id.usVid = s_usUsbVendor;
            id.usPid = s_usUsbProduct;
            id.strSerial = cfg.strSerial;
            id.strManufacturer = cfg.strManufacturer;
            id.strProduct = cfg.strModel;
            auto* usb = new CPmSimUsbtmcServer(dev.get(), m_pContext);
            if (!usb->plug(m_strUsbtmcRoot, m_mapUsbServers.size(), id, pError))
                return false;
            ep.strUsbResource = id.resource();
            m_mapUsbServers.insert(cfg.strName, usb);
        }
        m_mapEndpoints.insert(cfg.strName, ep);
    }
    // One portmapper per address with a VXI-11 server, made after the loop when the core ports are
    // known. In setMapping 1 is the program version and 6 the protocol number of TCP.
    for (auto it = vxiByAddr.constBegin(); it != vxiByAddr.constEnd(); ++it) {
        auto* pm = new CPmSimPortmapper(guard, m_pContext);
        pm->setMapping(CPmSimVxi11Server::s_uiProgram, 1, 6, it.value()->port());
        QString err;
        bool ok = pm->listen(QHostAddress(it.key()), quint16(sc.iPortmapperPort), &err);
        // The second try needs a fixed port to have failed, for example 111, which often requires
        // privileges; asking for port 0 twice would gain nothing.
        if (!ok && sc.iPortmapperPort != 0 && m_bPortmapperFallback) {
            qCWarning(lcPmSim, "pmsim: %s; using any free port", qPrintable(err));
            ok = pm->listen(QHostAddress(it.key()), 0, &err);
        }
        if (!ok) {
            if (pError)
                *pError = err;
            return false;
        }
        for (SPmSimEndpoint& ep : m_mapEndpoints)
            if (ep.strAddress == it.key())
                ep.uiPortmapperPort = pm->port();
    }
    return true;
}

// Does nothing when not running. Must not be called from the simulator thread, where the blocking
// call would wait for itself. Names and endpoints of the last run stay readable afterwards, while
// device returns null.
void CPmSimulator::stop()
{
    QThread* thread;
    QObject* ctx;
    {
        QMutexLocker lock(&m_oMutex);
        thread = m_pThread;
        ctx = m_pContext;
    }
    if (!thread)
        return;
    // Sockets and timers have to be destroyed in the thread they live in. ctx can be deleted from
    // here only because wait has seen that thread end.
    QMetaObject::invokeMethod(
        ctx, [this] { stopInThread(); }, Qt::BlockingQueuedConnection);
    thread->quit();
    thread->wait();
    delete ctx;
    delete thread;
    QMutexLocker lock(&m_oMutex);
    m_pThread = nullptr;
    m_pContext = nullptr;
    m_mapSocketServers.clear();
    m_mapUsbServers.clear();
    m_mapDevices.clear();
}

void CPmSimulator::stopInThread()
{
    // Servers go before the devices they point to.
    QMutexLocker lock(&m_oMutex);
    qDeleteAll(m_pContext->children());
    m_mapSocketServers.clear();
    m_mapUsbServers.clear();
}

QStringList CPmSimulator::instrumentNames() const
{
    // After a start the names come in the order it recorded, even if another scenario was set
    // since; before the first start they come from the scenario.
    QMutexLocker lock(&m_oMutex);
    if (!m_listOrder.isEmpty())
        return m_listOrder;
    QStringList out;
    for (const SPmSimInstrumentCfg& c : m_oScenario.vecInstruments)
        out << c.strName;
    return out;
}

SPmSimEndpoint CPmSimulator::endpoint(const QString& name) const
{
    QMutexLocker lock(&m_oMutex);
    return m_mapEndpoints.value(name);
}

// The pointer is valid only until the next stop or restart, which releases the device. Null for an
// unknown name.
CPmSimDevice* CPmSimulator::device(const QString& name) const
{
    QMutexLocker lock(&m_oMutex);
    return m_mapDevices.value(name).get();
}

bool CPmSimulator::setMisbehaviour(const QString& name, const SPmSimMisbehaviour& mis)
{
    CPmSimDevice* dev = device(name);
    if (!dev)
        return false;
    // The VXI-11 server asks the device at each create_link, so this is enough for it; the socket
    // server has to be told separately.
    dev->setMisbehaviour(mis);
    CPmSimSocketServer* srv;
    QObject* ctx;
    {
        QMutexLocker lock(&m_oMutex);
        srv = m_mapSocketServers.value(name);
        ctx = m_pContext;
    }
    if (srv && ctx) {
        const bool refuse = mis.bRefuseConnections;
        // A blocking queued call to the current thread would never return, so the server is called
        // directly there.
        if (QThread::currentThread() == ctx->thread())
            srv->setRefusing(refuse);
        else
            QMetaObject::invokeMethod(
                ctx, [srv, refuse] { srv->setRefusing(refuse); }, Qt::BlockingQueuedConnection);
    }
    return true;
}

bool CPmSimulator::unplugUsb(const QString& name)
{
    CPmSimUsbtmcServer* usb;
    QObject* ctx;
    {
        QMutexLocker lock(&m_oMutex);
        usb = m_mapUsbServers.value(name);
        ctx = m_pContext;
    }
    if (!usb || !ctx)
        return false;
    // The same choice as in setMisbehaviour: unplug has to run in the thread the USB server lives
    // in.
    if (QThread::currentThread() == ctx->thread())
        usb->unplug();
    else
        QMetaObject::invokeMethod(
            ctx, [usb] { usb->unplug(); }, Qt::BlockingQueuedConnection);
    return true;
}

SPmSimMisbehaviour CPmSimulator::misbehaviour(const QString& name) const
{
    CPmSimDevice* dev = device(name);
    return dev ? dev->misbehaviour() : SPmSimMisbehaviour();
}

bool CPmSimulator::pushError(const QString& name, int code, const QString& text)
{
    CPmSimDevice* dev = device(name);
    if (!dev)
        return false;
    dev->instrument().pushError(code, text);
    return true;
}

// Applies one JSON object to the named instrument, or to all when none is named. Targets are
// handled in turn, so an error at the second leaves the first one changed.
bool CPmSimulator::applyControlJson(const QByteArray& json, QString* pError)
{
    QJsonParseError perr;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &perr);
    if (!doc.isObject()) {
        if (pError)
            *pError = QStringLiteral("control line is not a JSON object");
        return false;
    }
    const QJsonObject o = doc.object();
    QStringList targets;
    if (o.contains(QLatin1String("instrument")))
        targets << o.value(QLatin1String("instrument")).toString();
    else
        targets = instrumentNames();
    for (const QString& name : targets) {
        if (!device(name)) {
            if (pError)
                *pError = QStringLiteral("no instrument named \"%1\"").arg(name);
            return false;
        }
        // With clear the settings start from the defaults, otherwise from the present ones, and
        // the object is parsed on top of that.
        SPmSimMisbehaviour mis =
            o.value(QLatin1String("clear")).toBool() ? SPmSimMisbehaviour() : misbehaviour(name);
        if (!CPmSimScenarioReader::parseMisbehaviour(o, mis, pError))
            return false;
        setMisbehaviour(name, mis);
        if (o.value(QLatin1String("usbUnplug")).toBool() && !unplugUsb(name)) {
            if (pError)
                *pError = QStringLiteral("\"%1\" is not served as a USB device").arg(name);
            return false;
        }
        if (o.contains(QLatin1String("pushError"))) {
            const QJsonObject e = o.value(QLatin1String("pushError")).toObject();
            pushError(name, e.value(QLatin1String("code")).toInt(-300),
                      e.value(QLatin1String("text")).toString(QStringLiteral("Device-specific error")));
        }
    }
    return true;
}

bool CPmSimulator::setLogFile(const QString& path, QString* pError)
{
    return m_oLog.setFile(path, pError);
}

QVector<SPmSimLogEntry> CPmSimulator::commandLog(const QString& name) const
{
    return m_oLog.entries(name);
}

QStringList CPmSimulator::commands(const QString& name) const
{
    return m_oLog.commands(name);
}

void CPmSimulator::clearCommandLog()
{
    m_oLog.clear();
}

// Bypasses CPmSimDevice::handle, through which VXI-11 messages pass. An empty result can mean no
// reply or an unknown name.
QByteArray CPmSimulator::execute(const QString& name, const QByteArray& message)
{
    CPmSimDevice* dev = device(name);
    if (!dev)
        return QByteArray();
    return dev->instrument().execute(message).value_or(QByteArray());
}

QString CPmSimulator::visaConfText(bool withCorePorts) const
{
    QMutexLocker lock(&m_oMutex);
    QString res, alias;
    QMap<QString, QString> hosts;
    for (const QString& name : m_listOrder) {
        const SPmSimEndpoint ep = m_mapEndpoints.value(name);
        if (ep.uiVxi11Port) {
            res += QStringLiteral("rsrc = %1\n").arg(ep.instrResource());
            alias += QStringLiteral("%1 = %2\n").arg(name, ep.instrResource());
            QString& h = hosts[ep.strAddress];
            // Instruments at one address share the VXI-11 server and portmapper, so one host
            // section serves them all. The portmapper port is written only when it differs from
            // the standard 111.
            if (h.isEmpty()) {
                if (ep.uiPortmapperPort != 111)
                    h += QStringLiteral("portmapper_port = %1\n").arg(ep.uiPortmapperPort);
                if (withCorePorts)
                    h += QStringLiteral("vxi11_port = %1\n").arg(ep.uiVxi11Port);
            }
        }
        if (ep.uiSocketPort) {
            res += QStringLiteral("rsrc = %1\n").arg(ep.socketResource());
            // The suffix keeps two aliases apart: an instrument PM1 served both ways becomes PM1
            // and PM1-socket, one with a raw socket alone stays PM1.
            alias +=
                QStringLiteral("%1%2 = %3\n")
                    .arg(name, ep.uiVxi11Port ? QStringLiteral("-socket") : QString(), ep.socketResource());
        }
    }
    QString out = QStringLiteral("; Written by pmsim: the simulated instruments it serves on loopback.\n"
                                 "[resources]\n") +
                  res + QStringLiteral("\n[aliases]\n") + alias;
    for (auto it = hosts.constBegin(); it != hosts.constEnd(); ++it)
        if (!it.value().isEmpty())
            out += QStringLiteral("\n[host %1]\n%2").arg(it.key(), it.value());
    return out;
}

bool CPmSimulator::writeVisaConf(const QString& path, QString* pError, bool withCorePorts,
                                 const QString& strKept) const
{
    // The result is not checked: if the folder cannot be made, the write below fails and reports
    // it.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QString strError;
    const QString strText =
        visaConfText(withCorePorts) + (strKept.isEmpty() ? QString() : QLatin1Char('\n') + strKept);
    if (CTvSysSaveFile::replace(path, strText.toUtf8(), &strError))
        return true;
    if (pError)
        *pError = QStringLiteral("cannot write %1: %2").arg(path, strError);
    return false;
}
