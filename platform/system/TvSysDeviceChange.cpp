/*
 * Builds device-change messages in the Windows layout and the interface names they carry. The
 * longer constructor delegates the message head to the short one, then fills a variable-length
 * record and puts its address into lParam, which is therefore valid only while the message object
 * lives.
 */
#include "TvSysDeviceChange.h"

#include <QDateTime>

#include <cstddef>
#include <cstring>

CTvSysDeviceMessage::CTvSysDeviceMessage(quint32 uiEvent)
    : m_stMsg{nullptr, TvSysDev::WM_DEVICECHANGE, uiEvent, 0, quint32(QDateTime::currentMSecsSinceEpoch())}
{
}

CTvSysDeviceMessage::CTvSysDeviceMessage(quint32 uiEvent, quint32 uiDeviceType, const STvSysGuid& classGuid,
                                         const QString& strInterfaceName)
    : CTvSysDeviceMessage(uiEvent)
{
    const size_t nNameBytes = size_t(strInterfaceName.size() + 1) * sizeof(char16_t);
    // The name starts at byte 28, so 10 characters plus the terminating zero give 28 + 22 = 50
    // bytes, stored in 13 words of 4 bytes.
    const size_t nSize = offsetof(STvSysDevBroadcastInterface, dbcc_name) + nNameBytes;
    m_pRecord.reset(new quint32[(nSize + 3) / 4]());
    auto* pRecord = reinterpret_cast<STvSysDevBroadcastInterface*>(m_pRecord.get());
    pRecord->dbcc_size = quint32(nSize);
    pRecord->dbcc_devicetype = uiDeviceType;
    pRecord->dbcc_reserved = 0;
    pRecord->dbcc_classguid = classGuid;
    std::memcpy(reinterpret_cast<char*>(pRecord) + offsetof(STvSysDevBroadcastInterface, dbcc_name),
                strInterfaceName.utf16(), nNameBytes);
    m_stMsg.lParam = qintptr(pRecord);
}

QString tvSysUsbInterfaceName(quint16 usVid, quint16 usPid, const QString& strSerial)
{
    auto hex4 = [](quint16 v) {
        return QString::number(v, 16).rightJustified(4, QLatin1Char('0')).toUpper();
    };
    // A single arg() call replaces all three places in one pass, so a "%1" inside the serial stays
    // as it is.
    return QStringLiteral("\\\\?\\USB#VID_%1&PID_%2#%3#{A5DCBF10-6530-11D2-901F-00C04FB951ED}")
        .arg(hex4(usVid), hex4(usPid), strSerial);
}
