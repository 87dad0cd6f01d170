/*
 * Builds the measurement page and keeps three things in step: the widgets, the page's copy of one
 * stored measurement (m_sMeasItem) and the measurement panel. A load goes from the store into the
 * copy and from there to the widgets, through setters that do not run the page's own slots. A user
 * change goes the other way: its slot hands the value to the panel, and widgets that depend on it
 * are refreshed afterwards; only the input channels stay in the copy. The input lists have a gate
 * layout and a direction layout, told apart by their row counts. adaptToChanType has to set the
 * layout before a load selects rows, because a change of layout refills these lists.
 */
#include "CPadMeasSet.h"

#include "CGlobal.h"
#include "CMeasSet.h"
#include "CTvPmCore.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// Row of the peak-to-average entry in the gate layout's type list; the row number is also the
// stored type, so the order in fillGateTypes must not change.
constexpr M_INT32 TYPE_PTAV = 2;
// Row of the reverse direction in the direction list, where 0 is absorbed and 1 is forward.
constexpr M_INT32 DIR_REVERSE = 2;
// Rows of a direction's type list: absorbed and forward, reverse.
constexpr int kDirTypeRows = 5;
// Four common rows and four reflection rows. The counts 5 and 8 must differ, since the count alone
// tells which type list is in place.
constexpr int kRevTypeRows = 8;
// Four gates against three directions: updateFeedItems and retranslateUi read the current layout
// from this count.
constexpr int kGateRows = 4;
constexpr int kDirRows = 3;
bool isGated(M_INT32 iChanType)
{
    return CMeasBase::isGatedChanType(iChanType);
}

bool isDir(M_INT32 iChanType)
{
    return CMeasBase::isDirChanType(iChanType);
}

} // namespace

// The panel is held through a QPointer, which turns null when the panel is destroyed, so each use
// tests it or passes it on as it is.
CPadMeasSet::CPadMeasSet(CTvPmCore* pCore, CMeasSet* pMeasSet, QWidget* parent)
    : CPadPage(pCore, parent), m_pMeasSet(pMeasSet), m_iMeas(0)
{
    // The widgets are filled before anything is connected, so the first entries and selections
    // reach no slot and nothing is sent to the panel.
    initUi();
    initConnections();
}

// The grid has 17 columns: a label takes 8 and its field 9, while an input row splits them into 1
// + 4 + 4 + 8.
void CPadMeasSet::initUi()
{
    m_pQVLayMain = new QVBoxLayout(this);
    m_pQGrpMeas = new QGroupBox;
    m_pQGrpMeas->setObjectName("m_pQGrpMeas");
    m_pQGridMeas = new QGridLayout(m_pQGrpMeas);
    QGridLayout* g = m_pQGridMeas;
    const auto addHeader = [g](const char* pszName, int iRow, int iCol, int iColSpan) {
        QLabel* pLabel = addLabel(g, pszName, iRow, iCol, iColSpan);
        pLabel->setAlignment(Qt::AlignCenter);
        return pLabel;
    };
    m_pQLblMeasNum = addLabel(g, "m_pQLblMeasNum", 0, 0, 8);
    m_pQCmbMeasNum = place<QComboBox>(g, "m_pQCmbMeasNum", 0, 8, 9);
    // Empty rows hold the places of the four measurements; retranslateUi only names rows that
    // exist.
    m_pQCmbMeasNum->addItems({QString(), QString(), QString(), QString()});
    m_pQLblMeasUnit = addLabel(g, "m_pQLblMeasUnit", 1, 0, 8);
    m_pQBtnGrpUnit = new QButtonGroup(this);
    // The ids 0 (logarithmic) and 1 (linear) are the unit values themselves: SetMeasUnit sends the
    // checked id and setUiMeasUnit looks a button up by it.
    m_pQRdoLog = addRadio(g, m_pQBtnGrpUnit, "m_pQRdoLog", 0, 1, 8, 4);
    m_pQRdoLin = addRadio(g, m_pQBtnGrpUnit, "m_pQRdoLin", 1, 1, 13, 4);
    m_pQRdoLog->setChecked(true);
    m_pQLblResRatio = addLabel(g, "m_pQLblResRatio", 2, 0, 8);
    m_pQCmbResRatio = place<QComboBox>(g, "m_pQCmbResRatio", 2, 8, 9);
    m_pQCmbResRatio->addItems({"1", "2", "3", "4"});
    // Resolutions run from 1 and rows from 0, so resolution 3 is row 2.
    m_pQCmbResRatio->setCurrentIndex(m_sMeasItem.iMeasResolution - 1);
    m_pQChkRelMeas = place<QCheckBox>(g, "m_pQChkRelMeas", 3, 0, 8);
    m_pQBtnRelPwr = place<QPushButton>(g, "m_pQBtnRelPwr", 4, 1, 5);
    m_pQLblRelPwr = addHeader("m_pQLblRelPwr", 4, 8, 9);
    m_pQLblRelPwr->setText(QStringLiteral("+0.00dBm"));
    m_pQLblFeedOpt = addLabel(g, "m_pQLblFeedOpt", 5, 0, 8);
    m_pQCmbFeedOpt = place<QComboBox>(g, "m_pQCmbFeedOpt", 5, 8, 9);
    m_pQCmbFeedOpt->addItems({QString(), QString(), QString()});
    m_pQLblHdrChan = addHeader("m_pQLblHdrChan", 6, 1, 4);
    m_pQLblHdrGorD = addHeader("m_pQLblHdrGorD", 6, 5, 4);
    m_pQLblHdrType = addHeader("m_pQLblHdrType", 6, 9, 8);
    m_pQLblFeed1 = addLabel(g, "m_pQLblFeed1", 7, 0, 1);
    m_pQLblFeed1->setText(QStringLiteral("F1:"));
    m_pQCmbFeed1Chan = place<QComboBox>(g, "m_pQCmbFeed1Chan", 7, 1, 4);
    m_pQCmbFeed1GorD = place<QComboBox>(g, "m_pQCmbFeed1GorD", 7, 5, 4);
    m_pQCmbFeed1Type = place<QComboBox>(g, "m_pQCmbFeed1Type", 7, 9, 8);
    m_pQLblFeed2 = addLabel(g, "m_pQLblFeed2", 8, 0, 1);
    m_pQLblFeed2->setText(QStringLiteral("F2:"));
    m_pQCmbFeed2Chan = place<QComboBox>(g, "m_pQCmbFeed2Chan", 8, 1, 4);
    m_pQCmbFeed2GorD = place<QComboBox>(g, "m_pQCmbFeed2GorD", 8, 5, 4);
    m_pQCmbFeed2Type = place<QComboBox>(g, "m_pQCmbFeed2Type", 8, 9, 8);
    for (QComboBox* pChan : {m_pQCmbFeed1Chan, m_pQCmbFeed2Chan}) {
        // Each input's channel list has the single entry A.
        pChan->addItem(QStringLiteral("A"));
        pChan->setEnabled(false);
    }
    for (QComboBox* pGate : {m_pQCmbFeed1GorD, m_pQCmbFeed2GorD})
        pGate->addItems({"1", "2", "3", "4"});
    for (QComboBox* pType : {m_pQCmbFeed1Type, m_pQCmbFeed2Type})
        fillGateTypes(pType);
    m_pQVLayMain->addWidget(m_pQGrpMeas);
    m_pQVLayMain->addStretch();
    // Comes last because it sets texts on widgets and list rows that must already exist.
    retranslateUi();
}

void CPadMeasSet::initConnections()
{
    // In Qt 5 this signal is overloaded for an index and a text; the int version has to be picked
    // by hand.
    const auto indexChanged = QOverload<int>::of(&QComboBox::currentIndexChanged);
    connect(m_pQCmbMeasNum, indexChanged, this, &CPadMeasSet::SetMeasNum);
    // idClicked follows clicks only, not setChecked, so code that changes the unit must call
    // SetMeasUnit itself if the panel is to hear of it.
    connect(m_pQBtnGrpUnit, &QButtonGroup::idClicked, this, &CPadMeasSet::SetMeasUnit);
    connect(m_pQCmbResRatio, indexChanged, this, &CPadMeasSet::SetResRatio);
    connect(m_pQChkRelMeas, &QCheckBox::stateChanged, this, &CPadMeasSet::SetRelMeasEn);
    connect(m_pQBtnRelPwr, &QPushButton::clicked, this, &CPadMeasSet::DoRelMeas);
    connect(m_pQCmbFeedOpt, indexChanged, this, &CPadMeasSet::SetFeedOpt);
    connect(m_pQCmbFeed1Chan, indexChanged, this, &CPadMeasSet::SetFeed1Chan);
    connect(m_pQCmbFeed2Chan, indexChanged, this, &CPadMeasSet::SetFeed2Chan);
    connect(m_pQCmbFeed1GorD, indexChanged, this, &CPadMeasSet::SetFeed1GorD);
    connect(m_pQCmbFeed2GorD, indexChanged, this, &CPadMeasSet::SetFeed2GorD);
    connect(m_pQCmbFeed1Type, indexChanged, this, &CPadMeasSet::SetFeed1Type);
    connect(m_pQCmbFeed2Type, indexChanged, this, &CPadMeasSet::SetFeed2Type);
}

// ---------------------------------------------------------------------------
// Loading

void CPadMeasSet::adaptToChanType(M_INT32 iChanType)
{
    // This channel type has only the first measurement, so the choice is locked and set to 0. The
    // measurement's values are not read here; that is left to a load.
    const bool bChoice = iChanType != EPCT_R31X;
    m_pQLblMeasNum->setEnabled(bChoice);
    m_pQCmbMeasNum->setEnabled(bChoice);
    if (!bChoice) {
        m_iMeas = 0;
        setUiMeasNum(0);
    }
    updateFeedItems(iChanType);
}

void CPadMeasSet::loadChanSetts(M_INT32 iChan, M_INT32 iChanType)
{
    // Binding comes first, because the store read that follows uses the page's instrument and
    // channel.
    bindChan(iChan, iChanType);
    loadMeasFromStore();
    updateAllWidgets();
}

void CPadMeasSet::loadChanSettsCopy(M_INT32 iChan, M_INT32 iChanType, const SMeasureSettings& sSetts)
{
    // The instrument follows the channel here as well: the page's setters and
    // store reads must name the instrument that holds the channel.
    bindChan(iChan, iChanType);
    // The copy must be filled before the two calls below: the widgets are drawn from it, and the
    // enabling depends on its operation and input types.
    loadMeasItem(sSetts);
    updateAllWidgets();
    adaptToCurChanMode();
}

// Fills m_iMeas and the copy but touches no widget; a caller that wants the page to show the
// record follows with updateAllWidgets.
void CPadMeasSet::loadMeasItem(const SMeasureSettings& sSetts)
{
    // A current measurement outside 0-3 would index past the record.
    m_iMeas = (sSetts.iMeasCurrent >= 0 && sSetts.iMeasCurrent <= 3) ? sSetts.iMeasCurrent : 0;
    const SMeasureItem& s = sSetts.measItems[m_iMeas];
    // Fields are taken one by one, so a field added to the record reaches the page only if it is
    // added here too.
    m_sMeasItem.iMeasUnit = s.iMeasUnit;
    m_sMeasItem.iMeasResolution = s.iMeasResolution;
    m_sMeasItem.iMeasRelState = s.iMeasRelState;
    m_sMeasItem.dMeasRelValue = s.dMeasRelValue;
    m_sMeasItem.iMeasMath = s.iMeasMath;
    m_sMeasItem.iMeasFeed1Chan = s.iMeasFeed1Chan;
    m_sMeasItem.iMeasFeed1Gate = s.iMeasFeed1Gate;
    m_sMeasItem.iMeasFeed1Type = s.iMeasFeed1Type;
    m_sMeasItem.iMeasFeed2Chan = s.iMeasFeed2Chan;
    m_sMeasItem.iMeasFeed2Gate = s.iMeasFeed2Gate;
    m_sMeasItem.iMeasFeed2Type = s.iMeasFeed2Type;
}

void CPadMeasSet::loadMeasFromStore()
{
    // Without a record in the store the page keeps what it shows.
    const auto* pSetts =
        m_pCore ? static_cast<const SMeasureSettings*>(m_pCore->getSubSetts(ESS_MEAS, m_iHost, m_iChan))
                : nullptr;
    if (pSetts)
        loadMeasItem(*pSetts);
}

// Resets the channel, its type and the copy only. The widgets and m_iMeas keep their values until
// the next load.
void CPadMeasSet::resetSetts()
{
    m_iChan = -1;
    m_iChanType = EPCT_R314;
    m_sMeasItem = SMeasureItem();
}

void CPadMeasSet::syncMeasNum(M_INT32 iChan)
{
    if (!isPageChan(iChan) || !m_pCore)
        return;
    // The current measurement belongs to the instrument, not to one channel, so it is read under
    // the instrument's first channel, with 0 as the fallback.
    const M_INT32 iCurrent = m_pCore->getSettsValue_INT(ESI_MEAS_CURRENT, m_pCore->chan2host(iChan),
                                                        CTvPmSettsValue::HOST_FIRST_CHAN, 0);
    // An unchanged number ends the call here, so other changes within the same measurement are not
    // picked up by this method.
    if (iCurrent == m_iMeas)
        return;
    // The number just read only detects the change; the load takes it again from the record, with
    // its range check.
    loadMeasFromStore();
    updateAllWidgets();
}

void CPadMeasSet::onTracUnitChanged(M_INT32 iChan, M_INT32 iTracUnit)
{
    if (!isPageChan(iChan))
        return;
    // The button is set without running a slot, so SetMeasUnit is called by hand to pass the unit
    // on to the panel. A unit that has no button leaves the selection as it is.
    setUiMeasUnit(iTracUnit);
    SetMeasUnit();
}

void CPadMeasSet::syncFeedFromPanel()
{
    if (!isGated(m_iChanType) || !m_pMeasSet)
        return;
    SMeasureItem& c = m_sMeasItem;
    // The panel fills the copy's fields directly. Only the operation and the two types are
    // redrawn, as these are what the panel changes along with a type.
    m_pMeasSet->getMeasFeedSetts(m_iHost, m_iMeas, c.iMeasMath, c.iMeasFeed1Chan, c.iMeasFeed1Gate,
                                 c.iMeasFeed1Type, c.iMeasFeed2Chan, c.iMeasFeed2Gate, c.iMeasFeed2Type);
    setUiFeedOpt(c.iMeasMath);
    setUiFeed1Type(c.iMeasFeed1Type);
    setUiFeed2Type(c.iMeasFeed2Type);
}

void CPadMeasSet::updateAllWidgets()
{
    // The order matters for the inputs: the direction decides how many rows the type list has, and
    // the type is selected last. Reverse with type 6 needs the 8-row list; in the 5-row list
    // showRow would ignore it.
    setUiMeasNum(m_iMeas);
    setUiMeasUnit(m_sMeasItem.iMeasUnit);
    setUiResRatio(m_sMeasItem.iMeasResolution);
    setUiRelMeasEn(m_sMeasItem.iMeasRelState);
    showRelValue();
    setUiFeedOpt(m_sMeasItem.iMeasMath);
    setUiFeed1Chan(m_sMeasItem.iMeasFeed1Chan);
    setUiFeed2Chan(m_sMeasItem.iMeasFeed2Chan);
    setUiFeed1GorD(m_sMeasItem.iMeasFeed1Gate);
    setUiFeed2GorD(m_sMeasItem.iMeasFeed2Gate);
    updateFeedTypeItems();
    setUiFeed1Type(m_sMeasItem.iMeasFeed1Type);
    setUiFeed2Type(m_sMeasItem.iMeasFeed2Type);
}

// ---------------------------------------------------------------------------
// Lists

M_INT32 CPadMeasSet::feedOptToIndex(M_INT32 iOpt) const
{
    // With three rows the operation is the row. With two rows the difference is gone, so ratio (2)
    // moves to row 1 and none stays at 0. A list of any other length gives row 0.
    switch (m_pQCmbFeedOpt->count()) {
    case 3:
        return iOpt;
    case 2:
        return iOpt >= 2 ? iOpt - 1 : iOpt;
    default:
        return 0;
    }
}

// Reverse of feedOptToIndex: in the two-row list row 1 gives operation 2. Without a selection the
// row is -1 and passes through unchanged, except in a list of one row, which gives 0.
M_INT32 CPadMeasSet::indexToFeedOpt(M_INT32 iRow) const
{
    switch (m_pQCmbFeedOpt->count()) {
    case 3:
        return iRow;
    case 2:
        return iRow > 0 ? iRow + 1 : iRow;
    default:
        return 0;
    }
}

// Sets the operation rows for the channel type: none alone for directions, none and ratio when
// either gate input is peak-to-average, otherwise none, difference and ratio. The copy's types
// decide, so they must be up to date before the call.
void CPadMeasSet::updateFeedOptItems(M_INT32 iChanType)
{
    QComboBox* pList = m_pQCmbFeedOpt;
    // Clearing and refilling moves the current index; without the silence SetFeedOpt would send
    // these passing values to the panel.
    quietly(pList, [&] {
        if (isDir(iChanType)) {
            pList->clear();
            pList->addItem(tr("无"));
        } else if (isGated(iChanType)) {
            const bool bPtav =
                m_sMeasItem.iMeasFeed1Type == TYPE_PTAV || m_sMeasItem.iMeasFeed2Type == TYPE_PTAV;
            // A difference of two ratios means nothing.
            if (bPtav && pList->count() != 2) {
                pList->clear();
                pList->addItems({tr("无"), tr("比")});
            } else if (!bPtav && pList->count() != 3) {
                pList->clear();
                pList->addItems({tr("无"), tr("差"), tr("比")});
            }
        }
        // The row is worked out after the refill, because the mapping depends on the new row
        // count: ratio is row 2 of three but row 1 of two.
        pList->setCurrentIndex(feedOptToIndex(m_sMeasItem.iMeasMath));
    });
}

// Does not silence the list itself. Callers either run before the connections exist or hold signal
// blockers, and a new caller must do the same.
void CPadMeasSet::fillGateTypes(QComboBox* pTypeList)
{
    pTypeList->clear();
    pTypeList->addItems({tr("均值"), tr("峰值"), tr("峰均比"), tr("最小值")});
}

// Four rows are common to all directions; one more makes 5, four more make 8. These sums must
// match kDirTypeRows and kRevTypeRows, or updateFeedTypeItems would refill the list at every call.
void CPadMeasSet::fillDirTypes(QComboBox* pTypeList, int iRows)
{
    pTypeList->clear();
    pTypeList->addItems({tr("均值"), tr("峰值"), tr("峰值因子"), tr("突发功率")});
    if (iRows == kDirTypeRows)
        pTypeList->addItem(tr("CCDF"));
    else
        pTypeList->addItems({tr("反射系数"), tr("反向/前向"), tr("回波损耗"), tr("驻波比")});
}

void CPadMeasSet::updateFeedItems(M_INT32 iChanType)
{
    // The blockers last until the method returns, so neither emptying nor refilling the four lists
    // reaches the slots.
    const QSignalBlocker blockGate1(m_pQCmbFeed1GorD);
    const QSignalBlocker blockGate2(m_pQCmbFeed2GorD);
    const QSignalBlocker blockType1(m_pQCmbFeed1Type);
    const QSignalBlocker blockType2(m_pQCmbFeed2Type);
    // Lists that already have the right layout are left alone and keep their selection. A channel
    // type that is neither gated nor directional changes nothing.
    if (isGated(iChanType) && m_pQCmbFeed1GorD->count() != kGateRows) {
        for (QComboBox* pGate : {m_pQCmbFeed1GorD, m_pQCmbFeed2GorD}) {
            pGate->clear();
            pGate->addItems({"1", "2", "3", "4"});
        }
        fillGateTypes(m_pQCmbFeed1Type);
        fillGateTypes(m_pQCmbFeed2Type);
    } else if (isDir(iChanType) && m_pQCmbFeed1GorD->count() != kDirRows) {
        for (QComboBox* pDir : {m_pQCmbFeed1GorD, m_pQCmbFeed2GorD}) {
            pDir->clear();
            pDir->addItems({tr("吸收"), tr("前向"), tr("反向")});
        }
        // A type list fills when its direction is known.
        m_pQCmbFeed1Type->clear();
        // An empty list has 0 rows, which matches neither 5 nor 8, so the next updateFeedTypeItems
        // with a direction up to 2 is sure to fill it.
        m_pQCmbFeed2Type->clear();
    }
}

// Returns 1 only when the list was refilled, which tells the caller that the old selection is
// lost. From absorbed to forward the 5 rows stay and the result is 0; from forward to reverse 5
// becomes 8 and the result is 1.
M_INT32 CPadMeasSet::updateFeedTypeItems(QComboBox* pTypeList, M_INT32 iDir)
{
    if (!isDir(m_iChanType))
        return 0;
    int iRows = 0;
    // Absorbed and forward share one list; a missing selection (-1) is treated like them.
    if (iDir <= 1)
        iRows = kDirTypeRows;
    else if (iDir == DIR_REVERSE)
        iRows = kRevTypeRows;
    // A direction above 2 has no list and leaves the present one in place.
    if (iRows == 0 || pTypeList->count() == iRows)
        return 0;
    quietly(pTypeList, [&] { fillDirTypes(pTypeList, iRows); });
    return 1;
}

M_INT32 CPadMeasSet::updateFeed1TypeItems(M_INT32 iDir)
{
    return updateFeedTypeItems(m_pQCmbFeed1Type, iDir);
}

M_INT32 CPadMeasSet::updateFeed2TypeItems(M_INT32 iDir)
{
    return updateFeedTypeItems(m_pQCmbFeed2Type, iDir);
}

void CPadMeasSet::updateFeedTypeItems()
{
    updateFeed1TypeItems(m_sMeasItem.iMeasFeed1Gate);
    updateFeed2TypeItems(m_sMeasItem.iMeasFeed2Gate);
}

// ---------------------------------------------------------------------------
// Enabling

void CPadMeasSet::enableFeed(QComboBox* pChan, QComboBox* pGorD, QComboBox* pType, bool bChan, bool bGorD,
                             bool bType)
{
    pChan->setEnabled(bChan);
    pGorD->setEnabled(bGorD);
    pType->setEnabled(bType);
}

void CPadMeasSet::adaptToChanMode(M_INT32 iChanMode, M_INT32 iTrigMeth)
{
    // The operation rows are brought up to date first, whatever the mode. The enabling below
    // covers modes 0 and 1; any other mode keeps the present state.
    updateFeedOptItems(m_iChanType);
    if (isGated(m_iChanType)) {
        m_pQLblHdrGorD->setText(tr("门"));
        if (iChanMode == 0) {
            enableFeed(m_pQCmbFeed1Chan, m_pQCmbFeed1GorD, m_pQCmbFeed1Type, false, false, false);
            enableFeed(m_pQCmbFeed2Chan, m_pQCmbFeed2GorD, m_pQCmbFeed2Type, false, false, false);
        } else if (iChanMode == 1) {
            // Gates can be chosen only with a trigger method other than 0, while the type of input
            // 1 is open throughout mode 1. Input 2 opens only with an operation: method 1 and
            // ratio open its gate and type, method 1 and none close both.
            const bool bGates = iTrigMeth != 0;
            enableFeed(m_pQCmbFeed1Chan, m_pQCmbFeed1GorD, m_pQCmbFeed1Type, false, bGates, true);
            if (m_sMeasItem.iMeasMath != 0)
                enableFeed(m_pQCmbFeed2Chan, m_pQCmbFeed2GorD, m_pQCmbFeed2Type, false, bGates, true);
            else
                enableFeed(m_pQCmbFeed2Chan, m_pQCmbFeed2GorD, m_pQCmbFeed2Type, false, false, false);
        }
    } else if (isDir(m_iChanType)) {
        m_pQLblHdrGorD->setText(tr("方向"));
        // Input 2 stays closed in the direction layout, where the operation list offers only none
        // and there is nothing to combine it with.
        enableFeed(m_pQCmbFeed2Chan, m_pQCmbFeed2GorD, m_pQCmbFeed2Type, false, false, false);
        // In mode 0 the type can be chosen only for the reverse direction; absorbed and forward
        // leave just the direction open.
        if (iChanMode == 0)
            enableFeed(m_pQCmbFeed1Chan, m_pQCmbFeed1GorD, m_pQCmbFeed1Type, false, true,
                       m_sMeasItem.iMeasFeed1Gate == DIR_REVERSE);
        else if (iChanMode == 1)
            enableFeed(m_pQCmbFeed1Chan, m_pQCmbFeed1GorD, m_pQCmbFeed1Type, true, true, true);
    }
}

void CPadMeasSet::adaptToCurChanMode()
{
    if (m_pCore)
        adaptToChanMode(storedInt(ESI_CHAN_DET_MODE), storedInt(ESI_TRIG_METHOD));
}

void CPadMeasSet::enableRelWidgets(M_INT32 iOn)
{
    m_pQBtnRelPwr->setEnabled(iOn != 0);
    m_pQLblRelPwr->setEnabled(iOn != 0);
}

// ---------------------------------------------------------------------------
// Reference value

void CPadMeasSet::readRelValue()
{
    // Without the panel the copy keeps the reference it had.
    if (m_pMeasSet)
        m_sMeasItem.dMeasRelValue = m_pMeasSet->getMeasRelValue(m_iHost, m_iMeas);
}

void CPadMeasSet::showRelValue()
{
    const int iDirHost = m_pCore && CMeasBase::isDirHostType(m_pCore->getPmHostType(m_iHost)) ? 1 : 0;
    // Operation, gate and type come from the store rather than the copy, so the kind of value
    // follows the stored measurement even if the copy differs.
    const M_INT32 m = storedInt(ESI_MEAS_MATH, m_iMeas);
    const M_INT32 g = storedInt(ESI_MEAS_FEED1_GATE, m_iMeas);
    const M_INT32 t = storedInt(ESI_MEAS_FEED1_TYPE, m_iMeas);
    const int iKind = CGlobal::measValueKind(iDirHost, 0, m, g, t);
    // The stored reference of the percent kind is a fraction; any other kind
    // shows as power.
    const int iShown = iKind >= 1 && iKind <= 3 ? iKind : 0;
    // For kind 3 a stored 0.25 is passed on as 25; kinds 0 to 2 are passed on unscaled.
    const double v = m_sMeasItem.dMeasRelValue;
    QString strValue, strUnit;
    CGlobal::measValueText(iShown, iShown == 3 ? v * 100.0 : v, m_sMeasItem.iMeasUnit,
                           m_sMeasItem.iMeasResolution, strValue, strUnit);
    m_pQLblRelPwr->setText(strValue + strUnit);
}

// ---------------------------------------------------------------------------
// Silent setters

void CPadMeasSet::showRow(QComboBox* pList, M_INT32 iRow)
{
    if (iRow < 0 || iRow >= pList->count())
        return;
    quietly(pList, [&] { pList->setCurrentIndex(iRow); });
}

void CPadMeasSet::setUiMeasNum(M_INT32 iMeas)
{
    showRow(m_pQCmbMeasNum, iMeas);
}

void CPadMeasSet::setUiMeasUnit(M_INT32 iUnit)
{
    // The group gives null for an id it does not hold, so an unknown unit changes nothing.
    if (QAbstractButton* pButton = m_pQBtnGrpUnit->button(iUnit))
        quietly(pButton, [pButton] { pButton->setChecked(true); });
}

void CPadMeasSet::setUiResRatio(M_INT32 iRes)
{
    // Resolution 1 is row 0; a resolution of 0 gives row -1, which showRow ignores.
    showRow(m_pQCmbResRatio, iRes - 1);
}

void CPadMeasSet::setUiRelMeasEn(M_INT32 iOn)
{
    quietly(m_pQChkRelMeas, [&] { m_pQChkRelMeas->setChecked(iOn != 0); });
    // The check box is set silently, so its slot does not run and the button and value must be
    // enabled or disabled here.
    enableRelWidgets(iOn);
}

void CPadMeasSet::setUiFeedOpt(M_INT32 iOpt)
{
    // The mapping uses the rows the list has now; if the types change the rows, updateFeedOptItems
    // has to select again afterwards.
    showRow(m_pQCmbFeedOpt, feedOptToIndex(iOpt));
}

void CPadMeasSet::setUiFeed1Chan(M_INT32 iRow)
{
    showRow(m_pQCmbFeed1Chan, iRow);
}

void CPadMeasSet::setUiFeed2Chan(M_INT32 iRow)
{
    showRow(m_pQCmbFeed2Chan, iRow);
}

void CPadMeasSet::setUiFeed1GorD(M_INT32 iRow)
{
    showRow(m_pQCmbFeed1GorD, iRow);
}

void CPadMeasSet::setUiFeed2GorD(M_INT32 iRow)
{
    showRow(m_pQCmbFeed2GorD, iRow);
}

void CPadMeasSet::setUiFeed1Type(M_INT32 iRow)
{
    showRow(m_pQCmbFeed1Type, iRow);
}

void CPadMeasSet::setUiFeed2Type(M_INT32 iRow)
{
    showRow(m_pQCmbFeed2Type, iRow);
}

// ---------------------------------------------------------------------------
// User changes

void CPadMeasSet::SetMeasNum()
{
    const M_INT32 iRow = m_pQCmbMeasNum->currentIndex();
    // The panel switches only while it shows the page's channel; the store
    // then names the measurement in effect either way.
    if (m_pMeasSet)
        m_pMeasSet->setMeasNumFromExt(m_iChan, iRow);
    // Taken over before the load as the value to keep when the store has no record. With a record
    // the load replaces it by the stored number, so a switch the store does not show puts the list
    // back.
    m_iMeas = iRow;
    loadMeasFromStore();
    updateAllWidgets();
}

void CPadMeasSet::SetMeasUnit()
{
    // The function at the end redraws the button from the copy. On success the reference is
    // written again, since its text depends on the unit.
    if (handOver(m_pMeasSet.data(), &CMeasBase::setMeasUnitFromExt, m_iMeas, m_pQBtnGrpUnit->checkedId(),
                 m_sMeasItem.iMeasUnit, [this] { setUiMeasUnit(m_sMeasItem.iMeasUnit); }))
        showRelValue();
}

void CPadMeasSet::SetResRatio()
{
    // The row is turned back into a resolution, so row 0 sends 1.
    handOver(m_pMeasSet.data(), &CMeasBase::setResRatioFromExt, m_iMeas, m_pQCmbResRatio->currentIndex() + 1,
             m_sMeasItem.iMeasResolution, [this] { setUiResRatio(m_sMeasItem.iMeasResolution); });
}

void CPadMeasSet::SetRelMeasEn()
{
    if (!handOver(m_pMeasSet.data(), &CMeasBase::setRelMeasEnFromExt, m_iMeas,
                  m_pQChkRelMeas->isChecked() ? 1 : 0, m_sMeasItem.iMeasRelState,
                  [this] { setUiRelMeasEn(m_sMeasItem.iMeasRelState); }))
        return;
    // Enabling follows the state held in the copy after the handover, not the check box.
    enableRelWidgets(m_sMeasItem.iMeasRelState);
    // Switching on takes a reference at once.
    if (m_sMeasItem.iMeasRelState == 1)
        DoRelMeas();
}

void CPadMeasSet::DoRelMeas()
{
    // The new reference is read back only after the panel took the request; otherwise value and
    // text stay as they were.
    if (!m_pMeasSet || !accepted(m_pMeasSet->doRelMeasFromExt(m_iChan, m_iMeas)))
        return;
    readRelValue();
    showRelValue();
}

void CPadMeasSet::SetFeedOpt()
{
    // The row is translated first, since row 1 means difference in a three-row list but ratio in a
    // two-row list. On success the enabling is renewed, because input 2 opens and closes with the
    // operation.
    if (handOver(m_pMeasSet.data(), &CMeasFeed::setFeedOptFromExt, m_iMeas,
                 indexToFeedOpt(m_pQCmbFeedOpt->currentIndex()), m_sMeasItem.iMeasMath,
                 [this] { setUiFeedOpt(m_sMeasItem.iMeasMath); }))
        adaptToCurChanMode();
}

void CPadMeasSet::SetFeed1Chan()
{
    // The channel is noted in the copy only and not handed to the panel.
    m_sMeasItem.iMeasFeed1Chan = m_pQCmbFeed1Chan->currentIndex();
}

void CPadMeasSet::SetFeed2Chan()
{
    m_sMeasItem.iMeasFeed2Chan = m_pQCmbFeed2Chan->currentIndex();
}

void CPadMeasSet::applyFeedGorD(M_INT32 iFeed)
{
    const bool b1 = iFeed == 1;
    // A reference into the copy, so the code after the handover sees the value it left there. The
    // redraw function captures locals by reference and may run only during that call.
    M_INT32& iGorD = b1 ? m_sMeasItem.iMeasFeed1Gate : m_sMeasItem.iMeasFeed2Gate;
    if (!handOver(m_pMeasSet.data(), b1 ? &CMeasFeed::setFeed1GorDFromExt : &CMeasFeed::setFeed2GorDFromExt,
                  m_iMeas, (b1 ? m_pQCmbFeed1GorD : m_pQCmbFeed2GorD)->currentIndex(), iGorD,
                  [&] { showRow(b1 ? m_pQCmbFeed1GorD : m_pQCmbFeed2GorD, iGorD); }))
        return;
    // A new list of types starts at its first entry, average.
    if (updateFeedTypeItems(b1 ? m_pQCmbFeed1Type : m_pQCmbFeed2Type, iGorD)) {
        (b1 ? m_sMeasItem.iMeasFeed1Type : m_sMeasItem.iMeasFeed2Type) = 0;
        // The refill left the list's selection to chance, so the first row is set to match the
        // copy. In the gate layout the type list does not depend on the gate, and this step is
        // skipped.
        showRow(b1 ? m_pQCmbFeed1Type : m_pQCmbFeed2Type, 0);
    }
}

void CPadMeasSet::applyFeedType(M_INT32 iFeed)
{
    const bool b1 = iFeed == 1;
    QComboBox* pList = b1 ? m_pQCmbFeed1Type : m_pQCmbFeed2Type;
    M_INT32& iType = b1 ? m_sMeasItem.iMeasFeed1Type : m_sMeasItem.iMeasFeed2Type;
    if (!handOver(m_pMeasSet.data(), b1 ? &CMeasFeed::setFeed1TypeFromExt : &CMeasFeed::setFeed2TypeFromExt,
                  m_iMeas, pList->currentIndex(), iType, [&] { showRow(pList, iType); }))
        return;
    // Peak-to-average on one input means it on the other.
    if (iType == TYPE_PTAV) {
        (b1 ? m_sMeasItem.iMeasFeed2Type : m_sMeasItem.iMeasFeed1Type) = TYPE_PTAV;
        // Shown silently, so the other input's slot does not run and send the type back again.
        showRow(b1 ? m_pQCmbFeed2Type : m_pQCmbFeed1Type, TYPE_PTAV);
    }
    // The panel also changes the other input and the operation with a type
    // (peak-to-average on both inputs or neither, no difference of ratios).
    syncFeedFromPanel();
    // Comes after the sync because the rows depend on both types and the operation. When input 1
    // becomes peak-to-average, the list shrinks from three rows to two and a stored ratio moves
    // from row 2 to row 1.
    updateFeedOptItems(m_iChanType);
}

void CPadMeasSet::SetFeed1GorD()
{
    applyFeedGorD(1);
}

void CPadMeasSet::SetFeed2GorD()
{
    applyFeedGorD(2);
}

void CPadMeasSet::SetFeed1Type()
{
    applyFeedType(1);
}

void CPadMeasSet::SetFeed2Type()
{
    applyFeedType(2);
}

// ---------------------------------------------------------------------------
// Texts

void CPadMeasSet::retranslateTypeList(QComboBox* pTypeList)
{
    // The literals are translated only when used, through tr with a variable, which Qt's text
    // extraction cannot see. They must stay identical to those in fillDirTypes, where the same
    // texts stand inside tr.
    static const char* const kDirTexts[kRevTypeRows] = {"均值",     "峰值",      "峰值因子", "突发功率",
                                                        "反射系数", "反向/前向", "回波损耗", "驻波比"};
    // Row 4 is the first row that differs: CCDF in the 5-row list, the reflection coefficient in
    // the 8-row list. An empty list passes through untouched.
    if (pTypeList->count() == kDirTypeRows)
        pTypeList->setItemText(4, tr("CCDF"));
    else if (pTypeList->count() == kRevTypeRows)
        for (int i = 4; i < kRevTypeRows; ++i)
            pTypeList->setItemText(i, tr(kDirTexts[i]));
    for (int i = 0; i < 4 && i < pTypeList->count(); ++i)
        pTypeList->setItemText(i, tr(kDirTexts[i]));
}

// Changes texts in place and never refills a list, so row counts and selections survive a change
// of language.
void CPadMeasSet::retranslateUi()
{
    m_pQGrpMeas->setTitle(tr("测量设置"));
    m_pQLblMeasNum->setText(tr("测量选择:"));
    m_pQCmbMeasNum->setItemText(0, tr("测量1"));
    m_pQCmbMeasNum->setItemText(1, tr("测量2"));
    m_pQCmbMeasNum->setItemText(2, tr("测量3"));
    m_pQCmbMeasNum->setItemText(3, tr("测量4"));
    m_pQLblMeasUnit->setText(tr("测量单位:"));
    m_pQRdoLog->setText(tr("对数"));
    m_pQRdoLin->setText(tr("线性"));
    m_pQLblResRatio->setText(tr("分辨率:"));
    m_pQChkRelMeas->setText(tr("相对测量:"));
    m_pQBtnRelPwr->setText(tr("相对功率"));
    m_pQLblFeedOpt->setText(tr("操作:"));
    // The row count tells which operations are listed, so the texts here must match those in
    // updateFeedOptItems.
    switch (m_pQCmbFeedOpt->count()) {
    case 1:
        m_pQCmbFeedOpt->setItemText(0, tr("无"));
        break;
    case 2:
        m_pQCmbFeedOpt->setItemText(0, tr("无"));
        m_pQCmbFeedOpt->setItemText(1, tr("比"));
        break;
    case 3:
        m_pQCmbFeedOpt->setItemText(0, tr("无"));
        m_pQCmbFeedOpt->setItemText(1, tr("差"));
        m_pQCmbFeedOpt->setItemText(2, tr("比"));
        break;
    default:
        break;
    }
    m_pQLblHdrChan->setText(tr("通道"));
    m_pQLblHdrType->setText(tr("类型"));
    // The layout is read from the lists, not from the channel type, so the texts fit the rows that
    // are really there.
    if (m_pQCmbFeed1GorD->count() == kGateRows) {
        m_pQLblHdrGorD->setText(tr("门"));
        for (QComboBox* pType : {m_pQCmbFeed1Type, m_pQCmbFeed2Type}) {
            const QStringList texts{tr("均值"), tr("峰值"), tr("峰均比"), tr("最小值")};
            for (int i = 0; i < texts.size() && i < pType->count(); ++i)
                pType->setItemText(i, texts.at(i));
        }
    } else if (m_pQCmbFeed1GorD->count() == kDirRows) {
        m_pQLblHdrGorD->setText(tr("方向"));
        for (QComboBox* pDir : {m_pQCmbFeed1GorD, m_pQCmbFeed2GorD}) {
            pDir->setItemText(0, tr("吸收"));
            pDir->setItemText(1, tr("前向"));
            pDir->setItemText(2, tr("反向"));
        }
        retranslateTypeList(m_pQCmbFeed1Type);
        retranslateTypeList(m_pQCmbFeed2Type);
    }
}
