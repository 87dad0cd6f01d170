#pragma once
// Loopback servers for the VISA library tests: a generic TCP server running a
// handler per connection, and a VXI-11 instrument with its own portmapper.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace TvVisaTest {

bool sendAll(int fd, const std::string& data);
// Sends data in pieces of chunk bytes with a pause between them (separate TCP segments).
bool sendSplit(int fd, const std::string& data, size_t chunk, int pauseMs);
// One line without its line feed; false on close or after timeoutMs.
bool readLine(int fd, std::string* line, int timeoutMs = 5000);
bool readExact(int fd, void* buf, size_t len, int timeoutMs = 5000);

class CTvTestTcpServer
{
public:
    using THandler = std::function<void(int fd)>;
    explicit CTvTestTcpServer(THandler handler, const std::string& addr = "127.0.0.1");
    ~CTvTestTcpServer();
    unsigned short port() const { return m_usPort; }
    int connections() const { return m_iConnections; }

private:
    void acceptLoop();

    THandler m_fnHandler;
    int m_iListenFd = -1;
    unsigned short m_usPort = 0;
    std::atomic<bool> m_bStop{false};
    std::atomic<int> m_iConnections{0};
    std::thread m_oAcceptThread;
    std::mutex m_oMutex;
    std::vector<std::thread> m_vecWorkers;
    std::vector<int> m_vecFds;
};

// VXI-11 core channel plus a portmapper that knows it. Each complete message
// written (END flag) is passed to the responder; its answer is what reads return.
class CTvTestVxi11Server
{
public:
    using TResponder = std::function<std::string(const std::string& message)>;
    explicit CTvTestVxi11Server(TResponder responder, uint32_t maxRecvSize = 4096);
    ~CTvTestVxi11Server();

    unsigned short corePort() const;
    unsigned short portmapperPort() const;

    // Observations of the test.
    int links() const { return m_iLinks; }
    int destroyedLinks() const { return m_iDestroyed; }
    int clears() const { return m_iClears; }
    std::string lastDevice() const;
    std::vector<uint32_t> writeFlags() const;
    void setStatusByte(uint8_t stb) { m_ucStb = stb; }
    // Messages answer with this many milliseconds of delay.
    void setReplyDelay(int ms) { m_iDelayMs = ms; }
    // The device drops the connection when asked to read.
    void setCloseOnRead(bool on) { m_bCloseOnRead = on; }
    // Replies of the core channel in TCP segments of chunk bytes (0: whole),
    // optionally as two record-marking fragments.
    void setReplyShape(size_t chunk, bool twoFragments)
    {
        m_uReplyChunk = chunk;
        m_bTwoFragments = twoFragments;
    }

private:
    void serveCore(int fd);
    void servePortmapper(int fd);

    TResponder m_fnResponder;
    uint32_t m_uiMaxRecv;
    mutable std::mutex m_oMutex;
    std::string m_strInbox;
    std::string m_strOutbox;
    std::string m_strLastDevice;
    std::vector<uint32_t> m_vecWriteFlags;
    std::atomic<int> m_iLinks{0};
    std::atomic<int> m_iDestroyed{0};
    std::atomic<int> m_iClears{0};
    std::atomic<uint8_t> m_ucStb{0};
    std::atomic<int> m_iDelayMs{0};
    std::atomic<bool> m_bCloseOnRead{false};
    std::atomic<size_t> m_uReplyChunk{0};
    std::atomic<bool> m_bTwoFragments{false};
    CTvTestTcpServer* m_pCore = nullptr;
    CTvTestTcpServer* m_pPortmapper = nullptr;
};

// A portmapper answering over UDP only (as some instruments do) for one core port.
class CTvTestUdpPortmapper
{
public:
    explicit CTvTestUdpPortmapper(unsigned short corePort);
    ~CTvTestUdpPortmapper();
    unsigned short port() const { return m_usPort; }
    int requests() const { return m_iRequests; }

private:
    int m_iFd = -1;
    unsigned short m_usPort = 0;
    std::atomic<bool> m_bStop{false};
    std::atomic<int> m_iRequests{0};
    std::thread m_oThread;
};

} // namespace TvVisaTest
