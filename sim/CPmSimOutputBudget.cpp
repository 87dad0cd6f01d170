/*
 * Totals unsent bytes on demand from live sockets and owner callbacks; a QPointer that has gone
 * null adds nothing.
 */
#include "CPmSimOutputBudget.h"

#include <QTcpSocket>

CPmSimOutputBudget::CPmSimOutputBudget(qint64 iLimit, QObject* parent) : QObject(parent), m_iLimit(iLimit) {}

void CPmSimOutputBudget::watchSocket(QTcpSocket* pSocket)
{
    m_listSockets.append(pSocket);
    // QPointers are cleared before destroyed is emitted, so this socket's entry is already null
    // here and removing null entries drops it.
    connect(pSocket, &QObject::destroyed, this, [this] {
        m_listSockets.removeAll(QPointer<QTcpSocket>());
    });
}

void CPmSimOutputBudget::addHeld(QObject* pOwner, std::function<qint64()> fnHeld)
{
    m_listHeld.append({pOwner, std::move(fnHeld)});
}

qint64 CPmSimOutputBudget::queued() const
{
    qint64 iBytes = 0;
    for (const QPointer<QTcpSocket>& s : m_listSockets) {
        if (s)
            iBytes += s->bytesToWrite();
    }
    for (const SHeld& h : m_listHeld) {
        if (h.pOwner)
            iBytes += h.fnHeld();
    }
    return iBytes;
}
