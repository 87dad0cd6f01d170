#pragma once
// Holds back the deletion of a window that the acquisition worker reaches
// through the core's registry until its registry pointer is cleared with the
// data mutex held. The window's thread takes that mutex only through the
// data gate: behind a pass held up by a silent instrument, a window closed
// with WA_DeleteOnClose (deleteLater) stays alive, hidden, until the pass is
// over, is released then and deleted. A window deleted outright is released
// through the gate too (its pointer is then only a value nobody follows).

#include <QObject>
#include <QPointer>

#include <functional>

class CTvPmDataGate;

class CTvPmDeletionHold : public QObject
{
    Q_OBJECT

public:
    // Watches pWnd (the hold is its child). fnRelease clears the registry
    // pointer; it runs once, with the mutex held, in pOwner's name (not once
    // pOwner is gone). fnHeld runs when the closed window's release has to
    // wait: the window is no longer the one shown from then on.
    static void install(QObject* pWnd, CTvPmDataGate* pGate, QObject* pOwner, std::function<void()> fnHeld,
                        std::function<void()> fnRelease);
    ~CTvPmDeletionHold() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CTvPmDeletionHold(QObject* pWnd, CTvPmDataGate* pGate, QObject* pOwner, std::function<void()> fnHeld,
                      std::function<void()> fnRelease);
    void release();

    QPointer<CTvPmDataGate> m_pGate;
    QPointer<QObject> m_pOwner;
    std::function<void()> m_fnHeld;
    std::function<void()> m_fnRelease;
    bool m_bHeld = false;
    bool m_bReleased = false;
};
