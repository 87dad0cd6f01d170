#pragma once
// The way into the service area: runs the service login and opens the debug
// panel of the current instrument for the level that grants it (level 0). The
// main window owns one of these, keeps the panel through it and passes channel
// and language changes on to it. The panel opens no other way from the program.

#include "TvPmTypes.h"

#include <QObject>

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
    // not of host type 1; every other level goes out through signal_loginLevel. Returns the level granted,
    // ELL_DENIED for none (wrong code, cancelled).
    int login(QWidget* parent, int iHost);

    CTvPmDebug* debugPanel() const { return m_pDebug; }
    // Address of the debug panel pointer, for the core's registry entry
    // EGPI_DEBUG_WND: the acquisition worker reads debug data while it is set.
    void* debugPanelAddress() { return static_cast<void*>(&m_pDebug); }

    // A new current channel (passed on to an open debug panel).
    void setChan(int iChan);
    // After a language change of the program.
    void retranslateTexts();
    // Closes the debug panel (shut-down).
    void closeAll();
    // Closes the debug panel when it is bound to iHost.
    void closeHostTools(int iHost);

signals:
    // From the debug panel: non-zero when a zeroing starts, 0 when it ends.
    void signal_zeroStartOrEnd(M_INT32 iFlag);
    // A granted level this object does not act on.
    void signal_loginLevel(M_INT32 iLevel);

private:
    void onLoginLevel(M_INT32 iLevel, int iHost);
    void openDebugPanel(int iHost);

    CTvPmCore* m_pCore;
    CTvPmDebug* m_pDebug = nullptr;
};
