#pragma once
// USB plug detection: device-change messages become two signals for the main
// window, one when a USB device of the instruments' vendors arrives and one
// per connected instrument that no longer answers after such a device was
// removed. Everything runs on the GUI thread; the detector is a QThread only
// by inheritance and its thread does nothing. The messages come from the
// platform's USB monitor (ITvUsbMonitor), which the detector owns and starts.

#include "TvPmTypes.h"

#include <QList>
#include <QString>
#include <QThread>

class CTvPmCore;
class ITvUsbMonitor;

// The device description whose address travels with the plug-in signal.
// Nothing fills or reads its fields; receivers neither copy nor free it.
struct SUsbDevInfo
{
    M_INT32 iDevNo = -1;
    QString strVendor;
    QString strProduct;
    QString strSerial;
    QString strInterface;
    QList<M_INT32> listHosts;
};

class CUdetect : public QThread
{
    Q_OBJECT

public:
    CUdetect(CTvPmCore* pCore, QObject* parent);

    // Examines one native message. Device arrival, removal complete and
    // device-nodes change count as handled (true, *result 1); every other
    // message, and every message of a native event type the detector does not
    // read, gives false and *result 0. An arrival of an accepted vendor's
    // device waits 200 ms (enumeration) and emits signal_usbPmPlugIn; a
    // removal of one runs the removal scan.
    bool usbDetect(const QByteArray& eventType, void* message, long* result);
    // 1 when the host answers "*IDN?", else 0.
    M_INT32 checkPmIsStandby(M_INT32 iHost);
    // The vendor id after "VID_" in a device interface name; 0 when none reads.
    static ushort getVidFromName(const QString& strName);
    // Whether a device-change record is a USB device interface of an accepted vendor.
    bool isPowerMeterDevice(void* pvHdr);
    // Probes every connected host; reports those that fail and hold a device number.
    void scanRemovedPms();

    const QList<ushort>& acceptedVendors() const { return m_listVid; }

signals:
    void signal_usbPmPlugIn(void* pvInfo);
    void signal_usbPmPlugOut(M_INT32 iHost);

protected:
    void run() override;

private slots:
    void slot_usbDeviceChange(quint32 uiEvent, const QString& strInterfaceName);

private:
    SUsbDevInfo m_stDevInfo;
    CTvPmCore* m_pCore;
    QList<ushort> m_listVid;
    ITvUsbMonitor* m_pMonitor;
};
