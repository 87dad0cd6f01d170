#include "CMainWndEx.h"

#include "CSettings.h"
#include "CTvPmAcqData.h"
#include "CTvPmCore.h"
#include "CTvPmPlot.h"
#include "CTvPmTip.h"
#include "TvGlobalTypes.h"

#include <QAction>
#include <QMenu>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {
const char* const kWarnSheen = ":/image/images/message/warn_big_sheen.png";
const char* const kWarnDark = ":/image/images/message/warn_big.png";
const char* const kRed = "#FF0000";
const char* const kGrey = "#3A3A3A";
} // namespace

CMainWndEx::CMainWndEx(QWidget* parent)
    : CMainWndBase(parent), m_pQActSelParam(nullptr), m_pQTBtnMore(nullptr), m_pQMenuMore(nullptr),
      m_pTipOverload(nullptr), m_bTipLit(true)
{
    m_pQActSelParam =
        new QAction(QIcon(QStringLiteral(":/image/images/toolbar/SelParam.png")), tr("&参数选择"), this);
    m_pQActSelParam->setObjectName(QStringLiteral("m_pQActSelParam"));
    m_pQActSelParam->setStatusTip(tr("参数选择"));
    connect(m_pQActSelParam, &QAction::triggered, this, &CMainWndEx::slot_selectParam);
    m_pQToolBar->insertAction(m_pQActAutoSet, m_pQActSelParam);

    m_pQTBtnMore = new QToolButton;
    m_pQTBtnMore->setObjectName(QStringLiteral("m_pQTBtnMore"));
    m_pQTBtnMore->setIcon(QIcon(QStringLiteral(":/image/images/toolbar/Settings.png")));
    m_pQTBtnMore->setText(tr("更多设置"));
    m_pQTBtnMore->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_pQTBtnMore->setPopupMode(QToolButton::InstantPopup);
    m_pQMenuMore = new QMenu(this);
    m_pQMenuMore->addActions(
        {m_pQActQuit, m_pQActDeveloper, m_pQActInstrInfo, m_pQActFDO, m_pQActUpgrade, m_pQActLanguage});
    m_pQTBtnMore->setMenu(m_pQMenuMore);
    QAction* pSeparator = m_pQToolBar->addSeparator();
    QAction* pMore = m_pQToolBar->addWidget(m_pQTBtnMore);
    // The tool bar shows exactly the entries of the base class.
    m_pQActSelParam->setVisible(false);
    pSeparator->setVisible(false);
    pMore->setVisible(false);

    connect(m_pSettings, &CSettings::Signal_ChanModeChanged, this, &CMainWndEx::slot_chanModeChangeSubWnd);
    connect(m_pAcqData, &CTvPmAcqData::signal_traceFailed, this, &CMainWndEx::slot_dealTraceFailed);
    connect(m_pAcqData, &CTvPmAcqData::signal_overloadAppeared, this, &CMainWndEx::slot_dealPowerOverload);
}

CMainWndEx::~CMainWndEx()
{
    // The tip's end clears members of this class: it goes while they exist.
    dropOverloadTip();
}

void CMainWndEx::updateActionsState(int iHostType, int iParamPage)
{
    m_pQActSelParam->setEnabled(m_pCore->findPeakChan());
    CMainWndBase::updateActionsState(iHostType, iParamPage);
}

void CMainWndEx::retranslateTexts()
{
    CMainWndBase::retranslateTexts();
    m_pQActSelParam->setText(tr("&参数选择"));
    m_pQTBtnMore->setText(tr("更多设置"));
}

void CMainWndEx::closeHostTools(int iHost)
{
    CMainWndBase::closeHostTools(iHost);
    // The tip goes whole, whichever instruments it lists; the next report
    // of one still overloaded builds a new one.
    dropOverloadTip();
}

void CMainWndEx::slot_selectParam() {}

void CMainWndEx::slot_chanModeChangeSubWnd(M_INT32 /*iChan*/) {}

void CMainWndEx::slot_dealTraceFailed(M_INT32 iChan, M_INT32 iTraceAvail)
{
    bool bFirst = true;
    for (CTvPmView* pView : m_pViews) {
        if (pView == nullptr || pView->m_iChan != iChan || pView->m_iViewType != EPVT_TRACE)
            continue;
        auto* pPlot = static_cast<CTvPmPlot*>(pView);
        if (iTraceAvail != ETA_FAILED)
            pPlot->setTraceAvail(iTraceAvail);
        else
            // One failed read is one miss, counted once per channel.
            pPlot->setTraceAvail(bFirst ? ETA_FAILED : ETA_INVALID);
        bFirst = false;
    }
}

void CMainWndEx::slot_dealPowerOverload(M_INT32 iHost, M_INT32 iOver)
{
    if (m_pCore->getSettsValue_INT(ESI_MORE_OVERLOAD_DISP, iHost, -2, 0) == 0)
        return;
    const QString strName = m_pCore->getPmIDN(iHost);
    if (iOver == 1 && m_pCore->checkPmIsConn(iHost)) {
        if (m_pTipOverload == nullptr)
            createOverloadTip(strName);
        else if (!m_listOverloaded.contains(strName))
            m_listOverloaded.append(strName);
        showOverloadTip();
        return;
    }
    if (m_pTipOverload == nullptr)
        return;
    // Only this exact name leaves the list; a name that merely contains it,
    // or is contained in it, stays.
    m_listOverloaded.removeAll(strName);
    if (m_listOverloaded.isEmpty()) {
        dropOverloadTip();
        return;
    }
    showOverloadTip();
}

CTvPmTip* CMainWndEx::newOverloadTip(QWidget* parent, const QStringList& listNames)
{
    auto* pTip = new CTvPmTip(parent);
    pTip->setObjectName(QStringLiteral("m_pTipOverload"));
    // A warning beside the measurement, never in the way of the Stop button:
    // the tip is shown again at every report, so a modal one would keep the
    // rest of the program out of reach for as long as the overload lasts.
    pTip->setWindowModality(Qt::NonModal);
    pTip->setAttribute(Qt::WA_ShowWithoutActivating);
    pTip->setIcon(QLatin1String(kWarnSheen));
    const QString strWarn = tr("输入过载！");
    pTip->setText(
        CGlobal::htmlColorText(strWarn, {strWarn}, QStringLiteral("40px"), QLatin1String(kRed), true));
    pTip->setDetailText(listNames.join(QLatin1Char('\n')));
    return pTip;
}

void CMainWndEx::createOverloadTip(const QString& strName)
{
    m_listOverloaded = QStringList{strName};
    m_pTipOverload = newOverloadTip(this, m_listOverloaded);
    m_bTipLit = true;
    connect(m_pTipOverload, &QObject::destroyed, this, [this] {
        m_pTipOverload = nullptr;
        m_listOverloaded.clear();
    });
    // After the tick handler, which has advanced the counter by then.
    connect(m_pTimer, &QTimer::timeout, m_pTipOverload, [this] { blinkOverloadTip(); });
}

void CMainWndEx::showOverloadTip()
{
    // One line per name, none empty.
    m_pTipOverload->setDetailText(m_listOverloaded.join(QLatin1Char('\n')));
    m_pTipOverload->show();
}

void CMainWndEx::dropOverloadTip()
{
    if (m_pTipOverload == nullptr)
        return;
    m_pTipOverload->close();
    delete m_pTipOverload; // its destruction clears the pointer and the list
}

void CMainWndEx::blinkOverloadTip()
{
    if (m_pTipOverload == nullptr)
        return;
    // Red for four ticks, dark grey for one: every 250 ms while measuring.
    const bool bLit = m_iTick % 5 != 0;
    if (bLit == m_bTipLit)
        return; // the look changes twice a blink, not at every tick
    m_bTipLit = bLit;
    m_pTipOverload->setIcon(QLatin1String(bLit ? kWarnSheen : kWarnDark));
    m_pTipOverload->setText(
        CGlobal::replaceColor(m_pTipOverload->text(), QLatin1String(bLit ? kRed : kGrey)));
}
