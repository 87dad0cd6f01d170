/*
 * Keeps the state in m_bOn alone and mirrors it by showing one of two labels that carry the on and
 * off pictures. A click runs slot_setValue, which flips the flag and calls showState; the button
 * itself is not made checkable, so isOn() rather than isChecked() tells the state.
 */
#include "CTvPmSwitch.h"

#include "CTvPmTabBtn.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {
const char* const kStyle =
    "QPushButton{min-height:0px;border-image:url(:/image/images/controls/switch/sw_border.png);"
    "color:#FFFFFF;background:transparent;}"
    "QLabel#m_pQLblOn{color:#FFFFFF;border-image:url(:/image/images/controls/switch/sw_on.png);}"
    "QLabel#m_pQLblOff{color:#FFFFFF;border-image:url(:/image/images/controls/switch/sw_off.png);}"
    "QPushButton:disabled{border-image:none;}"
    "QPushButton:focus,QPushButton:hover,QPushButton:pressed{"
    "border-image:url(:/image/images/controls/switch/sw_border.png);}";
} // namespace

CTvPmSwitch::CTvPmSwitch(bool bOn, QWidget* parent)
    : QPushButton(parent), m_bOn(bOn), m_pLayout(new QHBoxLayout(this)), m_pQLblOn(new QLabel(this)),
      m_pQLblOff(new QLabel(this))
{
    // Registers the pictures before the style sheet below refers to them.
    vtInitControlImages();
    m_pQLblOn->setObjectName("m_pQLblOn");
    m_pQLblOff->setObjectName("m_pQLblOff");
    // The caption sits on the side away from the knob (right when on, left when off).
    m_pQLblOn->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_pQLblOff->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The indent counts from the aligned edge: 8 pixels from the left for on, from the right for
    // off.
    m_pQLblOn->setIndent(8);
    m_pQLblOff->setIndent(8);
    m_pLayout->setContentsMargins(0, 0, 0, 0);
    m_pLayout->setSpacing(0);
    m_pLayout->addWidget(m_pQLblOn);
    m_pLayout->addWidget(m_pQLblOff);
    connect(this, &QPushButton::clicked, this, &CTvPmSwitch::slot_setValue);
    setStyleSheet(kStyle);
    showState();
}

void CTvPmSwitch::setTexts(const QString& strOn, const QString& strOff)
{
    m_pQLblOn->setText(strOn);
    m_pQLblOff->setText(strOff);
}

void CTvPmSwitch::slot_setValue()
{
    m_bOn = !m_bOn;
    showState();
}

void CTvPmSwitch::showState()
{
    // A hidden label takes no room in the layout, so the shown one fills the button.
    m_pQLblOn->setVisible(m_bOn);
    m_pQLblOff->setVisible(!m_bOn);
}
