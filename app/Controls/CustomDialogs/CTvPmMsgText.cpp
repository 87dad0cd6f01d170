#include "CTvPmMsgText.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPixmap>

CTvPmMsgText::CTvPmMsgText(QWidget* parent) : QFrame(parent), m_iIconPos(0)
{
    m_pQLblIcon = new QLabel(this);
    m_pQLblIcon->setObjectName("m_pQLblIcon");
    m_pQLblIcon->setAlignment(Qt::AlignCenter);
    m_pQLblIcon->setMinimumSize(0, 0);
    m_pQLblIcon->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    m_pQLblText = new QLabel(this);
    m_pQLblText->setObjectName("m_pQLblText");
    m_pQLblText->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_pQLblText->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_pQLblText->setWordWrap(false);

    m_pQLblIcon->hide();
    updateLayout();
    setObjectName("CTvPmMsgText");
    setStyleSheet("QFrame#CTvPmMsgText{    background-color: #002341;    border-image: "
                  "url(:/image/images/widget/msg/text_border.png);}");
}

QSize CTvPmMsgText::minimumSizeHint() const
{
    // At least 100 x 70, but a fixed minimum would override what the text needs and let
    // the box squeeze it: the floor is given as a hint instead.
    return QFrame::minimumSizeHint().expandedTo(QSize(100, 70));
}

QString CTvPmMsgText::text() const
{
    return m_pQLblText->text();
}

void CTvPmMsgText::setText(const QString& text)
{
    m_pQLblText->setText(text);
}

void CTvPmMsgText::setWordWrap(bool on)
{
    m_pQLblText->setWordWrap(on);
}

bool CTvPmMsgText::wordWrap() const
{
    return m_pQLblText->wordWrap();
}

void CTvPmMsgText::setIconPosition(int position)
{
    m_iIconPos = position;
    updateLayout();
}

void CTvPmMsgText::setIcon(const QPixmap& pixmap)
{
    // Without a picture the icon's place goes too: the text keeps the same
    // room on both sides (the lost-instrument box).
    m_pQLblIcon->setVisible(!pixmap.isNull());
    if (pixmap.isNull()) {
        m_pQLblIcon->setPixmap(QPixmap());
        m_pQLblIcon->setMinimumSize(0, 0);
        updateLayout();
        return;
    }
    m_pQLblIcon->setPixmap(pixmap.scaled(pixmap.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    // The whole picture, never squeezed under or over the text.
    m_pQLblIcon->setMinimumSize(pixmap.size() / pixmap.devicePixelRatio());
    updateLayout();
}

void CTvPmMsgText::setIcon(const QString& imagePath)
{
    setIcon(QPixmap(imagePath));
}

void CTvPmMsgText::updateLayout()
{
    // Only the layout goes; the labels stay children of the panel.
    delete layout();
    QBoxLayout* box = nullptr;
    switch (m_iIconPos) {
    case 1:
        box = new QVBoxLayout(this);
        box->addStretch();
        box->addWidget(m_pQLblIcon);
        box->addWidget(m_pQLblText);
        box->addStretch();
        break;
    case 2:
        box = new QHBoxLayout(this);
        box->addStretch();
        box->addWidget(m_pQLblText);
        box->addWidget(m_pQLblIcon);
        box->addStretch();
        break;
    case 3:
        box = new QVBoxLayout(this);
        box->addStretch();
        box->addWidget(m_pQLblText);
        box->addWidget(m_pQLblIcon);
        box->addStretch();
        break;
    default:
        box = new QHBoxLayout(this);
        box->addStretch();
        box->addWidget(m_pQLblIcon);
        box->addWidget(m_pQLblText);
        box->addStretch();
        break;
    }
    // An icon keeps a clear gap to the text; without one nothing is between.
    box->setSpacing(m_pQLblIcon->pixmap(Qt::ReturnByValue).isNull() ? 0 : 12);
}
