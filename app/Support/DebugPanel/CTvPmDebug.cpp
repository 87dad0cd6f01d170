#include "CTvPmDebug.h"

#include "CGlobal.h"
#include "CTvPmCore.h"
#include "CTvPmDebug4.h"
#include "CTvPmDebug5.h"
#include "CTvPmDebugItems.h"
#include "TvPmServiceStyle.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>

namespace {
enum EPageSetKind
{
    EPSK_NONE,
    EPSK_PEAK,
    EPSK_MULTI_PATH
};

// Peak types (2, 4, 6, 16) have the peak set; the multi-path types (3, 5 and 7
// to 15) theirs; 0, 1 and 17 none.
EPageSetKind pageSetOf(int iHostType)
{
    if (CTvPmDebugItems::isPeakHostType(iHostType))
        return EPSK_PEAK;
    if (iHostType == EPHT_R313 || iHostType == EPHT_R315 ||
        (iHostType >= EPHT_R304 && iHostType <= EPHT_R325))
        return EPSK_MULTI_PATH;
    return EPSK_NONE;
}

constexpr int kAlignCentre = 132; // Qt::AlignCenter as the screen helper takes it
} // namespace

CTvPmDebug::CTvPmDebug(CTvPmCore* core, M_INT32 host, QWidget* parent)
    : QWidget(parent), m_pCore(core), m_iHost(host), m_iHostType(core->getPmHostType(host)),
      m_strDevName(core->getPmIDN(host))
{
    m_pLayout = new QGridLayout(this);
    m_pLblDeviceCaption = new QLabel(QStringLiteral("Device : "), this);
    m_pLblDevice = new QLabel(m_strDevName, this);
    m_pLblVersion = new QLabel(versionText(), this);
    m_pLayout->addWidget(m_pLblDeviceCaption, 0, 0);
    m_pLayout->addWidget(m_pLblDevice, 0, 1, 1, 2);
    m_pLayout->addWidget(m_pLblVersion, 0, 8, 1, 2);
    createPageSet();

    setMinimumSize(800, 750);
    setObjectName(QStringLiteral("CTvPmDebug"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(serviceStyleSheet());
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window);
    retranslateTexts();
    resize(1200, 800);
    CGlobal::moveWidgetOnScreen(this, CGlobal::screenRect(CGlobal::screenIndexAtCursor(), true),
                                kAlignCentre);
}

CTvPmDebug::~CTvPmDebug()
{
    // The page sets are deleted after this body: their signals must not reach
    // the panel any more.
    for (QObject* pChild : children())
        disconnect(pChild, nullptr, this, nullptr);
    // A zeroing cut short by the panel's end must not leave the measurement paused.
    if (m_bZeroActive)
        emit signal_zeroStartOrEnd(0);
}

QString CTvPmDebug::versionText()
{
    return QStringLiteral("version: %1_%2_%3")
        .arg(QStringLiteral("1.2.3"), QStringLiteral("beta"), QStringLiteral("20260122"));
}

CTvPmDebug4* CTvPmDebug::peakPages() const
{
    return m_pDebug4;
}

CTvPmDebug5* CTvPmDebug::multiPathPages() const
{
    return m_pDebug5;
}

void CTvPmDebug::createPageSet()
{
    QWidget* pSet = nullptr;
    switch (pageSetOf(m_iHostType)) {
    case EPSK_PEAK:
        m_pDebug4 = new CTvPmDebug4(m_pCore, m_iHost, this);
        pSet = m_pDebug4;
        break;
    case EPSK_MULTI_PATH:
        m_pDebug5 = new CTvPmDebug5(m_pCore, m_iHost, this);
        connect(m_pDebug5, &CTvPmDebug5::signal_zeroStartOrEnd, this,
                &CTvPmDebug::slot_forwardZeroStartOrEnd);
        pSet = m_pDebug5;
        break;
    case EPSK_NONE:
        return;
    }
    pSet->setFont(font());
    m_pLayout->addWidget(pSet, 1, 0, 20, 10);
    // A page set that goes while its zeroing runs takes the zeroing with it.
    connect(pSet, &QObject::destroyed, this, [this] {
        if (m_bZeroActive)
            slot_forwardZeroStartOrEnd(0);
    });
}

void CTvPmDebug::setChan(M_INT32 chan)
{
    if (chan == -1)
        return;
    const int iHost = m_pCore->chan2host(chan);
    if (iHost != -1 && iHost != m_iHost)
        setDevice(iHost);
}

void CTvPmDebug::setDevice(M_INT32 host)
{
    m_iHost = host;
    m_strDevName = m_pCore->getPmIDN(host);
    m_pLblDevice->setText(m_strDevName);
    const int iType = m_pCore->getPmHostType(host);
    if (iType == m_iHostType) {
        if (m_pDebug4)
            m_pDebug4->setDevice(host);
        if (m_pDebug5)
            m_pDebug5->setDevice(host);
        return;
    }
    m_iHostType = iType;
    // The old set goes (delete-on-close); the pointers forget it at once, so a
    // late destruction of it never touches the set built in its place.
    if (m_pDebug4) {
        CTvPmDebug4* pOld = m_pDebug4;
        m_pDebug4 = nullptr;
        pOld->close();
    }
    if (m_pDebug5) {
        CTvPmDebug5* pOld = m_pDebug5;
        m_pDebug5 = nullptr;
        pOld->close();
    }
    createPageSet();
    if (m_pDebug4)
        m_pDebug4->retranslateTexts();
    if (m_pDebug5)
        m_pDebug5->retranslateTexts();
}

void CTvPmDebug::retranslateTexts()
{
    setWindowTitle(tr("USB功率测量平台调试面板"));
    if (m_pDebug4)
        m_pDebug4->retranslateTexts();
    if (m_pDebug5)
        m_pDebug5->retranslateTexts();
}

void CTvPmDebug::setPointSize(int pointSize)
{
    QFont oFont = font();
    oFont.setPointSize(pointSize);
    setFont(oFont);
}

void CTvPmDebug::slot_forwardZeroStartOrEnd(M_INT32 iFlag)
{
    m_bZeroActive = iFlag != 0;
    emit signal_zeroStartOrEnd(iFlag);
}

void CTvPmDebug::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateTexts();
}
