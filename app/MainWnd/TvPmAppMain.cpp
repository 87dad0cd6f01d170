/*
 * Starts the program in two steps that must run in this order. The first settles whether this is
 * the only instance and starts the clock; the second reads that result from a file-wide flag and
 * runs the event loop only if it is set.
 */
#include "TvPmAppMain.h"

#include "CMainWnd.h"
#include "CTvPmQuitCloser.h"
#include "CTvPmQuitSignals.h"
#include "TvPmStartup.h"
#include "VtResources.h"

#include <QApplication>
#include <QDebug>
#include <QElapsedTimer>

namespace {
// The single-instance result, written once by initApplication().
bool s_bUniqueInstance = false;

QElapsedTimer& startClock()
{
    static QElapsedTimer s_oClock;
    return s_oClock;
}
} // namespace

bool initApplication()
{
    startClock().start();
    vtInitResources();
    QCoreApplication::setApplicationName(QStringLiteral("Vantrel"));
    if (!checkSingleInstance(&s_bUniqueInstance))
        return false;
    setApplicationFont();
    keepDisplayAwake();
    return true;
}

int runApplication()
{
    if (!s_bUniqueInstance)
        return 0;
    // Locals are destroyed in reverse order, so the quit request source goes before the closer it
    // calls and the frame.
    CMainWnd oFrame(nullptr);
    CTvPmQuitCloser oCloser(&oFrame);
    CTvPmQuitSignals oQuit;
    QObject::connect(&oQuit, &CTvPmQuitSignals::signal_quitRequested, &oCloser, &CTvPmQuitCloser::slot_quit);
    QObject::connect(&oFrame, &CMainWnd::signal_firstFrameShown, [] {
        qInfo().noquote()
            << QStringLiteral("main window shown %1 ms after start").arg(startClock().elapsed());
    });
    oFrame.show();
    return QApplication::exec();
}
