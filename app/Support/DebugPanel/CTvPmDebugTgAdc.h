#pragma once
// Trigger ADC: edge levels and hysteresis (diagnostic ids 112 to 115).

#include "CTvPmDebugMonitor.h"

class CTvPmDebugTgAdc : public CTvPmDebugMonitor
{
    Q_OBJECT

public:
    CTvPmDebugTgAdc(CTvPmCore* core, M_INT32 host, QWidget* parent);

public slots:
    void slot_setTrigAdc(int iHost, int iCnt, QString str);

protected:
    QString titleText() const override;
    QStringList captionTexts() const override;
};
