/*
 * Keeps two marker times in the settings store and shows them with their signed difference. A
 * typed or externally supplied time goes through applyMarkTime, which clamps it to the trace
 * window, stores it and emits a signal; a time from the plot is stored as it comes. The window is
 * worked out from the stored trace start and scale at each use, so those must be current first.
 */
#include "CMarkSet.h"

#include "CTvPmLabel.h"
#include "SettsClamp.h"
#include "SettsUnits.h"
#include "VtSettingsLog.h"

#include <QDebug>

namespace {
// The trace shows ten horizontal divisions.
constexpr M_REAL64 kTraceDivisions = 10.0;
} // namespace

CMarkSet::CMarkSet(CTvPmUsbDrv* pDrv, QWidget* parent) : CTvPmSettsBase(pDrv, parent)
{
    setRowCount(3);
    m_pLblMark1 = makeCaption(0);
    m_pSpinMark1 = makeUnitField(0, SettsUnits::time(), 0, SettsUnits::ENG_MIN, SettsUnits::ENG_MAX, 3, 0);
    m_pLblMark2 = makeCaption(1);
    m_pSpinMark2 = makeUnitField(1, SettsUnits::time(), 0, SettsUnits::ENG_MIN, SettsUnits::ENG_MAX, 3, 0);
    m_pLblDelta = makeCaption(2);
    m_pSpinDelta = makeUnitField(2, SettsUnits::time(), 0, SettsUnits::ENG_MIN, SettsUnits::ENG_MAX, 3, 0);
    m_pSpinDelta->setReadOnly(true);

    // Ties each item to its field so that showStoredItem can refresh it by id; the delta has no
    // item and is refreshed through showDelta.
    defineItem(ESI_MARK_TIME1, [this](M_REAL64 d) { showQuietly(m_pSpinMark1, d); });
    defineItem(ESI_MARK_TIME2, [this](M_REAL64 d) { showQuietly(m_pSpinMark2, d); });
    watchWidget(m_pSpinMark1, this, &CMarkSet::Slot_MarkSettsChanged, [this] { return SetMark1Time(); });
    watchWidget(m_pSpinMark2, this, &CMarkSet::Slot_MarkSettsChanged, [this] { return SetMark2Time(); });
    retranslateUi();
}

void CMarkSet::updateAllWidgets()
{
    showStoredItem(ESI_MARK_TIME1);
    showStoredItem(ESI_MARK_TIME2);
    showDelta();
}

void CMarkSet::showDelta()
{
    // Reads the store, not the fields, so a new time must be stored first. Markers at 2 and 5 µs
    // give 3 µs, swapped they give -3 µs.
    showQuietly(m_pSpinDelta, getSettsValue_REAL(ESI_MARK_TIME2) - getSettsValue_REAL(ESI_MARK_TIME1));
}

M_INT32 CMarkSet::SetMark1Time()
{
    return applyMarkTime(ESI_MARK_TIME1, m_pSpinMark1);
}

M_INT32 CMarkSet::SetMark2Time()
{
    return applyMarkTime(ESI_MARK_TIME2, m_pSpinMark2);
}

void CMarkSet::markWindow(M_REAL64& dMax, M_REAL64& dMin)
{
    // The markers live on the trace's time axis: from its start over its
    // divisions.
    dMin = getSettsValue_REAL(ESI_TRAC_X_START);
    // A start of 1 µs with 0.5 µs per division gives a window from 1 µs to 6 µs.
    dMax = dMin + kTraceDivisions * getSettsValue_REAL(ESI_TRAC_X_SCALE);
}

M_INT32 CMarkSet::applyMarkTime(ESettsItemID eItem, CTvPmDBLSpin* pField)
{
    M_REAL64 dTime = pField->value();
    M_REAL64 dMax = 0;
    M_REAL64 dMin = 0;
    markWindow(dMax, dMin);
    if (eItem == ESI_MARK_TIME1)
        qCDebug(lcVtSettings) << "dMark1" << dTime << dMin << dMax;
    // Changes dTime in place, so field, store and delta all follow the clamped time.
    const M_INT32 iStatus = SettsClamp::intoWindow(dTime, dMin, dMax);
    if (iStatus != 0)
        showQuietly(pField, dTime);
    // A clamped marker is kept at the edge, not refused.
    setSettsValue(eItem, dTime);
    emit Signal_MarkSettsChanged(m_iChan, eItem);
    showDelta();
    return iStatus;
}

void CMarkSet::Slot_MarkSettsChanged()
{
    routeLocalChange(sender());
}

void CMarkSet::adaptToChanType(M_INT32 iChanType)
{
    setEnabled(isTraceChanType(iChanType));
}

// On the error return both outputs are left untouched, so check the status before using them.
M_INT32 CMarkSet::getMarkTimeRange(M_INT32 iChan, M_REAL64& dMax, M_REAL64& dMin)
{
    if (!isBoundChan(iChan) || !isTraceChanType(m_iChanType))
        return M_ERROR_CHAN_TYPE;
    markWindow(dMax, dMin);
    return 0;
}

// Unlike applyMarkTime, this neither clamps nor emits Signal_MarkSettsChanged.
void CMarkSet::setMarkTimeFromPlot(M_INT32 iChan, ESettsItemID eItem, M_REAL64 dTime)
{
    if (!isBoundChan(iChan))
        return;
    setSettsValue(eItem, dTime);
    showStoredItem(eItem);
    showDelta();
}

void CMarkSet::setMark1TimeFromPlot(M_INT32 iChan, M_REAL64 dTime)
{
    setMarkTimeFromPlot(iChan, ESI_MARK_TIME1, dTime);
}

void CMarkSet::setMark2TimeFromPlot(M_INT32 iChan, M_REAL64 dTime)
{
    setMarkTimeFromPlot(iChan, ESI_MARK_TIME2, dTime);
}

void CMarkSet::refreshMarkTimes(M_INT32 iChan)
{
    if (isBoundChan(iChan))
        updateAllWidgets();
}

M_INT32 CMarkSet::setMark1TimeFromExt(M_INT32 iChan, M_REAL64 dTime)
{
    // The time goes into the field first because SetMark1Time reads it from there.
    return applyFromExt(
        iChan, [&] { showQuietly(m_pSpinMark1, dTime); }, [this] { return SetMark1Time(); });
}

M_INT32 CMarkSet::setMark2TimeFromExt(M_INT32 iChan, M_REAL64 dTime)
{
    return applyFromExt(
        iChan, [&] { showQuietly(m_pSpinMark2, dTime); }, [this] { return SetMark2Time(); });
}

void CMarkSet::retranslateUi()
{
    setTitle(tr("标记设置"));
    m_pLblMark1->setText(tr("标记1:"));
    m_pLblMark2->setText(tr("标记2:"));
    m_pLblDelta->setText(tr("标记差:"));
}
