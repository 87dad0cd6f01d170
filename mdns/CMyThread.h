#pragma once
// One discovery client: a thread with an event loop that runs the worker
// CUdpClient, and the CMdnsClient interface the caller holds. The interface
// operations run on the caller's thread and reach the worker only through
// queued signals and copies taken under g_csServerList.

#include "CMdnsClient.h"

#include <QThread>

#include <atomic>

class CUdpClient;

class CMyThread : public QThread, public CMdnsClient
{
    Q_OBJECT
public:
    CMyThread();
    ~CMyThread() override;

    TMdnsServerList getServers() override;
    qint32 clearServers() override;
    quint32 getVersionNumber() override;
    qint32 getVersionText(char* pBuffer, quint32 uiSize) override;
    qint32 getIdCode(quint16* pusCode, quint32 uiSize) override;
    TMdnsExpandInfoList getStringPairs() override;

    // Whether the worker exists (it is built once the thread has started).
    bool hasWorker() const { return m_pUdpClient.load() != nullptr; }

signals:
    void GetSerSig();
    void ClearSerSig();

protected:
    void run() override;

private:
    TMdnsServerList m_vecServers;
    TMdnsExpandInfoList m_vecExpandInfos;
    // Written on the worker thread, read on the caller's: published under
    // g_csServerList once the worker is complete, taken back before it goes.
    std::atomic<CUdpClient*> m_pUdpClient{nullptr};
};
