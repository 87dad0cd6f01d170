/*
 * Gives a frameless window its own border resizing, driven by one event filter that is installed
 * on the window and on the application. A left press in the border band stores the pointer
 * position, the geometry and the zone; later moves compute the new geometry from these stored
 * values, and a release ends the drag. Moves also set the cursor from the zone under the pointer.
 * The same filter places a window with a parent when it is first shown.
 */
#include "CTvPmWindow.h"

#include "CTvPmFrame.h"
#include "CTvPmTitleBar.h"
#include "TvPmPlacement.h"

#include <QApplication>
#include <QFrame>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

namespace {
const char* const kWindowStyle =
    "QWidget#CTvPmWindow_content{    background-color: #002341;}"
    "QWidget#CTvPmWindow{    border-radius: 10px;}"
    "QFrame#CTvPmWindow_frame{    border: 4px solid #66B2FF;    border-radius: 10px;    background-color: "
    "qlineargradient(spread:pad,x1:0,y1:0,x2:0,y2:1,stop:0 #004286,stop:1 #00376F);}";
} // namespace

CTvPmWindow::CTvPmWindow(QWidget* parent)
    : QWidget(parent), m_listZones({ERZ_NONE, ERZ_LEFT, ERZ_RIGHT, ERZ_TOP, ERZ_BOTTOM, ERZ_TOP_LEFT,
                                    ERZ_TOP_RIGHT, ERZ_BOTTOM_LEFT, ERZ_BOTTOM_RIGHT}),
      m_ptPress(0, 0), m_rcPress(), m_eZone(ERZ_NONE), m_bPressed(false)
{
    // The call also fills m_pTitleBar, which is not in the initializer list, so nothing may use
    // the title bar before this line.
    QVBoxLayout* frameLayout =
        CTvPmFrame::build(this, QStringLiteral("CTvPmWindow"), QMargins(8, 0, 8, 8), m_pTitleBar);
    m_pTitleBar->setObjectName("CTvPmWindow_title");
    m_pQWgtContent = new QWidget(frameLayout->parentWidget());
    m_pQWgtContent->setObjectName("CTvPmWindow_content");
    // Style sheet backgrounds of plain QWidget subclasses need this to be painted.
    m_pQWgtContent->setAttribute(Qt::WA_StyledBackground);
    frameLayout->addWidget(m_pQWgtContent);

    // A plain window names no owner to the window manager, even with a
    // transient parent in Qt: one click on the main window would bury it.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // The resize code relies on this minimum: resize() never goes below it, and the filter
    // compares the wanted width with minimumWidth().
    setMinimumSize(512, 512);
    installEventFilter(this);
    // The application filter brings in events of other objects, which the filter needs for moves
    // on the QWindow and for releases over child widgets. The window's own events can pass
    // eventFilter twice, once for each installation, so its steps must bear repetition.
    qApp->installEventFilter(this);
    setStyleSheet(QLatin1String(kWindowStyle));
}

void CTvPmWindow::setTitle(const QString& title)
{
    m_pTitleBar->setTitle(title);
}

void CTvPmWindow::setTitleIcon(const QString& imagePath)
{
    m_pTitleBar->setIcon(imagePath);
}

// Both ends of each range belong to the zone. With W = 512 the interior spans x 4 to 507, the left
// band starts at -4 and the right band ends at 515. An edge or corner only widens the interior
// outwards, so its rectangle still contains the interior, and a corner also contains its two
// edges.
bool CTvPmWindow::zoneRect(const QPoint& pos, EResizeZone zone) const
{
    const int W = width();
    const int H = height();
    int x0 = 4, x1 = W - 5, y0 = 4, y1 = H - 5;
    switch (zone) {
    case ERZ_NONE:
        break;
    case ERZ_LEFT:
        x0 = -4;
        break;
    case ERZ_TOP_LEFT:
        x0 = -4;
        y0 = -4;
        break;
    case ERZ_TOP:
        y0 = -4;
        break;
    case ERZ_TOP_RIGHT:
        x1 = W + 3;
        y0 = -4;
        break;
    case ERZ_RIGHT:
        x1 = W + 3;
        break;
    case ERZ_BOTTOM_RIGHT:
        x1 = W + 3;
        y1 = H + 3;
        break;
    case ERZ_BOTTOM:
        y1 = H + 3;
        break;
    case ERZ_BOTTOM_LEFT:
        x0 = -4;
        y1 = H + 3;
        break;
    }
    return pos.x() >= x0 && pos.x() <= x1 && pos.y() >= y0 && pos.y() <= y1;
}

EResizeZone CTvPmWindow::zoneAt(const QPoint& pos) const
{
    // The first match wins, so the order of m_listZones matters: interior, then edges, then
    // corners. At 512 x 512 the point (2, 100) fails the interior and matches ERZ_LEFT, while (2,
    // 2) fails the interior and all four edges and reaches ERZ_TOP_LEFT. With a corner first, it
    // would claim the interior too.
    for (EResizeZone z : m_listZones) {
        if (zoneRect(pos, z))
            return z;
    }
    return ERZ_NONE;
}

// Opposite corners share a diagonal cursor. The interior and points beyond the band fall to the
// default, which restores the arrow after the pointer leaves the border.
void CTvPmWindow::updateCursorShape(const QPoint& pos)
{
    switch (zoneAt(pos)) {
    case ERZ_LEFT:
    case ERZ_RIGHT:
        setCursor(Qt::SizeHorCursor);
        break;
    case ERZ_TOP:
    case ERZ_BOTTOM:
        setCursor(Qt::SizeVerCursor);
        break;
    case ERZ_TOP_LEFT:
    case ERZ_BOTTOM_RIGHT:
        setCursor(Qt::SizeFDiagCursor);
        break;
    case ERZ_TOP_RIGHT:
    case ERZ_BOTTOM_LEFT:
        setCursor(Qt::SizeBDiagCursor);
        break;
    default:
        setCursor(Qt::ArrowCursor);
        break;
    }
}

bool CTvPmWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Sees every event of the process: only the three mouse types go further.
    const QEvent::Type type = event->type();
    // move() sets WA_Moved, so this runs once: a position chosen by a caller before the show, or
    // left by the user before a hide, is kept.
    if (type == QEvent::Show && watched == this && isWindow() && parentWidget() != nullptr &&
        !testAttribute(Qt::WA_Moved)) {
        // Shown before anyone placed it: over the window it belongs to, not
        // at the screen's corner.
        QWidget* pOver = parentWidget()->window();
        const QScreen* pScreen = pOver->screen();
        move(TvPmPlacement::centredOn(pOver->frameGeometry(), frameGeometry().size(),
                                      pScreen != nullptr ? pScreen->availableGeometry() : QRect()));
    }
    if (type == QEvent::MouseButtonPress) {
        auto* me = static_cast<QMouseEvent*>(event);
        if (watched == this && me->button() == Qt::LeftButton) {
            const QPoint pos = me->localPos().toPoint();
            // A press in the interior is not consumed and goes on to normal handling.
            if (!zoneRect(pos, ERZ_NONE)) {
                m_ptPress = me->globalPos();
                m_rcPress = geometry();
                m_eZone = zoneAt(pos);
                m_bPressed = true;
                return true;
            }
        }
    } else if (type == QEvent::MouseMove) {
        // isWindowType() is true for a QWindow, not for a widget. At that level the position
        // refers to the whole window even over a child, and moves arrive without mouse tracking.
        if (watched->isWindowType()) {
            auto* me = static_cast<QMouseEvent*>(event);
            updateCursorShape(me->localPos().toPoint());
            if ((me->buttons() & Qt::LeftButton) && m_bPressed) {
                // Global coordinates keep the distance right while the window itself moves under
                // the pointer, and measuring from the press avoids adding up rounding from step to
                // step.
                const QPoint d = me->globalPos() - m_ptPress;
                const int x = m_rcPress.x(), y = m_rcPress.y();
                const int w = m_rcPress.width(), h = m_rcPress.height();
                const int dx = d.x(), dy = d.y();
                // Size first, then position: the toolkit raises a size below the
                // minimum, and only the left-edge zones hold their edge at that point.
                const QPoint leftPos = minimumWidth() < w - dx ? QPoint(x + dx, y) : QPoint(x, y);
                // Left and top zones change size and position together so that the opposite edge
                // stays put. With x = 100, w = 600 and dx = 50 the width becomes 550 and x becomes
                // 150, so the right edge remains at 700. Right and bottom zones need only the
                // resize.
                switch (m_eZone) {
                case ERZ_LEFT:
                    resize(w - dx, h);
                    move(leftPos);
                    break;
                case ERZ_BOTTOM_LEFT:
                    resize(w - dx, h + dy);
                    move(leftPos);
                    break;
                case ERZ_TOP_LEFT:
                    resize(w - dx, h - dy);
                    move(x + dx, y + dy);
                    break;
                case ERZ_TOP:
                    resize(w, h - dy);
                    move(x, y + dy);
                    break;
                case ERZ_TOP_RIGHT:
                    resize(w + dx, h - dy);
                    move(x, y + dy);
                    break;
                case ERZ_RIGHT:
                    resize(w + dx, h);
                    break;
                case ERZ_BOTTOM_RIGHT:
                    resize(w + dx, h + dy);
                    break;
                case ERZ_BOTTOM:
                    resize(w, h + dy);
                    break;
                case ERZ_NONE:
                    break;
                }
                return true;
            }
        }
    } else if (type == QEvent::MouseButtonRelease) {
        // Any button released on any object ends the drag. The event is passed on, so its receiver
        // still sees the release.
        m_bPressed = false;
    }
    return QWidget::eventFilter(watched, event);
}
