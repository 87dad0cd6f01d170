#include "CPmSimFirmware.h"

#include "TvFwPackage.h"

namespace {
constexpr quint32 NUMBER_MIDDLE = 1u << 29;
constexpr quint32 NUMBER_LAST = 2u << 29;
} // namespace

bool CPmSimFirmware::checkPackage(const QByteArray& package)
{
    const auto* p = reinterpret_cast<const uint8_t*>(package.constData());
    const size_t n = size_t(package.size());
    if (n <= TVFW_MIN_HEADER)
        return false;
    // The instrument does not know which reader built the download; any form
    // the device field allows will do.
    for (const STvFwHeaderForm* form : {&TVFW_FORM_STANDARD, &TVFW_FORM_MEDIUM, &TVFW_FORM_LONG}) {
        if (form == &TVFW_FORM_LONG && tvFwDevType(p) != 13)
            continue;
        if (checkImageHeader(p, n, *form, nullptr) == EIC_OK)
            return true;
    }
    return false;
}

void CPmSimFirmware::receive(quint32 uiNumber, const QByteArray& data)
{
    bool bBroken;
    if (uiNumber == NUMBER_MIDDLE || uiNumber == NUMBER_LAST) {
        // Only within a download, never beyond its size, and the last slice ends it.
        const qint64 iAfter = m_oPending.size() + data.size();
        bBroken = m_iState != EPFS_RECEIVING || iAfter > m_iExpected ||
                  (uiNumber == NUMBER_LAST && iAfter != m_iExpected);
        if (!bBroken)
            m_oPending += data;
    } else {
        // A first slice starts a new download; an unfinished one is dropped.
        bBroken = uiNumber == 0 || uiNumber > MAX_PACKAGE || quint32(data.size()) > uiNumber;
        if (!bBroken) {
            m_oPending = data;
            m_iExpected = uiNumber;
            m_iState = EPFS_RECEIVING;
        }
    }
    if (bBroken) {
        m_oPending.clear();
        m_iState = EPFS_BROKEN;
        return;
    }
    // A package ending on a block boundary has no last slice.
    if (m_oPending.size() == m_iExpected)
        complete();
}

void CPmSimFirmware::complete()
{
    if (checkPackage(m_oPending)) {
        m_oInstalled = m_oPending;
        m_iState = EPFS_INSTALLED;
    } else {
        m_iState = EPFS_REFUSED;
    }
}
