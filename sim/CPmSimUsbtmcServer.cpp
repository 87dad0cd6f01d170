/*
 * Runs one instrument behind a pseudo-terminal, driven by three socket notifiers on the event
 * loop. Bytes from the client go from the master side into the input buffer, are split into
 * messages and handled by the device, and the replies queue in m_oOutput until the terminal takes
 * them. The control socket works beside this path and can answer or clear while a late reply is
 * pending. m_bBusy and m_bScheduled hold back further messages, and the generation number cancels
 * late replies that a clear or an unplug has overtaken.
 */
#include "CPmSimUsbtmcServer.h"

#include "CPmSimDevice.h"
#include "PmSimLimits.h"
#include "PmSimUsbtmcControl.h"

#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Resets the descriptor to -1 as well, so closing twice does nothing and unplug() can run at any
// stage of a half-finished plug().
void closeFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// The listening control socket of the terminal at strTerminal; -1 on failure.
int listenControl(const QByteArray& strTerminal)
{
    const std::string name = PmSimUsbtmcControl::abstractName(strTerminal.toStdString());
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // One byte of sun_path goes to the leading zero: with the 108 bytes Linux has, a name may take
    // 107.
    if (name.size() + 1 > sizeof addr.sun_path)
        return -1;
    std::memcpy(addr.sun_path + 1, name.data(), name.size()); // abstract: leading zero byte
    // An abstract name is not zero-terminated; each byte within the length counts. Passing sizeof
    // addr would make the padding part of the name, and a client using the exact length would not
    // find it.
    const socklen_t len = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), len) != 0 || ::listen(fd, 8) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

CPmSimUsbtmcServer::CPmSimUsbtmcServer(CPmSimDevice* pDevice, QObject* parent)
    : QObject(parent), m_pDevice(pDevice), m_oInput(PmSimLimits::g_iMaxMessage)
{
}

CPmSimUsbtmcServer::~CPmSimUsbtmcServer()
{
    unplug();
}

bool CPmSimUsbtmcServer::plug(const QString& strRoot, int iIndex, const SPmSimUsbIdentity& id, QString* pError)
{
    unplug();
    // Keeps a text that is already set, so the more exact message of m_oEntry.create() is not
    // overwritten. unplug() then undoes whatever steps were done.
    auto fail = [&](const QString& what) {
        if (pError && pError->isEmpty())
            *pError = QStringLiteral("%1: %2: %3").arg(m_pDevice->name(), what, QString::fromLocal8Bit(strerror(errno)));
        unplug();
        return false;
    };
    // Non-blocking, because reads and writes on the master run on the event loop, and clear()
    // reads until nothing is left.
    m_iMaster = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_iMaster < 0 || ::grantpt(m_iMaster) != 0 || ::unlockpt(m_iMaster) != 0)
        return fail(QStringLiteral("cannot open a pseudo-terminal"));
    const char* pts = ::ptsname(m_iMaster);
    if (!pts)
        return fail(QStringLiteral("cannot open a pseudo-terminal"));
    // ptsname() returns a static buffer that a later call may overwrite, hence the copy.
    const QByteArray terminal(pts);
    m_iSlave = ::open(terminal.constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios tio{};
    if (m_iSlave < 0 || ::tcgetattr(m_iSlave, &tio) != 0)
        return fail(QStringLiteral("cannot open %1").arg(QString::fromLocal8Bit(terminal)));
    // Bytes as they are: no echo, no line editing, no translation.
    ::cfmakeraw(&tio);
    if (::tcsetattr(m_iSlave, TCSANOW, &tio) != 0)
        return fail(QStringLiteral("cannot set %1 raw").arg(QString::fromLocal8Bit(terminal)));
    // Listens before the entry is written, so a client that finds the node can already reach the
    // control socket.
    m_iControl = listenControl(terminal);
    if (m_iControl < 0)
        return fail(QStringLiteral("cannot listen for control requests"));
    if (!m_oEntry.create(strRoot, iIndex, id, QString::fromLocal8Bit(terminal), pError))
        return fail(QString());

    m_pInput = new QSocketNotifier(m_iMaster, QSocketNotifier::Read, this);
    connect(m_pInput, &QSocketNotifier::activated, this, &CPmSimUsbtmcServer::readInput);
    m_pOutput = new QSocketNotifier(m_iMaster, QSocketNotifier::Write, this);
    // Off until output is left over: a terminal with room is always writable and would wake the
    // loop without end.
    m_pOutput->setEnabled(false);
    connect(m_pOutput, &QSocketNotifier::activated, this, &CPmSimUsbtmcServer::writeOutput);
    m_pControl = new QSocketNotifier(m_iControl, QSocketNotifier::Read, this);
    connect(m_pControl, &QSocketNotifier::activated, this, &CPmSimUsbtmcServer::serveControl);
    return true;
}

void CPmSimUsbtmcServer::unplug()
{
    // The entry goes first, so that no new client finds a node whose terminal is closing. The
    // notifiers go before the descriptors they watch are closed.
    m_oEntry.remove();
    delete m_pInput;
    delete m_pOutput;
    delete m_pControl;
    m_pInput = m_pOutput = m_pControl = nullptr;
    closeFd(m_iControl);
    closeFd(m_iSlave);
    closeFd(m_iMaster);
    m_oInput.clear();
    m_oOutput.clear();
    m_bBusy = false;
    // A late reply of this session must not reach the terminal of a later plug().
    ++m_uiGeneration;
}

void CPmSimUsbtmcServer::readInput()
{
    if (m_iMaster < 0)
        return;
    // Called only while no message is running: input waits in the terminal, not
    // here, while earlier input is (the notifier is off meanwhile).
    QByteArray chunk(PmSimLimits::g_iReadChunk, Qt::Uninitialized);
    // Takes at most one chunk; the notifier fires again while more is waiting. A failed or empty
    // read adds nothing to the buffer.
    const ssize_t n = ::read(m_iMaster, chunk.data(), size_t(chunk.size()));
    if (n > 0)
        m_oInput.append(chunk.left(int(n)));
    process();
}

// Runs buffered messages until one of four things happens: the buffer has no whole message left,
// the turn is used up, a reply has to wait, or the instrument goes away. While a turn is queued it
// returns at once, since that turn calls it again.
void CPmSimUsbtmcServer::process()
{
    if (m_bScheduled)
        return;
    for (int done = 0; !m_bBusy && m_iMaster >= 0;) {
        // Gives other instruments on the same thread their turn. Input is switched off meanwhile,
        // so the buffer does not grow while its messages wait.
        if (done == PmSimLimits::g_iMessagesPerTurn) {
            m_bScheduled = true;
            m_pInput->setEnabled(false);
            QTimer::singleShot(0, this, [this] {
                m_bScheduled = false;
                // An unplug may have come before this turn; the notifier is then null, and
                // process() finds no master and does nothing.
                if (m_pInput)
                    m_pInput->setEnabled(true);
                process();
            });
            return;
        }
        QByteArray msg;
        if (!m_oInput.next(&msg)) {
            if (m_oInput.overrun())
                m_pDevice->instrument().pushError(-363, QStringLiteral("Input buffer overrun"));
            // More input is let in only here, once the buffered messages are used up.
            if (m_pInput)
                m_pInput->setEnabled(true);
            return;
        }
        ++done;
        const SPmSimOutcome out = m_pDevice->handle(msg, QStringLiteral("USBTMC"), m_iCount);
        if (out.bReply && out.iDelayMs > 0) {
            // The instrument is busy until the late reply leaves; later input waits.
            m_bBusy = true;
            m_pInput->setEnabled(false);
            // The timer cannot be recalled, so it compares generations. With a delay of 500 ms
            // started at generation 3, a clear after 200 ms makes it 4; at 500 ms 3 no longer
            // matches and the reply is dropped.
            const quint64 gen = m_uiGeneration;
            QTimer::singleShot(out.iDelayMs, Qt::PreciseTimer, this, [this, gen, out] {
                if (gen != m_uiGeneration)
                    return;
                // Has to be reset before process() below, whose loop does not run while it is set.
                m_bBusy = false;
                sendReply(out.oReply);
                if (out.bClose)
                    unplug();
                else
                    process();
            });
            return;
        }
        if (out.bReply)
            sendReply(out.oReply);
        if (out.bClose) {
            unplug(); // the instrument goes away, as a USB device does when pulled out
            return;
        }
    }
}

// Replies the client does not read are not kept without end: past the bound they
// are dropped, and the instrument reports it as a real one does.
void CPmSimUsbtmcServer::sendReply(const QByteArray& reply)
{
    // Tested before appending, so the queue can pass the bound by one reply: with a bound of 100
    // bytes, 90 queued bytes still take a reply of 50, and the next one is dropped at 140.
    if (m_oOutput.size() > PmSimLimits::g_iMaxQueuedOutput) {
        // The error is pushed once for a run of dropped replies; the next reply that is accepted
        // ends the run.
        if (!m_bDeadlocked)
            m_pDevice->instrument().pushError(-430, QStringLiteral("Query DEADLOCKED"));
        m_bDeadlocked = true;
        return;
    }
    m_bDeadlocked = false;
    m_oOutput.append(reply);
    writeOutput();
}

void CPmSimUsbtmcServer::writeOutput()
{
    while (!m_oOutput.isEmpty() && m_iMaster >= 0) {
        const ssize_t n = ::write(m_iMaster, m_oOutput.constData(), size_t(m_oOutput.size()));
        if (n <= 0) {
            if (n < 0 && errno == EINTR)
                continue;
            break; // the terminal is full: wait until the reader takes some
        }
        // A partial write keeps the rest in order: of 6000 bytes with 4000 taken, 2000 stay for
        // the write notifier.
        m_oOutput.remove(0, int(n));
    }
    if (m_pOutput)
        m_pOutput->setEnabled(!m_oOutput.isEmpty());
}

// A reply counts as available until the client has read it. It may still be queued here or already
// lie in the terminal, where FIONREAD on the slave side counts the unread bytes.
bool CPmSimUsbtmcServer::messageAvailable() const
{
    int pending = 0;
    return !m_oOutput.isEmpty() || (m_iSlave >= 0 && ::ioctl(m_iSlave, FIONREAD, &pending) == 0 && pending > 0);
}

void CPmSimUsbtmcServer::clear()
{
    // Input not yet run, replies not yet read, a late reply still to come: all go.
    m_oInput.clear();
    m_oOutput.clear();
    char sink[4096];
    // Drains what the client has written but readInput() has not fetched; the non-blocking master
    // ends the loop when empty. The flush on the slave then discards the replies sent but not yet
    // read.
    while (::read(m_iMaster, sink, sizeof sink) > 0) {
    }
    ::tcflush(m_iSlave, TCIFLUSH);
    // Cancels a pending late reply. As its timer will then return early, m_bBusy and the input
    // notifier have to be restored here, or input would stay off.
    ++m_uiGeneration;
    m_bBusy = false;
    m_pDevice->instrument().deviceClear();
    if (m_pOutput)
        m_pOutput->setEnabled(false);
    if (m_pInput)
        m_pInput->setEnabled(true);
}

bool CPmSimUsbtmcServer::controlAnswer(char cRequest, char* pValue)
{
    switch (cRequest) {
    case PmSimUsbtmcControl::g_cReadStb:
        *pValue = char(m_pDevice->instrument().statusByte(messageAvailable()));
        return true;
    case PmSimUsbtmcControl::g_cClear:
        clear();
        *pValue = 0;
        return true;
    case PmSimUsbtmcControl::g_cSetting:
        *pValue = 0; // the reads it shapes are the terminal's own
        return true;
    default:
        return false;
    }
}

void CPmSimUsbtmcServer::serveControl()
{
    for (;;) {
        // The listening socket does not block, so accept ends the loop when no client is waiting.
        // The accepted one does block, which lets recv() wait for the request up to the timeout of
        // one second.
        const int fd = ::accept4(m_iControl, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            return;
        // The request follows the connection at once; a client that sends nothing is dropped.
        timeval tv{1, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        char request = 0;
        if (::recv(fd, &request, 1, 0) == 1) {
            char value = 0;
            const bool known = controlAnswer(request, &value);
            // An unknown request is answered as well, with the refused status and value 0, so the
            // client does not wait in vain.
            const char answer[2] = {known ? PmSimUsbtmcControl::g_cStatusOk : PmSimUsbtmcControl::g_cStatusRefused,
                                    value};
            // A client may have left already: MSG_NOSIGNAL turns that into an error instead of a
            // SIGPIPE, which would end the process by default.
            if (::send(fd, answer, sizeof answer, MSG_NOSIGNAL) < 0) {
            }
        }
        ::close(fd);
        if (m_iControl < 0)
            return;
    }
}
