#include "CMainWndBase.h"

#include "CTvPmDock.h"
#include "CTvPmMdiArea.h"

#include <QToolBar>

CMainWndBase::CMainWndBase(QWidget* parent) : CMainWndVar(parent)
{
    addTitleStrip();
    setCentralWidget(m_pMdiArea);
    placeDocks();
}

void CMainWndBase::addTitleStrip()
{
    // An empty, fixed strip first in the top tool-bar row: it keeps the
    // frame's logo and title, which lie under the main window's top left
    // corner, visible, and makes the row at least 90 pixels high.
    auto* pStrip = new QToolBar(this);
    pStrip->setFixedSize(420, 90);
    pStrip->setMovable(false);
    addToolBar(Qt::TopToolBarArea, pStrip);
}

void CMainWndBase::placeDocks()
{
    // The side docks run down to the bottom edge, beside the document area.
    setCorner(Qt::BottomLeftCorner, Qt::LeftDockWidgetArea);
    setCorner(Qt::BottomRightCorner, Qt::RightDockWidgetArea);
    addDockWidget(Qt::LeftDockWidgetArea, m_pDockParams);
    addDockWidget(Qt::LeftDockWidgetArea, m_pDockNavi);
    addDockWidget(Qt::RightDockWidgetArea, m_pDockSetts);
    setDockOptions(dockOptions() & ~QMainWindow::AllowTabbedDocks);
    resizeDocks({m_pDockSetts, m_pDockParams, m_pDockNavi}, {500, 630, 222}, Qt::Vertical);
}

void CMainWndBase::arrangeSubWnds()
{
    m_pMdiArea->arrangeWindows(0);
}
