#pragma once
// The mutex that guards a store shared by the window and the acquisition
// worker (the program's data mutex, recursive), named so that Debug builds
// can assert that a writer holds it: a write left without the lock fails the
// ordinary tests at once, not only when a race happens to strike. Release
// builds check nothing.

#include "MeterLink_global.h"

class QMutex;

class METERLINK_EXPORT CTvPmStoreGuard
{
public:
    void setMutex(QMutex* pMutex) { m_pMutex = pMutex; }
    QMutex* mutex() const { return m_pMutex; }

    // Debug builds: asserts that the calling thread holds the mutex, when one
    // is set (pszWhere names the writer in the message).
    void assertHeld(const char* pszWhere) const
    {
#ifndef QT_NO_DEBUG
        checkHeld(m_pMutex, pszWhere);
#else
        (void)pszWhere;
#endif
    }

    // Asserts that the calling thread holds pMutex (null: nothing to check).
    static void checkHeld(const QMutex* pMutex, const char* pszWhere);
    // Whether the calling thread holds pMutex, a recursive QMutex.
    static bool isHeldByThisThread(const QMutex* pMutex);

private:
    QMutex* m_pMutex = nullptr;
};
