/*
 * Builds the service windows: the debug panel for four made-up instruments, and the tools window.
 * The panels share one core, made on first use and separate from the simulated one, whose table is
 * filled in a fixed order. A panel is chosen by host number, so that order decides what each entry
 * shows.
 */
#include "Gallery.h"

#include "CPMTools.h"
#include "CTvPmCore.h"
#include "CTvPmDebug.h"

namespace {
// An instrument in the core's table without a connection: its pages are built
// with what an instrument that does not answer gives them.
int addShownHost(CTvPmCore& core, int iHostType, const QString& strModel, const QString& strSerial)
{
    // The map is sorted, so lastKey() is the highest number in use; it must not be called on an
    // empty map. Starting empty, four calls give hosts 0, 1, 2 and 3.
    const int iHost = core.m_mapPmInfo.isEmpty() ? 0 : core.m_mapPmInfo.lastKey() + 1;
    STvPmInfo info;
    info.strModel = strModel;
    info.strSerialNo = strSerial;
    info.strName = strModel + QLatin1Char('-') + strSerial;
    info.iHostType = iHostType;
    info.bValid = true;
    info.bConnected = true;
    core.m_mapPmInfo.insert(iHost, info);
    return iHost;
}

CTvPmCore& galleryCore()
{
    // The lambda runs once, on the first call. The core is held by pointer and not deleted at
    // exit.
    static CTvPmCore* s_pCore = [] {
        auto* pCore = new CTvPmCore;
        addShownHost(*pCore, EPHT_R312, QStringLiteral("R312Q"), QStringLiteral("G0001"));
        addShownHost(*pCore, EPHT_R317, QStringLiteral("R317A"), QStringLiteral("G0002"));
        addShownHost(*pCore, EPHT_R325, QStringLiteral("R325"), QStringLiteral("G0003"));
        addShownHost(*pCore, EPHT_N140Q, QStringLiteral("N140Q"), QStringLiteral("G0004"));
        return pCore;
    }();
    return *s_pCore;
}

QWidget* makePanel(int iHost)
{
    auto* pPanel = new CTvPmDebug(&galleryCore(), iHost, nullptr);
    // Closing the window must not delete it, as the caller still holds the pointer.
    pPanel->setAttribute(Qt::WA_DeleteOnClose, false);
    pPanel->setPointSize(10);
    return pPanel;
}
} // namespace

void addServiceEntries(QList<GalleryEntry>& entries)
{
    // The argument is the host number from galleryCore(): 0 is the EPHT_R312 instrument, 3 the
    // EPHT_N140Q one.
    entries.append({"service_debug_peak", [] { return makePanel(0); }});
    entries.append({"service_debug_multipath", [] { return makePanel(1); }});
    entries.append({"service_debug_lan", [] { return makePanel(2); }});
    entries.append({"service_debug_none", [] { return makePanel(3); }});
    entries.append({"service_tools", [] {
                        auto* pTools = new CPMTools(nullptr);
                        pTools->setAttribute(Qt::WA_DeleteOnClose, false);
                        return static_cast<QWidget*>(pTools);
                    }});
}
