/*
 * Builds the warning dialog inside a common frame and offers setters that write straight into
 * three labels, so the labels themselves hold the texts and the getters read them back. The
 * constructor has to call CTvPmFrame::build first, because that call supplies both the layout to
 * fill and the title bar used right after it. The caption starts as a translated default and
 * follows language changes until setTitle takes it over.
 */
#include "CTvPmTip.h"

#include "CTvPmFrame.h"
#include "CTvPmTitleBar.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace {
const char* const kTipStyle =
    "QDialog#CTvPmTip{    border-radius: 10px;}"
    "QFrame#CTvPmTip_frame{    border: 4px solid #66B2FF;    border-radius: 10px;    background-color: "
    "qlineargradient(spread:pad,x1:0,y1:0,x2:0,y2:1,stop:0 #004286,stop:1 #00376F);}"
    "QLabel#CTvPmTip_text{    background-color: #002341;    border-image: "
    "url(:/image/images/widget/msg/text_border.png);}";
} // namespace

CTvPmTip::CTvPmTip(QWidget* parent) : QDialog(parent)
{
    QVBoxLayout* frameLayout =
        CTvPmFrame::build(this, QStringLiteral("CTvPmTip"), QMargins(4, 0, 4, 8), m_pTitleBar);
    m_pTitleBar->setTitle(tr("警告"));
    m_pTitleBar->setIcon(":/image/images/icon/warn.png");
    m_pTitleBar->setButtonHints(Qt::WindowFlags(0x1000));
    auto* content = new QWidget(frameLayout->parentWidget());
    frameLayout->addWidget(content);

    m_pQLblIcon = new QLabel(content);
    m_pQLblIcon->setObjectName("m_pQLblIcon");
    m_pQLblIcon->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_pQLblText = new QLabel(content);
    m_pQLblText->setObjectName("m_pQLblText");
    m_pQLblText->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_pQLblText->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_pQLblDetail = new QLabel(content);
    m_pQLblDetail->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // kTipStyle selects the detail label by this object name, so a rename here must be made in the
    // style text too.
    m_pQLblDetail->setObjectName("CTvPmTip_text");

    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->setSpacing(0);
    auto* head = new QHBoxLayout;
    head->setSpacing(0);
    head->addStretch();
    head->addWidget(m_pQLblIcon);
    head->addWidget(m_pQLblText);
    head->addStretch();
    contentLayout->addLayout(head);
    contentLayout->addWidget(m_pQLblDetail);

    setMinimumSize(200, 200);
    // Flags and modality are set before the first show: setWindowFlags hides a visible widget, and
    // a new modality takes effect only at the next show.
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setWindowModality(Qt::ApplicationModal);
    setStyleSheet(QLatin1String(kTipStyle));
}

void CTvPmTip::setTitle(const QString& title)
{
    // From now on changeEvent leaves the caption alone and a language change can't replace it with
    // the default.
    m_bOwnTitle = true;
    m_pTitleBar->setTitle(title);
}

QString CTvPmTip::text() const
{
    return m_pQLblText->text();
}

void CTvPmTip::setText(const QString& text)
{
    m_pQLblText->setText(text);
}

QString CTvPmTip::detailText() const
{
    return m_pQLblDetail->text();
}

void CTvPmTip::setDetailText(const QString& text)
{
    m_pQLblDetail->setText(text);
}

void CTvPmTip::appendDetailText(const QString& line)
{
    m_pQLblDetail->setText(m_pQLblDetail->text() + "\n" + line);
}

void CTvPmTip::setIcon(const QString& imagePath)
{
    const QPixmap pm(imagePath);
    // The label takes exactly the picture's size. A path that can't be loaded gives a null pixmap
    // of 0 x 0, so the label takes no room beside the headline.
    m_pQLblIcon->setFixedSize(pm.size());
    m_pQLblIcon->setPixmap(pm);
    m_pQLblIcon->show();
}

void CTvPmTip::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange && !m_bOwnTitle)
        m_pTitleBar->setTitle(tr("警告"));
    QDialog::changeEvent(event);
}
