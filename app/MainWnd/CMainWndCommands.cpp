// The main window's commands for connecting instruments, the measurement
// windows, the measurement itself, the tools, state recall and firmware
// upgrade. Their actions and connections exist already (CMainWndBase.cpp);
// each of these says so in the log until its command is built.

#include "CMainWndBase.h"

#include "TvPmStatus.h"

#include <QDebug>

namespace {
// Streams the name and a fixed text into one warning. QDebug puts a space between the two parts,
// so "slot_reset" is logged as: slot_reset not yet connected. The pointer is read before the call
// returns and is not kept.
void notYetConnected(const char* pszCommand)
{
    qWarning().noquote() << pszCommand << "not yet connected";
}
} // namespace

// The result does not depend on the instrument table, which is neither read nor changed here.
// Callers test the sign: slot_connectPm goes on to connectFoundPms only for a result of 0 or more.
int CMainWndBase::searchPowermeters()
{
    notYetConnected("searchPowermeters");
    return M_ERROR_NO_INSTRUMENT;
}

// The parameter name is commented out because an unused named parameter can raise a compiler
// warning; the type has to stay, as it is part of the signature declared in the class.
void CMainWndBase::connectFoundPms(QString /*strCurName*/)
{
    notYetConnected("connectFoundPms");
}

void CMainWndBase::resetPowermeters()
{
    notYetConnected("resetPowermeters");
}

void CMainWndBase::addHostView(int /*iHost*/)
{
    notYetConnected("addHostView");
}

// Takes the instrument's display name where closeHostTools takes a host id: a search numbers the
// hosts anew, while the name stays with its instrument.
void CMainWndBase::removeHostViews(const QString& /*strDev*/)
{
    notYetConnected("removeHostViews");
}

void CMainWndBase::closeHostTools(int /*iHost*/)
{
    notYetConnected("closeHostTools");
}

// The name passed on is a plain literal, here as in the other slots, so renaming a method does not
// change its log text.
void CMainWndBase::slot_connectPm()
{
    notYetConnected("slot_connectPm");
}

void CMainWndBase::slot_disconnectPm()
{
    notYetConnected("slot_disconnectPm");
}

void CMainWndBase::slot_addTrace()
{
    notYetConnected("slot_addTrace");
}

void CMainWndBase::slot_addCCDF()
{
    notYetConnected("slot_addCCDF");
}

void CMainWndBase::slot_addDigit()
{
    notYetConnected("slot_addDigit");
}

void CMainWndBase::slot_addLog()
{
    notYetConnected("slot_addLog");
}

void CMainWndBase::slot_deleteOne()
{
    notYetConnected("slot_deleteOne");
}

void CMainWndBase::slot_deleteAll()
{
    notYetConnected("slot_deleteAll");
}

void CMainWndBase::slot_reset()
{
    notYetConnected("slot_reset");
}

void CMainWndBase::slot_openErrorList()
{
    notYetConnected("slot_openErrorList");
}

void CMainWndBase::slot_configLan()
{
    notYetConnected("slot_configLan");
}

void CMainWndBase::slot_saveRecall()
{
    notYetConnected("slot_saveRecall");
}

void CMainWndBase::slot_autoSet()
{
    notYetConnected("slot_autoSet");
}

void CMainWndBase::slot_close()
{
    notYetConnected("slot_close");
}

void CMainWndBase::slot_openHistoryDir()
{
    notYetConnected("slot_openHistoryDir");
}

void CMainWndBase::slot_openAdvanFunc()
{
    notYetConnected("slot_openAdvanFunc");
}

void CMainWndBase::slot_openInstrInfo()
{
    notYetConnected("slot_openInstrInfo");
}

void CMainWndBase::slot_openMonitor()
{
    notYetConnected("slot_openMonitor");
}

void CMainWndBase::slot_openFDO()
{
    notYetConnected("slot_openFDO");
}

void CMainWndBase::slot_openMultiPulse()
{
    notYetConnected("slot_openMultiPulse");
}

void CMainWndBase::slot_openPmsPower()
{
    notYetConnected("slot_openPmsPower");
}

void CMainWndBase::slot_upgrade()
{
    notYetConnected("slot_upgrade");
}

void CMainWndBase::slot_setLanguage()
{
    notYetConnected("slot_setLanguage");
}

void CMainWndBase::slot_openAbout()
{
    notYetConnected("slot_openAbout");
}

void CMainWndBase::slot_openHelp()
{
    notYetConnected("slot_openHelp");
}

// pvInfo is neither read nor freed, so a null pointer does no harm here and ownership stays with
// the sender.
void CMainWndBase::slot_USBPlugIn(void* /*pvInfo*/)
{
    notYetConnected("slot_USBPlugIn");
}

void CMainWndBase::slot_USBPlugOut(M_INT32 /*iDev*/)
{
    notYetConnected("slot_USBPlugOut");
}

// Besides being a slot, this is called directly by slot_USBPlugOut and slot_disconnectPm; such a
// call has returned before the caller's next step, for example releaseHost.
void CMainWndBase::slot_dealPowermeterRemoved(M_INT32 /*iDev*/)
{
    notYetConnected("slot_dealPowermeterRemoved");
}

void CMainWndBase::slot_setCurrentPowermeter(M_INT32 /*iHost*/)
{
    notYetConnected("slot_setCurrentPowermeter");
}

void CMainWndBase::slot_arrangeSubWindows()
{
    notYetConnected("slot_arrangeSubWindows");
}

// The channel id is ignored, so the outcome is the same for the channel in view and for any other.
void CMainWndBase::slot_channelModeChanged(M_INT32 /*iChan*/)
{
    notYetConnected("slot_channelModeChanged");
}

void CMainWndBase::slot_triggerMethodChanged(M_INT32 /*iChan*/)
{
    notYetConnected("slot_triggerMethodChanged");
}

void CMainWndBase::slot_triggerSourceChanged(M_INT32 /*iChan*/)
{
    notYetConnected("slot_triggerSourceChanged");
}

void CMainWndBase::slot_selectPmByNavi(M_INT32 /*iHost*/)
{
    notYetConnected("slot_selectPmByNavi");
}
