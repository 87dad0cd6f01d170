#pragma once
// A change to the windows made during a stall of the stall rig
// (CMainWndStallRig): a measurement pane added, added and closed again, or a
// window the acquisition worker fills closed. prepare() opens what the change
// needs before the stall; perform(), the rig's action, makes the change while
// a pass holds the data mutex and says whether the window showed it at once.
// Used by tests/mainwnd/tst_mainwnd_stallui and bench/mainwnd.

#include "CTvPmView.h"
#include "TvGlobalTypes.h"

#include <QPointer>

class CMainWndStallRig;
class QWidget;

class CMainWndStallChange
{
public:
    enum EChange
    {
        EC_ADD_READOUT,
        EC_ADD_TRACE,
        EC_ADD_CCDF,
        EC_ADD_THEN_CLOSE,    // a readout added and closed before the pass is over
        EC_CLOSE_MULTI_PULSE, // the multi-pulse table
        EC_CLOSE_SHOW_ALL,    // every instrument's readout
        EC_CLOSE_DEBUG        // the debug pages
    };
    // The slot the rig leaves free, which the panes added take.
    static constexpr int FREE_SLOT = 3;

    CMainWndStallChange(CMainWndStallRig& rig, EChange eChange) : m_rRig(rig), m_eChange(eChange) {}

    // After the rig's start: the window to close open and seen by the worker.
    bool prepare();
    // The change; true when the window showed it at once.
    bool perform();

    EChange change() const { return m_eChange; }
    bool addsPane() const { return m_eChange <= EC_ADD_CCDF; }
    // The pane added (null once destroyed).
    CTvPmView* added() const { return m_pAdded.data(); }
    // The window closed (null once destroyed) and its registry entry.
    QWidget* closed() const { return m_pWnd.data(); }
    EGlobalPtrIdx entry() const { return m_eEntry; }

private:
    bool openDebugPages();
    bool openMultiPulse();

    CMainWndStallRig& m_rRig;
    EChange m_eChange;
    int m_iTraceChan = -1;
    EGlobalPtrIdx m_eEntry = EGPI_VIEWS;
    QPointer<QWidget> m_pWnd;
    QPointer<CTvPmView> m_pAdded;
};
