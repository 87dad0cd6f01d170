/*
 * Places a panel in the dock directly, in a frame or in a scroll area, with or without a title
 * bar. The scroll area is created on first need, and its style property follows m_bNoTitle at that
 * moment, so the title bar has to be hidden before the area is made.
 */
#include "CTvPmDock.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScroller>
#include <QStyle>

CTvPmDock::CTvPmDock(QWidget* parent, Qt::WindowFlags flags)
    : QDockWidget(parent, flags), m_pScrollArea(nullptr), m_bNoTitle(false)
{
}

void CTvPmDock::ensureScrollArea()
{
    if (m_pScrollArea)
        return;
    m_pScrollArea = new QScrollArea(this);
    m_pScrollArea->setProperty("TvPmType", m_bNoTitle ? "dock_notitle" : "dock");
    m_pScrollArea->setWidgetResizable(true);
    setWidget(m_pScrollArea);
}

void CTvPmDock::hideTitleBar()
{
    // Replacing a title bar widget does not delete the old one; on the first call this is null.
    QWidget* pOld = titleBarWidget();
    setTitleBarWidget(new QWidget(this));
    delete pOld;
    m_bNoTitle = true;
}

void CTvPmDock::setContentWidget(QWidget* w)
{
    auto* pFrame = new QFrame(this);
    pFrame->setProperty("TvPmType", "dock");
    auto* pLayout = new QHBoxLayout(pFrame);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->addWidget(w);
    QWidget* pOld = widget();
    setWidget(pFrame);
    // The scroll area is spared because m_pScrollArea still points to it.
    if (pOld && pOld != m_pScrollArea)
        pOld->deleteLater();
}

void CTvPmDock::setScrollWidget(QWidget* w)
{
    ensureScrollArea();
    if (m_pScrollArea->property("TvPmType").toString() != QLatin1String("dock")) {
        m_pScrollArea->setProperty("TvPmType", "dock");
        // Style sheets read dynamic properties when a widget is polished: an area that
        // has been shown already takes its new border only when polished again.
        m_pScrollArea->style()->unpolish(m_pScrollArea);
        m_pScrollArea->style()->polish(m_pScrollArea);
        // The frame recomputes its width on this event.
        QEvent styleChange(QEvent::StyleChange);
        QCoreApplication::sendEvent(m_pScrollArea, &styleChange);
        m_pScrollArea->update();
    }
    // The scroll area takes ownership and deletes the widget it held before.
    m_pScrollArea->setWidget(w);
}

void CTvPmDock::setScrollWidgetNoTitle(QWidget* w)
{
    hideTitleBar();
    ensureScrollArea();
    m_pScrollArea->setWidget(w);
}

void CTvPmDock::setTouchScrollWidget(QWidget* w)
{
    setScrollWidgetNoTitle(w);
    // Only touch drags scroll this way; mouse drags still reach the content.
    QScroller::grabGesture(m_pScrollArea, QScroller::TouchGesture);
}

void CTvPmDock::setWidgetNoTitle(QWidget* w)
{
    if (m_pScrollArea) {
        // Keep the caller's widget if it already sits in the area.
        if (m_pScrollArea->widget() == w)
            m_pScrollArea->takeWidget();
        // Deletes whatever widget is still inside, hence the takeWidget before it.
        delete m_pScrollArea;
        m_pScrollArea = nullptr;
    }
    hideTitleBar();
    setWidget(w);
}
