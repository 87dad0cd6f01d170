#pragma once
// Voltages and temperature on the ZYNQ chip (diagnostic ids 0 to 4).

#include "CTvPmDebugMonitor.h"

class CTvPmDebugZYNQ : public CTvPmDebugMonitor
{
    Q_OBJECT

public:
    CTvPmDebugZYNQ(CTvPmCore* core, M_INT32 host, QWidget* parent);

public slots:
    void slot_setZYNQAdc(int iHost, int iCnt, QString str);

protected:
    QString titleText() const override;
    QStringList captionTexts() const override;
};
