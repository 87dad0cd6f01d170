#pragma once
// Measurement page of the touch layout: which of the instrument's four
// measurements is shown, and its unit, resolution, relative measurement with
// the reference value, operation and the two inputs (gate or direction, and
// type). Changes go to the measurement panel's external setters, which take
// them only while the panel shows the same channel and measurement.

#include "CPadPage.h"

class CMeasSet;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

class CPadMeasSet : public CPadPage
{
    Q_OBJECT

public:
    CPadMeasSet(CTvPmCore* pCore, CMeasSet* pMeasSet, QWidget* parent = nullptr);

    // Type 1 has one measurement; the input lists follow the type's layout.
    void adaptToChanType(M_INT32 iChanType);
    void loadChanSetts(M_INT32 iChan, M_INT32 iChanType);
    void loadChanSettsCopy(M_INT32 iChan, M_INT32 iChanType, const SMeasureSettings& sSetts);
    // Follows the instrument's current measurement when it changed.
    void syncMeasNum(M_INT32 iChan);
    // The measurement unit follows a trace unit change of the channel.
    void onTracUnitChanged(M_INT32 iChan, M_INT32 iTracUnit);
    void retranslateUi() override;
    void resetSetts();
    void loadMeasItem(const SMeasureSettings& sSetts);
    // Operation and inputs again as the store holds them (gate layout).
    void syncFeedFromPanel();
    // Enabling of the input lists by channel mode and trigger method.
    void adaptToChanMode(M_INT32 iChanMode, M_INT32 iTrigMeth);
    // The same with the channel's stored mode and method.
    void adaptToCurChanMode();

    M_INT32 meas() const { return m_iMeas; }
    const SMeasureItem& copy() const { return m_sMeasItem; }

    // Operation list rows: with "无", "比" only, ratio (2) is row 1.
    M_INT32 feedOptToIndex(M_INT32 iOpt) const;
    M_INT32 indexToFeedOpt(M_INT32 iRow) const;

public slots:
    void SetMeasNum();
    void SetMeasUnit();
    void SetResRatio();
    void SetRelMeasEn();
    void DoRelMeas();
    void SetFeedOpt();
    void SetFeed1Chan();
    void SetFeed2Chan();
    void SetFeed1GorD();
    void SetFeed2GorD();
    void SetFeed1Type();
    void SetFeed2Type();

private:
    void initUi();
    void initConnections();
    // An input's gate or direction, and its type, to the panel (input 1 or 2).
    void applyFeedGorD(M_INT32 iFeed);
    void applyFeedType(M_INT32 iFeed);
    void loadMeasFromStore();
    void updateAllWidgets();
    void updateFeedOptItems(M_INT32 iChanType);
    void updateFeedItems(M_INT32 iChanType);
    M_INT32 updateFeed1TypeItems(M_INT32 iDir);
    M_INT32 updateFeed2TypeItems(M_INT32 iDir);
    M_INT32 updateFeedTypeItems(QComboBox* pTypeList, M_INT32 iDir);
    void updateFeedTypeItems();
    void fillGateTypes(QComboBox* pTypeList);
    void fillDirTypes(QComboBox* pTypeList, int iRows);
    void retranslateTypeList(QComboBox* pTypeList);
    void enableRelWidgets(M_INT32 iOn);
    void readRelValue();
    void showRelValue();
    void setUiMeasNum(M_INT32 iMeas);
    void setUiMeasUnit(M_INT32 iUnit);
    void setUiResRatio(M_INT32 iRes);
    void setUiRelMeasEn(M_INT32 iOn);
    void setUiFeedOpt(M_INT32 iOpt);
    void setUiFeed1Chan(M_INT32 iRow);
    void setUiFeed2Chan(M_INT32 iRow);
    void setUiFeed1GorD(M_INT32 iRow);
    void setUiFeed2GorD(M_INT32 iRow);
    void setUiFeed1Type(M_INT32 iRow);
    void setUiFeed2Type(M_INT32 iRow);
    // A row of a list, shown without its slot; a row outside the list is ignored.
    static void showRow(QComboBox* pList, M_INT32 iRow);
    static void enableFeed(QComboBox* pChan, QComboBox* pGorD, QComboBox* pType, bool bChan, bool bGorD,
                           bool bType);

    QVBoxLayout* m_pQVLayMain;
    QGroupBox* m_pQGrpMeas;
    QGridLayout* m_pQGridMeas;
    QLabel* m_pQLblMeasNum;
    QComboBox* m_pQCmbMeasNum;
    QLabel* m_pQLblMeasUnit;
    QButtonGroup* m_pQBtnGrpUnit;
    QRadioButton* m_pQRdoLog;
    QRadioButton* m_pQRdoLin;
    QLabel* m_pQLblResRatio;
    QComboBox* m_pQCmbResRatio;
    QCheckBox* m_pQChkRelMeas;
    QPushButton* m_pQBtnRelPwr;
    QLabel* m_pQLblRelPwr;
    QLabel* m_pQLblFeedOpt;
    QComboBox* m_pQCmbFeedOpt;
    QLabel* m_pQLblHdrChan;
    QLabel* m_pQLblHdrGorD;
    QLabel* m_pQLblHdrType;
    QLabel* m_pQLblFeed1;
    QComboBox* m_pQCmbFeed1Chan;
    QComboBox* m_pQCmbFeed1GorD;
    QComboBox* m_pQCmbFeed1Type;
    QLabel* m_pQLblFeed2;
    QComboBox* m_pQCmbFeed2Chan;
    QComboBox* m_pQCmbFeed2GorD;
    QComboBox* m_pQCmbFeed2Type;
    QPointer<CMeasSet> m_pMeasSet;
    M_INT32 m_iMeas;
    SMeasureItem m_sMeasItem;
};
