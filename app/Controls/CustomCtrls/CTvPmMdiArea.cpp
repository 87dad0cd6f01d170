/*
 * Computes window rectangles in the area's own pixels, with a 5 pixel margin in the fixed, fill
 * and grid layouts. addWindow feeds m_lstSubWnd, and moveWindowBefore reorders it; the square grid
 * follows that list, while the fixed and fill layouts use QMdiArea's creation order. A resize is
 * just announced, so windows stay put until arrangeWindows or arrangeSquare is called.
 */
#include "CTvPmMdiArea.h"

#include "VtControlsLog.h"

#include <QMdiSubWindow>
#include <QtMath>

CTvPmMdiArea::CTvPmMdiArea(QWidget* parent) : QMdiArea(parent)
{
    setBackground(QBrush(Qt::NoBrush));
    setStyleSheet("QMdiArea{background-color: transparent;}");
}

QMdiSubWindow* CTvPmMdiArea::addWindow(QWidget* widget, Qt::WindowFlags flags)
{
    QMdiSubWindow* sub = addSubWindow(widget, flags);
    if (!sub)
        return nullptr;
    // Closing destroys the sub-window instead of hiding it, which is what triggers the list
    // clean-up below.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    m_lstSubWnd.append(sub);
    // The list holds plain pointers: drop each entry when its window goes. The
    // connection lives on m_oListGuard, because the area itself loses every
    // connection from a sub-window when that window is closed.
    connect(sub, &QObject::destroyed, &m_oListGuard, [this, sub]() { m_lstSubWnd.removeAll(sub); });
    return sub;
}

void CTvPmMdiArea::arrangeWindows(int kind)
{
    switch (kind) {
    case 0:
        arrangeFixed();
        break;
    case 1:
        arrangeFill();
        break;
    case 2:
        cascadeSubWindows();
        break;
    case 3:
        arrangeSquare();
        break;
    default:
        break;
    }
}

// More than four windows, or none, leaves everything as it is. R and B are the last pixel
// coordinates, and QRect's two-point form includes both corners. For a width of 815, R is 814, hw
// is 400 and x2 is 410: the left window covers 5 to 404 and the right one 410 to 809, with 5
// pixels between them.
void CTvPmMdiArea::arrangeFixed()
{
    const QList<QMdiSubWindow*> wins = subWindowList(QMdiArea::CreationOrder);
    const int n = wins.size();
    if (n < 1 || n > 4)
        return;
    const int R = width() - 1;
    const int B = height() - 1;
    const int hw = (R - 14) / 2;
    const int hh = (B - 14) / 2;
    const int x2 = (R + 6) / 2;
    const int y2 = (B + 6) / 2;
    auto place = [](QMdiSubWindow* w, int l, int t, int r, int b) {
        w->setGeometry(QRect(QPoint(l, t), QPoint(r, b)));
        w->show();
    };
    switch (n) {
    case 1:
        place(wins[0], 5, 5, R - 5, B - 5);
        break;
    case 2:
        place(wins[0], 5, 5, R - 5, hh + 4);
        place(wins[1], 5, y2, R - 5, y2 + hh - 1);
        break;
    case 3:
        place(wins[0], 5, 5, hw + 4, hh + 4);
        place(wins[1], x2, 5, x2 + hw - 1, hh + 4);
        place(wins[2], 5, y2, R - 5, y2 + hh - 1);
        break;
    default:
        place(wins[0], 5, 5, hw + 4, hh + 4);
        place(wins[1], x2, 5, x2 + hw - 1, hh + 4);
        place(wins[2], 5, y2, hw + 4, y2 + hh - 1);
        place(wins[3], x2, y2, x2 + hw - 1, y2 + hh - 1);
        break;
    }
}

// All windows get the same rectangle, so they lie on top of one another.
void CTvPmMdiArea::arrangeFill()
{
    const int R = width() - 1;
    const int B = height() - 1;
    for (QMdiSubWindow* w : subWindowList(QMdiArea::CreationOrder)) {
        w->setGeometry(QRect(QPoint(5, 5), QPoint(R - 5, B - 5)));
        w->show();
    }
}

// Fills the smallest square grid that holds the visible windows, row by row. Five windows give c =
// 3; at a width of 320 each cell is (320 - 20) / 3 = 100 wide, with left edges at 5, 110 and 215.
// The first window's size hint is the minimum cell size, so the grid may extend past the area.
void CTvPmMdiArea::arrangeSquare()
{
    const QList<QMdiSubWindow*> wins = subWindows(true);
    const int n = wins.size();
    const int c = int(std::ceil(std::sqrt(double(n))));
    // No visible windows: leave before dividing by c.
    if (c == 0) {
        qCDebug(lcVtControls) << __FILE__ << __LINE__ << Q_FUNC_INFO << "none";
        return;
    }
    int cw = (width() - 5 * (c + 1)) / c;
    int ch = (height() - 5 * (c + 1)) / c;
    const QSize hint = wins.first()->sizeHint();
    cw = qMax(cw, hint.width());
    ch = qMax(ch, hint.height());
    for (int r = 0; r < c; ++r) {
        for (int k = 0; k < c; ++k) {
            const int i = r * c + k;
            if (i >= n)
                return;
            wins[i]->setGeometry(5 + k * (cw + 5), 5 + r * (ch + 5), cw, ch);
            wins[i]->show();
        }
    }
}

QList<QMdiSubWindow*> CTvPmMdiArea::subWindows(bool visibleOnly) const
{
    if (!visibleOnly)
        return m_lstSubWnd;
    QList<QMdiSubWindow*> visible;
    for (QMdiSubWindow* w : m_lstSubWnd) {
        // Visible once the area is shown, so the grid can be laid out before that.
        if (w->isVisibleTo(this))
            visible.append(w);
    }
    return visible;
}

int CTvPmMdiArea::indexOfWidget(QWidget* widget) const
{
    if (!widget)
        return -1;
    for (int i = 0; i < m_lstSubWnd.size(); ++i) {
        if (m_lstSubWnd[i]->widget() == widget)
            return i;
    }
    return -1;
}

// Changes the list only; the new order shows after the next arrangeSquare.
void CTvPmMdiArea::moveWindowBefore(QWidget* target, QWidget* moved)
{
    const int from = indexOfWidget(moved);
    int to = indexOfWidget(target);
    // Either widget outside the list, or the same one: the order stays.
    if (from < 0 || to < 0 || from == to)
        return;
    QMdiSubWindow* entry = m_lstSubWnd.takeAt(from);
    // Taking out an earlier entry shifts the target down by one. In A B C D, moving A before D
    // turns index 3 into 2 and gives B C A D.
    if (from < to)
        --to;
    m_lstSubWnd.insert(to, entry);
}

// The widget already has its new size here, so a directly connected slot can compute a layout from
// width() and height().
void CTvPmMdiArea::resizeEvent(QResizeEvent* event)
{
    emit signal_mdiAreaChanged();
    QMdiArea::resizeEvent(event);
}
