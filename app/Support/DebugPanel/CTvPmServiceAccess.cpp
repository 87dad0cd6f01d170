#include "CTvPmServiceAccess.h"

#include "CPMTools.h"
#include "CTvPmCore.h"
#include "CTvPmDebug.h"
#include "CTvPmDeletionHold.h"
#include "CTvPmLogin.h"

#include <QCoreApplication>
#include <QPointer>

CTvPmServiceAccess::CTvPmServiceAccess(CTvPmCore* pCore, QObject* parent) : QObject(parent), m_pCore(pCore) {}

CTvPmServiceAccess::~CTvPmServiceAccess()
{
    // The windows have no parent: they go with the owner of this object.
    delete m_pDebugShown.data();
    delete m_pTools;
}

CTvPmDebug* CTvPmServiceAccess::debugPanel() const
{
    return m_pDebugShown.data();
}

int CTvPmServiceAccess::login(QWidget* parent, int iHost)
{
    int iGranted = ELL_DENIED;
    QPointer<CTvPmLogin> pLogin =
        new CTvPmLogin(parent, true, QString(), QCoreApplication::translate("CTvPmLogin", "登录"));
    connect(pLogin.data(), &CTvPmLogin::signal_loginState, this,
            [&iGranted](M_INT32 iLevel) { iGranted = iLevel; });
    pLogin->exec();
    delete pLogin.data();
    if (iGranted != ELL_DENIED)
        onLoginLevel(iGranted, iHost);
    return iGranted;
}

void CTvPmServiceAccess::onLoginLevel(M_INT32 iLevel, int iHost)
{
    switch (iLevel) {
    case ELL_DEBUG:
        openDebugPanel(iHost);
        break;
    case ELL_TOOLS:
        openTools();
        break;
    default:
        emit signal_loginLevel(iLevel);
        break;
    }
}

void CTvPmServiceAccess::openDebugPanel(int iHost)
{
    if (iHost == -1 || !m_pCore->checkPmIsConn(iHost) || m_pCore->getPmHostType(iHost) == EPHT_R31X)
        return;
    if (m_pDebugShown.isNull()) {
        auto* pDebug = new CTvPmDebug(m_pCore, iHost, nullptr);
        pDebug->setPointSize(10);
        connect(pDebug, &CTvPmDebug::signal_zeroStartOrEnd, this, &CTvPmServiceAccess::signal_zeroStartOrEnd);
        m_pDebugShown = pDebug;
        // The worker reads the pointer through the core's registry during
        // its pass, under the data mutex: it changes only under it. Behind a
        // pass held up by a silent instrument the panel opens at once and the
        // worker sees it from its next pass on; closed meanwhile, it is no
        // longer the panel shown and stays alive, hidden, until the pointer
        // is cleared.
        m_pCore->dataGate()->runLocked(pDebug, [this, pDebug] { m_pCore->writeRegistered(m_pDebug, pDebug); });
        CTvPmDeletionHold::install(
            pDebug, m_pCore->dataGate(), this,
            [this, pDebug] {
                if (m_pDebugShown == pDebug)
                    m_pDebugShown = nullptr;
            },
            [this, pDebug] {
                if (m_pDebug == pDebug)
                    m_pCore->writeRegistered(m_pDebug, static_cast<CTvPmDebug*>(nullptr));
            });
    } else if (!m_pDebugShown->isActiveWindow()) {
        m_pDebugShown->activateWindow();
    }
    m_pDebugShown->show();
}

void CTvPmServiceAccess::openTools()
{
    if (m_pTools == nullptr) {
        m_pTools = new CPMTools(nullptr);
        connect(m_pTools, &QObject::destroyed, this, [this] { m_pTools = nullptr; });
    }
    m_pTools->show();
}

void CTvPmServiceAccess::setChan(int iChan)
{
    if (!m_pDebugShown.isNull())
        m_pDebugShown->setChan(iChan);
}

void CTvPmServiceAccess::retranslateTexts()
{
    if (!m_pDebugShown.isNull())
        m_pDebugShown->retranslateTexts();
}

void CTvPmServiceAccess::closeAll()
{
    if (!m_pDebugShown.isNull())
        m_pDebugShown->close();
    if (m_pTools != nullptr)
        m_pTools->close();
}

void CTvPmServiceAccess::closeHostTools(int iHost)
{
    if (!m_pDebugShown.isNull() && m_pDebugShown->host() == iHost)
        m_pDebugShown->close();
}
