#include "CTvPmShowAll.h"

#include "CTvPmCore.h"
#include "CTvPmMdiArea.h"
#include "CTvPmOneFetch.h"
#include "TvPmStyleFile.h"

#include <QCloseEvent>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>
#include <QtMath>

namespace {
constexpr int kGridSquare = 3;
constexpr int kTileWidth = 300;
constexpr int kTileHeight = 200;
constexpr int kGap = 5;
// Centred both ways on the screen under the mouse cursor.
constexpr int kAlignCentre = 132;
} // namespace

CTvPmShowAll::CTvPmShowAll(CTvPmCore* core, QWidget* parent)
    : CTvPmWindow(parent), m_pMdiArea(new CTvPmMdiArea(m_pQWgtContent)),
      m_pMenuBar(new QMenuBar(m_pQWgtContent)), m_pMenu(nullptr), m_pCore(core)
{
    // The tiles' look inside the program's frame, which keeps its own; set
    // before the tiles exist so that each is polished with it.
    appendStyleFile(m_pQWgtContent, QStringLiteral(":/qss/qss/ShowAll.qss"));
    m_pMdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_pMdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_pMenu = m_pMenuBar->addMenu(tr("设备"));
    auto* pLayout = new QVBoxLayout(m_pQWgtContent);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(0);
    pLayout->addWidget(m_pMenuBar);
    pLayout->addWidget(m_pMdiArea);

    const QList<int> hosts = m_pCore->m_mapPmInfo.keys();
    for (int iHost : hosts) {
        if (!m_pCore->checkPmIsConn(iHost))
            continue;
        QAction* pAction = m_pMenu->addAction(m_pCore->getPmIDN(iHost));
        pAction->setCheckable(true);
        pAction->setChecked(true);
        addFetch(pAction, iHost);
    }

    arrangeGrid();
    setWindowTitle(tr("多设备测量"));
    setTitle(tr("多设备测量"));
    setAttribute(Qt::WA_DeleteOnClose);

    // A first size that holds the grid of tiles at their minimum size, framed
    // as the style file frames them.
    const int n = m_mapFetch.size();
    const int iCols = qMax(1, int(std::ceil(std::sqrt(double(n)))));
    const int iRows = qMax(1, (n + iCols - 1) / iCols);
    QSize oCell(kTileWidth, kTileHeight);
    const QList<QMdiSubWindow*> subs = m_pMdiArea->subWindows(false);
    if (!subs.isEmpty())
        oCell = oCell.expandedTo(subs.first()->sizeHint());
    const int iFrame = 2 * m_pMdiArea->frameWidth();
    // The grid, the menu bar and what the program's frame adds around them.
    const QSize oOuter = layout()->totalMinimumSize() - m_pQWgtContent->minimumSizeHint();
    setMinimumSize(oCell.width() + 2 * kGap + iFrame, oCell.height() + 2 * kGap + iFrame);
    resize(iCols * oCell.width() + (iCols + 1) * kGap + iFrame + std::max(oOuter.width(), 0),
           iRows * oCell.height() + (iRows + 1) * kGap + iFrame + m_pMenuBar->sizeHint().height() +
               std::max(oOuter.height(), 0));

    connect(m_pMenu, &QMenu::triggered, this, &CTvPmShowAll::slot_switchOneFetch);
    connect(m_pCore, &CTvPmCore::signal_sendAllPmsPower, this, &CTvPmShowAll::slot_drawAllPmsPower);
    connect(m_pMdiArea, &CTvPmMdiArea::signal_mdiAreaChanged, this, &CTvPmShowAll::arrangeGrid);
}

CTvPmShowAll::~CTvPmShowAll()
{
    // The tiles go before the map and the menu do: their destruction handlers
    // then find an empty map and live menu entries, also when the window is
    // deleted without being closed first.
    m_mapFetch.clear();
    delete m_pMdiArea;
    m_pMdiArea = nullptr;
}

CTvPmOneFetch* CTvPmShowAll::addFetch(QAction* action, int iHost)
{
    auto* pFetch = new CTvPmOneFetch(m_pCore, this);
    pFetch->setHost(iHost);
    pFetch->setValue(M_NO_VALUE);
    m_mapFetch.insert(action, pFetch);
    QMdiSubWindow* pSub = m_pMdiArea->addWindow(pFetch, Qt::CustomizeWindowHint);
    connect(pFetch, &CTvPmOneFetch::signal_windowIsMoved, this,
            &CTvPmShowAll::slot_arrangeSubWindowsByPositon);
    connect(pFetch, &QObject::destroyed, this, [this, action]() {
        action->setChecked(false);
        m_mapFetch.remove(action);
    });
    if (pSub != nullptr)
        connect(pSub, &QMdiSubWindow::windowStateChanged, m_pMdiArea, [this]() { m_pMdiArea->update(); });
    return pFetch;
}

void CTvPmShowAll::arrangeGrid()
{
    if (m_pMdiArea != nullptr)
        m_pMdiArea->arrangeWindows(kGridSquare);
}

QList<CTvPmOneFetch*> CTvPmShowAll::tiles() const
{
    QList<CTvPmOneFetch*> list;
    if (m_pMdiArea == nullptr)
        return list;
    for (QMdiSubWindow* pSub : m_pMdiArea->subWindows(false))
        if (auto* pFetch = qobject_cast<CTvPmOneFetch*>(pSub->widget()))
            list.append(pFetch);
    return list;
}

void CTvPmShowAll::slot_switchOneFetch(QAction* action)
{
    if (CTvPmOneFetch* pFetch = m_mapFetch.value(action, nullptr)) {
        if (QWidget* pSub = pFetch->parentWidget())
            pSub->setVisible(action->isChecked());
    } else if (action->isChecked()) {
        // The tile was closed: a new one for the connected instrument of that name.
        const QList<int> hosts = m_pCore->m_mapPmInfo.keys();
        for (int iHost : hosts) {
            if (m_pCore->checkPmIsConn(iHost) && m_pCore->getPmIDN(iHost) == action->text()) {
                addFetch(action, iHost)->parentWidget()->show();
                break;
            }
        }
    }
    arrangeGrid();
}

void CTvPmShowAll::slot_drawAllPmsPower(QMap<M_INT32, M_REAL64> mapPowers)
{
    // A copy of the tiles: nothing here may change the map while it is walked.
    const QList<CTvPmOneFetch*> fetches = m_mapFetch.values();
    for (CTvPmOneFetch* pFetch : fetches)
        pFetch->setValue(mapPowers.value(pFetch->host(), M_NO_VALUE));
}

void CTvPmShowAll::slot_arrangeSubWindowsByPositon(QPoint pos)
{
    auto* pMoved = qobject_cast<CTvPmOneFetch*>(sender());
    if (pMoved == nullptr)
        return;
    // The sub-windows' frames are in the coordinates of the area's viewport:
    // the drop point is mapped there (the menu bar above it would otherwise
    // shift every drop by its height).
    const QPoint ptDrop = m_pMdiArea->viewport()->mapFromGlobal(pos);
    const QList<CTvPmOneFetch*> fetches = m_mapFetch.values();
    for (CTvPmOneFetch* pFetch : fetches) {
        if (pFetch == pMoved || pFetch->parentWidget() == nullptr)
            continue;
        const QRect rcGrown = pFetch->parentWidget()->frameGeometry().adjusted(-kGap, -kGap, kGap, kGap);
        if (rcGrown.contains(ptDrop))
            m_pMdiArea->moveWindowBefore(pFetch, pMoved);
    }
    arrangeGrid();
}

void CTvPmShowAll::retranslateTexts()
{
    setWindowTitle(tr("多设备测量"));
    setTitle(tr("多设备测量"));
    m_pMenu->setTitle(tr("设备"));
}

void CTvPmShowAll::closeEvent(QCloseEvent* event)
{
    m_mapFetch.clear();
    CTvPmWindow::closeEvent(event);
}

void CTvPmShowAll::showEvent(QShowEvent* event)
{
    CTvPmWindow::showEvent(event);
    arrangeGrid();
    CGlobal::moveWidgetOnScreen(this, CGlobal::screenRect(CGlobal::screenIndexAtCursor(), true),
                                kAlignCentre);
}

void CTvPmShowAll::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateTexts();
    CTvPmWindow::changeEvent(event);
}
