#pragma once
// The service window over an instrument's calibration-factor list: pairs of a
// frequency (Hz) and a factor (linear percent, 100 = 0 dB), edited like an
// offset table. Writing stops the main window's measurement cycle for the write
// and a wait that grows with the number of points.

#include "CTvPmCorrTbl.h"

class CTvPmCF : public CTvPmCorrTbl
{
    Q_OBJECT

public:
    CTvPmCF(CTvPmUsbDrv* core, int host, QWidget* parent);

    // The wait after a write: a window-modal progress that the user cannot
    // cancel, about 4 ms per point (none below 25 points).
    void runWriteProgress(const QString& title, const QString& label, int points);

signals:
    // 1 just before a write begins, 0 after the write and its wait.
    void signal_setMainStartOrStop(M_INT32 iFlag);

protected:
    M_INT32 acquireData() override;
    M_INT32 sendData() override;
    void tableChanged() override {}
    void retranslateTexts() override;

private:
    int m_iRawCount;
    QList<double> m_listRaw;
};
