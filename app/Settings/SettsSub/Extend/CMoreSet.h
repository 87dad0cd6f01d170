#pragma once
// Further-settings panel: the switch that decides whether the program warns
// about an input overload of the instrument (kept only in the program's
// store, per instrument). When it loads a channel it also reads whether the
// channel's frequency-dependent offset correction (correction set 2) is on
// and which of the instrument's ten memory tables it uses, for the numeric
// readout. Bound by instrument: it follows the host type.

#include "CTvPmSettsBase.h"

class CTvPmLabel;

class CMoreSet : public CTvPmSettsBase
{
    Q_OBJECT

public:
    CMoreSet(CTvPmUsbDrv* pDrv, QWidget* parent = nullptr);

    void queryAllSetts() override;
    void updateAllWidgets() override;
    void retranslateUi() override;

    // Takes the host type: the single-channel instruments (type 1) have no
    // overload warning.
    void adaptToChanType(M_INT32 iHostType);
    // Rebinds the channel only when it belongs to the bound host; the widgets
    // are not refreshed (the switch belongs to the host).
    void switchChanInHost(M_INT32 iChan, M_INT32 iChanType);

    // Memory tables the instrument offers for correction set 2.
    static constexpr int MEMORY_TABLES = 10;

public slots:
    void slot_moreSettsChanged();

private:
    // Index from 0 of the memory table named strName; -1 when none is.
    int findMemoryTable(const QString& strName);

    CTvPmLabel* m_pLblOverload;
    CTvPmRadioBtn* m_pRadioOverload;
};
