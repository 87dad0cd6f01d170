#pragma once
// The way into the service area: runs the service login and opens the window
// of the level it grants, the debug panel of the current instrument (level 0)
// or the tools window (level 1). The main window owns one of these, keeps its
// windows through it and passes channel and language changes on to them.
// Neither window opens any other way from the program.

#include "TvPmTypes.h"

#include <QObject>
#include <QPointer>

class CPMTools;
class CTvPmCore;
class CTvPmDebug;
class QWidget;

class CTvPmServiceAccess : public QObject
{
    Q_OBJECT

public:
    explicit CTvPmServiceAccess(CTvPmCore* pCore, QObject* parent = nullptr);
    ~CTvPmServiceAccess() override;

    // Runs the login dialog modally over parent. Level 0 opens (or shows
    // again) the debug panel of iHost when that instrument is connected and
    // not of host type 1; level 1 the tools window; every other level goes
    // out through signal_loginLevel. Returns the level granted, ELL_DENIED for
    // none (wrong code, cancelled).
    int login(QWidget* parent, int iHost);

    CTvPmDebug* debugPanel() const;
    CPMTools* toolsWindow() const { return m_pTools; }
    // Address of the debug panel pointer, for the core's registry entry
    // EGPI_DEBUG_WND: the acquisition worker reads debug data while it is set.
    void* debugPanelAddress() { return static_cast<void*>(&m_pDebug); }

    // A new current channel (passed on to an open debug panel).
    void setChan(int iChan);
    // After a language change of the program.
    void retranslateTexts();
    // Closes the open service windows (shut-down, a lost instrument).
    void closeAll();
    // Closes the debug panel when it is bound to iHost.
    void closeHostTools(int iHost);

signals:
    // From the debug panel: non-zero when a zeroing starts, 0 when it ends.
    void signal_zeroStartOrEnd(M_INT32 iFlag);
    // A granted level this object does not act on (2 to 5).
    void signal_loginLevel(M_INT32 iLevel);

private:
    void onLoginLevel(M_INT32 iLevel, int iHost);
    void openDebugPanel(int iHost);
    void openTools();

    CTvPmCore* m_pCore;
    // The registry's pointer, set under the data mutex (behind a pass held
    // up by a silent instrument: once it is over), and the panel open now.
    CTvPmDebug* m_pDebug = nullptr;
    QPointer<CTvPmDebug> m_pDebugShown;
    CPMTools* m_pTools = nullptr;
};
