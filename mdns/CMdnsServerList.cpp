/*
 * Keeps the instruments found on the network, one record per IP address, beside a list of address
 * and expand-info pairs. A parsed response enters through merge, which updates the record with its
 * address or admits a new one within the limits. merge and clear take g_csServerList themselves.
 * merge also sets m_bMerged, so the file can be rewritten once after a batch of responses.
 */
#include "CMdnsServerList.h"

#include "LanScoutLog.h"
#include "MdnsLock.h"
#include "MdnsStatus.h"

#include <QFile>
#include <QMutexLocker>

// One mutex for every list in the process. It is not recursive, so merge and clear would deadlock
// in a thread that already holds it.
QBasicMutex g_csServerList;

namespace {
// Zero means the response said nothing, so what is stored survives it: a port of 5555 stays when 0
// arrives.
void copyIfSet(quint16& to, quint16 from)
{
    if (from != 0)
        to = from;
}

bool hasTxtText(const SMdnsServer& s)
{
    return !s.strTxtVers.isEmpty() || !s.strManufacturer.isEmpty() || !s.strModel.isEmpty() ||
           !s.strSerialNumber.isEmpty() || !s.strFirmwareVersion.isEmpty();
}

// strHostName is not copied: the name a record was admitted with stays until the next clear.
void mergeInto(SMdnsServer& to, const SMdnsServer& from)
{
    to.usValid = 1;
    if (!from.strIpAddr.isEmpty())
        to.strIpAddr = from.strIpAddr;
    if (!from.strReserved.isEmpty())
        to.strReserved = from.strReserved;
    // The TXT texts go together: a newer TXT record replaces the whole set.
    if (hasTxtText(from)) {
        to.strTxtVers = from.strTxtVers;
        to.strManufacturer = from.strManufacturer;
        to.strModel = from.strModel;
        to.strSerialNumber = from.strSerialNumber;
        to.strFirmwareVersion = from.strFirmwareVersion;
    }
    copyIfSet(to.usLxiFound, from.usLxiFound);
    copyIfSet(to.usLxiPort, from.usLxiPort);
    copyIfSet(to.usVxi11Found, from.usVxi11Found);
    copyIfSet(to.usVxi11Port, from.usVxi11Port);
    copyIfSet(to.usHislipFound, from.usHislipFound);
    copyIfSet(to.usHislipPort, from.usHislipPort);
    copyIfSet(to.usScpiRawFound, from.usScpiRawFound);
    copyIfSet(to.usScpiRawPort, from.usScpiRawPort);
}
} // namespace

CMdnsServerList::CMdnsServerList(const QString& strFilePath) : m_strFilePath(strFilePath) {}

// Substring tests, where one service word refuses the name. "scope.local" passes;
// "scope._lxi._tcp.local" holds "lxi" and fails; plain "scope", which the parser cuts from such a
// name when no A record came, lacks "local" and fails too.
bool CMdnsServerList::isInstrumentHostName(const QByteArray& hostName)
{
    // A service instance name (no A record in the response) is no host.
    for (const char* service : {"vxi", "hislip", "lxi", "scpi-raw"}) {
        if (hostName.contains(service))
            return false;
    }
    return !hostName.isEmpty() && hostName.contains("local");
}

void CMdnsServerList::merge(const SMdnsServer& record, const QByteArray& pairKey, const QByteArray& pairValue,
                            const QByteArray& baSource)
{
    QMutexLocker lock(&g_csServerList);
    m_bMerged = true;
    bool kept = false;
    for (SMdnsServer& s : m_vecServers) {
        if (s.strIpAddr == record.strIpAddr) {
            mergeInto(s, record);
            kept = true;
        }
    }
    if (!kept && isInstrumentHostName(record.strHostName)) {
        // Not logged: a flood would flood the log too.
        if (m_vecServers.size() >= kMaxServers)
            return;
        // value() gives 0 for an unknown sender without adding an entry. A sender with 15 records
        // gets a sixteenth, one with 16 is refused; updates of known addresses do not come this
        // way.
        if (!baSource.isEmpty() && m_hashPerSource.value(baSource) >= kMaxPerSource)
            return;
        if (!baSource.isEmpty())
            ++m_hashPerSource[baSource];
        m_vecServers.append(record);
        // A later response that names the port replaces this 1 through copyIfSet.
        if (m_vecServers.last().usScpiRawPort == 0)
            m_vecServers.last().usScpiRawPort = 1; // no raw-SCPI port known
        kept = true;
    }
    // A pair belongs to an instrument of the list; others would pile up unseen.
    if (!kept)
        return;

    bool paired = false;
    for (SMdnsExpandInfo& p : m_vecExpandInfos) {
        if (p.strIpAddr == pairKey) {
            p.strExpandInfo = pairValue;
            paired = true;
        }
    }
    // The key is empty when the response had no A record, and then no pair is added.
    if (!paired && !pairKey.isEmpty())
        m_vecExpandInfos.append({pairKey, pairValue});
}

void CMdnsServerList::clear()
{
    QMutexLocker lock(&g_csServerList);
    m_vecServers.clear();
    m_vecExpandInfos.clear();
    // Without this, a sender at its limit could add nothing to the emptied list.
    m_hashPerSource.clear();
}

qint32 CMdnsServerList::writeServerFileIfMerged()
{
    // Only the worker changes the lists, and this runs on its thread.
    if (!m_bMerged)
        return MDNS_OK;
    m_bMerged = false;
    return writeServerFile();
}

qint32 CMdnsServerList::writeServerFile() const
{
    if (m_strFilePath.isEmpty())
        return MDNS_OK;
    // The whole list is put together first and written in one go.
    QByteArray text;
    // An empty field still writes its line end, so a record keeps its 17 lines and fields can be
    // found by position.
    auto line = [&text](const QByteArray& field) {
        text.append(field);
        text.append('\n');
    };
    auto number = [&line](quint16 v) { line(QByteArray::number(v)); };
    for (const SMdnsServer& s : m_vecServers) {
        number(s.usValid);
        line(s.strHostName);
        line(s.strIpAddr);
        line(s.strReserved);
        line(s.strTxtVers);
        line(s.strManufacturer);
        line(s.strModel);
        line(s.strSerialNumber);
        line(s.strFirmwareVersion);
        number(s.usLxiFound);
        number(s.usLxiPort);
        number(s.usVxi11Found);
        number(s.usVxi11Port);
        number(s.usHislipFound);
        number(s.usHislipPort);
        number(s.usScpiRawFound);
        number(s.usScpiRawPort);
    }
    QFile file(m_strFilePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        qCDebug(lcLanScout) << "failed to open";
        return MDNS_ERR_FILE_OPEN;
    }
    file.write(text);
    file.close();
    return MDNS_OK;
}
