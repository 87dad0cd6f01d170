#pragma once
// The dialog that edits one point of a correction table: a frequency in GHz and
// an offset in dB, each held inside its range (1 Hz to 1000 GHz, -90 to +90 dB).

#include "CTvPmDialog.h"

class QDoubleSpinBox;
class QLabel;

class CTvPmCorrEdit : public CTvPmDialog
{
    Q_OBJECT

public:
    // A new point: 1.0 GHz at 0 dB.
    CTvPmCorrEdit(int decimals, QWidget* parent);
    // An existing point, in hertz and linear percent.
    CTvPmCorrEdit(int decimals, double freqHz, double gainPercent, QWidget* parent);

    double freqHz() const { return m_dFreq * 1e9; }
    double gainPercent() const;

    QDoubleSpinBox* freqBox() const { return m_pQSpinFreq; }
    QDoubleSpinBox* gainBox() const { return m_pQSpinGain; }

public slots:
    void slot_setFreq();
    void slot_setGain();

protected:
    void changeEvent(QEvent* event) override;

private:
    void build(double freqGHz, double gainDb);
    void retranslateTexts();
    // Holds the box's value inside [min, max] in *pValue; a value outside is put
    // back into the box without a new change signal.
    static void keepInRange(QDoubleSpinBox* pBox, double dMin, double dMax, double* pValue);

    QLabel* m_pQLblFreq;
    QDoubleSpinBox* m_pQSpinFreq;
    QLabel* m_pQLblFreqUnit;
    QLabel* m_pQLblGain;
    QDoubleSpinBox* m_pQSpinGain;
    QLabel* m_pQLblGainUnit;
    int m_iDecimals;
    double m_dFreq; // GHz
    double m_dGain; // dB
};
