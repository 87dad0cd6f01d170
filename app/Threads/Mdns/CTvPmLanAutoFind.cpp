/*
 * Turns the records of the mDNS client into a list of addresses that answer a ping and tells the
 * user about duplicates. getVectorMessage() waits until the client has run for kReadyMs and joins
 * its records into m_strMessage; getIPMessages() has checkMessage() split that text again, shows
 * the conflicts and returns the addresses. getVectorMessage() therefore has to come first, or the
 * search works on an empty or earlier text.
 */
#include "CTvPmLanAutoFind.h"

#include "CMdnsClient.h"
#include "CTvPmMsgBox.h"
#include "CTvSysPingBatch.h"
#include "VtMdnsLog.h"

#include <QCoreApplication>
#include <QThread>

const QString CTvPmLanAutoFind::kFieldSep = QStringLiteral("$@########");
const QString CTvPmLanAutoFind::kRecordSep = QStringLiteral("$$$@@@");

CTvPmLanAutoFind::CTvPmLanAutoFind(QObject* parent) : QObject(parent)
{
    initialize();
}

CTvPmLanAutoFind::~CTvPmLanAutoFind()
{
    TvDestoryMdnsClient(m_pMdnsClient);
    m_pMdnsClient = nullptr;
}

void CTvPmLanAutoFind::initialize()
{
    m_pMdnsClient = TvCreateMdnsClient();
    m_bReady = false;
    // The client needs a moment to bind and hear the first answers. Measured
    // rather than signalled, so that readiness does not depend on which
    // thread's event loop runs.
    m_oSinceStart.start();
}

void CTvPmLanAutoFind::getVectorMessage()
{
    m_strMessage.clear();
    while (!m_bReady) {
        // With 1500 ms elapsed, 500 ms are left: events run for at most 50 ms and the sleep takes
        // 10 ms, then the time is read again. Once nothing is left, m_bReady stays set and later
        // searches skip the wait.
        const qint64 left = kReadyMs - m_oSinceStart.elapsed();
        if (left <= 0) {
            m_bReady = true;
            break;
        }
        // Keep the window alive while waiting.
        QCoreApplication::processEvents(QEventLoop::AllEvents, int(qMin<qint64>(left, 50)));
        QThread::msleep(quint32(qMin<qint64>(left, 10)));
    }
    if (m_pMdnsClient == nullptr)
        return;
    const TMdnsServerList servers = m_pMdnsClient->getServers();
    for (const SMdnsServer& s : servers) {
        // The field separator also follows the second field, so a record splits into three pieces,
        // the last one empty; checkMessage() relies on that count. The piece after the last record
        // separator gives one piece and is dropped there.
        m_strMessage += QString::fromUtf8(s.strIpAddr) + kFieldSep + QString::fromUtf8(s.strHostName) +
                        kFieldSep + kRecordSep;
    }
    qCDebug(lcVtMdns) << m_strMessage << "CTvPmLanAutoFind";
}

CTvPmLanAutoFind::SLanFindResult CTvPmLanAutoFind::checkMessage(const QString& strMessage)
{
    SLanFindResult r;
    QStringList names;
    QStringList addrConflicts;
    QStringList nameConflicts;
    // A text that holds a separator itself gives another count: skipped.
    QList<QStringList> records;
    QStringList addresses;
    for (const QString& part : strMessage.split(kRecordSep)) {
        const QStringList pieces = part.split(kFieldSep);
        if (pieces.size() == 3) {
            records.append(pieces);
            addresses.append(pieces.at(0));
        }
    }
    // All at once and off this thread, under one deadline: anyone on the
    // network can add addresses to the list.
    const QStringList reachable = CTvSysPingBatch::reachable(addresses);
    for (const QStringList& pieces : qAsConst(records)) {
        const QString& addr = pieces.at(0);
        const QString& name = pieces.at(1);
        // Only reachable addresses enter the list, so a repeated address that does not answer is
        // no conflict. An address recorded three times is listed once and reported once.
        if (r.lstAddresses.contains(addr)) {
            // Compared whole, so that 192.168.1.1 is not hidden by 192.168.1.10.
            if (!addrConflicts.contains(addr))
                addrConflicts.append(addr);
        } else if (!addr.isEmpty() && reachable.contains(addr)) {
            r.lstAddresses.append(addr);
        }
        qCDebug(lcVtMdns) << "IP address:" << addr;
        if (name.isEmpty())
            continue;
        // Names are compared whether or not their address answered, unlike the addresses above.
        if (names.contains(name)) {
            if (!nameConflicts.contains(name))
                nameConflicts.append(name);
        } else {
            names.append(name);
        }
    }
    for (const QString& a : addrConflicts)
        r.strAddrConflicts += QStringLiteral("\n\t") + a;
    for (const QString& n : nameConflicts)
        r.strNameConflicts += QStringLiteral("\n\t") + n;
    return r;
}

void CTvPmLanAutoFind::showConflicts(const SLanFindResult& result)
{
    if (!result.strAddrConflicts.isEmpty()) {
        CTvPmMsgBox::showMessage(
            nullptr, EMBK_ERROR, tr("检测到IP地址冲突"),
            tr("此网络内存在相同IP的设备，设备IP地址为：%1").arg(result.strAddrConflicts), {});
    }
    if (!result.strNameConflicts.isEmpty()) {
        QString names = result.strNameConflicts;
        // Works on a copy, so the result keeps the full names: "n120.local" is shown as "n120".
        names.remove(QStringLiteral(".local"));
        CTvPmMsgBox::showMessage(nullptr, EMBK_ERROR, tr("检测到主机名称冲突"),
                                 tr("此网络内存在主机名称相同的设备，设备主机名称为：%1").arg(names), {});
    }
}

QStringList CTvPmLanAutoFind::getIPMessages()
{
    const SLanFindResult r = checkMessage(m_strMessage);
    showConflicts(r);
    return r.lstAddresses;
}
