/*
 * Shows a probability curve on a logarithmic axis over a peak-to-average ratio in dB. A refresh
 * pulls the y values from the core, while the x values are computed here from the length setting.
 * The slots ignore channels other than the bound one and read the current setting from the core
 * themselves, as the signal carries no value.
 */
#include "CTvPmPlotCCDF.h"

#include "CTvPmCore.h"
#include "CTvPmPlotPilotLamp.h"
#include "TvGlobalTypes.h"

CTvPmPlotCCDF::CTvPmPlotCCDF(CTvPmCore* pCore, CTvPmViewSetts* pSettings, QWidget* parent)
    : CTvPmPlot(pCore, parent)
{
    adoptSettings(pSettings);
    m_iViewType = EPVT_CCDF;
    m_strHistoryDir = QStringLiteral("./CCDFHistory");
    m_bSingleY = true;
    m_listAxisLabels = {tr("峰均比（dB）"), tr("概率（%）")};
    m_dXMin = 0.0;
    m_dXMax = 50.0;
    // Stays above zero because a logarithmic axis cannot show 0.
    m_dYMin = 0.0001;
    m_dYMax = 100.0;
    fillXValues(m_iPoints);
    setXAxisKind(EPAK_DB);
    setYAxisKind(EPAK_PROB_LOG);
    hideMarkersAndRefLines();
}

void CTvPmPlotCCDF::setTitleText()
{
    // Device 0 becomes A, device 1 becomes B.
    m_strTitle = tr("设备%1 : %2").arg(QChar(QLatin1Char('A').unicode() + m_iDevNum)).arg(m_strChanIDN);
}

void CTvPmPlotCCDF::applyLength()
{
    const double dLength =
        m_pCore ? m_pCore->getSettsValue_REAL(ESI_CCDF_X_LENGTH, m_iHost, m_iChan, 0) : 0.0;
    // Must precede fillXValues, which spreads the points up to this limit: a length of 20 with 201
    // points gives steps of 0.1 dB. Without a core the width is 0.
    m_dXMax = m_dXMin + dLength;
    fillXValues(m_iPoints);
    setXAxisKind(EPAK_DB);
}

void CTvPmPlotCCDF::updateFromSetts()
{
    setTitleText();
    applyLength();
    showTitle();
}

void CTvPmPlotCCDF::slot_setCCDFHMax(M_INT32 iChan)
{
    if (isBoundChan(iChan))
        applyLength();
}

void CTvPmPlotCCDF::slot_setMarkPos(M_INT32 iChan, M_E_SETTS_ITEM_ID eSettsID)
{
    if (!isBoundChan(iChan) || !m_pCore)
        return;
    const double dValue = m_pCore->getSettsValue_REAL(eSettsID, m_iHost, m_iChan, 0);
    if (eSettsID == ESI_MARK_TIME1)
        setMark1Pos(iChan, dValue);
    else if (eSettsID == ESI_MARK_TIME2)
        setMark2Pos(iChan, dValue);
}

void CTvPmPlotCCDF::slot_setRefPos(M_INT32 iChan, M_E_SETTS_ITEM_ID eSettsID)
{
    if (!isBoundChan(iChan) || !m_pCore)
        return;
    const double dValue = m_pCore->getSettsValue_REAL(eSettsID, m_iHost, m_iChan, 0);
    if (eSettsID == ESI_REF_LINE1)
        setRef1Level(iChan, dValue);
    else if (eSettsID == ESI_REF_LINE2)
        setRef2Level(iChan, dValue);
}

void CTvPmPlotCCDF::slot_setCCDFState(M_INT32 iChan)
{
    if (!isBoundChan(iChan) || !m_pCore)
        return;
    // The curve is acquired in normal mode with the free-run trigger.
    const bool bAcquired = m_pCore->getSettsValue_INT(ESI_TRIG_METHOD, m_iHost, m_iChan, 0) == 0 &&
                           m_pCore->getSettsValue_INT(ESI_CHAN_DET_MODE, m_iHost, m_iChan, 0) == 1;
    enableLamp(bAcquired);
}

void CTvPmPlotCCDF::readData()
{
    // Returning before the base step leaves the last drawn curve in place.
    if (!m_pCore || !m_pCore->isCCDFDataValid(m_iChan))
        return;
    // While the data is invalid, m_vecY keeps its old values, yet the common refresh still runs.
    if (m_bDataValid)
        m_pCore->getCCDFData(m_iChan, m_vecY);
    CTvPmPlot::readData();
}

void CTvPmPlotCCDF::retranslateTexts()
{
    setTitleText();
    // The list holds finished translations, so a language change has to look them up again.
    m_listAxisLabels = {tr("峰均比（dB）"), tr("概率（%）")};
    CTvPmPlot::retranslateTexts();
}
