/*
 * Edits one correction point in a modal form and hands it back in the units of the table. The
 * constructors convert hertz and percent to GHz and dB, and build() holds both inside their limits
 * before it fills the boxes. From then on the two slots copy a changed box into m_dFreq or
 * m_dGain, and the getters convert those members, not the text on show.
 */
#include "CTvPmCorrEdit.h"

#include "TvPmCorrUnits.h"

#include "CTvPmTitleBar.h"

#include <QDoubleSpinBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

#include <cmath>

namespace {
const double kFreqMinGHz = 1e-9; // 1 Hz
const double kFreqMaxGHz = 1000.0;
const double kGainMinDb = -90.0;
const double kGainMaxDb = 90.0;

// A start value that the boxes can show: not-a-number and values outside the
// range (a factor of 0 % is -inf dB) are held at the nearer limit.
double bounded(double dValue, double dMin, double dMax)
{
    // Needs its own test because every comparison with not-a-number is false, so qBound could not
    // be relied on to give a limit.
    if (std::isnan(dValue))
        return dMin;
    return qBound(dMin, dValue, dMax);
}
} // namespace

CTvPmCorrEdit::CTvPmCorrEdit(int decimals, QWidget* parent) : CTvPmDialog(parent), m_iDecimals(decimals)
{
    build(1.0, 0.0);
}

CTvPmCorrEdit::CTvPmCorrEdit(int decimals, double freqHz, double gainPercent, QWidget* parent)
    : CTvPmDialog(parent), m_iDecimals(decimals)
{
    build(freqHz / 1e9, corrPercentToDb(gainPercent));
}

double CTvPmCorrEdit::gainPercent() const
{
    return corrDbToPercent(m_dGain);
}

void CTvPmCorrEdit::build(double freqGHz, double gainDb)
{
    m_dFreq = bounded(freqGHz, kFreqMinGHz, kFreqMaxGHz);
    m_dGain = bounded(gainDb, kGainMinDb, kGainMaxDb);

    m_pTitleBar->setIcon(QStringLiteral(":/image/images/icon/edit.png"));
    m_pQPBtnOk->setMinimumWidth(120);
    m_pQPBtnCancel->setMinimumWidth(120);
    setFixedSize(350, 250);

    m_pQLblFreq = new QLabel(m_pQFrmMain);
    m_pQSpinFreq = new QDoubleSpinBox(m_pQFrmMain);
    m_pQSpinFreq->setObjectName(QStringLiteral("m_pQSpinFreq"));
    m_pQLblFreqUnit = new QLabel(QStringLiteral("GHz"), m_pQFrmMain);
    m_pQLblGain = new QLabel(m_pQFrmMain);
    m_pQSpinGain = new QDoubleSpinBox(m_pQFrmMain);
    m_pQSpinGain->setObjectName(QStringLiteral("m_pQSpinGain"));
    m_pQLblGainUnit = new QLabel(QStringLiteral("dB"), m_pQFrmMain);

    auto* pGrid = new QGridLayout(m_pQFrmMain);
    pGrid->addWidget(m_pQLblFreq, 0, 0, 1, 2);
    pGrid->addWidget(m_pQSpinFreq, 0, 2, 1, 3);
    pGrid->addWidget(m_pQLblFreqUnit, 0, 5, 1, 2);
    pGrid->addWidget(m_pQLblGain, 1, 0, 1, 2);
    pGrid->addWidget(m_pQSpinGain, 1, 2, 1, 3);
    pGrid->addWidget(m_pQLblGainUnit, 1, 5, 1, 2);

    // The range and the decimals first, so that the start value is not rounded to
    // the default two decimals.
    m_pQSpinFreq->setDecimals(m_iDecimals);
    // The box accepts 0 although the dialog does not: slot_setFreq then keeps 1e-9 GHz in m_dFreq,
    // a value that a box with six decimals still shows as 0.
    m_pQSpinFreq->setRange(0.0, kFreqMaxGHz);
    m_pQSpinFreq->setValue(m_dFreq);
    // The slot runs once typing is finished, so a half-typed number is not pulled to a limit.
    m_pQSpinFreq->setKeyboardTracking(false);
    m_pQSpinGain->setDecimals(3);
    m_pQSpinGain->setRange(kGainMinDb, kGainMaxDb);
    m_pQSpinGain->setValue(m_dGain);
    m_pQSpinGain->setKeyboardTracking(false);

    // Connected only after the start values are set, so the rounding of the box does not reach the
    // members. With six decimals 1.2345678 GHz shows as 1.234568, yet freqHz() still returns the
    // full value if the box is left alone.
    connect(m_pQSpinFreq, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &CTvPmCorrEdit::slot_setFreq);
    connect(m_pQSpinGain, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &CTvPmCorrEdit::slot_setGain);
    retranslateTexts();
}

void CTvPmCorrEdit::keepInRange(QDoubleSpinBox* pBox, double dMin, double dMax, double* pValue)
{
    const double dValue = pBox->value();
    if (dValue >= dMin && dValue <= dMax) {
        *pValue = dValue;
        return;
    }
    *pValue = dValue < dMin ? dMin : dMax;
    // Without the blocker setValue would emit valueChanged and enter the same slot again.
    const QSignalBlocker block(pBox);
    pBox->setValue(*pValue);
}

void CTvPmCorrEdit::slot_setFreq()
{
    keepInRange(m_pQSpinFreq, kFreqMinGHz, kFreqMaxGHz, &m_dFreq);
}

void CTvPmCorrEdit::slot_setGain()
{
    keepInRange(m_pQSpinGain, kGainMinDb, kGainMaxDb, &m_dGain);
}

void CTvPmCorrEdit::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateTexts();
    CTvPmDialog::changeEvent(event);
}

void CTvPmCorrEdit::retranslateTexts()
{
    m_pTitleBar->setTitle(tr("编辑项"));
    m_pQLblFreq->setText(tr("频率:"));
    m_pQLblGain->setText(tr("偏置:"));
}
