/*
 * Shows one trigger setting in a spin box and writes it to the instrument as a diagnostic value
 * when the button is clicked. The variant, fixed in the constructor, decides the captions, whether
 * the current value is queried first, and which id and integer type a click sends.
 */
#include "CTvPmDebugSetTg.h"

#include "CTvPmCore.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

namespace {
constexpr int kIdInternalAdc = 100;
// The constructor's query spells the same id as text, so the two must change together.
constexpr int kIdExternalDelay = 1200;
} // namespace

// Every variant other than EV_EXTERNAL is taken as EV_INTERNAL_ADC.
CTvPmDebugSetTg::CTvPmDebugSetTg(CTvPmCore* core, M_INT32 host, int iVariant, QWidget* parent)
    : CTvPmDebugItems(core, host, parent), m_iVariant(iVariant == EV_EXTERNAL ? EV_EXTERNAL : EV_INTERNAL_ADC)
{
    m_pLblCaption = new QLabel(this);
    m_pSpinValue = new QSpinBox(this);
    m_pSpinValue->setRange(0, 65535);
    m_pSpinValue->setValue(5000);
    m_pSpinValue->setKeyboardTracking(false);
    m_pBtnSet = new QPushButton(this);
    retranslateTexts();

    // A failed query shows 0 instead of the 5000 set above. The spin box clamps a reply to its
    // range, so 70000 would show as 65535.
    if (m_iVariant == EV_EXTERNAL) {
        int iDelay = 0;
        if (m_pCore->queryPmCmd(m_iHost, "DIAG:SETT? 1200", iDelay) < 0)
            iDelay = 0;
        m_pSpinValue->setValue(iDelay);
    }

    auto* pLayout = new QHBoxLayout(this);
    pLayout->addWidget(m_pLblCaption);
    pLayout->addWidget(m_pSpinValue);
    pLayout->addWidget(m_pBtnSet);

    connect(m_pBtnSet, &QPushButton::clicked, this, &CTvPmDebugSetTg::slot_setTriggerADC);
}

void CTvPmDebugSetTg::retranslateTexts()
{
    if (m_iVariant == EV_EXTERNAL) {
        setTitle(tr("外触发设置"));
        m_pLblCaption->setText(tr("外触发延时:"));
        m_pBtnSet->setText(tr("外触发延时设置"));
    } else {
        setTitle(tr("内触发ADC设置"));
        m_pLblCaption->setText(tr("内触发ADC:"));
        m_pBtnSet->setText(QStringLiteral("TrigADC"));
    }
}

void CTvPmDebugSetTg::slot_setTriggerADC()
{
    if (m_iVariant == EV_EXTERNAL)
        m_pCore->sendCmd_DIAGINT(m_iHost, kIdExternalDelay, m_pSpinValue->value());
    else
        m_pCore->sendCmd_DIAGUINT(m_iHost, kIdInternalAdc, static_cast<unsigned int>(m_pSpinValue->value()));
}
