/*
 * Keeps the operation and both inputs of a measurement in step between the widgets, the settings
 * store and the instrument. A user change enters at slot_measFeedSettsChanged, which notes the
 * column and routes to an applier; for operation, gate and type the applier writes the store first
 * and then sends from it. The external setters place the value silently and run the same appliers.
 * Showing goes the other way, from store to widgets under CQuiet, and sends nothing. The lists in
 * a selector follow channel type and direction and are recognised by their entry counts alone.
 */
#include "CMeasFeed.h"

#include "CTvPmLabel.h"
#include "CTvPmMultiCmb.h"
#include "CTvPmRadioBtn.h"
#include "VtSettingsLog.h"

#include <QComboBox>
#include <QDebug>
#include <QMutexLocker>
#include <QHBoxLayout>
#include <QLabel>

namespace {

// An entry's position here is the value that is stored and sent as the type, so the order must not
// change. The texts are only marked for translation and go through tr() when a column is filled,
// which lets retranslateUi switch the language later.
const char* const kGatedTypes[] = {
    QT_TRANSLATE_NOOP("CMeasFeed", "均值"), QT_TRANSLATE_NOOP("CMeasFeed", "峰值"),
    QT_TRANSLATE_NOOP("CMeasFeed", "峰均比"), QT_TRANSLATE_NOOP("CMeasFeed", "最小值")};
const char* const kDirections[] = {QT_TRANSLATE_NOOP("CMeasFeed", "吸收"),
                                   QT_TRANSLATE_NOOP("CMeasFeed", "前向"),
                                   QT_TRANSLATE_NOOP("CMeasFeed", "反向")};
// Types of the absorbed and forward directions.
const char* const kForwardTypes[] = {
    QT_TRANSLATE_NOOP("CMeasFeed", "均值"), QT_TRANSLATE_NOOP("CMeasFeed", "峰值"),
    QT_TRANSLATE_NOOP("CMeasFeed", "峰值因子"), QT_TRANSLATE_NOOP("CMeasFeed", "突发功率"),
    QT_TRANSLATE_NOOP("CMeasFeed", "CCDF")};
// Types of the reverse direction.
const char* const kReverseTypes[] = {
    QT_TRANSLATE_NOOP("CMeasFeed", "均值"),     QT_TRANSLATE_NOOP("CMeasFeed", "峰值"),
    QT_TRANSLATE_NOOP("CMeasFeed", "峰值因子"), QT_TRANSLATE_NOOP("CMeasFeed", "突发功率"),
    QT_TRANSLATE_NOOP("CMeasFeed", "反射系数"), QT_TRANSLATE_NOOP("CMeasFeed", "反向/前向"),
    QT_TRANSLATE_NOOP("CMeasFeed", "回波损耗"), QT_TRANSLATE_NOOP("CMeasFeed", "驻波比")};

// The three type counts must match their array lengths and differ from each other, because
// typeTexts finds the array by the count. Likewise 4 gates against 3 directions tells
// adaptFeedLists which kind of list column 1 holds.
constexpr int kGatedCount = 4;
constexpr int kDirCount = 3;
constexpr int kForwardCount = 5;
constexpr int kReverseCount = 8;
// Index into kGatedTypes only. In the directional lists index 2 is another type, so the pairing
// rule in applyType first checks for a gated channel type.
constexpr M_INT32 kPeakToAverage = 2;
// Index into kDirections; this direction alone takes the list of eight types.
constexpr M_INT32 kReverse = 2;

// The texts of a type column with iCount entries.
const char* const* typeTexts(int iCount)
{
    switch (iCount) {
    case kGatedCount:
        return kGatedTypes;
    case kForwardCount:
        return kForwardTypes;
    case kReverseCount:
        return kReverseTypes;
    // Also reached for an empty column, count 0, which a directional selector has until its
    // direction is applied. Callers take null as nothing to fill or translate.
    default:
        return nullptr;
    }
}

// Channel types whose inputs are locked: the single-measurement sensor,
// average-only sensors, and the sensors whose trace functions need the
// user-rights flag while it is clear; a directional sensor keeps its inputs.
bool feedsLockedForChanType(M_INT32 iChanType)
{
    return iChanType == EPCT_R31X ||
           ((CTvPmSettsBase::isAvgOnlyChanType(iChanType) || CTvPmSettsBase::isLockedChanType(iChanType)) &&
            !CMeasBase::isDirChanType(iChanType));
}

// Host types without calculation inputs (some only while the flag is clear).
bool feedsLockedForHostType(M_INT32 iHostType)
{
    switch (iHostType) {
    case EPHT_R31X:
    case EPHT_R313:
    case EPHT_R301:
    case EPHT_R317:
    case EPHT_R331:
    case EPHT_R335:
    case EPHT_R303:
        return true;
    case EPHT_R315:
    case EPHT_R304:
    case EPHT_R333:
    case EPHT_R325:
        return !g_bAuthority;
    default:
        return false;
    }
}

} // namespace

CMeasFeed::CMeasFeed(CTvPmUsbDrv* pDrv, QWidget* parent) : CMeasBase(pDrv, parent), m_iRetryCnt(0)
{
    // CMeasBase leaves its next free row in m_iRowCnt. This layer takes four rows from there:
    // operation, column headings, input 1 and input 2. With 5 on entry it uses rows 5 to 8 and
    // hands 9 to the next layer.
    const int r = m_iRowCnt;
    m_pLblOpt = makeCaption(r, "m_pLblOpt");
    m_pRBtnOpt = makeButtonRow(r, "m_pRBtnOpt", 3, 0);
    const int y = captionRect(r + 1).y();
    const int h = captionRect(r + 1).height();
    m_pQLblChan = new QLabel(this);
    m_pQLblChan->setGeometry(110, y, 40, h);
    m_pQLblGorD = new QLabel(this);
    m_pQLblGorD->setGeometry(155, y, 50, h);
    m_pQLblType = new QLabel(this);
    m_pQLblType->setGeometry(210, y, 80, h);
    m_pLblFeed1 = makeCaption(r + 2, "m_pLblFeed1");
    m_pMCmbFeed1 = new CTvPmMultiCmb(this);
    m_pMCmbFeed1->setGeometry(fieldRect(r + 2));
    m_pLblFeed2 = makeCaption(r + 3, "m_pLblFeed2");
    m_pMCmbFeed2 = new CTvPmMultiCmb(this);
    m_pMCmbFeed2->setGeometry(fieldRect(r + 3));
    m_iRowCnt = r + 4;
    for (CTvPmMultiCmb* pSel : {m_pMCmbFeed1, m_pMCmbFeed2}) {
        // The channel column is created with its single entry; the other two
        // with the gated lists, which a channel type may replace.
        pSel->addItem(0, QStringLiteral("A"));
        for (int g = 0; g < kGatedCount; ++g)
            pSel->addItem(1, QString::number(g + 1));
        fillTypeColumn(pSel, kGatedCount);
        pSel->m_pLayout->setStretch(0, 4);
        pSel->m_pLayout->setStretch(1, 5);
        pSel->m_pLayout->setStretch(2, 8);
        // The channel column stays closed until enableSelector opens it, which adaptToChanMode
        // does only for input 1 of a directional sensor in a mode other than 0.
        pSel->setItemEnabled(0, false);
    }

    m_pQLblChan->setObjectName("m_pQLblChan");
    m_pQLblGorD->setObjectName("m_pQLblGorD");
    m_pQLblType->setObjectName("m_pQLblType");
    m_pMCmbFeed1->setObjectName("m_pMCmbFeed1");
    m_pMCmbFeed2->setObjectName("m_pMCmbFeed2");

    adaptToChanMode(0, 0);

    // The selectors report which column changed, so all three widgets go to
    // one slot that keeps the column for the applier.
    connect(m_pRBtnOpt, &CTvPmRadioBtn::signal_valueChanged, this, &CMeasFeed::slot_measFeedSettsChanged);
    connect(m_pMCmbFeed1, &CTvPmMultiCmb::signal_valueChanged, this, &CMeasFeed::slot_measFeedSettsChanged);
    connect(m_pMCmbFeed2, &CTvPmMultiCmb::signal_valueChanged, this, &CMeasFeed::slot_measFeedSettsChanged);
    watchApplier(m_pRBtnOpt, [this] {
        // The operation is no command of its own: the inputs it sends are
        // not the user's recorded command.
        clearRecordMark();
        return setFeedOpt();
    });
    // All three columns share one applier, so m_iFeedColumn must already name the changed one. An
    // unknown column sends nothing and drops the record mark.
    watchApplier(m_pMCmbFeed1, [this] {
        switch (m_iFeedColumn) {
        case 0:
            return setFeed1Chan();
        case 1:
            return setFeed1GorD();
        case 2:
            return setFeed1Type();
        default:
            clearRecordMark();
            return M_INT32(0);
        }
    });
    // Column 0 has no case here: the channel of input 2 is not chosen by itself but follows input
    // 1 in setFeed1Chan.
    watchApplier(m_pMCmbFeed2, [this] {
        switch (m_iFeedColumn) {
        case 1:
            return setFeed2GorD();
        case 2:
            return setFeed2Type();
        default:
            clearRecordMark();
            return M_INT32(0);
        }
    });
    // The qualified call states what happens in a constructor anyway: a derived layer's override
    // cannot run yet, so only the texts of this layer and those below are set, and each derived
    // layer must set its own.
    CMeasFeed::retranslateUi();
}

// Any number other than 1 means input 2, as in feedSelector; there is no range check.
CMeasFeed::SFeedItems CMeasFeed::feedItems(M_INT32 iFeed)
{
    if (iFeed == 1)
        return {ESI_MEAS_FEED1_CHAN, ESI_MEAS_FEED1_GATE, ESI_MEAS_FEED1_TYPE};
    return {ESI_MEAS_FEED2_CHAN, ESI_MEAS_FEED2_GATE, ESI_MEAS_FEED2_TYPE};
}

void CMeasFeed::slot_measFeedSettsChanged(M_INT32 iTmp)
{
    // Stored before routing, since the selector appliers switch on it. For the operation buttons
    // the number is not a column, and their applier does not read it.
    m_iFeedColumn = iTmp;
    routeChange(sender());
}

// ---------------------------------------------------------------------------
// Sending inputs

M_INT32 CMeasFeed::sendCalcFeed(M_INT32 iMeas, M_INT32 iFeed, M_INT32 iChanPos, M_INT32 iGorD, M_INT32 iType)
{
    if (!m_pPmDrv)
        return M_ERROR_NULL_POINTER;
    // One lock covers the send and the reset, so code taking the same mutex cannot run between
    // them and see the new input with the old extremes. The reset happens whatever the send
    // returned; the caller gets the status of the send.
    QMutexLocker lock(dataMutex());
    const M_INT32 iStatus = isDirHostType(m_iHostType)
                                ? m_pPmDrv->sendDirCalcFeed(m_iHost, iMeas, iFeed, iChanPos, iGorD, iType)
                                : m_pPmDrv->sendPACalcFeed(m_iHost, iMeas, iFeed, iChanPos, iGorD, iType);
    // Extremes of the old input mean nothing for the new one.
    m_pPmDrv->initMaxMinValue(m_iHost);
    return iStatus;
}

// Sends what the store holds, not what the selector shows, so a caller must store its new value
// before calling this.
void CMeasFeed::sendShownFeed(M_INT32 iFeed)
{
    const SFeedItems it = feedItems(iFeed);
    sendCalcFeed(m_iCurMeas, iFeed, curInt(it.eChan), curInt(it.eGorD), curInt(it.eType));
}

M_INT32 CMeasFeed::setFeedOpt()
{
    if (!isTraceChanType(m_iChanType))
        return M_ERROR_CHAN_TYPE;
    const M_INT32 iOpt = m_pRBtnOpt->value();
    setMeasValue(ESI_MEAS_MATH, iOpt, m_iCurMeas);
    // Without an operation the result rests on input 1 alone. Difference (1) and ratio (2) need
    // both inputs, so input 2 is sent as well, in case the instrument does not hold what the store
    // holds.
    if (iOpt == 0) {
        sendShownFeed(1);
    } else if (iOpt == 1 || iOpt == 2) {
        sendShownFeed(1);
        sendShownFeed(2);
    }
    // Must follow the store write above: adaptToChanMode reads the stored operation to decide
    // whether the selector of input 2 is open. Going from 0 to 2 opens it for a gated sensor in a
    // mode other than 0.
    adaptToChanMode(getSettsValue_INT(ESI_CHAN_DET_MODE), getSettsValue_INT(ESI_TRIG_METHOD));
    // The readout shows the new operation at once.
    if (m_pPmDrv)
        m_pPmDrv->acquireFetchData(m_iHost, m_iCurMeas);
    onMeasFeedChanged();
    emit signal_measureSettsChanged(m_iHost, ESI_MEAS_MATH);
    return 0;
}

// Shared by both inputs. The type goes along with the gate or direction because sendShownFeed
// sends an input whole.
M_INT32 CMeasFeed::applyGorD(M_INT32 iFeed)
{
    const SFeedItems it = feedItems(iFeed);
    const M_INT32 iGorD = feedSelector(iFeed)->currentIndex(1);
    // Only a directional sensor can get a new list. From direction 1 to 2 the list grows from five
    // to eight types and the type falls back to 0; from 0 to 1 both have the same five, so the
    // chosen type is kept.
    if (adaptTypeList(iFeed, iGorD)) {
        // A new list of types: its first entry, average.
        setMeasValue(it.eType, M_INT32(0), m_iCurMeas);
        showColumn(feedSelector(iFeed), 2, 0);
    }
    // The direction and any type reset must both be in the store by now, or the send below would
    // pair the new direction with a type of the old list.
    setMeasValue(it.eGorD, iGorD, m_iCurMeas);
    sendShownFeed(iFeed);
    return 0;
}

M_INT32 CMeasFeed::setFeed1GorD()
{
    return applyGorD(1);
}

M_INT32 CMeasFeed::setFeed2GorD()
{
    return applyGorD(2);
}

// Applies a new type to one input and, for gated sensors, first brings the other input in line.
// The other input's type is read from the store, the new type from the selector, so the two states
// can be compared before anything changes.
M_INT32 CMeasFeed::applyType(M_INT32 iFeed)
{
    const M_INT32 iOther = iFeed == 1 ? 2 : 1;
    const SFeedItems it = feedItems(iFeed);
    const SFeedItems ot = feedItems(iOther);
    const M_INT32 iType = feedSelector(iFeed)->currentIndex(2);
    const QString strFrom = iFeed == 1 ? QStringLiteral("输入1") : QStringLiteral("输入2");
    const QString strTo = iOther == 1 ? QStringLiteral("输入1") : QStringLiteral("输入2");
    if (isGatedChanType(m_iChanType)) {
        // Peak-to-average is a ratio: both inputs measure it or neither does,
        // and a difference of two ratios means nothing.
        const bool bOtherPtav = curInt(ot.eType) == kPeakToAverage;
        // Example: input 2 is at average (0) and the user picks 2 on input 1. Input 2 is stored,
        // shown and sent as 2, the difference button closes, and a running difference (1) falls
        // back to none (0). A ratio (2) stays as it is.
        if (!bOtherPtav && iType == kPeakToAverage) {
            setMeasValue(ot.eType, kPeakToAverage, m_iCurMeas);
            showColumn(feedSelector(iOther), 2, kPeakToAverage);
            sendShownFeed(iOther);
            qCDebug(lcVtSettings).noquote() << QStringLiteral("在%1的类型里面更改%2的类型为峰均比").arg(strFrom, strTo);
            m_pRBtnOpt->setButtonEnabled(1, false);
            if (curInt(ESI_MEAS_MATH) == 1) {
                setMeasValue(ESI_MEAS_MATH, M_INT32(0), m_iCurMeas);
                setUiFeedOpt(0);
            }
        } else if (!bOtherPtav) {
            m_pRBtnOpt->setButtonEnabled(1, true);
            qCDebug(lcVtSettings).noquote() << QStringLiteral("在%1的类型里面监视").arg(strFrom) << curInt(ESI_MEAS_MATH)
                               << curInt(ESI_MEAS_FEED1_TYPE);
        } else if (iType != kPeakToAverage) {
            // The reverse case: the other input is still peak-to-average while this one leaves it.
            // Picking peak (1) here returns the other input to average (0), and the difference is
            // offered again. If both are peak-to-average already, no branch applies.
            setMeasValue(ot.eType, M_INT32(0), m_iCurMeas);
            showColumn(feedSelector(iOther), 2, 0);
            sendShownFeed(iOther);
            m_pRBtnOpt->setButtonEnabled(1, true);
            qCDebug(lcVtSettings).noquote() << QStringLiteral("在%1的类型里面更改%2的类型为均值").arg(strFrom, strTo);
        }
    }
    // Stored after the pairing, because the send below takes the type from the store. This input
    // therefore goes out last, after any change of its partner.
    setMeasValue(it.eType, iType, m_iCurMeas);
    sendShownFeed(iFeed);
    if (iFeed == 1) {
        emit signal_measureFeedChanged(m_iChan, m_iCurMeas);
        emit signal_measureSettsChanged(m_iHost, ESI_MEAS_FEED1_TYPE);
    }
    onMeasFeedChanged();
    return 0;
}

M_INT32 CMeasFeed::setFeed1Type()
{
    return applyType(1);
}

M_INT32 CMeasFeed::setFeed2Type()
{
    return applyType(2);
}

M_INT32 CMeasFeed::setFeed1Chan()
{
    if (!m_pPmDrv)
        return M_ERROR_NULL_POINTER;
    const M_INT32 p = m_pMCmbFeed1->currentIndex(0);
    // Measurement and position count from 0 here but from 1 in the command: measurement 0 with
    // position 1 gives CALC1:MATH "(SENS2)".
    const M_INT32 iStatus =
        sendHost(QStringLiteral("CALC%1:MATH \"(SENS%2)\"").arg(m_iCurMeas + 1).arg(p + 1).toLatin1());
    if (!M_StatusOk(iStatus)) {
        // Nothing has been stored yet, so a failed command only needs the selector put back on the
        // channel still bound.
        setUiFeed1Chan(m_pPmDrv->getChannelInHost(m_iChan));
        return iStatus;
    }
    m_iChan = m_pPmDrv->getChanInDriver(m_iHost, p);
    // Both inputs move to the new channel, in the store and in the selectors. The signal comes
    // last, so its receivers find everything already updated.
    setMeasValue(ESI_MEAS_FEED1_CHAN, p, m_iCurMeas);
    setMeasValue(ESI_MEAS_FEED2_CHAN, p, m_iCurMeas);
    setUiFeedChans(m_iChan);
    emit signal_currentChannelChanged(m_iChan);
    return iStatus;
}

void CMeasFeed::selectFeed1Chan(M_INT32 iHost, M_INT32 iChan)
{
    // A channel already bound is skipped, which keeps the container's echo of our own channel
    // change from sending the command again.
    if (!m_pPmDrv || iHost == -1 || iHost != m_iHost || iChan == m_iChan)
        return;
    if (!m_pPmDrv->getChanList(iHost).contains(iChan))
        return;
    // As the user's choice: the change runs the binding command.
    m_pMCmbFeed1->setCurrentIndex(0, m_pPmDrv->getChannelInHost(iChan));
}

// Works only on the bound host, a directional host type and the measurement shown; otherwise it
// returns without a trace. A type that differs under an unchanged direction is neither stored nor
// sent.
void CMeasFeed::setDirFeedSetts(M_INT32 iHost, M_INT32 iMeas, M_INT32 iMath, M_INT32 iF1Dir, M_INT32 iF1Type,
                                M_INT32 iF2Dir, M_INT32 iF2Type)
{
    if (iHost == -1 || iHost != m_iHost || !isDirHostType(m_iHostType) || iMeas != m_iCurMeas)
        return;
    // Only a changed direction is sent, with its type.
    if (iF1Dir != curInt(ESI_MEAS_FEED1_GATE)) {
        setMeasValue(ESI_MEAS_FEED1_GATE, iF1Dir, iMeas);
        setMeasValue(ESI_MEAS_FEED1_TYPE, iF1Type, iMeas);
        sendShownFeed(1);
    }
    if (iF2Dir != curInt(ESI_MEAS_FEED2_GATE)) {
        setMeasValue(ESI_MEAS_FEED2_GATE, iF2Dir, iMeas);
        setMeasValue(ESI_MEAS_FEED2_TYPE, iF2Type, iMeas);
        sendShownFeed(2);
    }
    // Has to run before the operation is stored. Through setUiFeedOpt it reaches adaptToChanMode,
    // which stores operation 0 for a directional channel type and would overwrite iMath.
    updateFeedWidgets();
    // The panel offers no operation for a directional sensor and shows none,
    // but the set-up's operation is what the readout must carry.
    setMeasValue(ESI_MEAS_MATH, iMath, iMeas);
}

// ---------------------------------------------------------------------------
// External setters

M_INT32 CMeasFeed::setFeedOptFromExt(M_INT32 iChan, M_INT32 iMeas, M_INT32 iOpt)
{
    if (!isShown(iChan, iMeas))
        return M_ERROR_NOT_CURRENT;
    // The button changes silently and the applier is then called directly, so it runs exactly once
    // and its status can be returned. The other external setters follow the same pattern.
    showQuietly(m_pRBtnOpt, iOpt);
    return setFeedOpt();
}

M_INT32 CMeasFeed::setFeed1GorDFromExt(M_INT32 iChan, M_INT32 iMeas, M_INT32 iGorD)
{
    if (!isShown(iChan, iMeas))
        return M_ERROR_NOT_CURRENT;
    setUiFeed1GorD(iGorD);
    return setFeed1GorD();
}

M_INT32 CMeasFeed::setFeed1TypeFromExt(M_INT32 iChan, M_INT32 iMeas, M_INT32 iType)
{
    if (!isShown(iChan, iMeas))
        return M_ERROR_NOT_CURRENT;
    // The index refers to the list now in the column. For a directional sensor the direction must
    // therefore be set first, as it may exchange that list and reset the type.
    setUiFeed1Type(iType);
    return setFeed1Type();
}

M_INT32 CMeasFeed::setFeed2GorDFromExt(M_INT32 iChan, M_INT32 iMeas, M_INT32 iGorD)
{
    if (!isShown(iChan, iMeas))
        return M_ERROR_NOT_CURRENT;
    setUiFeed2GorD(iGorD);
    return setFeed2GorD();
}

M_INT32 CMeasFeed::setFeed2TypeFromExt(M_INT32 iChan, M_INT32 iMeas, M_INT32 iType)
{
    if (!isShown(iChan, iMeas))
        return M_ERROR_NOT_CURRENT;
    setUiFeed2Type(iType);
    return setFeed2Type();
}

// ---------------------------------------------------------------------------
// Silent setters and column lists

void CMeasFeed::showColumn(CTvPmMultiCmb* pSelector, int iColumn, M_INT32 iIndex)
{
    // The guard lasts until the function returns, so the selector's change signal falls inside the
    // quiet period and no applier runs.
    CQuiet quiet(this);
    pSelector->setCurrentIndex(iColumn, iIndex);
}

void CMeasFeed::setUiFeedOpt(M_INT32 iOpt)
{
    showQuietly(m_pRBtnOpt, iOpt);
    // The stored operation also decides whether input 2 is open, so the enabling is worked out
    // again here. It reads the store, not iOpt, so callers store the operation first.
    adaptToChanMode(getSettsValue_INT(ESI_CHAN_DET_MODE), getSettsValue_INT(ESI_TRIG_METHOD));
}

void CMeasFeed::setUiFeed1Chan(M_INT32 iPos)
{
    showColumn(m_pMCmbFeed1, 0, iPos);
}

void CMeasFeed::setUiFeed2Chan(M_INT32 iPos)
{
    showColumn(m_pMCmbFeed2, 0, iPos);
}

// Takes a driver channel number, unlike setUiFeed1Chan and setUiFeed2Chan, which take a position
// within the host. Without a driver or a position (-1) both columns stay as they are.
void CMeasFeed::setUiFeedChans(M_INT32 iChan)
{
    const M_INT32 iPos = m_pPmDrv ? m_pPmDrv->getChannelInHost(iChan) : -1;
    if (iPos == -1)
        return;
    setUiFeed1Chan(iPos);
    setUiFeed2Chan(iPos);
}

void CMeasFeed::setUiFeed1GorD(M_INT32 iGorD)
{
    showColumn(m_pMCmbFeed1, 1, iGorD);
}

void CMeasFeed::setUiFeed2GorD(M_INT32 iGorD)
{
    showColumn(m_pMCmbFeed2, 1, iGorD);
}

void CMeasFeed::setUiFeed1Type(M_INT32 iType)
{
    showColumn(m_pMCmbFeed1, 2, iType);
}

void CMeasFeed::setUiFeed2Type(M_INT32 iType)
{
    showColumn(m_pMCmbFeed2, 2, iType);
}

// iCount both picks the list and bounds the loop, so it must be 4, 5 or 8; any other count leaves
// the column untouched.
void CMeasFeed::fillTypeColumn(CTvPmMultiCmb* pSelector, int iCount)
{
    const char* const* ppTexts = typeTexts(iCount);
    if (!ppTexts)
        return;
    CQuiet quiet(this);
    pSelector->clear(2);
    for (int i = 0; i < iCount; ++i)
        pSelector->addItem(2, tr(ppTexts[i]));
}

void CMeasFeed::adaptFeedLists(M_INT32 iChanType)
{
    CQuiet quiet(this);
    if (isGatedChanType(iChanType)) {
        // Looking at input 1 is enough because both selectors are always refilled together.
        // Returning early when the list already fits avoids rebuilding it and losing the
        // selection.
        if (m_pMCmbFeed1->count(1) == kGatedCount)
            return;
        for (CTvPmMultiCmb* pSel : {m_pMCmbFeed1, m_pMCmbFeed2}) {
            pSel->clear(1);
            for (int g = 0; g < kGatedCount; ++g)
                pSel->addItem(1, QString::number(g + 1));
            fillTypeColumn(pSel, kGatedCount);
        }
    } else if (isDirChanType(iChanType)) {
        if (m_pMCmbFeed1->count(1) == kDirCount)
            return;
        // The type column is left empty on purpose: its count of 0 matches neither 5 nor 8, so the
        // next adaptTypeList is sure to fill it. updateAllWidgets gets there through
        // updateFeedWidgets.
        for (CTvPmMultiCmb* pSel : {m_pMCmbFeed1, m_pMCmbFeed2}) {
            pSel->clear(1);
            pSel->clear(2); // filled by the direction
            for (int d = 0; d < kDirCount; ++d)
                pSel->addItem(1, tr(kDirections[d]));
        }
    }
}

// Returns true only when the list was replaced; the old type index then means nothing and the
// caller must select a type again.
bool CMeasFeed::adaptTypeList(M_INT32 iFeed, M_INT32 iDir)
{
    if (!isDirChanType(m_iChanType))
        return false;
    CTvPmMultiCmb* pSel = feedSelector(iFeed);
    const int iWanted = iDir == kReverse ? kReverseCount : kForwardCount;
    if (pSel->count(2) == iWanted)
        return false;
    fillTypeColumn(pSel, iWanted);
    return true;
}

bool CMeasFeed::adaptFeed1TypeList(M_INT32 iDir)
{
    return adaptTypeList(1, iDir);
}

bool CMeasFeed::adaptFeed2TypeList(M_INT32 iDir)
{
    return adaptTypeList(2, iDir);
}

void CMeasFeed::adaptDirTypeLists()
{
    // The results can be ignored because updateFeedWidgets selects both stored types right
    // afterwards.
    adaptFeed1TypeList(curInt(ESI_MEAS_FEED1_GATE));
    adaptFeed2TypeList(curInt(ESI_MEAS_FEED2_GATE));
}

// ---------------------------------------------------------------------------
// Showing

void CMeasFeed::updateFeedWidgets()
{
    setUiFeedOpt(curInt(ESI_MEAS_MATH));
    setUiFeed1Chan(curInt(ESI_MEAS_FEED1_CHAN));
    setUiFeed2Chan(curInt(ESI_MEAS_FEED2_CHAN));
    setUiFeed1GorD(curInt(ESI_MEAS_FEED1_GATE));
    setUiFeed2GorD(curInt(ESI_MEAS_FEED2_GATE));
    // Must stand between direction and type. A stored type 7 exists only in the list of eight, so
    // selecting it while the list of five is still in place would have no effect.
    adaptDirTypeLists();
    setUiFeed1Type(curInt(ESI_MEAS_FEED1_TYPE));
    setUiFeed2Type(curInt(ESI_MEAS_FEED2_TYPE));
}

void CMeasFeed::followFeedChannel()
{
    if (!m_pPmDrv)
        return;
    // The measurement shown is measured on input 1's channel: the panel goes there.
    const M_INT32 iChan = m_pPmDrv->getChanInDriver(m_iHost, curInt(ESI_MEAS_FEED1_CHAN));
    // Signals only a real move, so refreshing the same measurement repeatedly does not disturb the
    // container.
    if (iChan != m_iChan) {
        m_iChan = iChan;
        emit signal_currentChannelChanged(iChan);
    }
}

void CMeasFeed::updateAllWidgets()
{
    CMeasBase::updateAllWidgets();
    // The lists must suit the channel type before updateFeedWidgets selects stored indices in
    // them.
    adaptFeedLists(m_iChanType);
    updateFeedWidgets();
    followFeedChannel();
}

void CMeasFeed::updateMeasWidgets()
{
    CMeasBase::updateMeasWidgets();
    updateFeedWidgets();
    followFeedChannel();
}

// ---------------------------------------------------------------------------
// Enabling

void CMeasFeed::setFeedWidgetsEnabled(bool bOn)
{
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_pLblOpt, m_pRBtnOpt, m_pQLblChan, m_pQLblGorD, m_pQLblType,
                                         m_pLblFeed1, m_pMCmbFeed1, m_pLblFeed2, m_pMCmbFeed2})
        w->setEnabled(bOn);
}

void CMeasFeed::enableSelector(CTvPmMultiCmb* pSelector, bool bChanColumn, bool bGorDColumn, bool bTypeColumn)
{
    // The selector as a whole must be on for its columns to be usable; the columns are then opened
    // or closed one by one.
    pSelector->setEnabled(true);
    pSelector->setItemEnabled(0, bChanColumn);
    pSelector->setItemEnabled(1, bGorDColumn);
    pSelector->setItemEnabled(2, bTypeColumn);
}

void CMeasFeed::adaptToChanMode(M_INT32 iChanMode, M_INT32 iTrigMeth)
{
    const M_INT32 t = m_iChanType;
    // Overrides mode, trigger and host type alike: for these channel types every row goes off and
    // nothing below runs.
    if (feedsLockedForChanType(t)) {
        setFeedWidgetsEnabled(false);
        return;
    }
    // Whatever locked the rows before (another channel of the instrument)
    // must not keep the operation away from this one.
    const bool bHostFeeds = !feedsLockedForHostType(m_iHostType);
    if (isGatedChanType(t)) {
        for (QWidget* w :
             std::initializer_list<QWidget*>{m_pLblOpt, m_pRBtnOpt, m_pQLblChan, m_pQLblGorD, m_pQLblType})
            w->setEnabled(bHostFeeds);
        // Mode 0 closes both inputs of a gated sensor. In other modes the type is open, the gate
        // only with a trigger method other than 0, and input 2 only while an operation is stored.
        if (iChanMode == 0) {
            m_pMCmbFeed1->setEnabled(false);
            m_pMCmbFeed2->setEnabled(false);
        } else {
            m_pRBtnOpt->setButtonEnabled(1, curInt(ESI_MEAS_FEED1_TYPE) != kPeakToAverage &&
                                                curInt(ESI_MEAS_FEED2_TYPE) != kPeakToAverage);
            enableSelector(m_pMCmbFeed1, false, iTrigMeth != 0, true);
            if (curInt(ESI_MEAS_MATH) != 0)
                enableSelector(m_pMCmbFeed2, false, iTrigMeth != 0, true);
            else
                m_pMCmbFeed2->setEnabled(false);
        }
    } else if (isDirChanType(t)) {
        // A directional sensor combines nothing: its operation is none.
        showQuietly(m_pRBtnOpt, 0);
        // This writes the store, not just the button. Code that needs another operation kept for a
        // directional sensor must store it after this call, as setDirFeedSetts does.
        setMeasValue(ESI_MEAS_MATH, M_INT32(0), m_iCurMeas);
        m_pLblOpt->setEnabled(false);
        m_pRBtnOpt->setEnabled(false);
        m_pMCmbFeed2->setEnabled(false);
        for (QWidget* w : std::initializer_list<QWidget*>{m_pQLblChan, m_pQLblGorD, m_pQLblType})
            w->setEnabled(bHostFeeds);
        // In mode 0 the direction can still be chosen, but the type only for reverse (2).
        // Directions 0 and 1 keep their type column closed.
        if (iChanMode != 0)
            enableSelector(m_pMCmbFeed1, true, true, true);
        else
            enableSelector(m_pMCmbFeed1, false, true, curInt(ESI_MEAS_FEED1_GATE) == kReverse);
    } else {
        // A channel type that is neither gated nor directional keeps whatever state the widgets
        // had.
        return;
    }
    // Each input's caption follows its selector.
    m_pLblFeed1->setEnabled(m_pMCmbFeed1->isEnabled());
    m_pLblFeed2->setEnabled(m_pMCmbFeed2->isEnabled());
}

void CMeasFeed::adaptToHostType(M_INT32 iHostType)
{
    CMeasBase::adaptToHostType(iHostType);
    if (feedsLockedForHostType(iHostType)) {
        setFeedWidgetsEnabled(false);
        m_pQLblGorD->setText(tr("门"));
        return;
    }
    m_pQLblGorD->setText(iHostType == EPHT_R304 || iHostType == EPHT_R305 ? tr("方向") : tr("门"));
    // The two selectors are left out, because their state depends on the channel mode and trigger
    // method, which adaptToChanMode applies.
    for (QWidget* w : std::initializer_list<QWidget*>{m_pLblOpt, m_pRBtnOpt, m_pQLblChan, m_pQLblGorD,
                                                      m_pQLblType, m_pLblFeed1, m_pLblFeed2})
        w->setEnabled(true);
}

// ---------------------------------------------------------------------------
// Texts

void CMeasFeed::retranslateColumns(CTvPmMultiCmb* pSelector)
{
    // Gate numbers need no translation, so column 1 is touched only when it holds directions.
    // Input 1 speaks for both selectors, as adaptFeedLists fills them together.
    if (m_pMCmbFeed1->count(1) == kDirCount) {
        for (int d = 0; d < kDirCount; ++d)
            pSelector->setItemText(1, d, tr(kDirections[d]));
    }
    // The texts are replaced in place, so the count that identifies the list does not change.
    const char* const* ppTexts = typeTexts(pSelector->count(2));
    if (!ppTexts)
        return;
    for (int i = 0; i < pSelector->count(2); ++i)
        pSelector->setItemText(2, i, tr(ppTexts[i]));
}

void CMeasFeed::retranslateUi()
{
    CMeasBase::retranslateUi();
    m_pLblOpt->setText(tr("操作:"));
    m_pRBtnOpt->setButtonText(0, tr("无"));
    m_pRBtnOpt->setButtonText(1, tr("差"));
    m_pRBtnOpt->setButtonText(2, tr("比"));
    m_pQLblChan->setText(tr("通道"));
    m_pQLblType->setText(tr("类型"));
    m_pLblFeed1->setText(tr("输入1:"));
    m_pLblFeed2->setText(tr("输入2:"));
    for (QLabel* pCaption : {m_pLblOpt, m_pLblFeed1, m_pLblFeed2})
        fitCaptionFont(pCaption);
    // The heading is chosen from the list actually in the selector, so a language change does not
    // depend on the host type.
    m_pQLblGorD->setText(m_pMCmbFeed1->count(1) == kDirCount ? tr("方向") : tr("门"));
    retranslateColumns(m_pMCmbFeed1);
    retranslateColumns(m_pMCmbFeed2);
}
