// The window's answer during a stall of pmsim (SIGSTOP until the worker
// examines the first time-out, as tests/mainwnd/tst_mainwnd_stallui does):
// for each user action, the median and worst longest pause of the window's
// event loop over several stalls (--stalls N, 3 by default); the same for
// each change to the windows (a pane added, added and closed, a window the
// worker fills closed) made while a pass holds the data mutex. Then, with the
// instruments healthy, the wall time of the window's thread per display step
// (median, 95th percentile, worst) over --seconds S (10 by default) and the
// instrument exchanges per second (--only TEXT: only the actions whose name
// holds TEXT, and no display steps). Goals: every action under 300 ms worst
// case; a display step under 5 ms.
//
// Runs under the offscreen platform unless QT_QPA_PLATFORM says otherwise.
// Not run by ctest; build Release for numbers that mean something.

#include "CMainWndStallChange.h"
#include "CMainWndStallRig.h"
#include "CMutexHolder.h"
#include "VtResources.h"

#include <QApplication>
#include <QtTest>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct SRow
{
    const char* pszName;
    CMainWndStallRig::EAction eAction;
    bool bLimitFailing;
};

const SRow kRows[] = {
    {"Stop", CMainWndStallRig::EA_STOP, false},
    {"averaging reset", CMainWndStallRig::EA_AVG_RESET, false},
    {"limit checking on, failing", CMainWndStallRig::EA_NONE, true},
    {"frequency", CMainWndStallRig::EA_FREQUENCY, false},
    {"instrument lost", CMainWndStallRig::EA_LOST, false},
    {"another instrument", CMainWndStallRig::EA_OTHER_INSTR, false},
    {"menus, limit checking on", CMainWndStallRig::EA_MENUS, true},
    {"language", CMainWndStallRig::EA_LANGUAGE, false},
    {"Reset", CMainWndStallRig::EA_RESET, false},
    {"state saved", CMainWndStallRig::EA_SAVE_STATE, false},
    {"state recalled", CMainWndStallRig::EA_RECALL_STATE, false},
    {"Disconnect", CMainWndStallRig::EA_DISCONNECT, false},
    {"Stop, then Start", CMainWndStallRig::EA_START, false},
    {"another channel", CMainWndStallRig::EA_OTHER_CHAN, false},
    {"parameter table pages", CMainWndStallRig::EA_PARAM_PAGE, false},
    {"history pane, limit on", CMainWndStallRig::EA_HISTORY, true},
    {"state cleared", CMainWndStallRig::EA_CLEAR_STATE, false},
};

struct SChangeRow
{
    const char* pszName;
    CMainWndStallChange::EChange eChange;
};

const SChangeRow kChangeRows[] = {
    {"add a readout", CMainWndStallChange::EC_ADD_READOUT},
    {"add a trace", CMainWndStallChange::EC_ADD_TRACE},
    {"add a CCDF", CMainWndStallChange::EC_ADD_CCDF},
    {"add a readout and close it", CMainWndStallChange::EC_ADD_THEN_CLOSE},
    {"close the multi-pulse table", CMainWndStallChange::EC_CLOSE_MULTI_PULSE},
    {"close all-instr. readout", CMainWndStallChange::EC_CLOSE_SHOW_ALL},
    {"close the debug pages", CMainWndStallChange::EC_CLOSE_DEBUG},
};

template <class T> T at(std::vector<T> v, double dQuantile)
{
    if (v.empty())
        return T();
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(dQuantile * double(v.size())))];
}

int argValue(const QStringList& listArgs, const QString& strName, int iDefault)
{
    const int i = listArgs.indexOf(strName);
    return i >= 0 && i + 1 < listArgs.size() ? listArgs.at(i + 1).toInt() : iDefault;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    vtInitResources();
    const QStringList listArgs = app.arguments();
    const int iStalls = std::max(1, argValue(listArgs, QStringLiteral("--stalls"), 3));
    const int iSeconds = std::max(1, argValue(listArgs, QStringLiteral("--seconds"), 10));
    const int iOnly = listArgs.indexOf(QStringLiteral("--only"));
    const QString strOnly = iOnly >= 0 ? listArgs.value(iOnly + 1) : QString();

    std::printf("%-28s %10s %10s   (longest event-loop pause per stall, %d stalls)\n",
                "action during a stall", "median ms", "worst ms", iStalls);
    bool bAllShort = true;
    for (const SRow& row : kRows) {
        if (!QString::fromUtf8(row.pszName).contains(strOnly))
            continue;
        std::vector<qint64> vecPause;
        for (int i = 0; i < iStalls; ++i) {
            CMainWndStallRig rig;
            if (!rig.start(row.bLimitFailing)) {
                std::fprintf(stderr, "set-up failed: %s\n", qPrintable(rig.sim().errorString()));
                return 1;
            }
            vecPause.push_back(rig.stallWith(row.eAction));
        }
        const qint64 iWorst = *std::max_element(vecPause.begin(), vecPause.end());
        bAllShort = bAllShort && iWorst >= 0 && iWorst < 300;
        std::printf("%-28s %10lld %10lld\n", row.pszName, static_cast<long long>(at(vecPause, 0.5)),
                    static_cast<long long>(iWorst));
        std::fflush(stdout);
    }

    std::printf("\n%-28s %10s %10s   (the same, the change made while a pass holds the data mutex)\n",
                "window change during a stall", "median ms", "worst ms");
    for (const SChangeRow& row : kChangeRows) {
        if (!QString::fromUtf8(row.pszName).contains(strOnly))
            continue;
        std::vector<qint64> vecPause;
        for (int i = 0; i < iStalls; ++i) {
            CMainWndStallRig rig;
            if (!rig.start(false)) {
                std::fprintf(stderr, "set-up failed: %s\n", qPrintable(rig.sim().errorString()));
                return 1;
            }
            CMainWndStallChange oChange(rig, row.eChange);
            if (!oChange.prepare()) {
                std::fprintf(stderr, "set-up of \"%s\" failed\n", row.pszName);
                return 1;
            }
            CMutexHolder pass(rig.wnd().m_pDataMutex, 2500);
            vecPause.push_back(rig.stallWith([&oChange] { oChange.perform(); }));
        }
        const qint64 iWorst = *std::max_element(vecPause.begin(), vecPause.end());
        bAllShort = bAllShort && iWorst >= 0 && iWorst < 300;
        std::printf("%-28s %10lld %10lld\n", row.pszName, static_cast<long long>(at(vecPause, 0.5)),
                    static_cast<long long>(iWorst));
        std::fflush(stdout);
    }

    if (!strOnly.isEmpty())
        return 0;
    CMainWndStallRig rig;
    if (!rig.start(false))
        return 1;
    rig.wnd().m_bTimeSteps = true;
    const int iSteps = rig.wnd().m_iDisplaySteps;
    QTest::qWait(iSeconds * 1000);
    const QVector<qint64>& vecNs = rig.wnd().m_vecStepNs;
    const std::vector<qint64> vecSteps(vecNs.begin(), vecNs.end());
    std::printf("\nhealthy display step (window's thread, wall): %d steps, median %.2f ms, p95 %.2f ms, "
                "worst %.2f ms\n",
                rig.wnd().m_iDisplaySteps - iSteps, at(vecSteps, 0.5) / 1e6, at(vecSteps, 0.95) / 1e6,
                at(vecSteps, 1.0) / 1e6);
    std::printf("every action and change under 300 ms: %s; display step median under 5 ms: %s\n",
                bAllShort ? "yes" : "NO", at(vecSteps, 0.5) < 5e6 ? "yes" : "NO");
    return 0;
}
