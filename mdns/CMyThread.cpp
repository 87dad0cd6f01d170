/*
 * Runs one discovery worker on its own thread and gives the caller copies of what it found. run()
 * builds the worker, publishes its pointer and serves the event loop until quit. getServers and
 * clearServers emit signals that are queued to that loop, while lists are copied directly under
 * g_csServerList. The C functions at the end create and destroy such a client.
 */
#include "CMyThread.h"

#include "CUdpClient.h"
#include "MdnsLock.h"
#include "SMdnsSettings.h"

#include <QMutexLocker>

#include <cstring>

namespace {
constexpr int kVersionMajor = 1;
constexpr int kVersionMinor = 4;
constexpr int kVersionPatch = 0;
constexpr quint16 kIdCode = 114;
} // namespace

CMyThread::CMyThread() = default;

CMyThread::~CMyThread()
{
    // run() deletes the worker on its own thread; a thread that never ran
    // leaves nothing behind.
    delete m_pUdpClient.exchange(nullptr);
}

void CMyThread::run()
{
    // Built here and not in the constructor, so that its timers and socket belong to this thread
    // and signals from the caller's thread are queued to it.
    auto* worker = new CUdpClient(SMdnsSettings::load());
    connect(this, &CMyThread::GetSerSig, worker, &CUdpClient::OnUpdateSerSrv);
    connect(this, &CMyThread::ClearSerSig, worker, &CUdpClient::OnClearSerSrv);
    {
        QMutexLocker lock(&g_csServerList);
        m_pUdpClient.store(worker);
    }
    exec();
    {
        // A caller copying a list holds this lock, so the worker cannot be deleted meanwhile;
        // later callers find null and get their last copy.
        QMutexLocker lock(&g_csServerList);
        m_pUdpClient.store(nullptr);
    }
    // Timers, socket and worker end on the thread they belong to.
    worker->OnStopTimer();
    delete worker;
}

// The query is only queued, so the copy holds what is known now; its answers show up in a later
// call.
TMdnsServerList CMyThread::getServers()
{
    emit GetSerSig();
    QMutexLocker lock(&g_csServerList);
    if (CUdpClient* worker = m_pUdpClient.load())
        m_vecServers = worker->serverList().serversHeld();
    return m_vecServers;
}

qint32 CMyThread::clearServers()
{
    emit ClearSerSig();
    QMutexLocker lock(&g_csServerList);
    m_vecServers.clear();
    return MDNS_OK;
}

// Minor and patch take one byte each: 1.4.0 gives 0x010400, which is 66560.
quint32 CMyThread::getVersionNumber()
{
    return quint32((kVersionMajor << 16) | (kVersionMinor << 8) | kVersionPatch);
}

qint32 CMyThread::getVersionText(char* pBuffer, quint32 uiSize)
{
    if (pBuffer == nullptr)
        return MDNS_ERR_NULL_POINTER;
    if (uiSize == 0)
        return MDNS_ERR_BUFFER_SIZE;
    const QByteArray text = QByteArray::number(kVersionMajor) + '.' + QByteArray::number(kVersionMinor) +
                            '.' + QByteArray::number(kVersionPatch);
    // "1.4.0" has 5 characters and needs 6 bytes with its closing zero, so a size of 5 is refused.
    if (uiSize <= quint32(text.size()))
        return -1;
    std::memcpy(pBuffer, text.constData(), size_t(text.size()) + 1);
    return MDNS_OK;
}

qint32 CMyThread::getIdCode(quint16* pusCode, quint32 uiSize)
{
    if (pusCode == nullptr)
        return MDNS_ERR_NULL_POINTER;
    if (uiSize < sizeof(quint16))
        return MDNS_ERR_BUFFER_SIZE;
    *pusCode = kIdCode;
    return MDNS_OK;
}

TMdnsExpandInfoList CMyThread::getStringPairs()
{
    QMutexLocker lock(&g_csServerList);
    if (CUdpClient* worker = m_pUdpClient.load())
        m_vecExpandInfos = worker->serverList().expandInfosHeld();
    return m_vecExpandInfos;
}

extern "C" {
CMdnsClient* TvCreatClient()
{
    auto* thread = new CMyThread;
    thread->start(QThread::InheritPriority);
    return thread;
}

CMdnsClient* TvCreateMdnsClient()
{
    return TvCreatClient();
}

void TvDestroyClient(CMdnsClient* pClient)
{
    auto* thread = dynamic_cast<CMyThread*>(pClient);
    if (thread == nullptr)
        return;
    // quit ends exec(), and wait holds the caller until run() has deleted the worker; only then
    // may the thread object go.
    thread->quit();
    thread->wait();
    delete thread;
}

void TvDestoryMdnsClient(CMdnsClient* pClient)
{
    TvDestroyClient(pClient);
}
}
