#pragma once
// Third layer of the measurement panel: limit checking of the measurement
// shown (on or off, upper and lower limit, per measurement block CALC1-CALC4).
// It keeps the instrument's limit-fail state cleared whenever a change makes
// it stale, and answers for the readout whether a limit check failed.

#include "CMeasFeed.h"

class CMeasLim : public CMeasFeed
{
    Q_OBJECT

public:
    explicit CMeasLim(CTvPmUsbDrv* pDrv, QWidget* parent = nullptr);

    void queryAllSetts() override;
    void updateAllWidgets() override;
    void updateMeasWidgets() override;
    void appendSyncQuery(QStringList& listQueries, QList<int>& listItems) override;
    void parseSyncReply(QStringList& listReplies, QList<int>& listItems) override;
    void adaptToHostType(M_INT32 iHostType) override;
    void retranslateUi() override;

    // The instrument's limit-fail answer of a measurement of iHost while its
    // limit checking is on; 0 otherwise or when the query fails.
    M_INT32 queryMeasLimitFail(M_INT32 iHost, M_INT32 iMeas);

public slots:
    void slot_measureLimitSettsChanged();
    // The channel panel changed a channel's offset: readings moved, so the
    // limit states of the channel's measurements are cleared.
    void slot_clearMeasureLimmit(M_INT32 iChan);

protected:
    void onMeasUnitChanged() override { followLimits(); }
    void onRelMeasEnChanged() override { followLimits(); }
    void onMeasFeedChanged() override { followLimits(); }
    void onRelValueChanged() override;

    // Getters.
    void GetPowerLimEn();
    void GetUpperLim();
    void GetLowerLim();
    void queryUpperLim(M_INT32 iMeas);
    void queryLowerLim(M_INT32 iMeas);
    void requeryShownLimits();

    // Sends the limit clear of a measurement whose limit checking is on
    // (its status); otherwise the stored limit state.
    M_INT32 clearMeasLimit(M_INT32 iMeas);

    // Appliers.
    M_INT32 applyLimitState();
    M_INT32 applyUpperLim();
    M_INT32 applyLowerLim();

    // Widget setters.
    void showLimitState(M_INT32 iOn);
    void setLimitWidgetsEnabled(M_INT32 iOn);
    void disableLimitWidgets() { setLimitWidgetsEnabled(0); }
    void showUpperLim(M_REAL64 dVal);
    void showLowerLim(M_REAL64 dVal);
    // Units, range and decimals of both limit entries for the value kind and
    // unit of a measurement.
    void adaptLimitUnit(M_INT32 iHost, M_INT32 iMeas);
    M_INT32 limitValueKind(M_INT32 iMeas);

    // Object names are the member names (style sheets and tests find them so).
    QCheckBox* m_pQChkMeasLim;
    CTvPmLabel* m_pLblUpperLim;
    CTvPmDBLSpin* m_pDblUpperLim;
    CTvPmLabel* m_pLblLowerLim;
    CTvPmDBLSpin* m_pDblLowerLim;

private:
    enum ELimCmd
    {
        ELC_STATE,
        ELC_UPPER,
        ELC_LOWER,
        ELC_GROUPS
    };
    const char* limCmd(ELimCmd eGroup, M_INT32 iMeas) const;
    // After a change of the measurement: units follow, the fail state is
    // cleared, and the limits are read again while measurement is stopped.
    void followLimits();
    // State, units and both limits of the measurement shown, from the store.
    void showLimits();
    void queryLimit(ELimCmd eGroup, ESettsItemID eItem, M_INT32 iMeas);
    void queryLimits(ELimCmd eGroup, ESettsItemID eItem, const char* pszCaption);
    M_INT32 applyLimit(bool bUpper);

    const char* m_szLimCmd[ELC_GROUPS * 4];
};
