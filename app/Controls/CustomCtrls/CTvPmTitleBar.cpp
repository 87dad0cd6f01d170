/*
 * Builds the caption row and turns mouse input on it into window actions. The bar filters its own
 * events, so a press first passes mouseTransparent and then reaches mousePressEvent, which starts
 * a drag that mouseMoveEvent carries on in steps of global coordinates. Dragging moves m_pParent,
 * the widget given at creation, whereas the buttons, the title and the maximised state work on
 * window(), looked up at each call. A double click goes through the maximise button, so both share
 * slot_buttonClicked.
 */
#include "CTvPmTitleBar.h"

#include "VtControlsLog.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>

namespace {
// The frame is a border-image and the symbol a background-image, so updateMaxButton can swap the
// symbol without touching the hover frame.
const char* const kTitleStyle =
    "QWidget{    background-color: transparent;    color: white;}"
    "QPushButton{    min-height: 0px;    border-image: url(:/image/images/widget/title/border_enable.png);}"
    "QPushButton:hover,QPushButton:focus,QPushButton:pressed{    border-image: "
    "url(:/image/images/widget/title/border_hover.png);}"
    "QPushButton#m_pQPBtnMin{    background-image: url(:/image/images/widget/title/min_btn.png);    "
    "background-repeat: no-repeat;    background-position: center;}"
    "QPushButton#m_pQPBtnMax{    background-image: url(:/image/images/widget/title/max_btn.png);    "
    "background-repeat: no-repeat;    background-position: center;}"
    "QPushButton#m_pQPBtnClose{    background-image: url(:/image/images/widget/title/close_btn.png);    "
    "background-repeat: no-repeat;    background-position: center;}";

QPushButton* makeCaptionButton(QWidget* parent, const char* name)
{
    auto* b = new QPushButton(parent);
    b->setFixedSize(34, 18);
    b->setFocusPolicy(Qt::ClickFocus);
    b->setObjectName(QLatin1String(name));
    return b;
}
} // namespace

CTvPmTitleBar::CTvPmTitleBar(QWidget* parent) : QWidget(parent)
{
    setFixedHeight(36);
    setWindowFlags(Qt::FramelessWindowHint);
    setProperty("CTvPmTitleBar", true);
    setObjectName("CTvPmTitleBar");
    installEventFilter(this);
    // Taken once: a layout may later re-parent the bar into the window's frame, but
    // dragging must keep moving the window itself.
    m_pParent = parent;
    m_bPressed = false;
    // An empty rectangle contains no point, so nothing is passed through until
    // setMouseTransparentRect is called.
    m_rcTransparent = QRect();

    m_pQLblIcon = new QLabel(this);
    m_pQLblIcon->setObjectName("m_pQLblIcon");
    m_pQLblIcon->setFixedSize(20, 20);
    m_pQLblIcon->setScaledContents(true);

    m_pQLblTitle = new QLabel(this);
    m_pQLblTitle->setObjectName("m_pQLblTitle");
    m_pQLblTitle->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_pQLblTitle->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    m_pQPBtnMin = makeCaptionButton(this, "m_pQPBtnMin");
    m_pQPBtnMax = makeCaptionButton(this, "m_pQPBtnMax");
    m_pQPBtnClose = makeCaptionButton(this, "m_pQPBtnClose");

    auto* row = new QHBoxLayout(this);
    row->setAlignment(Qt::AlignTop);
    // The style's default side margins, but little above and below, so that the caption
    // text keeps its full line height inside the 36-pixel row.
    row->setContentsMargins(style()->pixelMetric(QStyle::PM_LayoutLeftMargin), 2,
                            style()->pixelMetric(QStyle::PM_LayoutRightMargin), 2);
    row->addWidget(m_pQLblIcon);
    row->addWidget(m_pQLblTitle);
    row->addStretch();
    row->addWidget(m_pQPBtnMin);
    row->addWidget(m_pQPBtnMax);
    row->addWidget(m_pQPBtnClose);

    setStyleSheet(QLatin1String(kTitleStyle));

    for (QPushButton* pButton : {m_pQPBtnMin, m_pQPBtnMax, m_pQPBtnClose})
        connect(pButton, &QPushButton::clicked, this, &CTvPmTitleBar::slot_buttonClicked);
}

// The window title goes to the window enclosing the bar at this moment; a bar that is its own
// window changes just its label.
void CTvPmTitleBar::setTitle(const QString& title)
{
    m_pQLblTitle->setText(title);
    // The desktop's task list and window switcher show the same title.
    if (QWidget* pWnd = window(); pWnd != this)
        pWnd->setWindowTitle(title);
}

QString CTvPmTitleBar::title() const
{
    return m_pQLblTitle->text();
}

void CTvPmTitleBar::setIcon(const QString& imagePath)
{
    m_pQLblIcon->setPixmap(QPixmap(imagePath));
}

void CTvPmTitleBar::setIconPixmap(const QPixmap& pixmap)
{
    m_pQLblIcon->setPixmap(pixmap);
}

// Each button follows its own flag, so a missing flag hides it. With Qt::WindowCloseButtonHint
// alone the close button remains and a double click no longer maximises.
void CTvPmTitleBar::setButtonHints(Qt::WindowFlags hints)
{
    m_pQPBtnMin->setVisible(hints.testFlag(Qt::WindowMinimizeButtonHint));
    m_pQPBtnMax->setVisible(hints.testFlag(Qt::WindowMaximizeButtonHint));
    m_pQPBtnClose->setVisible(hints.testFlag(Qt::WindowCloseButtonHint));
}

void CTvPmTitleBar::setMouseTransparentRect(int x, int y, int width, int height)
{
    m_rcTransparent = QRect(x, y, width, height);
}

// Returns true when the press lies outside the rectangle and false when it lies inside, whether or
// not a widget was found below to receive a copy.
bool CTvPmTitleBar::mouseTransparent(QMouseEvent* event)
{
    const QPoint pos = event->localPos().toPoint();
    if (!m_rcTransparent.contains(pos))
        return true;
    qCDebug(lcVtControls) << __FILE__ << __LINE__ << Q_FUNC_INFO << "我穿透了，嘎嘎嘎" << m_rcTransparent;

    // childAt skips widgets with this attribute and so finds what lies below the bar. It is
    // cleared again before returning, or the bar would get no more mouse input.
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    QWidget* under = nullptr;
    QPoint posInParent;
    if (QWidget* pw = parentWidget()) {
        posInParent = mapTo(pw, pos);
        under = pw->childAt(posInParent);
    }
    if (under && under != this) {
        // The copy needs the coordinates of its receiver: with the bar at (0, 0), a press at (50,
        // 10) over a widget at (40, 4) arrives there as (10, 6).
        const QPoint posInChild = under->mapFrom(parentWidget(), posInParent);
        auto* forwarded =
            new QMouseEvent(event->type(), QPointF(posInChild), event->windowPos(), event->screenPos(),
                            event->button(), event->buttons(), event->modifiers());
        // The event queue takes ownership and deletes the event after delivery, so it must come
        // from the heap.
        QCoreApplication::postEvent(under, forwarded);
    }
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    return false;
}

void CTvPmTitleBar::slot_buttonClicked()
{
    // sender() is null when the slot is called directly, and the call then does nothing.
    auto* button = qobject_cast<QPushButton*>(sender());
    QWidget* w = window();
    if (!button || !w || !w->isWindow())
        return;
    if (button == m_pQPBtnMin) {
        w->showMinimized();
    } else if (button == m_pQPBtnMax) {
        if (w->isMaximized())
            w->showNormal();
        else
            w->showMaximized();
    } else if (button == m_pQPBtnClose) {
        w->close();
    }
}

bool CTvPmTitleBar::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (watched == this)
            mouseTransparent(static_cast<QMouseEvent*>(event));
        // false lets the press go on to mousePressEvent.
        return false;
    case QEvent::Resize:
    case QEvent::WindowStateChange:
        // Maximising or restoring the window resizes the bar, which is the moment to exchange the
        // picture.
        updateMaxButton();
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

void CTvPmTitleBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_bPressed = true;
        m_ptLastPos = event->globalPos();
    }
    // Accepted either way: presses on the caption never reach the window below it,
    // whose own press handling is for its resize border.
}

void CTvPmTitleBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_bPressed = false;
}

void CTvPmTitleBar::mouseDoubleClickEvent(QMouseEvent* event)
{
    Q_UNUSED(event);
    if (!m_pQPBtnMax->isHidden())
        m_pQPBtnMax->click();
}

void CTvPmTitleBar::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_bPressed || !m_pParent)
        return;
    QWidget* w = window();
    if (w && w->isWindow() && w->isMaximized()) {
        w->resize(w->normalGeometry().size());
        w->setWindowState(Qt::WindowNoState);
    }
    const QPoint global = event->globalPos();
    // pos() and move() both speak of the frame's corner; the client geometry's corner
    // would drift by the frame width on every step of a window that has a frame.
    m_pParent->move(m_pParent->pos() + (global - m_ptLastPos));
    // Each step moves by the distance since the last one: from (100, 100) to (110, 95) is (+10,
    // -5). Without this line the whole way would be added again on every move.
    m_ptLastPos = global;
}

void CTvPmTitleBar::updateMaxButton()
{
    QWidget* w = window();
    if (!w || !w->isWindow())
        return;
    // A sheet on the button itself outranks the bar's, so this picture wins while repeat and
    // position still come from kTitleStyle.
    m_pQPBtnMax->setStyleSheet(w->isMaximized()
                                   ? QStringLiteral("QPushButton{    background-image: "
                                                    "url(:/image/images/widget/title/restore_btn.png);}")
                                   : QStringLiteral("QPushButton{    background-image: "
                                                    "url(:/image/images/widget/title/max_btn.png);}"));
}
