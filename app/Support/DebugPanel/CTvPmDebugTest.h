#pragma once
// Zero and noise test: the zero test zeroes the sensor externally a chosen
// number of times and reports the spread of the readings after each zeroing;
// the noise test reports the spread of two readings a minute apart. While a
// test runs the measurement cycle is paused (signal_zeroStartOrEnd) and an
// application-modal progress window, whose close button cancels, shows the
// progress.

#include "CTvPmDebugItems.h"

#include <QVector>

class QLabel;
class QPushButton;
class QSpinBox;

class CTvPmDebugTest : public CTvPmDebugItems
{
    Q_OBJECT

public:
    CTvPmDebugTest(CTvPmCore* core, M_INT32 host, QWidget* parent);

    void retranslateTexts() override;

    // Index of the unit word of a "UNIT1:POW?" reply (DBM, W, 0, 1 or empty,
    // without regard to case; the last equal entry counts); -1 for any other
    // reply, also one too long to be a unit word. Only 1 means watts.
    static int unitWordIndex(const QString& strReply);
    // Standard deviation about the mean, dividing by the count; false for no
    // readings (there is then no result to show).
    static bool spread(const QVector<double>& vecReadings, double& dSigma);
    // "σ W(level dBm)" of a spread in watts.
    static QString resultText(double dSigma);

    // Time between the two readings of the noise test (60 s).
    void setNoiseIntervalMs(int iMs) { m_iNoiseIntervalMs = qMax(0, iMs); }
    bool isRunning() const { return m_bRunning; }

    QPushButton* zeroButton() const { return m_pBtnZero; }
    QSpinBox* loopCount() const { return m_pSpinLoop; }
    QLabel* zeroResult() const { return m_pLblZeroResult; }
    QPushButton* noiseButton() const { return m_pBtnNoise; }
    QLabel* noiseResult() const { return m_pLblNoiseResult; }

signals:
    void signal_zeroStartOrEnd(int iFlag);

public slots:
    void slot_setZeroTest();
    void slot_setNoiseTest();

private:
    enum ETest
    {
        ET_ZERO,
        ET_NOISE
    };
    void runTest(ETest eTest);

    QPushButton* m_pBtnZero;
    QLabel* m_pLblLoop;
    QSpinBox* m_pSpinLoop;
    QLabel* m_pLblZero;
    QLabel* m_pLblZeroResult;
    QPushButton* m_pBtnNoise;
    QLabel* m_pLblNoise;
    QLabel* m_pLblNoiseResult;
    bool m_bRunning = false; // guards the page's own tests against a second start
    int m_iNoiseIntervalMs = 60000;
};
