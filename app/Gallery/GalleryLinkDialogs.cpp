/*
 * Builds the dialogs that link instruments: one dialog class in its connect and disconnect forms,
 * filled by addDevice calls, and the LAN configuration dialog. The LAN dialog gets a driver object
 * of its own with two made-up records, so it does not touch the shared simulated core. Each call
 * of an entry's function makes a new dialog.
 */
#include "Gallery.h"

#include "CTvPmLanConfig.h"
#include "CTvPmMeterLink.h"
#include "CTvPmUsbDrv.h"

#include <QLineEdit>

namespace {
// The LAN dialog reads its records from instruments; in the gallery two LAN
// instruments without a session answer nothing, and the fields of the first
// are then filled as an instrument would have answered.
QWidget* makeLanConfig()
{
    // The dialog's constructor takes the driver, so the driver is made first, without a parent,
    // and its table is filled before the dialog exists.
    auto* drv = new CTvPmUsbDrv;
    const char* const names[] = {"R314Q-ZKPR014001", "R313K-ZKPR013001"};
    for (int i = 0; i < 2; ++i) {
        STvPmInfo info;
        info.strName = QString::fromLatin1(names[i]);
        info.iRemoteWay = ERW_TCPIP;
        info.bValid = true;
        info.bConnected = true;
        drv->m_mapPmInfo.insert(i, info);
    }
    auto* dlg = new CTvPmLanConfig(drv, nullptr);
    // From here the dialog owns the driver. Child objects are deleted after the dialog's own
    // destructor body has run, so the driver is still there during it.
    drv->setParent(dlg);
    const struct
    {
        const char* pszField;
        const char* pszText;
    } fields[] = {{"CTvPmLanConfig_hostname", "lab-pm1"},
                  {"CTvPmLanConfig_ip", "192.168.1.20"},
                  {"CTvPmLanConfig_mask", "255.255.255.0"},
                  {"CTvPmLanConfig_gateway", "192.168.1.1"}};
    // Fields are found by object name, and findChild returns null for an unknown one, so these
    // names must match those the dialog gives its line edits.
    for (const auto& f : fields)
        dlg->findChild<QLineEdit*>(QLatin1String(f.pszField))->setText(QLatin1String(f.pszText));
    return dlg;
}
} // namespace

void addLinkDialogEntries(QList<GalleryEntry>& entries)
{
    entries.append({"MeterLinkConnect", []() -> QWidget* {
                        auto* dlg = new CTvPmMeterLink(nullptr);
                        dlg->addDevice("R314Q-ZKPR014001", true);
                        dlg->addDevice("R313K-ZKPR013001", false);
                        dlg->addDevice("R304D-ZKPR030401", false);
                        return dlg;
                    }});
    entries.append({"MeterLinkDisconnect", []() -> QWidget* {
                        auto* dlg = new CTvPmMeterLink(CTvPmMeterLink::EM_DISCONNECT, nullptr);
                        dlg->addDevice("R314Q-ZKPR014001", false);
                        dlg->addDevice("R313K-ZKPR013001", false);
                        return dlg;
                    }});
    entries.append({"LanConfig", makeLanConfig});
}
