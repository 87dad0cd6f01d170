#include "CTvPmServiceAccess.h"

#include "CPMTools.h"
#include "CTvPmCore.h"
#include "CTvPmDebug.h"
#include "CTvPmLogin.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QPointer>

CTvPmServiceAccess::CTvPmServiceAccess(CTvPmCore* pCore, QObject* parent) : QObject(parent), m_pCore(pCore) {}

CTvPmServiceAccess::~CTvPmServiceAccess()
{
    // The windows have no parent: they go with the owner of this object.
    delete m_pDebug;
    delete m_pTools;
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
    if (m_pDebug == nullptr) {
        auto* pDebug = new CTvPmDebug(m_pCore, iHost, nullptr);
        pDebug->setPointSize(10);
        connect(pDebug, &CTvPmDebug::signal_zeroStartOrEnd, this, &CTvPmServiceAccess::signal_zeroStartOrEnd);
        // The worker reads the pointer through the core's registry during
        // its pass, under the data mutex: it changes only under it.
        connect(pDebug, &QObject::destroyed, this, [this] {
            QMutexLocker lock(m_pCore->dataMutex());
            m_pCore->writeRegistered(m_pDebug, static_cast<CTvPmDebug*>(nullptr));
        });
        QMutexLocker lock(m_pCore->dataMutex());
        m_pCore->writeRegistered(m_pDebug, pDebug);
    } else if (!m_pDebug->isActiveWindow()) {
        m_pDebug->activateWindow();
    }
    m_pDebug->show();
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
    if (m_pDebug != nullptr)
        m_pDebug->setChan(iChan);
}

void CTvPmServiceAccess::retranslateTexts()
{
    if (m_pDebug != nullptr)
        m_pDebug->retranslateTexts();
}

void CTvPmServiceAccess::closeAll()
{
    if (m_pDebug != nullptr)
        m_pDebug->close();
    if (m_pTools != nullptr)
        m_pTools->close();
}

void CTvPmServiceAccess::closeHostTools(int iHost)
{
    if (m_pDebug != nullptr && m_pDebug->host() == iHost)
        m_pDebug->close();
}
