#include "CTvPmToolPlacer.h"

#include "TvPmPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace {
QByteArray kindOf(const QObject* pWnd)
{
    return pWnd->metaObject()->className();
}
} // namespace

CTvPmToolPlacer::CTvPmToolPlacer(QWidget* pAnchor, QObject* parent) : QObject(parent), m_pAnchor(pAnchor) {}

QPoint CTvPmToolPlacer::centredOn(const QRect& oOver, const QSize& oSize, const QRect& oScreen)
{
    return TvPmPlacement::centredOn(oOver, oSize, oScreen);
}

QPoint CTvPmToolPlacer::targetOf(QWidget* pWnd) const
{
    const auto it = m_mapLastPos.constFind(kindOf(pWnd));
    if (it != m_mapLastPos.constEnd())
        return *it;
    QWidget* pFrame = m_pAnchor->window();
    QScreen* pScreen = pFrame->screen();
    const QRect oScreen = pScreen != nullptr ? pScreen->availableGeometry() : QRect();
    return centredOn(pFrame->frameGeometry(), pWnd->frameGeometry().size(), oScreen);
}

void CTvPmToolPlacer::place(QWidget* pWnd)
{
    if (pWnd == nullptr || m_pAnchor == nullptr || !pWnd->isWindow())
        return;
    QWidget* pFrame = m_pAnchor->window();
    if (!pWnd->isVisible()) {
        pWnd->ensurePolished();
        if (!pWnd->testAttribute(Qt::WA_Resized))
            pWnd->adjustSize();
        pWnd->move(targetOf(pWnd));
        // Where the user leaves it is where the next one of its kind opens.
        pWnd->removeEventFilter(this);
        pWnd->installEventFilter(this);
    }
    // Above the frame: its transient window. A window with a Qt parent gets
    // one from Qt already; one without keeps having no Qt parent.
    if (pFrame->windowHandle() != nullptr) {
        pWnd->winId();
        if (QWindow* pHandle = pWnd->windowHandle())
            pHandle->setTransientParent(pFrame->windowHandle());
    }
}

void CTvPmToolPlacer::present(QWidget* pWnd)
{
    if (pWnd == nullptr || m_pAnchor == nullptr)
        return;
    const bool bShown = pWnd->isVisible();
    place(pWnd);
    // Its own moves while it shows are no user's.
    m_pPresenting = pWnd;
    pWnd->show();
    // Again with the size it has once shown, also over a window that
    // places itself when it is shown.
    if (!bShown)
        pWnd->move(targetOf(pWnd));
    m_pPresenting = nullptr;
    if (pWnd->isMinimized())
        pWnd->setWindowState(pWnd->windowState() & ~Qt::WindowMinimized);
    pWnd->raise();
    pWnd->activateWindow();
}

bool CTvPmToolPlacer::eventFilter(QObject* watched, QEvent* event)
{
    // Moved by the program or by the user through the window's own title bar.
    // The window system's reports are left out: a window manager that frames
    // the window may report it at the screen's corner where it is not, and
    // the next one of its kind would open there.
    if (event->type() == QEvent::Move && !event->spontaneous() && watched->isWidgetType() &&
        watched != m_pPresenting) {
        auto* pWnd = static_cast<QWidget*>(watched);
        if (pWnd->isWindow() && pWnd->isVisible() && !pWnd->isMinimized())
            m_mapLastPos.insert(kindOf(pWnd), pWnd->pos());
    }
    return QObject::eventFilter(watched, event);
}
