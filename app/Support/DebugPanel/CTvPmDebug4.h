/*
 * Declares a widget that creates its pages as Qt children and hands host and language changes on
 * to them.
 */
#pragma once
// The page set of the peak power meters (host types 2, 4, 6, 16): twelve
// pages in two columns.

#include "TvPmTypes.h"

#include <QList>
#include <QWidget>

class CTvPmCore;
class CTvPmDebugChAdc;
class CTvPmDebugChip;
class CTvPmDebugDACal;
class CTvPmDebugItems;
class CTvPmDebugMfg;
class CTvPmDebugSCPI;
class CTvPmDebugSetTg;
class CTvPmDebugSwitch;
class CTvPmDebugTemp;
class CTvPmDebugTgAdc;
class CTvPmDebugVersion;
class CTvPmDebugZYNQ;

class CTvPmDebug4 : public QWidget
{
    Q_OBJECT

public:
    CTvPmDebug4(CTvPmCore* core, M_INT32 host, QWidget* parent);

    // Meant for a host of the same type; for another type the panel builds a new set instead.
    void setDevice(M_INT32 host);
    void retranslateTexts();
    // The pages in member order.
    QList<CTvPmDebugItems*> pages() const;

private:
    // The pages are children of this widget, so Qt deletes them with it and no destructor is
    // needed.
    CTvPmDebugSwitch* m_pSwitch;
    CTvPmDebugChip* m_pChip;
    CTvPmDebugDACal* m_pDACal;
    CTvPmDebugSCPI* m_pSCPI;
    CTvPmDebugMfg* m_pMfg;
    CTvPmDebugVersion* m_pVersion;
    CTvPmDebugChAdc* m_pChAdc;
    CTvPmDebugZYNQ* m_pZYNQ;
    CTvPmDebugTemp* m_pTemp;
    // Two pages of one class, told apart by the constructor argument: EV_INTERNAL_ADC here,
    // EV_EXTERNAL below.
    CTvPmDebugSetTg* m_pSetTgAdc;
    CTvPmDebugSetTg* m_pSetTgExt;
    CTvPmDebugTgAdc* m_pTgAdc;
    CTvPmCore* m_pCore;
    M_INT32 m_iHost;
};
