#pragma once
// The service tests' instruments: one simulated instrument of each kind the
// service area tells apart (peak page set, multi-path page set, the LAN types
// 15 and 16, no page set, host type 1), found and connected by a core object,
// with the simulator's command log per instrument.

#include "CDriverFixture.h"
#include "CTvPmCore.h"

#include <QString>
#include <QStringList>

class CServiceBench
{
public:
    // Instrument names of the scenario, with their host types.
    static constexpr const char* kPeak2 = "p312";  // 2, peak page set
    static constexpr const char* kPeak2b = "q312"; // 2, a second one
    static constexpr const char* kPeak4 = "p314";  // 4, peak page set
    static constexpr const char* kMulti9 = "m317"; // 9, multi-path page set
    static constexpr const char* kLan15 = "m325";  // 15, multi-path, LAN steps; "R325-9876"
    static constexpr const char* kLan16 = "p326";  // 16, peak, LAN steps
    static constexpr const char* kNone17 = "n140"; // 17, no page set
    static constexpr const char* kType1 = "x311";  // 1, no debug panel

    bool start();
    CTvPmCore* core() const { return m_pCore; }
    int host(const char* pszName) const { return m_oFix.hostOf(QString::fromLatin1(pszName)); }
    // First channel id of an instrument.
    int firstChan(const char* pszName) const;
    // Commands an instrument received since the last clearLog().
    QStringList log(const char* pszName) const;
    void clearLog() { m_oFix.sim().clearCommandLog(); }
    // Runs a message on an instrument without logging it (its state).
    QByteArray query(const char* pszName, const QByteArray& baMsg);
    CPmSimulator& sim() { return m_oFix.sim(); }

private:
    CDriverFixture m_oFix;
    CTvPmCore* m_pCore = nullptr;
};

// The core's registry as the main window fills it, with the debug panel entry
// pointing at pDebugSlot (the other windows closed).
void registerDebugSlot(CTvPmCore* pCore, void* pDebugSlot);
