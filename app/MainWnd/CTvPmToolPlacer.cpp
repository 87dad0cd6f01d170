#include "CTvPmToolPlacer.h"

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
    QPoint pos(oOver.center().x() - oSize.width() / 2, oOver.center().y() - oSize.height() / 2);
    if (oScreen.isValid()) {
        pos.setX(qMax(oScreen.left(), qMin(pos.x(), oScreen.right() + 1 - oSize.width())));
        pos.setY(qMax(oScreen.top(), qMin(pos.y(), oScreen.bottom() + 1 - oSize.height())));
    }
    return pos;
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
    pWnd->show();
    // Again with the size it has once shown, also over a window that
    // places itself when it is shown.
    if (!bShown)
        pWnd->move(targetOf(pWnd));
    if (pWnd->isMinimized())
        pWnd->setWindowState(pWnd->windowState() & ~Qt::WindowMinimized);
    pWnd->raise();
    pWnd->activateWindow();
}

bool CTvPmToolPlacer::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Hide && watched->isWidgetType()) {
        auto* pWnd = static_cast<QWidget*>(watched);
        if (pWnd->isWindow() && !pWnd->isMinimized())
            m_mapLastPos.insert(kindOf(pWnd), pWnd->pos());
    }
    return QObject::eventFilter(watched, event);
}
