#pragma once
// The page set of the multi-path power meters (host types 3, 5, 7 to 15):
// eleven pages in two columns, with the zero test and the diagnostic export.

#include "TvPmTypes.h"

#include <QList>
#include <QWidget>

class CTvPmCore;
class CTvPmDebugChAdc;
class CTvPmDebugChip;
class CTvPmDebugDiagOut;
class CTvPmDebugItems;
class CTvPmDebugMfg;
class CTvPmDebugSetTg;
class CTvPmDebugSwitch;
class CTvPmDebugTemp;
class CTvPmDebugTest;
class CTvPmDebugTgAdc;
class CTvPmDebugVersion;
class CTvPmDebugZYNQ;

class CTvPmDebug5 : public QWidget
{
    Q_OBJECT

public:
    CTvPmDebug5(CTvPmCore* core, M_INT32 host, QWidget* parent);

    void setDevice(M_INT32 host);
    void retranslateTexts();
    // The pages in member order.
    QList<CTvPmDebugItems*> pages() const;

signals:
    void signal_zeroStartOrEnd(M_INT32 iFlag);

public slots:
    void slot_forwardZeroStartOrEnd(M_INT32 iFlag);
    void slot_acquireChannelAdc(bool afterZero);

private:
    CTvPmDebugSwitch* m_pSwitch;
    CTvPmDebugChip* m_pChip;
    CTvPmDebugDiagOut* m_pDiagOut;
    CTvPmDebugMfg* m_pMfg;
    CTvPmDebugVersion* m_pVersion;
    CTvPmDebugChAdc* m_pChAdc;
    CTvPmDebugZYNQ* m_pZYNQ;
    CTvPmDebugTemp* m_pTemp;
    CTvPmDebugSetTg* m_pSetTgExt;
    CTvPmDebugTgAdc* m_pTgAdc;
    CTvPmDebugTest* m_pTest;
    CTvPmCore* m_pCore;
    M_INT32 m_iHost;
};
