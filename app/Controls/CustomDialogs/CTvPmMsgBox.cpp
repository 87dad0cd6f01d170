#include "CTvPmMsgBox.h"

#include "CTvPmFrame.h"
#include "CTvPmMsgText.h"
#include "CTvPmTitleBar.h"
#include "TvPmPlacement.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QTimer>
#include <QLayout>
#include <QPixmap>
#include <QPushButton>
#include <QRect>
#include <QScreen>
#include <QVBoxLayout>

namespace {
const char* const kMsgBoxStyle =
    "QWidget{    color: white;}"
    "QDialog#CTvPmMsgBox{    border-radius: 10px;}"
    "QFrame#CTvPmMsgBox_frame{    border: 4px solid #66B2FF;    border-radius: 10px;    background-color: "
    "qlineargradient(spread:pad,x1:0,y1:0,x2:0,y2:1,stop:0 #004286,stop:1 #00376F);}"
    "QDialogButtonBox QPushButton{    min-width: 150px;}"
    // Its own buttons, whatever window raised it: a parent without the
    // program's style sheet left the style's light button under white text.
    "QDialogButtonBox QPushButton{    color: white;    background-color: #0A4F94;    border: 1px solid #66B2FF;"
    "    border-radius: 4px;    padding: 4px 12px;    min-height: 20px;}"
    "QDialogButtonBox QPushButton:hover,QDialogButtonBox QPushButton:focus{    background-color: #1569BD;}"
    "QDialogButtonBox QPushButton:pressed{    background-color: #003264;}";
} // namespace

CTvPmMsgBox::CTvPmMsgBox(QWidget* parent) : QDialog(parent)
{
    QVBoxLayout* frameLayout =
        CTvPmFrame::build(this, QStringLiteral("CTvPmMsgBox"), QMargins(4, 0, 4, 4), m_pTitleBar);
    QWidget* frame = frameLayout->parentWidget();
    m_pMsgText = new CTvPmMsgText(frame);
    m_pQBtnBox = new QDialogButtonBox(frame);
    m_pQBtnBox->setCenterButtons(true);
    frameLayout->addWidget(m_pMsgText);
    frameLayout->addWidget(m_pQBtnBox);

    setMinimumSize(200, 70);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setStyleSheet(QLatin1String(kMsgBoxStyle));

    connect(m_pQBtnBox, &QDialogButtonBox::clicked, this, &CTvPmMsgBox::slot_BtnClicked);
}

CTvPmMsgBox::CTvPmMsgBox(int kind, const QString& title, const QString& text,
                         QDialogButtonBox::StandardButtons buttons, QWidget* parent)
    : CTvPmMsgBox(parent)
{
    setTitle(title);
    setTitlePixmap(kindPixmap(kind));
    setIconKind(kind);
    setText(text);
    if (buttons != QDialogButtonBox::NoButton)
        setStandardButtons(buttons);
}

QPixmap CTvPmMsgBox::kindPixmap(int kind)
{
    switch (kind) {
    case EMBK_INFO:
        return QPixmap(":/image/images/message/info.png");
    case EMBK_WARN:
        return QPixmap(":/image/images/message/warn.png");
    case EMBK_ERROR:
        return QPixmap(":/image/images/message/error.png");
    case EMBK_QUESTION:
        return QPixmap(":/image/images/message/question.png");
    default:
        return QPixmap();
    }
}

void CTvPmMsgBox::boxWidthLimits(int screenWidth, int& soft, int& hard)
{
    soft = qMin(screenWidth / 2, 500);
    hard = screenWidth <= 1024 ? screenWidth : qMin(screenWidth - 480, 1000);
}

void CTvPmMsgBox::setTitle(const QString& title)
{
    m_pTitleBar->setTitle(title);
}

void CTvPmMsgBox::setTitleIcon(const QString& imagePath)
{
    m_pTitleBar->setIcon(imagePath);
}

void CTvPmMsgBox::setTitlePixmap(const QPixmap& pixmap)
{
    m_pTitleBar->setIconPixmap(pixmap);
}

QString CTvPmMsgBox::text() const
{
    return m_pMsgText->text();
}

void CTvPmMsgBox::setText(const QString& text)
{
    m_pMsgText->setText(text);
    adjustBoxSize();
}

void CTvPmMsgBox::appendText(const QString& line)
{
    const QString old = m_pMsgText->text();
    m_pMsgText->setText(old.isEmpty() ? line : old + "\n" + line);
    // A box on screen grows with its lines (the list of lost instruments).
    adjustBoxSize();
}

void CTvPmMsgBox::setIcon(const QString& imagePath)
{
    m_pMsgText->setIcon(imagePath);
    adjustBoxSize();
}

void CTvPmMsgBox::setIconKind(int kind)
{
    m_pMsgText->setIcon(kindPixmap(kind));
    adjustBoxSize();
}

void CTvPmMsgBox::setIconPosition(int position)
{
    m_pMsgText->setIconPosition(position);
    adjustBoxSize();
}

void CTvPmMsgBox::relabelButtons()
{
    for (QAbstractButton* b : m_pQBtnBox->buttons()) {
        switch (m_pQBtnBox->standardButton(b)) {
        case QDialogButtonBox::Yes:
            b->setText(tr("是"));
            break;
        case QDialogButtonBox::No:
            b->setText(tr("否"));
            break;
        case QDialogButtonBox::Ok:
            b->setText(tr("确定"));
            break;
        case QDialogButtonBox::Cancel:
            b->setText(tr("取消"));
            break;
        default:
            break;
        }
    }
}

void CTvPmMsgBox::setStandardButtons(QDialogButtonBox::StandardButtons buttons)
{
    m_pQBtnBox->setStandardButtons(buttons);
    relabelButtons();
    adjustBoxSize();
}

QPushButton* CTvPmMsgBox::addButton(QDialogButtonBox::StandardButton button)
{
    QPushButton* b = m_pQBtnBox->addButton(button);
    relabelButtons();
    adjustBoxSize();
    return b;
}

QPushButton* CTvPmMsgBox::addButton(const QString& text, QDialogButtonBox::ButtonRole role)
{
    auto* b = new QPushButton(text);
    addButton(b, role);
    return b;
}

void CTvPmMsgBox::addButton(QAbstractButton* button, QDialogButtonBox::ButtonRole role)
{
    if (!button)
        return;
    m_pQBtnBox->removeButton(button);
    m_pQBtnBox->addButton(button, role);
    adjustBoxSize();
}

void CTvPmMsgBox::removeButton(QAbstractButton* button)
{
    m_pQBtnBox->removeButton(button);
    adjustBoxSize();
}

void CTvPmMsgBox::adjustBoxSize()
{
    if (!isVisible())
        return;
    QLayout* lay = layout();
    if (!lay)
        return;

    const QList<QScreen*> screens = QGuiApplication::screens();
    QScreen* screen = screens.isEmpty() ? nullptr : screens.first();
    if (screens.size() >= 2) {
        const QPoint cursor = QCursor::pos();
        for (QScreen* s : screens) {
            if (s->geometry().contains(cursor)) {
                screen = s;
                break;
            }
        }
    }
    const int screenWidth = screen ? screen->geometry().width() : 1024;
    int soft = 0, hard = 0;
    boxWidthLimits(screenWidth, soft, hard);

    // Texts set while the box was hidden, and the word-wrap switch, leave the cached
    // sizes of the inner widgets stale (hidden children do not invalidate their
    // parents' layouts): every measurement starts afresh.
    const auto children = findChildren<QWidget*>();
    auto activateFresh = [&children, lay]() {
        for (QWidget* child : children)
            child->updateGeometry();
        lay->invalidate();
        lay->activate();
    };
    m_pMsgText->setWordWrap(false);
    activateFresh();
    int width = lay->totalMinimumSize().width();
    if (width > soft) {
        m_pMsgText->setWordWrap(true);
        activateFresh();
        width = qMin(qMax(soft, lay->totalMinimumSize().width()), hard);
    }
    activateFresh();
    const int height =
        lay->hasHeightForWidth() ? lay->totalHeightForWidth(width) : lay->totalMinimumSize().height();
    // A shown box that changes its size keeps its centre where it was, so new text
    // grows it evenly instead of pushing it off to the right and down.
    const QPoint centre = geometry().center();
    const QSize oldSize = size();
    setFixedSize(width, height);
    if (size() != oldSize) {
        QRect frame(QPoint(0, 0), size());
        frame.moveCenter(centre);
        move(frame.topLeft());
    }
    QCoreApplication::removePostedEvents(this, QEvent::LayoutRequest);
    // Lay the inner widgets out now (parents before children), so that the texts sit
    // in their new room even before the event loop runs again.
    lay->activate();
    for (QWidget* child : children) {
        if (QLayout* inner = child->layout())
            inner->activate();
    }
}

void CTvPmMsgBox::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A box filled before it was shown gets its width limits (and text wrapping) now,
    // so a long text cannot stretch it beyond the screen.
    adjustBoxSize();
    if (!m_bShownOnce && parentWidget() != nullptr) {
        // First shown: over the window it belongs to, at its final size, once
        // the window manager has mapped it (a frameless box is otherwise left
        // where the window manager's own placement puts it, at the corner).
        QTimer::singleShot(0, this, [this] {
            QWidget* pOver = parentWidget()->window();
            const QScreen* pScreen = pOver->screen();
            move(TvPmPlacement::centredOn(pOver->frameGeometry(), frameGeometry().size(),
                                          pScreen != nullptr ? pScreen->availableGeometry() : QRect()));
        });
    }
    m_bShownOnce = true;
}

void CTvPmMsgBox::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        // The button row gets the event after the box and then puts Qt's own texts
        // back on its standard buttons: relabel once it has done so.
        QMetaObject::invokeMethod(
            this,
            [this]() {
                relabelButtons();
                adjustBoxSize();
            },
            Qt::QueuedConnection);
    }
    QDialog::changeEvent(event);
}

void CTvPmMsgBox::slot_BtnClicked(QAbstractButton* button)
{
    m_pClickedBtn = button;
    switch (m_pQBtnBox->buttonRole(button)) {
    case QDialogButtonBox::AcceptRole:
    case QDialogButtonBox::YesRole:
        accept();
        break;
    case QDialogButtonBox::RejectRole:
    case QDialogButtonBox::NoRole:
        reject();
        break;
    default:
        break;
    }
    close();
}

QDialogButtonBox::StandardButton CTvPmMsgBox::runBox(CTvPmMsgBox& box)
{
    if (box.exec() == -1)
        return QDialogButtonBox::Cancel;
    if (!box.m_pClickedBtn)
        return QDialogButtonBox::NoButton;
    return box.m_pQBtnBox->standardButton(box.m_pClickedBtn);
}

QDialogButtonBox::StandardButton CTvPmMsgBox::showMessage(QWidget* parent, int kind, const QString& title,
                                                          const QString& text,
                                                          QDialogButtonBox::StandardButtons buttons)
{
    CTvPmMsgBox box(kind, title, text, buttons, parent);
    return runBox(box);
}

QDialogButtonBox::StandardButton CTvPmMsgBox::showIconMessage(QWidget* parent, const QString& iconPath,
                                                              const QString& title, const QString& text,
                                                              int iconPosition,
                                                              QDialogButtonBox::StandardButtons buttons)
{
    CTvPmMsgBox box(EMBK_WARN, title, text, buttons, parent);
    box.setIcon(iconPath);
    box.setIconPosition(iconPosition);
    return runBox(box);
}
