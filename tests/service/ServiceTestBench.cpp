/*
 * Starts a simulated set of eight instruments from a JSON scenario, connects a core object to
 * them, and then reaches each instrument by its scenario name. Commands travel from the core to
 * the simulator, whose log is read back per instrument, while query() talks to the simulator
 * directly and leaves that log alone. start() has to succeed first, because the core pointer is
 * null until then.
 */
#include "ServiceTestBench.h"

namespace {
QByteArray scenario()
{
    return R"({"seed": 7, "deterministic": true, "instruments": [
        {"name": "p312", "address": "127.0.0.2", "model": "R312Q", "serial": "P2001",
         "channels": [{"position": 1, "sensor": "R312QN", "serial": "S21"}]},
        {"name": "p314", "address": "127.0.0.3", "model": "R314Q", "serial": "P4001",
         "channels": [{"position": 1, "sensor": "R312QN", "serial": "S41"}]},
        {"name": "m317", "address": "127.0.0.4", "model": "R317A", "serial": "M9001",
         "channels": [{"position": 1, "sensor": "R317A", "serial": "S91"}]},
        {"name": "m325", "address": "127.0.0.5", "model": "R325", "serial": "9876",
         "channels": [{"position": 1, "sensor": "R325A", "serial": "S151"}]},
        {"name": "p326", "address": "127.0.0.6", "model": "R326A", "serial": "P16001",
         "channels": [{"position": 1, "sensor": "R326A", "serial": "S161"}]},
        {"name": "n140", "address": "127.0.0.7", "model": "N140Q", "serial": "N17001",
         "channels": [{"position": 1, "sensor": "R313K", "serial": "S171"}]},
        {"name": "x311", "address": "127.0.0.8", "model": "R311", "serial": "X1001",
         "channels": [{"position": 1, "sensor": "R311", "serial": "S11"}]},
        {"name": "q312", "address": "127.0.0.9", "model": "R312Q", "serial": "Q2002",
         "channels": [{"position": 1, "sensor": "R312QN", "serial": "S22"}]}]})";
}
} // namespace

bool CServiceBench::start()
{
    m_pCore = m_oFix.startAndConnect<CTvPmCore>(scenario());
    return m_pCore != nullptr;
}

int CServiceBench::firstChan(const char* pszName) const
{
    return m_pCore->getHostFirstChan(host(pszName));
}

QStringList CServiceBench::log(const char* pszName) const
{
    return m_oFix.sim().commands(QString::fromLatin1(pszName));
}

// The reply is trimmed so that its line ending does not get into an exact comparison.
QByteArray CServiceBench::query(const char* pszName, const QByteArray& baMsg)
{
    return m_oFix.sim().execute(QString::fromLatin1(pszName), baMsg).trimmed();
}

// The registry holds addresses, not objects, so the empty placeholders are static and stay valid
// after the return. Entry order matters: the debug slot is the second of four. Clearing first lets
// a second call replace the entries instead of adding to them.
void registerDebugSlot(CTvPmCore* pCore, void* pDebugSlot)
{
    static void* s_apNone[4] = {nullptr, nullptr, nullptr, nullptr};
    static void* s_pClosed = nullptr;
    pCore->m_listPtrs.clear();
    pCore->m_listPtrs << QVariant::fromValue<void*>(static_cast<void*>(s_apNone))
                      << QVariant::fromValue<void*>(pDebugSlot)
                      << QVariant::fromValue<void*>(static_cast<void*>(&s_pClosed))
                      << QVariant::fromValue<void*>(static_cast<void*>(&s_pClosed));
}
