/*
 * Turns USB plug notifications into signals for instruments of the accepted vendors. The monitor's
 * signal reaches slot_usbDeviceChange(), which wraps it as a native device-change message and
 * hands it to usbDetect(). There isPowerMeterDevice() filters by interface class and vendor id; an
 * arrival is then signalled directly, while a removal makes scanRemovedPms() ask the connected
 * hosts which of them has gone.
 */
#include "CUdetect.h"

#include "CTvPmCore.h"
#include "ITvUsbMonitor.h"
#include "TvSysDeviceChange.h"
#include "VtUdetectLog.h"

#include <QDateTime>

#include <cstddef>
#include <cstring>

// The signal is connected before the monitor starts, so that no early notification is lost. A
// failed start leaves only a debug line; the object stays usable through usbDetect(). A further
// vendor has to be added to m_listVid here.
CUdetect::CUdetect(CTvPmCore* pCore, QObject* parent)
    : QThread(parent), m_pCore(pCore), m_listVid{0x04B4, 0x3399}, m_pMonitor(TvSys::createUsbMonitor(this))
{
    connect(m_pMonitor, &ITvUsbMonitor::signal_usbDeviceChange, this, &CUdetect::slot_usbDeviceChange);
    if (!m_pMonitor->start())
        qCDebug(lcVtUdetect) << "USB plug notifications are not available";
}

// Replaces QThread's default event loop: a started thread would end at once.
void CUdetect::run() {}

void CUdetect::slot_usbDeviceChange(quint32 uiEvent, const QString& strInterfaceName)
{
    const bool bRecord = uiEvent != TvSysDev::DBT_DEVNODES_CHANGED;
    // A device-nodes change names no device, so its message is built without an interface record.
    // The local message object has to outlive the usbDetect() call, which reads it through a plain
    // pointer.
    CTvSysDeviceMessage msg = bRecord ? CTvSysDeviceMessage(uiEvent, TvSysDev::DBT_DEVTYP_DEVICEINTERFACE,
                                                            TVSYS_GUID_USB_DEVICE, strInterfaceName)
                                      : CTvSysDeviceMessage(uiEvent);
    long lResult = 0;
    usbDetect(QByteArray(TvSysDev::MESSAGE_TYPE), msg.message(), &lResult);
}

bool CUdetect::usbDetect(const QByteArray& eventType, void* message, long* result)
{
    *result = 0;
    if (message == nullptr ||
        (eventType != TvSysDev::MESSAGE_TYPE && eventType != QByteArrayLiteral("windows_generic_MSG")))
        return false;
    const auto* pMsg = static_cast<const STvSysMsg*>(message);
    if (pMsg->message != TvSysDev::WM_DEVICECHANGE)
        return false;
    void* pvHdr = reinterpret_cast<void*>(pMsg->lParam);
    switch (pMsg->wParam) {
    case TvSysDev::DBT_DEVICEARRIVAL:
        qCDebug(lcVtUdetect) << pMsg->message << eventType << "DBT_DEVICEARRIVAL" << pMsg->wParam
                             << pMsg->lParam
                             << QDateTime::currentDateTime().toString(
                                    QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
        // The return value does not depend on this test: an arrival of another vendor's device
        // also counts as handled, but causes no delay and no signal.
        if (isPowerMeterDevice(pvHdr)) {
            // Gives the new device time to enumerate before the main window searches.
            QThread::msleep(200);
            // Receivers get the address of a member, valid only as long as this detector lives.
            emit signal_usbPmPlugIn(&m_stDevInfo);
        }
        break;
    case TvSysDev::DBT_DEVICEREMOVECOMPLETE:
        qCDebug(lcVtUdetect) << pMsg->message << eventType << "DBT_DEVICEREMOVECOMPLETE" << pMsg->wParam
                             << pMsg->lParam;
        if (isPowerMeterDevice(pvHdr))
            scanRemovedPms();
        break;
    case TvSysDev::DBT_DEVNODES_CHANGED:
        break;
    default:
        qCDebug(lcVtUdetect) << pMsg->message << eventType << pMsg->wParam;
        return false;
    }
    *result = 1;
    return true;
}

ushort CUdetect::getVidFromName(const QString& strName)
{
    const int iPos = strName.indexOf(QLatin1String("VID_"), 0, Qt::CaseSensitive);
    // Four characters must follow "VID_". In "USB#VID_04B4" it starts at 4, the last digit is at 4
    // + 7 = 11 and the size is 12, so 0x04B4 is read; one character less gives 0. A name that
    // begins with "VID_" gives 0 too.
    if (iPos <= 0 || iPos + 7 >= strName.size())
        return 0;
    bool bOk = false;
    const ushort usVid = strName.mid(iPos + 4, 4).toUShort(&bOk, 16);
    return bOk ? usVid : 0;
}

bool CUdetect::isPowerMeterDevice(void* pvHdr)
{
    if (pvHdr == nullptr)
        return false;
    const auto* pHdr = static_cast<const STvSysDevBroadcastHdr*>(pvHdr);
    // The common header tells the record's kind, so it is tested before the record is read as an
    // interface record.
    if (pHdr->dbch_devicetype != TvSysDev::DBT_DEVTYP_DEVICEINTERFACE)
        return false;
    const auto* pIface = static_cast<const STvSysDevBroadcastInterface*>(pvHdr);
    const size_t nNameOffset = offsetof(STvSysDevBroadcastInterface, dbcc_name);
    // The size test comes first: it keeps the class id from being read out of a shorter record and
    // the subtraction below from wrapping around.
    if (pIface->dbcc_size < nNameOffset ||
        std::memcmp(&pIface->dbcc_classguid, &TVSYS_GUID_USB_DEVICE, sizeof(STvSysGuid)) != 0)
        return false;
    // The name ends at its terminator, and never beyond the record's size.
    const auto* pName = reinterpret_cast<const char16_t*>(static_cast<const char*>(pvHdr) + nNameOffset);
    // The size counts bytes, the name 16-bit units: 10 bytes beyond the offset allow at most 5
    // units.
    const size_t nMax = (pIface->dbcc_size - nNameOffset) / sizeof(char16_t);
    size_t n = 0;
    while (n < nMax && pName[n] != 0)
        ++n;
    const ushort usVid = getVidFromName(QString::fromUtf16(pName, int(n)));
    return usVid != 0 && m_listVid.contains(usVid);
}

M_INT32 CUdetect::checkPmIsStandby(M_INT32 iHost)
{
    char szReply[128] = {};
    const int iStatus = m_pCore->queryPmCmd(iHost, "*IDN?", szReply);
    qCDebug(lcVtUdetect) << "VISA错误代码" << iStatus;
    // Only the status counts, not the reply's text; a positive VISA status is a warning and still
    // means that the host answered.
    return iStatus >= 0 ? 1 : 0;
}

void CUdetect::scanRemovedPms()
{
    // keys() returns a list of its own, so a receiver of the signal may change the map during the
    // loop. The connection is checked again for each host for the same reason.
    for (const int iHost : m_pCore->m_mapPmInfo.keys()) {
        if (!m_pCore->checkPmIsConn(iHost))
            continue;
        // Every connected host is probed; only one shown in the list is reported.
        if (checkPmIsStandby(iHost) == 0 && m_pCore->m_hashDevNumToHost.key(iHost, -1) >= 0)
            emit signal_usbPmPlugOut(iHost);
    }
}
