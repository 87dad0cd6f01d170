/*
 * Holds the state that the windows and the acquisition worker share, and answers questions about
 * it. Construction runs initGlobal, which registers the meta-types, reads the screens and empties
 * the tables. The device table maps a device number to its host, with -1 for a lost instrument,
 * and both the counting and the action gate rest on it. Window pointers are reached through the
 * addresses in the registry list, which stay usable only while the variables behind them exist.
 */
#include "CGlobal.h"

#include "CTvPmAccessCodes.h"
#include "CTvPmStoreGuard.h"

#include <QGuiApplication>
#include <QMap>
#include <QMetaType>
#include <QScreen>
#include <QVector>

// The read-write lock is non-recursive: a thread that holds it for writing must not lock it again.
CGlobal::CGlobal()
    : m_iCurScreen(0), m_pPrimaryScreen(nullptr), m_oAvailRect(), m_oScreenRect(), m_iScale(1),
      m_eLanguage(LANGUAGE_CN), m_eRunMode(ERM_DESKTOP), m_oStateNow(m_sStateNow),
      m_rwLock(QReadWriteLock::NonRecursive), m_oExcel(nullptr), m_pAcqTimer(nullptr)
{
    initGlobal();
}

CGlobal::~CGlobal() = default;

void CGlobal::initGlobal()
{
    registerStateMetaTypes();
    // The worker's multi-instrument signal crosses threads with this map.
    qRegisterMetaType<QMap<M_INT32, M_REAL64>>("QMap<M_INT32, M_REAL64>");

    // Screens can be asked only of a GUI application. Without one the constructor's values stay:
    // empty rectangles, no primary screen and scale 1.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
        m_listScreens = QGuiApplication::screens();
        m_iCurScreen = screenIndexAtCursor();
        m_pPrimaryScreen = QGuiApplication::primaryScreen();
        m_oAvailRect = screenRect(m_iCurScreen, true);
        m_oScreenRect = screenRect(m_iCurScreen, false);
        // The cast cuts the fraction off, so a scale of 1.5 is stored as 1.
        m_iScale = static_cast<int>(screenScale());
    }

    m_eLanguage = LANGUAGE_CN;
    m_mapDevErrors.clear();
    m_hashDevNumToHost.clear();
    m_mapReportInfos.clear();
    m_listPtrs.clear();
}

// With the rows {0: 5, 1: -1, 2: 7}, kind 0 gives 3, kind 1 gives 2 and any other kind gives 1.
int CGlobal::connectedInstrumentCount(int iKind) const
{
    if (iKind == 0)
        return m_hashDevNumToHost.size();
    int iCount = 0;
    for (auto it = m_hashDevNumToHost.cbegin(); it != m_hashDevNumToHost.cend(); ++it) {
        const bool bHolds = it.value() != -1;
        if ((iKind == 1) == bHolds)
            ++iCount;
    }
    return iCount;
}

// A QHash has no order, so the whole table is searched for the lowest key: {4: 2, 1: 2} gives 1
// for host 2.
int CGlobal::devNumOfHost(int iHost) const
{
    if (iHost < 0)
        return -1;
    int iBest = -1;
    for (auto it = m_hashDevNumToHost.cbegin(); it != m_hashDevNumToHost.cend(); ++it)
        if (it.value() == iHost && (iBest < 0 || it.key() < iBest))
            iBest = it.key();
    return iBest;
}

// Keys other than "A" are collected and answered with 1; "A" ends the entry and has the collected
// text judged.
int CGlobal::checkActionGate(const QString& strKey)
{
    if (connectedInstrumentCount(1) != 0)
        return 0;
    if (strKey != QLatin1String("A")) {
        // The collection is bounded: only its tail can ever form the sequence.
        m_strActionKeys.append(strKey);
        if (m_strActionKeys.size() > 256)
            m_strActionKeys = m_strActionKeys.right(256);
        return 1;
    }
    // Copied and cleared before any check, so that each exit below leaves an empty collection for
    // the next entry.
    const QString strKeys = m_strActionKeys;
    m_strActionKeys.clear();
    if (strKeys.isEmpty())
        return 1;
    // While locked, an entry is neither compared nor counted as a failure.
    if (CTvPmAccessCodes::isLocked(EAS_GATE))
        return 1;
    if (CTvPmAccessCodes::matches(EAC_GATE_UNLOCK, strKeys)) {
        CTvPmAccessCodes::noteSuccess(EAS_GATE);
        return 0;
    }
    CTvPmAccessCodes::noteFailure(EAS_GATE);
    return 1;
}

void CGlobal::appendErrorList(const QString& strDevName, const QStringList& listErrors)
{
    if (strDevName.isEmpty())
        return;
    m_mapDevErrors[strDevName].append(listErrors);
}

void CGlobal::appendErrorText(const QString& strDevName, const QString& strError)
{
    if (strDevName.isEmpty())
        return;
    m_mapDevErrors[strDevName].append(strError);
}

void CGlobal::assertDataMutexHeld(const char* pszWhere) const
{
#ifndef QT_NO_DEBUG
    CTvPmStoreGuard::checkHeld(m_pDataMutex, pszWhere);
#else
    (void)pszWhere;
#endif
}

// The second dereference reads the window variable at the time of the call, so a window created
// after its registration is found without registering it again.
void* CGlobal::registeredPointer(EGlobalPtrIdx eIdx) const
{
    if (eIdx < 0 || eIdx >= m_listPtrs.size())
        return nullptr;
    void* pAddr = m_listPtrs.at(eIdx).value<void*>();
    // Entry 0 holds the view table itself; the others hold the address of a
    // window pointer.
    if (pAddr == nullptr || eIdx == EGPI_VIEWS)
        return pAddr;
    return *static_cast<void**>(pAddr);
}
