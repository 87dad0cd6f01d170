/*
 * Keeps a guarded pointer to the fake built last, so last() gives null once that monitor is
 * destroyed; install() hands the system layer a factory that builds fakes.
 */
#include "CFakeUsbMonitor.h"

namespace {
QPointer<CFakeUsbMonitor> g_pLast;

ITvUsbMonitor* createFake(QObject* parent)
{
    return new CFakeUsbMonitor(parent);
}
} // namespace

CFakeUsbMonitor::CFakeUsbMonitor(QObject* parent) : ITvUsbMonitor(parent)
{
    g_pLast = this;
}

bool CFakeUsbMonitor::start()
{
    m_bStarted = true;
    return true;
}

void CFakeUsbMonitor::install()
{
    TvSys::setUsbMonitorFactory(&createFake);
}

void CFakeUsbMonitor::uninstall()
{
    TvSys::setUsbMonitorFactory(nullptr);
}

CFakeUsbMonitor* CFakeUsbMonitor::last()
{
    return g_pLast.data();
}
