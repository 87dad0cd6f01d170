/*
 * Gives settings panels their common machinery: it binds a panel to one host and channel, shows
 * stored values in widgets and carries changes back. A user change enters through routeChange,
 * which passes the core's data gate and runs the applier watched for that widget; the apply
 * helpers then check, send and store, or show the stored value again on failure. A refresh joins
 * many queries into one command, exchanges it on the core's worker or the calling thread, and
 * hands the pieces to their items. Binding has to come first, because store access, commands and
 * batches use the bound numbers.
 */
#include "CTvPmSettsBase.h"

#include "CTvPmComboBox.h"
#include "CTvPmCore.h"
#include "CTvPmLabel.h"
#include "TvPmValueFunc.h"
#include "VtSettingsLog.h"

#include <QDebug>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QMutexLocker>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

namespace {

// The two corner rules select their labels by object name, so the names set in the constructor
// must match them or the corner images are not drawn.
const char* const kFrameStyle =
    "QGroupBox{border:1px solid #005598;margin-top:2ex;}"
    "QGroupBox::title{subcontrol-origin:margin;subcontrol-position:top left;padding:0px;left:9px;"
    "color:white;}"
    "QLabel#m_pQLblCornerRT{background:transparent;"
    "image:url(:/image/images/widget/dock/setts/group/corner_right_top.png);}"
    "QLabel#m_pQLblCornerLB{background:transparent;"
    "image:url(:/image/images/widget/dock/setts/group/corner_left_bottom.png);}";

// The pattern's rows: the first at y 25, one every 34 pixels, 26 high.
constexpr int kRowTop = 25;
// With rows 26 high, a pitch of 34 leaves 8 pixels between neighbours.
constexpr int kRowPitch = 34;
constexpr int kRowHeight = 26;
// A field's value comes from a mantissa of three decimals scaled by its unit,
// which can miss the stored value or a range bound by the last bits of a
// double: values this close (relative) count as that value.
constexpr double kSnapTolerance = 1e-9;

// Rounds to the nearest int with halves going away from zero, so 2.5 gives 3 and -2.5 gives -3.
// Values beyond the int range stop at its ends instead of overflowing in the cast.
int rounded(M_REAL64 dValue)
{
    // This test comes first because NaN compares false with both limits and would reach lround.
    // Infinities also end here as 0 and are not clamped.
    if (!std::isfinite(dValue))
        return 0;
    if (dValue >= INT_MAX)
        return INT_MAX;
    if (dValue <= INT_MIN)
        return INT_MIN;
    return static_cast<int>(std::lround(dValue));
}

} // namespace

// Host and channel start at -1, which batchBound reads as not bound, so no batch goes out before a
// binding is set. The corner labels are children of the box and are deleted with it.
CTvPmSettsBase::CTvPmSettsBase(CTvPmUsbDrv* pDrv, QWidget* parent)
    : QGroupBox(parent), m_pQLblCornerRT(new QLabel(this)), m_pQLblCornerLB(new QLabel(this)), m_pPmDrv(pDrv),
      m_iChanType(0), m_iChan(-1), m_iHostType(0), m_iHost(-1)
{
    // Signal arguments use these names: the container's relays and the
    // tests' spies need them registered.
    qRegisterMetaType<M_INT32>("M_INT32");
    qRegisterMetaType<M_REAL64>("M_REAL64");
    qRegisterMetaType<M_E_SETTS_ITEM_ID>("M_E_SETTS_ITEM_ID");
    m_pQLblCornerRT->setObjectName("m_pQLblCornerRT");
    m_pQLblCornerLB->setObjectName("m_pQLblCornerLB");
    setStyleSheet(kFrameStyle);
}

CTvPmSettsBase::~CTvPmSettsBase() = default;

// ---------------------------------------------------------------------------
// Binding

void CTvPmSettsBase::bindTo(M_INT32 iHost, M_INT32 iHostType, M_INT32 iChan, M_INT32 iChanType)
{
    m_iHost = iHost;
    m_iHostType = iHostType;
    m_iChan = iChan;
    m_iChanType = iChanType;
}

// Binds first, since the query helpers address m_iChan and store under the bound host and channel.
// The widgets come last so that they show what was just read.
void CTvPmSettsBase::loadChanSetts(M_INT32 iHost, M_INT32 iHostType, M_INT32 iChan, M_INT32 iChanType)
{
    bindTo(iHost, iHostType, iChan, iChanType);
    queryAllSetts();
    updateAllWidgets();
}

// The variant without queries: the widgets show what the store already holds for the new binding.
void CTvPmSettsBase::showChanSetts(M_INT32 iHost, M_INT32 iHostType, M_INT32 iChan, M_INT32 iChanType)
{
    bindTo(iHost, iHostType, iChan, iChanType);
    updateAllWidgets();
}

// For a move within the same host: host number and host type stay as they were.
void CTvPmSettsBase::switchChan(M_INT32 iChan, M_INT32 iChanType)
{
    m_iChan = iChan;
    m_iChanType = iChanType;
    updateAllWidgets();
}

bool CTvPmSettsBase::isAvgOnlyChanType(M_INT32 iChanType)
{
    switch (iChanType) {
    case EPCT_R313:
    case EPCT_R301:
    case EPCT_R317:
    case EPCT_R335:
    case EPCT_R303:
        return true;
    default:
        return false;
    }
}

bool CTvPmSettsBase::isBurstChanType(M_INT32 iChanType)
{
    return iChanType == EPCT_R304 || iChanType == EPCT_R303 || iChanType == EPCT_R305;
}

// With g_bAuthority set, no type counts as locked.
bool CTvPmSettsBase::isLockedChanType(M_INT32 iChanType)
{
    if (g_bAuthority)
        return false;
    return iChanType == EPCT_R315 || iChanType == EPCT_R304 || iChanType == EPCT_R325 ||
           iChanType == EPCT_R333;
}

// Gives null both for a null driver and for one that is not a CTvPmCore. Callers take that as a
// plain driver without gate, worker or count of user changes.
CTvPmCore* CTvPmSettsBase::core() const
{
    return dynamic_cast<CTvPmCore*>(m_pPmDrv);
}

QMutex* CTvPmSettsBase::dataMutex() const
{
    const CTvPmCore* pCore = core();
    return pCore ? pCore->dataMutex() : nullptr;
}

// ---------------------------------------------------------------------------
// Store

int CTvPmSettsBase::setSettsValue(ESettsItemID eItem, M_INT32 iValue, M_INT32 iSub)
{
    if (!m_pPmDrv)
        return M_ERROR_NULL_POINTER;
    // The numbers are copied now because the write may run later, when the panel could already be
    // bound to another channel. Reading the members inside the lambda would then store the value
    // in the wrong place.
    const M_INT32 iHost = m_iHost, iChan = m_iChan;
    return writeStore([=] { return m_pPmDrv->setSettsValue(eItem, iValue, iHost, iChan, iSub); });
}

int CTvPmSettsBase::setSettsValue(ESettsItemID eItem, M_REAL64 dValue, M_INT32 iSub)
{
    if (!m_pPmDrv)
        return M_ERROR_NULL_POINTER;
    const M_INT32 iHost = m_iHost, iChan = m_iChan;
    return writeStore([=] { return m_pPmDrv->setSettsValue(eItem, dValue, iHost, iChan, iSub); });
}

// Returns the status of the write if it ran before runLocked came back. For a write that has to
// wait, the result is the initial 0.
int CTvPmSettsBase::writeStore(const std::function<int()>& fnWrite)
{
    CTvPmCore* pCore = core();
    // Without a core dataMutex() is null too; QMutexLocker accepts that and locks nothing, so the
    // write simply runs here.
    if (pCore == nullptr) {
        QMutexLocker lock(dataMutex());
        return fnWrite();
    }
    // Behind a pass held up by a silent instrument the store takes the value
    // once the pass is over, in the order of the writes.
    auto pStatus = std::make_shared<int>(0);
    // The shared pointer keeps the status alive for a write that runs after this method has
    // returned, and the function is captured by value for the same reason.
    pCore->dataGate()->runLocked(this, [pStatus, fnWrite] { *pStatus = fnWrite(); });
    return *pStatus;
}

M_INT32 CTvPmSettsBase::getSettsValue_INT(ESettsItemID eItem, M_INT32 iSub)
{
    return m_pPmDrv ? m_pPmDrv->getSettsValue_INT(eItem, m_iHost, m_iChan, iSub) : 0;
}

M_REAL64 CTvPmSettsBase::getSettsValue_REAL(ESettsItemID eItem, M_INT32 iSub)
{
    return m_pPmDrv ? m_pPmDrv->getSettsValue_REAL(eItem, m_iHost, m_iChan, iSub) : 0.0;
}

void CTvPmSettsBase::getSettsValue_INT(M_INT32& iOut, ESettsItemID eItem, M_INT32 iSub)
{
    iOut = getSettsValue_INT(eItem, iSub);
}

void CTvPmSettsBase::getSettsValue_REAL(M_REAL64& dOut, ESettsItemID eItem, M_INT32 iSub)
{
    dOut = getSettsValue_REAL(eItem, iSub);
}

M_REAL64 CTvPmSettsBase::storedValue(ESettsItemID eItem, M_INT32 iSub)
{
    // The store reads an int item exactly through its real form.
    return getSettsValue_REAL(eItem, iSub);
}

// The item decides the stored form, not the caller: a real item keeps the double, while an int
// item given 2.6 stores 3.
int CTvPmSettsBase::storeValue(ESettsItemID eItem, M_REAL64 dValue, M_INT32 iSub)
{
    if (CTvPmSettsValue::isRealItem(eItem))
        return setSettsValue(eItem, dValue, iSub);
    return setSettsValue(eItem, static_cast<M_INT32>(rounded(dValue)), iSub);
}

// ---------------------------------------------------------------------------
// Layout

void CTvPmSettsBase::setRowCount(int iRows)
{
    // Three rows, for example, give a height of 25 + 34 * 3 = 127.
    setFixedSize(300, kRowTop + kRowPitch * iRows);
}

QRect CTvPmSettsBase::captionRect(int iRow)
{
    // Row 1 starts at y 25 + 34 = 59. The caption ends at x 110, where the field begins, and the
    // field ends at 290, which leaves a margin of 10 in the fixed width of 300.
    return QRect(10, kRowTop + kRowPitch * iRow, 100, kRowHeight);
}

QRect CTvPmSettsBase::fieldRect(int iRow)
{
    return QRect(110, kRowTop + kRowPitch * iRow, 180, kRowHeight);
}

CTvPmLabel* CTvPmSettsBase::makeCaption(int iRow, const char* pszName)
{
    auto* pLabel = new CTvPmLabel(QString(), this, Qt::WindowFlags(), false, false);
    pLabel->setObjectName(pszName);
    pLabel->setGeometry(captionRect(iRow));
    return pLabel;
}

// Narrows the font in half-point steps until the text fits or 7 points are reached; a 9 point font
// that never fits passes 8.5, 8 and 7.5 and stops at 7. Resetting the font first lets a shorter
// text, say after a language change, grow back.
void CTvPmSettsBase::fitCaptionFont(QLabel* pLabel)
{
    // A font without resolved properties means: inherit the parent's.
    pLabel->setFont(QFont());
    const int iRoom = pLabel->contentsRect().width();
    QFont font = pLabel->font();
    qreal dSize = font.pointSizeF();
    // A font sized in pixels reports a point size of -1, so there is nothing to step down; a label
    // without width has no room to measure against.
    if (dSize <= 0 || iRoom <= 0)
        return;
    constexpr qreal kMinPointSize = 7.0;
    while (QFontMetrics(font).horizontalAdvance(pLabel->text()) > iRoom && dSize > kMinPointSize) {
        dSize -= 0.5;
        font.setPointSizeF(dSize);
    }
    // The font is set only if it shrank, so a caption that fits goes on inheriting its parent's
    // font.
    if (dSize != pLabel->font().pointSizeF())
        pLabel->setFont(font);
}

CTvPmDBLSpin* CTvPmSettsBase::makeUnitField(int iRow, const char* pszName, const QStringList& listUnits,
                                            int iBaseUnit, M_REAL64 dMin, M_REAL64 dMax, int iDecimals,
                                            M_REAL64 dValue)
{
    auto* pField = new CTvPmDBLSpin(this);
    pField->setObjectName(pszName);
    pField->setGeometry(fieldRect(iRow));
    setUnits(pField, listUnits, iBaseUnit, dMin, dMax, iDecimals);
    // The value goes in last, when units, decimals and range are already in place.
    pField->setValue(dValue);
    return pField;
}

void CTvPmSettsBase::setUnits(CTvPmDBLSpin* pField, const QStringList& listUnits, int iBaseUnit,
                              M_REAL64 dMin, M_REAL64 dMax, int iDecimals)
{
    // The old units go first, so calling this again on an existing field replaces its list instead
    // of extending it.
    pField->clearUnits();
    pField->addUnits(listUnits);
    pField->m_iUnitOffset = iBaseUnit;
    // Decimals first: the spin box rounds its limits to them.
    pField->m_pQDSpin->setDecimals(iDecimals);
    pField->setRange(dMin, dMax);
}

// The buttons are created without text; the row's value is the index of the chosen button.
CTvPmRadioBtn* CTvPmSettsBase::makeButtonRow(int iRow, const char* pszName, int iButtons, int iChosen)
{
    auto* pRow = new CTvPmRadioBtn(this);
    pRow->setObjectName(pszName);
    for (int i = 0; i < iButtons; ++i)
        pRow->addButton(QString());
    pRow->setGeometry(fieldRect(iRow));
    pRow->setValue(iChosen);
    return pRow;
}

// The items are empty and only fix the count, so that index 0 can be selected straight away.
CTvPmComboBox* CTvPmSettsBase::makeCombo(int iRow, const char* pszName, int iItems)
{
    auto* pCombo = new CTvPmComboBox(this);
    pCombo->setObjectName(pszName);
    for (int i = 0; i < iItems; ++i)
        pCombo->addItem(QString());
    pCombo->setGeometry(fieldRect(iRow));
    pCombo->setCurrentIndex(0);
    return pCombo;
}

QCheckBox* CTvPmSettsBase::makeCheck(const QRect& oPlace, const char* pszName)
{
    auto* pCheck = new QCheckBox(this);
    pCheck->setObjectName(pszName);
    pCheck->setGeometry(oPlace);
    return pCheck;
}

// ---------------------------------------------------------------------------
// Widgets

M_REAL64 CTvPmSettsBase::widgetValue(const QWidget* pWidget)
{
    // A combo box counts by its index, so one without a selection yields -1, which applyKeyword
    // and applyIndex refuse.
    if (auto* pCombo = qobject_cast<const QComboBox*>(pWidget))
        return pCombo->currentIndex();
    if (auto* pRadio = qobject_cast<const CTvPmRadioBtn*>(pWidget))
        return pRadio->value();
    if (auto* pUnit = qobject_cast<const CTvPmDBLSpin*>(pWidget))
        return pUnit->value();
    if (auto* pSpin = qobject_cast<const QSpinBox*>(pWidget))
        return pSpin->value();
    if (auto* pButton = qobject_cast<const QAbstractButton*>(pWidget))
        return pButton->isChecked() ? 1 : 0;
    // A widget of another kind reads as 0, just like an unchecked button.
    return 0;
}

// The guard must stand before the first setter and last until the end: the setters may emit change
// signals, and routeChange and routeLocalChange ignore those while m_iQuiet is above 0. Otherwise
// showing a value would send it to the instrument again.
void CTvPmSettsBase::showQuietly(QWidget* pWidget, M_REAL64 dValue)
{
    CQuiet quiet(this);
    if (auto* pCombo = qobject_cast<QComboBox*>(pWidget))
        pCombo->setCurrentIndex(rounded(dValue));
    else if (auto* pRadio = qobject_cast<CTvPmRadioBtn*>(pWidget))
        pRadio->setValue(rounded(dValue));
    else if (auto* pUnit = qobject_cast<CTvPmDBLSpin*>(pWidget))
        pUnit->setValue(dValue);
    else if (auto* pSpin = qobject_cast<QSpinBox*>(pWidget))
        pSpin->setValue(rounded(dValue));
    else if (auto* pButton = qobject_cast<QAbstractButton*>(pWidget))
        pButton->setChecked(dValue != 0);
}

// showStoredItem calls this function with the stored value, so an item has to be defined before a
// failed change can put its widget back.
void CTvPmSettsBase::defineItem(ESettsItemID eItem, std::function<void(M_REAL64)> fnShow)
{
    m_hashShow.insert(eItem, std::move(fnShow));
}

void CTvPmSettsBase::showStoredItem(ESettsItemID eItem, M_INT32 iSub)
{
    const auto it = m_hashShow.constFind(eItem);
    if (it == m_hashShow.constEnd()) {
        qWarning() << metaObject()->className() << "shows no item" << int(eItem);
        return;
    }
    (*it)(storedValue(eItem, iSub));
}

// Handles a widget's change from the user. The steps depend on their order: quiet check, gate,
// change count, record mark, applier. The lock is held until the method ends, so the applier's
// sends and store writes all happen under it.
void CTvPmSettsBase::routeChange(QObject* pSender)
{
    if (m_iQuiet > 0)
        return;
    std::unique_lock<QMutex> lock;
    if (!enterForChange(lock))
        return;
    // The higher count makes runBatch drop a reply that was requested before this change and could
    // show the old value.
    if (CTvPmCore* pCore = core())
        pCore->countUserChange();
    setRecordMark();
    M_INT32 iStatus = 0;
    // The mark was set before the applier ran; with no applier for the sender it has to be cleared
    // again. If the applier found the instrument busy, the whole panel returns to its stored
    // values.
    if (!runApplierOf(pSender, &iStatus))
        clearRecordMark();
    else if (iStatus == M_ERROR_BUSY)
        refuseChange();
}

// Takes the same path as routeChange but leaves the record mark alone and drops the applier's
// status, so a busy result is not reported from here.
void CTvPmSettsBase::routeLocalChange(QObject* pSender)
{
    if (m_iQuiet > 0)
        return;
    std::unique_lock<QMutex> lock;
    if (!enterForChange(lock))
        return;
    if (CTvPmCore* pCore = core())
        pCore->countUserChange();
    runApplierOf(pSender, nullptr);
}

// The first entry for the widget wins. True means that an applier ran, even if it failed; its
// result goes out through piStatus, which may be null.
bool CTvPmSettsBase::runApplierOf(QObject* pSender, M_INT32* piStatus)
{
    for (const SWatched& w : qAsConst(m_vecWatched)) {
        if (w.pWidget == pSender) {
            const M_INT32 iStatus = w.fnApply();
            if (piStatus)
                *piStatus = iStatus;
            return true;
        }
    }
    return false;
}

bool CTvPmSettsBase::enterForChange(std::unique_lock<QMutex>& lock)
{
    // The applier's own store writes and resets take the (recursive) mutex
    // again; a pass held up by a silent instrument would hold them up.
    CTvPmCore* pCore = core();
    // Without a core this returns true and the lock stays empty. When entry fails, refuseChange
    // has already restored and reported, so the caller only has to return.
    if (pCore == nullptr || pCore->dataGate()->tryEnter(lock))
        return true;
    refuseChange();
    return false;
}

// Redraws from the store, so the widget loses the refused value, and then tells the core which
// host was concerned.
void CTvPmSettsBase::refuseChange()
{
    updateAllWidgets();
    if (CTvPmCore* pCore = core())
        pCore->reportChangeRefused(m_iHost);
}

// ---------------------------------------------------------------------------
// Record mark

void CTvPmSettsBase::setRecordMark()
{
    if (m_pPmDrv)
        m_pPmDrv->setScpiRecordState(ESRS_ARM);
}

void CTvPmSettsBase::clearRecordMark()
{
    if (!m_pPmDrv)
        return;
    // Setting and then inverting leaves the mark cleared whatever it was.
    m_pPmDrv->setScpiRecordState(ESRS_ARM);
    m_pPmDrv->setScpiRecordState(ESRS_TOGGLE_ARM);
}

// ---------------------------------------------------------------------------
// Commands

M_INT32 CTvPmSettsBase::sendChan(const char* pszStem)
{
    // Commands are addressed by channel alone, so m_iChan must be right before any send; the bound
    // host is not passed along.
    return m_pPmDrv ? m_pPmDrv->sendChanCmd(m_iChan, pszStem) : M_ERROR_NULL_POINTER;
}

M_INT32 CTvPmSettsBase::sendChan(const char* pszStem, const char* pszArg)
{
    return m_pPmDrv ? m_pPmDrv->sendChanCmd(m_iChan, pszStem, pszArg) : M_ERROR_NULL_POINTER;
}

M_INT32 CTvPmSettsBase::sendChan(const char* pszStem, M_INT32 iArg)
{
    return m_pPmDrv ? m_pPmDrv->sendChanCmd(m_iChan, pszStem, iArg) : M_ERROR_NULL_POINTER;
}

M_INT32 CTvPmSettsBase::sendChan(const char* pszStem, M_REAL64 dArg)
{
    return m_pPmDrv ? m_pPmDrv->sendChanCmd(m_iChan, pszStem, dArg) : M_ERROR_NULL_POINTER;
}

// Replaces a field value that differs only by rounding noise with the exact stored value or range
// bound. With 0.003 stored, a value off by 4e-19 lies well within the tolerance of 3e-12 and
// becomes 0.003, so it also passes a range check at a bound.
M_REAL64 CTvPmSettsBase::snapToStore(ESettsItemID eItem, M_REAL64 dValue, M_INT32 iSub)
{
    // Items with an int range must leave here, because the cast below reads the range as doubles.
    if (!m_pPmDrv || !CTvPmSettsValue::isRealItem(eItem) || CTvPmSettsValue::isIntRangeItem(eItem))
        return dValue;
    QVector<M_REAL64> vecRefs{storedValue(eItem, iSub)};
    if (const auto* pRange = static_cast<const SRange<M_REAL64>*>(m_pPmDrv->getSettsRange(m_iChan, eItem)))
        vecRefs << pRange->min << pRange->max;
    // The stored value stands first in the list and wins over a bound that is equally close.
    for (const M_REAL64 dRef : qAsConst(vecRefs)) {
        // The tolerance scales with the larger magnitude, so a reference of 0 is matched by an
        // exact 0 only.
        if (std::fabs(dValue - dRef) <= kSnapTolerance * std::max(std::fabs(dRef), std::fabs(dValue)))
            return dRef;
    }
    return dValue;
}

// The common path of a change: check, send, store. The store takes the value only after the send
// succeeded, so it does not run ahead of the instrument; on either failure the widget goes back to
// the stored value.
M_INT32 CTvPmSettsBase::applyItem(ESettsItemID eItem, M_REAL64 dValue, bool bRangeCheck,
                                  const std::function<M_INT32()>& fnSend, M_INT32 iSub)
{
    if (bRangeCheck) {
        // Stays false without a driver, so a checked change then ends as out of range and fnSend
        // is not called.
        bool bValid = false;
        if (m_pPmDrv) {
            // The argument type picks the overload: int ranges are checked with the rounded value,
            // the others with the double.
            bValid = CTvPmSettsValue::isIntRangeItem(eItem)
                         ? m_pPmDrv->checkSettsValueIsValid(eItem, rounded(dValue), m_iHost, m_iChan, iSub)
                         : m_pPmDrv->checkSettsValueIsValid(eItem, dValue, m_iHost, m_iChan, iSub);
        }
        if (!bValid) {
            showStoredItem(eItem, iSub);
            return M_ERROR_OUT_OF_RANGE;
        }
    }
    const M_INT32 iStatus = fnSend();
    if (!M_StatusOk(iStatus)) {
        showStoredItem(eItem, iSub);
        return iStatus;
    }
    storeValue(eItem, dValue, iSub);
    return iStatus;
}

M_INT32 CTvPmSettsBase::applyNumber(ESettsItemID eItem, M_REAL64 dFieldValue, const char* pszStem,
                                    M_INT32 iSub)
{
    // Snapping comes before everything else, so that the same number is checked, sent and stored.
    const M_REAL64 dValue = snapToStore(eItem, dFieldValue, iSub);
    return applyItem(
        eItem, dValue, true,
        [&] {
            // Other items send the rounding that storeValue uses: 2.6 goes out as 3 and is stored
            // as 3.
            if (CTvPmSettsValue::isRealItem(eItem))
                return sendChan(pszStem, dValue);
            return sendChan(pszStem, static_cast<M_INT32>(rounded(dValue)));
        },
        iSub);
}

// The keyword goes to the instrument and its position to the store, so the order of the list must
// match the order in the widget. No range check is needed beyond the test of the index.
M_INT32 CTvPmSettsBase::applyKeyword(ESettsItemID eItem, M_INT32 iIndex, const char* pszStem,
                                     const QStringList& listKeywords)
{
    if (iIndex < 0 || iIndex >= listKeywords.size()) {
        showStoredItem(eItem);
        return M_ERROR_INDEX_RANGE;
    }
    // Held in a local so that the pointer from constData() stays valid while applyItem calls the
    // lambda.
    const QByteArray baKeyword = listKeywords.at(iIndex).toLatin1();
    return applyItem(eItem, iIndex, false, [&] { return sendChan(pszStem, baKeyword.constData()); });
}

// Valid indexes run from 0 to iCount - 1; any other puts the widget back and sends nothing.
M_INT32 CTvPmSettsBase::applyIndex(ESettsItemID eItem, M_INT32 iIndex, M_INT32 iCount, const char* pszStem)
{
    if (iIndex < 0 || iIndex >= iCount) {
        showStoredItem(eItem);
        return M_ERROR_INDEX_RANGE;
    }
    return applyItem(eItem, iIndex, false, [&] { return sendChan(pszStem, iIndex); });
}

M_INT32 CTvPmSettsBase::applySwitch(ESettsItemID eItem, M_INT32 iOn, const char* pszStem)
{
    // Any nonzero input becomes 1, so command and store see only 0 or 1.
    const M_INT32 iValue = iOn != 0 ? 1 : 0;
    return applyItem(eItem, iValue, false, [&] { return sendChan(pszStem, iValue); });
}

// Applies a change that did not come from the panel's own widgets. A channel other than the bound
// one is refused before the gate is tried.
M_INT32 CTvPmSettsBase::applyFromExt(M_INT32 iChan, const std::function<void()>& fnShow,
                                     const std::function<M_INT32()>& fnApply)
{
    if (!isBoundChan(iChan))
        return M_ERROR_NOT_CURRENT;
    std::unique_lock<QMutex> lock;
    if (!enterForChange(lock))
        return M_ERROR_BUSY;
    if (CTvPmCore* pCore = core())
        pCore->countUserChange();
    // Showing comes before applying, so that if the apply fails and restores the stored value,
    // that is what the widget keeps.
    fnShow();
    const M_INT32 iStatus = fnApply();
    if (iStatus == M_ERROR_BUSY)
        refuseChange();
    return iStatus;
}

// ---------------------------------------------------------------------------
// Getters

const QStringList& CTvPmSettsBase::unitWords()
{
    // Position carries the meaning for wordValue: even places stand for 0 and odd ones for 1. A
    // new word must keep this alternation.
    static const QStringList s_list{QStringLiteral("DBM"), QStringLiteral("W"), QStringLiteral("0"),
                                    QStringLiteral("1"), QString()};
    return s_list;
}

const QStringList& CTvPmSettsBase::switchWords()
{
    // Paired in the same way, with OFF at place 2 and ON at place 3.
    static const QStringList s_list{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("OFF"),
                                    QStringLiteral("ON"), QString()};
    return s_list;
}

// The parity of the matching place is the value: ON is found at 3, and 3 % 2 gives 1. Case and
// outer blanks do not matter, and an unlisted word gives -1.
M_INT32 CTvPmSettsBase::wordValue(const QString& strReply, const QStringList& listWords)
{
    const QString strWord = strReply.trimmed();
    for (int i = 0; i < listWords.size(); ++i) {
        if (strWord.compare(listWords.at(i), Qt::CaseInsensitive) == 0)
            return i % 2;
    }
    return -1;
}

// True means the reply is usable and dValue is set; on false dValue keeps what the caller put
// there.
bool CTvPmSettsBase::parseReply(const QString& strReply, EReplyKind eKind, const QStringList& listKeywords,
                                M_REAL64& dValue)
{
    const QString strText = strReply.trimmed();
    switch (eKind) {
    case ERK_KEYWORD:
        // An empty reply names no keyword: nothing is known.
        if (strText.isEmpty())
            return false;
        // A word that is not in the list still counts as an answer and yields -1, unlike an empty
        // reply.
        dValue = -1;
        for (int i = 0; i < listKeywords.size(); ++i) {
            if (strText.compare(listKeywords.at(i), Qt::CaseInsensitive) == 0) {
                dValue = i;
                break;
            }
        }
        return true;
    case ERK_ONOFF:
        // An empty reply reads as off.
        dValue = wordValue(strText, switchWords());
        return true;
    case ERK_INT: {
        bool bOk = false;
        const int iValue = strText.toInt(&bOk);
        if (bOk) {
            dValue = iValue;
            return true;
        }
        // Some replies carry a whole number in real notation.
        const double dReal = strText.toDouble(&bOk);
        // A reply of 1.0E+01 passes as 10, while 2.5 is refused because floor changes it. The
        // limits keep the value within int.
        if (!bOk || !std::isfinite(dReal) || dReal != std::floor(dReal) || dReal > INT_MAX || dReal < INT_MIN)
            return false;
        dValue = dReal;
        return true;
    }
    case ERK_REAL: {
        bool bOk = false;
        const double dReal = strText.toDouble(&bOk);
        if (!bOk || !std::isfinite(dReal))
            return false;
        dValue = dReal;
        return true;
    }
    }
    return false;
}

bool CTvPmSettsBase::queryChanText(const char* pszQuery, QString& strReply)
{
    return queryText(true, m_iChan, pszQuery, strReply);
}

bool CTvPmSettsBase::queryHostText(M_INT32 iHost, const char* pszQuery, QString& strReply)
{
    return queryText(false, iHost, pszQuery, strReply);
}

bool CTvPmSettsBase::queryText(bool bChan, M_INT32 iTarget, const char* pszQuery, QString& strReply)
{
    if (!m_pPmDrv)
        return false;
    // The driver copies at most 128 bytes of a text reply.
    char szReply[256] = {0};
    // iTarget is a channel number in the first call and a host number in the second.
    const int iStatus = bChan ? m_pPmDrv->queryChanCmd(iTarget, pszQuery, szReply)
                              : m_pPmDrv->queryPmCmd(iTarget, pszQuery, szReply);
    // A simulated success is treated as no answer, so queryItem keeps the stored value.
    if (!M_StatusOk(iStatus) || iStatus == M_SUCCESS_SIMULATED)
        return false;
    strReply = QString::fromLatin1(szReply).trimmed();
    return true;
}

// Updates the store only; the widgets stay as they are until something like updateAllWidgets runs.
// If the query fails or the reply cannot be used, the stored value remains and false is returned.
bool CTvPmSettsBase::queryItem(ESettsItemID eItem, const char* pszQuery, EReplyKind eKind,
                               const char* pszCaption, const QStringList& listKeywords, M_INT32 iSub)
{
    QString strReply;
    M_REAL64 dValue = 0;
    if (!queryChanText(pszQuery, strReply) || !parseReply(strReply, eKind, listKeywords, dValue)) {
        qCDebug(lcVtSettings).noquote() << QString::fromUtf8(pszCaption) << "kept" << storedValue(eItem, iSub)
                           << "reply:" << strReply;
        return false;
    }
    storeQueried(eItem, dValue, pszCaption, strReply, iSub);
    return true;
}

void CTvPmSettsBase::storeQueried(ESettsItemID eItem, M_REAL64 dValue, const char* pszCaption,
                                  const QString& strReply, M_INT32 iSub)
{
    storeValue(eItem, dValue, iSub);
    qCDebug(lcVtSettings).noquote() << QString::fromUtf8(pszCaption) << dValue << "reply:" << strReply;
}

// ---------------------------------------------------------------------------
// Batched refresh

CTvPmSettsBase::SBatchEntry CTvPmSettsBase::batchItem(const char* pszQuery, ESettsItemID eItem,
                                                      EReplyKind eKind, const QStringList& listKeywords,
                                                      std::function<void(ESettsItemID)> fnChanged,
                                                      M_INT32 iSub)
{
    SBatchEntry entry;
    entry.listQueries << QString::fromLatin1(pszQuery);
    // The captures are copies because this runs only when a reply is taken, after batchItem has
    // returned. It also uses the panel itself, so an entry must not be run after the panel is
    // gone.
    entry.fnTake = [this, eItem, eKind, listKeywords, fnChanged, iSub](const QStringList& listPieces) {
        M_REAL64 dValue = 0;
        // The order of the conditions matters: fnChanged runs only if the reply could be parsed
        // and the stored value really changed.
        if (parseReply(listPieces.value(0), eKind, listKeywords, dValue) &&
            refreshItem(eItem, dValue, iSub) && fnChanged)
            fnChanged(eItem);
    };
    return entry;
}

// Returns whether the value was new. An equal value leaves store and widget untouched, and int
// items are compared after rounding.
bool CTvPmSettsBase::refreshItem(ESettsItemID eItem, M_REAL64 dValue, M_INT32 iSub)
{
    const M_REAL64 dStored = storedValue(eItem, iSub);
    const bool bSame = CTvPmSettsValue::isRealItem(eItem) ? JudgeFloatIsEqualOrNot(dValue, dStored)
                                                          : rounded(dValue) == rounded(dStored);
    if (bSame)
        return false;
    storeValue(eItem, dValue, iSub);
    showStoredItem(eItem, iSub);
    return true;
}

bool CTvPmSettsBase::batchBound()
{
    // The driver is tested first because the connection check at the end is called on it.
    return m_pPmDrv && m_iHost != -1 && m_iChan != -1 && m_pPmDrv->checkPmIsConn(m_iHost);
}

// A panel has one job, which goes from idle to queued to done. With a worker, the reply to one
// refresh is taken by the next call. The result says whether this call took a reply, not whether
// it queued a request.
bool CTvPmSettsBase::runBatch(const QVector<SBatchEntry>& vecEntries)
{
    if (!batchBound())
        return false;
    QByteArray baCmd;
    int iQueries = 0;
    for (const SBatchEntry& e : vecEntries) {
        for (const QString& q : e.listQueries) {
            // Two queries A? and B? become :A?;:B?; so each starts at the root of the command
            // tree. The count must equal the number of reply pieces later on.
            baCmd += ':' + q.toLatin1() + ';';
            ++iQueries;
        }
    }
    if (iQueries == 0)
        return false;
    // One replacement covers every query in the batch; a channel index of 0 within the host is
    // sent as 1.
    baCmd.replace("%d", QByteArray::number(m_pPmDrv->getChannelInHost(m_iChan) + 1));

    if (!m_pBatchJob)
        m_pBatchJob = std::make_shared<SBatchJob>();
    SBatchJob& job = *m_pBatchJob;
    CTvPmCore* pCore = core();
    const int iUserChanges = pCore ? pCore->userChangeCount() : 0;
    // A reply to another query or binding, or one read before the user
    // changed a setting, would show what is no longer so.
    auto fnTakeDone = [&] {
        // The job becomes idle whether or not the reply is used, so a stale one is dropped and the
        // next request can go out.
        job.iState.store(SBatchJob::EBS_IDLE, std::memory_order_relaxed);
        return job.baCmd == baCmd && job.iHost == m_iHost && job.iChan == m_iChan &&
               job.iUserChanges == iUserChanges && takeBatchReply(vecEntries, iQueries, job);
    };
    bool bTaken = false;
    // The acquire pairs with the release in exchangeBatch: once done is seen, the reply, count and
    // status written before it are visible too.
    if (job.iState.load(std::memory_order_acquire) == SBatchJob::EBS_DONE)
        bTaken = fnTakeDone();
    // While the job is queued its fields belong to the worker, so they must not be filled again.
    if (job.iState.load(std::memory_order_acquire) != SBatchJob::EBS_IDLE)
        return bTaken; // the worker has not come to the last one yet
    job.baCmd = baCmd;
    job.iHost = m_iHost;
    job.iChan = m_iChan;
    job.iUserChanges = iUserChanges;
    // Set before queueing; set afterwards, it could overwrite the done state of a worker that
    // finished quickly, and the job would stay queued for good.
    job.iState.store(SBatchJob::EBS_QUEUED, std::memory_order_release);
    // The worker shares ownership of the job and does not capture the panel, so the job stays
    // valid even if the panel is destroyed meanwhile.
    std::shared_ptr<SBatchJob> pJob = m_pBatchJob;
    CTvPmUsbDrv* pDrv = m_pPmDrv;
    if (pCore != nullptr && pCore->queueOnWorker([pDrv, pJob] { exchangeBatch(pDrv, pJob.get()); }))
        return bTaken; // its reply comes with the next refresh
    // No worker: on this thread, as a refresh that may be left out.
    exchangeBatch(pDrv, &job);
    // The exchange has already finished on this thread, so its reply is taken at once.
    return fnTakeDone();
}

// May run on the worker, so it works only on the driver and the job it is given and touches no
// member of the panel.
void CTvPmSettsBase::exchangeBatch(CTvPmUsbDrv* pDrv, SBatchJob* pJob)
{
    if (pJob->baReply.size() != BATCH_REPLY_SIZE)
        pJob->baReply.resize(BATCH_REPLY_SIZE);
    // Cleared because the job is reused and still holds the count of the last exchange.
    pJob->uiCount = 0;
    // Left out rather than wait for an instrument that is busy or stopped
    // answering.
    pJob->iStatus = pDrv->tryHostWriteRead(pJob->iHost, pJob->baCmd.constData(), BATCH_REPLY_SIZE,
                                           pJob->baReply.data(), &pJob->uiCount, BATCH_TIMEOUT_MS);
    // Must be the last write: from here on the panel's thread may read the results and reuse the
    // job.
    pJob->iState.store(SBatchJob::EBS_DONE, std::memory_order_release);
}

bool CTvPmSettsBase::takeBatchReply(const QVector<SBatchEntry>& vecEntries, int iQueries,
                                    const SBatchJob& job)
{
    if (!M_StatusOk(job.iStatus) || job.iStatus == M_SUCCESS_SIMULATED)
        return false;
    // A count that reaches the end of the buffer may mean a reply that was cut off, so none of it
    // is used.
    if (job.uiCount >= static_cast<M_UINT32>(BATCH_REPLY_SIZE - 1)) {
        qCDebug(lcVtSettings) << metaObject()->className() << "refresh reply too long, not used";
        return false;
    }
    QString strReply = QString::fromLatin1(job.baReply.constData(), static_cast<int>(job.uiCount));
    while (strReply.endsWith(QLatin1Char('\n')) || strReply.endsWith(QLatin1Char('\r')))
        strReply.chop(1);
    // Empty parts are kept because an empty reply still holds its place: 1;;3 gives three pieces.
    // A trailing semicolon would add a piece, and the count check would then refuse the whole
    // reply.
    QStringList listPieces = strReply.split(QLatin1Char(';'), Qt::KeepEmptyParts);
    // A piece more or less would shift every reply onto the wrong item.
    if (listPieces.size() != iQueries) {
        qCDebug(lcVtSettings).noquote()
            << metaObject()->className() << "refresh reply has" << listPieces.size() << "pieces for"
            << iQueries << "queries, not used:" << strReply;
        return false;
    }
    for (QString& strPiece : listPieces)
        strPiece = strPiece.trimmed();
    // Each entry takes as many pieces as it has queries: entries with two and one get pieces 0 to
    // 1 and then piece 2.
    int iPos = 0;
    for (const SBatchEntry& e : vecEntries) {
        const int n = e.listQueries.size();
        e.fnTake(listPieces.mid(iPos, n));
        iPos += n;
    }
    // True says the pieces were handed out; a piece that does not parse leaves its own item
    // unchanged without affecting the others.
    return true;
}

// ---------------------------------------------------------------------------
// Events

void CTvPmSettsBase::showEvent(QShowEvent* event)
{
    // Placed on showing because the size comes from setRowCount, after the constructor. At 300 by
    // 127 the right label sits at x 287 and the left one at y 109.
    m_pQLblCornerRT->setGeometry(width() - 13, 8, 13, 18);
    m_pQLblCornerLB->setGeometry(0, height() - 18, 13, 18);
    QGroupBox::showEvent(event);
}

void CTvPmSettsBase::changeEvent(QEvent* event)
{
    // The panel renews its own texts before the base class handles the event.
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QGroupBox::changeEvent(event);
}
