#include "CTvPmDeletionHold.h"

#include "CTvPmDataGate.h"

#include <QEvent>

void CTvPmDeletionHold::install(QObject* pWnd, CTvPmDataGate* pGate, QObject* pOwner, std::function<void()> fnHeld,
                                std::function<void()> fnRelease)
{
    new CTvPmDeletionHold(pWnd, pGate, pOwner, std::move(fnHeld), std::move(fnRelease));
}

CTvPmDeletionHold::CTvPmDeletionHold(QObject* pWnd, CTvPmDataGate* pGate, QObject* pOwner,
                                     std::function<void()> fnHeld, std::function<void()> fnRelease)
    : QObject(pWnd), m_pGate(pGate), m_pOwner(pOwner), m_fnHeld(std::move(fnHeld)), m_fnRelease(std::move(fnRelease))
{
    pWnd->installEventFilter(this);
    // An owner that goes first takes a held window along: nobody would
    // release it any more.
    connect(pOwner, &QObject::destroyed, this, [this] {
        if (m_bHeld && !m_bReleased)
            delete parent();
    });
}

CTvPmDeletionHold::~CTvPmDeletionHold()
{
    // Deleted outright (or with its owner): the pointer is cleared as soon
    // as the mutex comes; the window it names is half destroyed already
    // (the owner's guarded pointers to it let go by themselves).
    if (m_bReleased || m_pOwner.isNull())
        return;
    if (m_pGate.isNull())
        m_fnRelease();
    else
        m_pGate->runLocked(m_pOwner, m_fnRelease);
}

bool CTvPmDeletionHold::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != parent() || event->type() != QEvent::DeferredDelete || m_bReleased)
        return false;
    if (m_bHeld)
        return true; // its release deletes it
    if (m_pGate.isNull() || m_pOwner.isNull()) {
        m_bReleased = true;
        if (!m_pOwner.isNull())
            m_fnRelease();
        return false;
    }
    if (m_pGate->runLocked(this, [this] { release(); }))
        return false; // released at once: the deletion goes on
    m_bHeld = true;
    if (m_fnHeld)
        m_fnHeld();
    return true;
}

void CTvPmDeletionHold::release()
{
    m_bReleased = true;
    if (!m_pOwner.isNull())
        m_fnRelease();
    if (!m_bHeld)
        return;
    // The deferred deletion was taken in: the window goes now (a second
    // deleteLater may be dropped by Qt as a repeat of the first). Nothing
    // of this object is touched after it.
    delete parent();
}
