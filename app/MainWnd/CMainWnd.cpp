#include "CMainWnd.h"

#include "CGlobal.h"
#include "CMainWndConfig.h"
#include "CMainWndEx.h"
#include "CTvPmCore.h"
#include "CTvPmTitleBar.h"
#include "CTvPmUsbDrv.h"
#include "TvPmStyleFile.h"
#include "VtMainWndLog.h"
#include "VtResources.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDebug>
#include <QIcon>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTimer>

namespace {
const int kBorder = 4;
const int kMinWidth = 1680;
const int kMinHeight = 960;

// Cursor of each border region, by region number.
const Qt::CursorShape kEdgeCursors[] = {Qt::ArrowCursor,     Qt::SizeHorCursor,   Qt::SizeFDiagCursor,
                                        Qt::SizeVerCursor,   Qt::SizeBDiagCursor, Qt::SizeHorCursor,
                                        Qt::SizeFDiagCursor, Qt::SizeVerCursor,   Qt::SizeBDiagCursor};

// Test rectangle of a border region in a frame of size W x H (inclusive
// corners).
QRect edgeRect(int iEdge, int W, int H)
{
    const int l = -kBorder, t = -kBorder, r = W + kBorder - 1, b = H + kBorder - 1;
    const int il = kBorder, it = kBorder, ir = W - kBorder - 1, ib = H - kBorder - 1;
    switch (iEdge) {
    case CMainWnd::EE_LEFT:
        return QRect(QPoint(l, it), QPoint(ir, ib));
    case CMainWnd::EE_TOP_LEFT:
        return QRect(QPoint(l, t), QPoint(ir, ib));
    case CMainWnd::EE_TOP:
        return QRect(QPoint(il, t), QPoint(ir, ib));
    case CMainWnd::EE_TOP_RIGHT:
        return QRect(QPoint(il, t), QPoint(r, ib));
    case CMainWnd::EE_RIGHT:
        return QRect(QPoint(il, it), QPoint(r, ib));
    case CMainWnd::EE_BOTTOM_RIGHT:
        return QRect(QPoint(il, it), QPoint(r, b));
    case CMainWnd::EE_BOTTOM:
        return QRect(QPoint(il, it), QPoint(ir, b));
    case CMainWnd::EE_BOTTOM_LEFT:
        return QRect(QPoint(l, it), QPoint(ir, b));
    default:
        return QRect(QPoint(il, it), QPoint(ir, ib));
    }
}

bool movesLeftEdge(int iEdge)
{
    return iEdge == CMainWnd::EE_LEFT || iEdge == CMainWnd::EE_TOP_LEFT || iEdge == CMainWnd::EE_BOTTOM_LEFT;
}
bool movesRightEdge(int iEdge)
{
    return iEdge == CMainWnd::EE_TOP_RIGHT || iEdge == CMainWnd::EE_RIGHT ||
           iEdge == CMainWnd::EE_BOTTOM_RIGHT;
}
bool movesTopEdge(int iEdge)
{
    return iEdge == CMainWnd::EE_TOP_LEFT || iEdge == CMainWnd::EE_TOP || iEdge == CMainWnd::EE_TOP_RIGHT;
}
bool movesBottomEdge(int iEdge)
{
    return iEdge == CMainWnd::EE_BOTTOM_RIGHT || iEdge == CMainWnd::EE_BOTTOM ||
           iEdge == CMainWnd::EE_BOTTOM_LEFT;
}
} // namespace

CMainWnd::CMainWnd(QWidget* parent)
    : QFrame(parent), m_pTitleBar(nullptr), m_pMainWnd(nullptr), m_pLblLogo(nullptr), m_pLblTitle(nullptr),
      m_iTransFlag(0), m_uiMwndState(0),
      m_oMainWndSize(-1, -1), m_listEdgeOrder{EE_INSIDE,    EE_LEFT,        EE_RIGHT,
                                              EE_TOP,       EE_BOTTOM,      EE_TOP_LEFT,
                                              EE_TOP_RIGHT, EE_BOTTOM_LEFT, EE_BOTTOM_RIGHT},
      m_iPressEdge(EE_INSIDE), m_bResizing(false), m_bOpenTraceStored(false), m_bFirstFrameSeen(false)
{
    setObjectName(QStringLiteral("MainWnd"));
    loadStyleSheet(QStringLiteral(":/qss/qss/MainWnd.qss"));
    setWindowIcon(QIcon(QStringLiteral(":/image/right/pm.ico")));
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint);
    // Border drags are seen whichever widget the mouse is over.
    installEventFilter(this);
    qApp->installEventFilter(this);

    readConfig();
    applyWindowSize();
    applyLanguage(true);
    createTitleLabels();

    m_pTitleBar = new CTvPmTitleBar(this);
    m_pTitleBar->raise();

    m_pMainWnd = new CMainWndEx(this);
    m_pMainWnd->core()->m_eLanguage = m_iTransFlag == 1 ? LANGUAGE_EN : LANGUAGE_CN;

    connect(m_pMainWnd, &CMainWndVar::signal_closeWindow, this, &QWidget::close);
    connect(m_pMainWnd, &CMainWndVar::signal_languageChanged, this, &CMainWnd::slot_languageChanged);
    // A close that had to wait for a running command.
    connect(m_pMainWnd, &CMainWndVar::signal_commandEnded, this, [this] {
        if (m_bCloseWaiting)
            QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    });
}

CMainWnd::~CMainWnd()
{
    qApp->removeEventFilter(this);
    // A hung worker may still read the main window's view table and the
    // core: the main window is then left, hidden, to the end of the process.
    if (m_pMainWnd != nullptr && m_pMainWnd->hasStuckWorker()) {
        m_pMainWnd->setParent(nullptr);
        qCritical() << "a worker thread is hung: the main window is left in memory and freed at exit";
    }
}

void CMainWnd::readConfig()
{
    const SMainWndConfig conf = CMainWndConfig::read();
    m_iTransFlag = conf.iTransFlag;
    m_uiMwndState = conf.uiMwndState;
    m_oMainWndSize = conf.oMainWndSize;
    // The stored flag alone grants nothing: the user-rights level needs the
    // service login in every run (g_bAuthority stays off until then).
    m_bOpenTraceStored = conf.bOpenTrace;

    const SResellerBrand brand = CMainWndConfig::readReseller();
    m_strTitleCN = brand.strTitleCN;
    m_strTitleEN = brand.strTitleEN;
    m_oLogo = brand.oLogo;
}

void CMainWnd::writeConfig()
{
    SMainWndConfig conf;
    conf.iTransFlag = m_iTransFlag;
    conf.uiMwndState = static_cast<unsigned int>(windowState());
    conf.oMainWndSize = size();
    // Kept as it was unless the login switched the rights on in this run.
    conf.bOpenTrace = g_bAuthority || m_bOpenTraceStored;
    CMainWndConfig::write(conf);
}

void CMainWnd::applyWindowSize()
{
    setMinimumSize(kMinWidth, kMinHeight);
    const QRect oAvail = CGlobal::screenRect(CGlobal::screenIndexAtCursor(), true);
    if ((m_uiMwndState & Qt::WindowMaximized) != 0) {
        setWindowState(Qt::WindowMaximized);
    } else if (m_oMainWndSize.width() > 0 && m_oMainWndSize.width() <= oAvail.width() &&
               m_oMainWndSize.height() <= oAvail.height()) {
        resize(m_oMainWndSize);
        CGlobal::moveWidgetOnScreen(this, oAvail, Qt::AlignCenter);
    } else {
        setWindowState(Qt::WindowMaximized);
    }
}

void CMainWnd::applyLanguage(bool bStartUp)
{
    if (!vtInstallQtTranslation(m_oQtTranslator, m_iTransFlag))
        qCWarning(lcVtMainWnd) << "Qt's Chinese texts (qt_zh_CN.qm, package qttranslations5-l10n) are missing";
    int iStep = 0;
    if (m_iTransFlag == LANGUAGE_CN) {
        m_oTranslator.load(QStringLiteral(":/tr/trans/Vantrel_cn.qm"));
        iStep = bStartUp ? 0 : 1;
    } else if (m_iTransFlag == LANGUAGE_EN) {
        m_oTranslator.load(QStringLiteral(":/tr/trans/Vantrel_en.qm"));
        iStep = -1;
    }
    // Sends every widget a language-change event.
    QCoreApplication::installTranslator(&m_oTranslator);
    if (iStep == 0 || font().pointSize() <= 0)
        return;

    // English text is one point smaller than Chinese text. The sizes are
    // taken before the application font changes, which would otherwise move
    // the widgets that inherit it a second time.
    const QList<QWidget*> widgets = findChildren<QWidget*>();
    QList<int> listSizes;
    listSizes.reserve(widgets.size());
    for (const QWidget* w : widgets)
        listSizes.append(w->font().pointSize());

    QFont appFont = QApplication::font();
    appFont.setFamily(font().family());
    appFont.setPointSize(font().pointSize() + iStep);
    QApplication::setFont(appFont);

    for (int i = 0; i < widgets.size(); ++i) {
        if (listSizes.at(i) == -1 || listSizes.at(i) + iStep <= 0)
            continue;
        QFont f = widgets.at(i)->font();
        f.setPointSize(listSizes.at(i) + iStep);
        widgets.at(i)->setFont(f);
    }
}

void CMainWnd::createTitleLabels()
{
    m_pLblLogo = new QLabel(this);
    m_pLblLogo->setAttribute(Qt::WA_TranslucentBackground);
    m_pLblLogo->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    m_pLblLogo->setGeometry(QRect(QPoint(90, 20), QPoint(209, 94)));

    m_pLblTitle = new QLabel(this);
    m_pLblTitle->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    m_pLblTitle->setFont(QFont(font().family(), 22));
    m_pLblTitle->setAttribute(Qt::WA_TranslucentBackground);
    m_pLblTitle->setGeometry(QRect(QPoint(210, 20), QPoint(449, 94)));

    updateTitle();
    m_pLblLogo->setPixmap(m_oLogo.scaled(m_pLblLogo->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void CMainWnd::updateTitle()
{
    const QString* pReseller = nullptr;
    int iPoints = 0;
    if (m_iTransFlag == LANGUAGE_CN) {
        pReseller = &m_strTitleCN;
        iPoints = 22;
    } else if (m_iTransFlag == LANGUAGE_EN) {
        pReseller = &m_strTitleEN;
        iPoints = 16;
    } else {
        return;
    }
    if (!pReseller->isEmpty()) {
        m_pLblTitle->setText(*pReseller);
    } else {
        m_pLblTitle->setFont(QFont(font().family(), iPoints));
        m_pLblTitle->setText(tr("功率测量显示软件"));
    }
    fitTitle();
    // The same name for the desktop's task list.
    setWindowTitle(m_pLblTitle->text());
}

void CMainWnd::fitTitle()
{
    // Words may go to a second line; a title without spaces (Chinese) stays on
    // one. Either shrinks until it fits rather than leave a character alone
    // on a line of its own or run past the label.
    const QString strText = m_pLblTitle->text();
    const bool bWrap = strText.trimmed().contains(QLatin1Char(' '));
    m_pLblTitle->setWordWrap(bWrap);
    const QRect oRoom = m_pLblTitle->contentsRect();
    const int iFlags = int(m_pLblTitle->alignment()) | (bWrap ? int(Qt::TextWordWrap) : 0);
    QFont oFont = m_pLblTitle->font();
    while (oFont.pointSize() > 8) {
        const QRect oNeed = QFontMetrics(oFont).boundingRect(oRoom, iFlags, strText);
        if (oNeed.width() <= oRoom.width() && oNeed.height() <= oRoom.height())
            break;
        oFont.setPointSize(oFont.pointSize() - 1);
    }
    m_pLblTitle->setFont(oFont);
}

QString CMainWnd::titleText() const
{
    return m_pLblTitle->text();
}

void CMainWnd::loadStyleSheet(const QString& strFile)
{
    appendStyleFile(this, strFile);
}

void CMainWnd::slot_languageChanged(M_E_LANGUAGE eLang)
{
    m_iTransFlag = eLang;
    applyLanguage(false);
    updateTitle();
    m_pMainWnd->retranslateTexts();
}

int CMainWnd::edgeAt(const QPoint& pos) const
{
    for (int iEdge : m_listEdgeOrder)
        if (edgeRect(iEdge, width(), height()).contains(pos))
            return iEdge;
    return EE_INSIDE;
}

QRect CMainWnd::dragGeometry(int iEdge, const QRect& oPressGeom, int dx, int dy, const QSize& oMin)
{
    int w = oPressGeom.width();
    int h = oPressGeom.height();
    if (movesLeftEdge(iEdge))
        w -= dx;
    else if (movesRightEdge(iEdge))
        w += dx;
    if (movesTopEdge(iEdge))
        h -= dy;
    else if (movesBottomEdge(iEdge))
        h += dy;
    w = qMax(w, oMin.width());
    h = qMax(h, oMin.height());
    // A dragged left or top edge moves only as far as the size changed, so
    // the opposite edge never walks once the minimum is reached.
    const int x = movesLeftEdge(iEdge) ? oPressGeom.x() + oPressGeom.width() - w : oPressGeom.x();
    const int y = movesTopEdge(iEdge) ? oPressGeom.y() + oPressGeom.height() - h : oPressGeom.y();
    return QRect(x, y, w, h);
}

void CMainWnd::updateCursor(const QPoint& pos)
{
    setCursor(kEdgeCursors[edgeAt(pos)]);
}

void CMainWnd::resizeEvent(QResizeEvent* event)
{
    const int W = width();
    const int H = height();
    if (m_pTitleBar != nullptr)
        m_pTitleBar->setGeometry(kBorder, kBorder, W - 2 * kBorder, m_pTitleBar->height());
    if (m_pMainWnd != nullptr) {
        m_pMainWnd->setGeometry(QRect(QPoint(40, 15), QPoint(W - 41, H - 41)));
        // Clicks on the menu bar under the title bar go through to it.
        const QWidget* pMenu = m_pMainWnd->menuWidget();
        m_pTitleBar->setMouseTransparentRect(550, 15, 700, pMenu != nullptr ? pMenu->height() : 0);
    }
    if (m_pTitleBar != nullptr)
        m_pTitleBar->raise();
    QFrame::resizeEvent(event);
}

void CMainWnd::closeEvent(QCloseEvent* event)
{
    if (m_pMainWnd->isBusy()) {
        // The command holds workers and instruments inside an event loop of
        // its own (a search, a download, a dialog): the frame closes once it
        // has ended. A dialog the user would have to answer first ends now.
        m_bCloseWaiting = true;
        event->ignore();
        m_pMainWnd->cancelRunningDialog();
        return;
    }
    m_bCloseWaiting = false;
    m_pMainWnd->stopWorkersAndTools();
    writeConfig();
    QFrame::closeEvent(event);
}

void CMainWnd::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    if (m_bFirstFrameSeen)
        return;
    m_bFirstFrameSeen = true;
    // Told once the paint has reached the screen.
    QTimer::singleShot(0, this, &CMainWnd::signal_firstFrameShown);
}

bool CMainWnd::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* pMouse = static_cast<QMouseEvent*>(event);
        if (watched != this || pMouse->button() != Qt::LeftButton)
            break;
        const QPoint oLocal = pMouse->localPos().toPoint();
        if (edgeRect(EE_INSIDE, width(), height()).contains(oLocal))
            break;
        m_oPressPos = pMouse->screenPos().toPoint();
        m_oPressGeom = geometry();
        m_iPressEdge = edgeAt(oLocal);
        m_bResizing = true;
        return true;
    }
    case QEvent::MouseMove: {
        if (!watched->isWidgetType() || !static_cast<QWidget*>(watched)->isWindow())
            break;
        auto* pMouse = static_cast<QMouseEvent*>(event);
        const QPoint oGlobal = pMouse->screenPos().toPoint();
        updateCursor(mapFromGlobal(oGlobal));
        if (!(pMouse->buttons() & Qt::LeftButton) || !m_bResizing)
            break;
        const QPoint d = oGlobal - m_oPressPos;
        setGeometry(dragGeometry(m_iPressEdge, m_oPressGeom, d.x(), d.y(), minimumSize()));
        return true;
    }
    case QEvent::MouseButtonRelease:
        m_bResizing = false;
        break;
    default:
        break;
    }
    return QFrame::eventFilter(watched, event);
}
