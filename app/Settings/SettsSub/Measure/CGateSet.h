#pragma once
// Settings panel of the four time gates of a trace channel. A gate is a window
// on the channel's trace, set either by its start and length or, with auto gate
// on, placed by the instrument from a left and a right reference in percent.
// The panel shows one gate at a time (the channel's current gate, kept in the
// store so that the channel keeps it across reloads) and sends the user's
// edits as channel commands whose "SWE" digit is the gate number.

#include "CTvPmSettsBase.h"

class CTvPmComboBox;
class CTvPmDBLSpin;
class CTvPmLabel;
class QCheckBox;

class CGateSet : public CTvPmSettsBase
{
    Q_OBJECT

public:
    explicit CGateSet(CTvPmUsbDrv* pDrv, QWidget* parent = nullptr);

    void queryAllSetts() override;
    void updateAllWidgets() override;
    void retranslateUi() override;
    // One compound query for the five values of the current gate; only the
    // values that changed reach the store and the widgets.
    void syncSettsFromPm() override;

    // Whole panel enabled for the trace channel types only.
    void adaptToChanType(M_INT32 iChanType);
    // The gate widgets are usable only in normal mode with a triggered method.
    void adaptToChanMode(M_INT32 iChanMode, M_INT32 iTrigMeth);

    M_INT32 currentGate() const { return m_iCurGate; }

public slots:
    void slot_gateSettsChanged();

protected:
    // Getters: the four gates of the bound channel into the store.
    void getCurrentGate();
    void getGateStart();
    void getGateLength();
    void getAutoGateEnabled();
    void getAutoGateReference1();
    void getAutoGateReference2();

    // Appliers of the widgets; each returns the status of its command.
    M_INT32 setCurrentGate();
    M_INT32 setGateStart();
    M_INT32 setGateLength();
    M_INT32 setAutoGateEnabled();
    M_INT32 setAutoGateReference1();
    M_INT32 setAutoGateReference2();

    // Widget setters: show a value without running an applier.
    void setUiCurrentGate(M_INT32 iGate);
    void setUiGateStart(M_REAL64 dStart);
    void setUiGateLength(M_REAL64 dLength);
    void setUiAutoGateEnabled(M_INT32 iOn);
    void setUiAutoGateReference1(M_REAL64 dRef);
    void setUiAutoGateReference2(M_REAL64 dRef);

    void setGateStartAndLengthEnabled(M_INT32 iOn);
    void setAutoGateReferencesEnabled(M_INT32 iOn);
    void enableGateStartAndLength() { setGateStartAndLengthEnabled(1); }
    void enableAutoGateReferences() { setAutoGateReferencesEnabled(1); }
    // Auto gate on: the references apply; off: start and length do.
    void adaptToAutoGate(M_INT32 iAuto);
    void showCurrentGate();

private:
    // Command formats, seven groups of four in gate order.
    enum EGateCmd
    {
        EGC_START,
        EGC_LENGTH,
        EGC_AUTO,
        EGC_REF1,
        EGC_REF2,
        EGC_START_QUERY,
        EGC_LENGTH_QUERY,
        EGC_GROUPS
    };
    const char* gateCmd(EGateCmd eGroup) const { return m_szGateCmd[eGroup * 4 + m_iCurGate]; }
    bool gatesApply() const;
    // The four queries of one item (the group's setting formats with "?"),
    // read by kind and stored for the gates whose reply tells a value.
    void queryFourGates(ESettsItemID eItem, EGateCmd eGroup, EReplyKind eKind, const char* pszCaption);
    // One value of the current gate read back after auto gate went off.
    void readBack(ESettsItemID eItem, EGateCmd eQuery, const char* pszCaption);
    // The reference applier of both sides.
    M_INT32 applyReference(ESettsItemID eItem, ESettsItemID eOther, CTvPmDBLSpin* pField, EGateCmd eCmd);
    void setCaptions();

protected:
    // Object names are the member names (style sheets and tests find them so).
    CTvPmComboBox* m_pCmbGate;
    CTvPmLabel* m_pLblGateStart;
    CTvPmDBLSpin* m_pDblGateStart;
    CTvPmLabel* m_pLblGateLength;
    CTvPmDBLSpin* m_pDblGateLength;
    QCheckBox* m_pQChkAutoGate;
    CTvPmLabel* m_pLblGateRef1;
    CTvPmDBLSpin* m_pDblGateRef1;
    CTvPmLabel* m_pLblGateRef2;
    CTvPmDBLSpin* m_pDblGateRef2;

private:
    M_INT32 m_iCurGate;
    const char* m_szGateCmd[EGC_GROUPS * 4];
};
