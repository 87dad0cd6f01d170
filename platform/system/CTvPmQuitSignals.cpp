/*
 * Carries a Unix signal into the Qt event loop over a socket pair. The handler writes the signal
 * number as one byte to end 0, and a notifier on end 1 reads it and emits it. The pair is static,
 * so a second object made while the first lives stays inactive.
 */
#include "CTvPmQuitSignals.h"

#include <QDebug>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// The handler may only write to a descriptor; the GUI thread reads the other
// end. One pair for the process, as signal dispositions are process-wide.
int s_aiPipe[2] = {-1, -1};
const int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

extern "C" void onQuitSignal(int iSignal)
{
    // write() may change errno, which the interrupted code may be about to test.
    const int iSaved = errno;
    const unsigned char c = static_cast<unsigned char>(iSignal);
    if (s_aiPipe[0] >= 0)
        (void)!::write(s_aiPipe[0], &c, 1);
    errno = iSaved;
}
} // namespace

CTvPmQuitSignals::CTvPmQuitSignals(QObject* parent) : QObject(parent), m_pNotifier(nullptr)
{
    if (s_aiPipe[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, s_aiPipe) != 0) {
        qWarning() << "termination requests will end the program without closing it";
        return;
    }
    ::fcntl(s_aiPipe[0], F_SETFL, O_NONBLOCK);
    m_pNotifier = new QSocketNotifier(s_aiPipe[1], QSocketNotifier::Read, this);
    connect(m_pNotifier, &QSocketNotifier::activated, this, &CTvPmQuitSignals::slot_readSignal);

    // Handlers go in last, once the pair and the notifier exist.
    struct sigaction sa = {};
    sa.sa_handler = onQuitSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int iSignal : kSignals)
        ::sigaction(iSignal, &sa, nullptr);
}

CTvPmQuitSignals::~CTvPmQuitSignals()
{
    if (m_pNotifier == nullptr)
        return;
    // Default handling returns before the ends close, so a late signal cannot write to a closed
    // descriptor.
    struct sigaction sa = {};
    sa.sa_handler = SIG_DFL;
    sigemptyset(&sa.sa_mask);
    for (int iSignal : kSignals)
        ::sigaction(iSignal, &sa, nullptr);
    delete m_pNotifier;
    ::close(s_aiPipe[0]);
    ::close(s_aiPipe[1]);
    s_aiPipe[0] = s_aiPipe[1] = -1;
}

void CTvPmQuitSignals::slot_readSignal()
{
    // Takes one byte per activation; the notifier fires again while more wait. SIGTERM arrives as
    // 15.
    unsigned char c = 0;
    if (::read(s_aiPipe[1], &c, 1) != 1)
        return;
    qInfo() << "termination request (signal" << c << "): closing";
    emit signal_quitRequested(c);
}
