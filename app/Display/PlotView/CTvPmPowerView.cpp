/*
 * Shows one measurement of the bound host as large digits, with its input caption, state flags,
 * extremes and a run lamp. The constructor builds three bands and their labels, and bandRects
 * divides the window among them at every resize. readData fills all the labels from the core and
 * the settings container; it does nothing until host, channel and core are set, so the first texts
 * stay until then. The trigger slots only switch m_bAcquiring, which showLamp turns into a
 * blinking or paused lamp at the next refresh.
 */
#include "CTvPmPowerView.h"

#include "CTvPmCore.h"
#include "CTvPmPilotLamp.h"
#include "CTvPmReadoutLabel.h"
#include "TvGlobalTypes.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// These strings are also compared whole in setLampImage to find out whether the lamp changes; the
// "none" one is the dark phase of the blinking.
const char* const kRunImage = "url(:/image/images/run/run.png);";
const char* const kHiddenImage = "none;";
const char* const kPauseImage = "url(:/image/images/run/pause.png);";

// Input type names, shared with the other windows that name inputs.
const char* const kTypeNames[] = {
    QT_TRANSLATE_NOOP("MyTransFlag", "均值"), QT_TRANSLATE_NOOP("MyTransFlag", "峰值"),
    QT_TRANSLATE_NOOP("MyTransFlag", "峰均比"), QT_TRANSLATE_NOOP("MyTransFlag", "最小值")};
// Indexed by the direction, 0 to 2, which dirCaption checks before it looks here.
const char* const kDirNames[] = {QT_TRANSLATE_NOOP("MyTransFlag", "吸收"),
                                 QT_TRANSLATE_NOOP("MyTransFlag", "前向"),
                                 QT_TRANSLATE_NOOP("MyTransFlag", "反向")};
// Types of a forward or absorbed-power input (0-4) and of a reverse input (0-7).
const char* const kDirTypeNames[] = {
    QT_TRANSLATE_NOOP("MyTransFlag", "均值"),      QT_TRANSLATE_NOOP("MyTransFlag", "峰值"),
    QT_TRANSLATE_NOOP("MyTransFlag", "峰值因子"),  QT_TRANSLATE_NOOP("MyTransFlag", "突发功率"),
    QT_TRANSLATE_NOOP("MyTransFlag", "CCDF"),      QT_TRANSLATE_NOOP("MyTransFlag", "反射系数"),
    QT_TRANSLATE_NOOP("MyTransFlag", "反向/前向"), QT_TRANSLATE_NOOP("MyTransFlag", "回波损耗"),
    QT_TRANSLATE_NOOP("MyTransFlag", "驻波比")};

// The tables above only mark their texts for translation. The lookup happens here at each call,
// with the same context name, so a language change takes effect without rebuilding the tables.
QString flagText(const char* pszText)
{
    return QCoreApplication::translate("MyTransFlag", pszText);
}

// trunc(f * log2 h), 0 for an empty window.
int logSpan(int iHeight, double dFactor)
{
    // A height of 256 with factor 20 gives 20 * 8 = 160. Heights of 1 or less are caught first,
    // since the logarithm is 0 at 1 and not defined at 0 and below.
    return iHeight > 1 ? static_cast<int>(dFactor * std::log2(static_cast<double>(iHeight))) : 0;
}

// Every row and column gets the same stretch, including those without a label, so the empty
// columns between labels keep their share and the cells scale evenly with the band.
QGridLayout* makeBandGrid(QWidget* pBand, int iRows, int iColumns)
{
    auto* pGrid = new QGridLayout(pBand);
    pGrid->setContentsMargins(0, 0, 0, 0);
    // No spacing: 32 columns of default spacing would eat a small window.
    pGrid->setSpacing(0);
    for (int r = 0; r < iRows; ++r)
        pGrid->setRowStretch(r, 1);
    for (int c = 0; c < iColumns; ++c)
        pGrid->setColumnStretch(c, 1);
    return pGrid;
}

} // namespace

CTvPmPowerView::CTvPmPowerView(CTvPmCore* pCore, CTvPmViewSetts* pSettings, QWidget* parent)
    : CTvPmView(pCore, parent), m_iDirHost(0)
{
    adoptSettings(pSettings);
    m_iViewType = EPVT_POWER;
    QFont oFont = font();
    oFont.setWeight(QFont::Bold);
    oFont.setPointSize(20);
    setFont(oFont);
    // The order matters: the labels need their bands as parents, and the bands are placed once
    // their grids exist.
    buildBands();
    buildLabels();
    placeBands();
    setObjectName(QStringLiteral("CTvPmPowerView"));
    applyStyleFile(QStringLiteral(":/qss/qss/PowerView.qss"));
    // Returns at once while the view is unbound, which leaves the first texts standing.
    readData();
}

CTvPmPowerView::~CTvPmPowerView() = default;

void CTvPmPowerView::buildBands()
{
    m_pQWgtTop = new QWidget(this);
    m_pQWgtValue = new QWidget(this);
    m_pQWgtExtremes = new QWidget(this);
    for (QWidget* pBand : {m_pQWgtTop, m_pQWgtValue, m_pQWgtExtremes})
        pBand->setAttribute(Qt::WA_TranslucentBackground);
}

// Creates all labels from one table. Each entry holds the address of the member to fill, so a new
// label needs a member and a line here; its cell counts in its own band's grid, 8 by 32, 3 by 3 or
// 1 by 21.
void CTvPmPowerView::buildLabels()
{
    struct SCell
    {
        CTvPmReadoutLabel** ppLabel;
        const char* pszName;
        QWidget* pBand;
        int iRow, iCol, iRowSpan, iColSpan;
    };
    // The lamp label covers the whole top band and shares its cells with the other labels, which a
    // grid layout allows. It stands last among them, so it is created last and lies on top.
    const SCell cells[] = {
        {&m_pQLblTitle, "m_pQLblTitle", m_pQWgtTop, 0, 0, 2, 32},
        {&m_pQLblMeas, "m_pQLblMeas", m_pQWgtTop, 2, 1, 2, 9},
        {&m_pQLblFunc, "m_pQLblFunc", m_pQWgtTop, 5, 1, 2, 12},
        {&m_pQLblFreq, "m_pQLblFreq", m_pQWgtTop, 2, 16, 2, 9},
        {&m_pQLblRel, "m_pQLblRel", m_pQWgtTop, 5, 16, 2, 4},
        {&m_pQLblChanOfs, "m_pQLblChanOfs", m_pQWgtTop, 5, 21, 2, 4},
        {&m_pQLblFdo, "m_pQLblFdo", m_pQWgtTop, 5, 26, 2, 5},
        {&m_pQLblLimit, "m_pQLblLimit", m_pQWgtTop, 2, 27, 2, 2},
        {&m_pQLblLamp, "m_pQLblLamp", m_pQWgtTop, 0, 0, 8, 32},
        {&m_pQLblValue, "m_pQLblValue", m_pQWgtValue, 0, 0, 3, 2},
        {&m_pQLblUnit, "m_pQLblUnit", m_pQWgtValue, 1, 2, 2, 1},
        {&m_pQLblMinCap, "m_pQLblMinCap", m_pQWgtExtremes, 0, 0, 1, 4},
        {&m_pQLblMin, "m_pQLblMin", m_pQWgtExtremes, 0, 4, 1, 6},
        {&m_pQLblMaxCap, "m_pQLblMaxCap", m_pQWgtExtremes, 0, 11, 1, 4},
        {&m_pQLblMax, "m_pQLblMax", m_pQWgtExtremes, 0, 15, 1, 6},
    };
    QGridLayout* pTopGrid = makeBandGrid(m_pQWgtTop, 8, 32);
    QGridLayout* pValueGrid = makeBandGrid(m_pQWgtValue, 3, 3);
    QGridLayout* pExtGrid = makeBandGrid(m_pQWgtExtremes, 1, 21);
    for (const SCell& c : cells) {
        auto* pLabel = new CTvPmReadoutLabel(QString(), c.pBand);
        // The object name equals the member name, which lets a style sheet address a single label.
        pLabel->setObjectName(QLatin1String(c.pszName));
        pLabel->setTextColor(Qt::white);
        QGridLayout* pGrid =
            c.pBand == m_pQWgtTop ? pTopGrid : (c.pBand == m_pQWgtValue ? pValueGrid : pExtGrid);
        pGrid->addWidget(pLabel, c.iRow, c.iCol, c.iRowSpan, c.iColSpan);
        *c.ppLabel = pLabel;
    }

    m_pPilotLamp = new CTvPmPilotLamp(m_pQLblLamp);
    m_pPilotLamp->m_iBlinkPeriod = 5;
    // Taken as the image the lamp starts with: setLampImage does nothing until a different one is
    // asked for.
    m_strLampImage = QLatin1String(kRunImage);
    auto* pLampBox = new QHBoxLayout(m_pQLblLamp);
    pLampBox->setContentsMargins(0, 0, 0, 0);
    pLampBox->addWidget(m_pPilotLamp, 0, Qt::AlignRight | Qt::AlignTop);

    // The title keeps its 12 points wherever they fit and shrinks only where
    // they would not.
    m_pQLblTitle->setAlignment(Qt::AlignCenter);
    m_pQLblTitle->setMaxPointSize(12);
    // The value is aligned right and the unit left, both at the bottom, so that they meet at the
    // border of their cells and read as one text.
    m_pQLblValue->setAlignment(Qt::AlignRight | Qt::AlignBottom);
    m_pQLblValue->m_bFitAsNumber = true;
    m_pQLblUnit->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    m_pQLblUnit->m_bFitAsNumber = true;
    m_pQLblMinCap->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_pQLblMaxCap->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Needs every label to exist, so it comes after the loop.
    setFirstTexts();
}

// Also used by retranslateTexts while the view is unbound. The flags such as the relative and
// limit texts are all visible here; the first full readData blanks those that are off.
void CTvPmPowerView::setFirstTexts()
{
    m_pQLblTitle->setText(tr("设备- :--"));
    m_pQLblMeas->setText(tr("测量--1"));
    m_pQLblFunc->setText(QStringLiteral("--"));
    m_pQLblFreq->setText(QStringLiteral("--"));
    m_pQLblRel->setText(tr("相对测量"));
    m_pQLblChanOfs->setText(tr("通道偏置"));
    m_pQLblFdo->setText(tr("频响偏置"));
    m_pQLblLimit->setText(tr("超限"));
    m_pQLblValue->setText(QStringLiteral("--"));
    m_pQLblUnit->setText(QStringLiteral(" "));
    m_pQLblMinCap->setText(tr("最小值:"));
    m_pQLblMin->setText(QStringLiteral("--"));
    m_pQLblMaxCap->setText(tr("最大值:"));
    m_pQLblMax->setText(QStringLiteral("--"));
}

// Divides the window into top band, value, gap and extremes. Example for 600 by 400: L = min(133,
// 172) = 133, B = min(66, 86) = 66, G = min(66, 63) = 63 and X = 600 - 400 = 200. The value band
// then gets 400 - 66 - 63 - 133 = 138 rows.
CTvPmPowerView::SBands CTvPmPowerView::bandRects(int iWidth, int iHeight)
{
    // Negative sizes count as 0. As L is at most a third of H, and B and G at most a sixth each,
    // the value band keeps at least a third and its height cannot become negative.
    const int W = std::max(iWidth, 0);
    const int H = std::max(iHeight, 0);
    // In a small window the fixed share decides; in a tall one the logarithm slows the growth, so
    // that the value gains the room. At 600 rows the top band takes 184 instead of 200.
    const int L = std::min(H / 3, logSpan(H, 20.0));
    const int B = std::min(H / 6, logSpan(H, 10.0));
    // 2^(H/60) outgrows any int long before H/6 does: compare as doubles.
    const double dGap = std::pow(2.0, static_cast<double>(H / 60)) - 1.0;
    const int G = static_cast<int>(std::min(static_cast<double>(H / 6), dGap));
    // The extremes take the right two thirds, but at least 250 pixels: a width of 300 gives X =
    // 50. A window narrower than 250 gives them its whole width, with X = 0.
    const int X = W - std::min(W, std::max(250, 2 * W / 3));
    SBands b;
    b.oTop = QRect(0, 0, W, L);
    b.oValue = QRect(0, L, W, H - B - G - L);
    b.oExtremes = QRect(X, H - B, W - X, B);
    return b;
}

void CTvPmPowerView::placeBands()
{
    const SBands b = bandRects(width(), height());
    m_pQWgtTop->setGeometry(b.oTop);
    m_pQWgtValue->setGeometry(b.oValue);
    m_pQWgtExtremes->setGeometry(b.oExtremes);
}

// The bands are placed first, because the cell sizes they give the labels decide which font size
// fitExtremes can agree on.
void CTvPmPowerView::resizeEvent(QResizeEvent* event)
{
    placeBands();
    fitExtremes();
    CTvPmView::resizeEvent(event);
}

// Qt sends LanguageChange when a translator is installed or removed, so the texts are renewed here
// without any call from outside.
void CTvPmPowerView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateTexts();
    CTvPmView::changeEvent(event);
}

QString CTvPmPowerView::titleText() const
{
    return tr("设备%1 :%2").arg(QChar(QLatin1Char('A').unicode() + m_iDevNum)).arg(m_strHostIDN);
}

void CTvPmPowerView::updateFromSetts()
{
    // Derived once per binding; showValue and funcCaption rely on it to tell directional hosts
    // from the others.
    m_iDirHost = dirHostFlag(m_iHostType);
    m_strTitle = titleText();
    m_pQLblTitle->setText(m_strTitle);
}

void CTvPmPowerView::showTitle()
{
    m_pQLblTitle->setText(m_strTitle);
}

void CTvPmPowerView::retranslateTexts()
{
    // Unbound, the labels hold their first texts (and no device letter).
    if (m_iHost == -1) {
        setFirstTexts();
        return;
    }
    m_pQLblTitle->setText(titleText());
    // While acquiring, the next refresh renews the remaining texts anyway. A paused view has to
    // read once itself.
    if (!m_bAcquiring)
        readData();
}

// The refresh entry. The three checks also protect showValue, showExtreme and funcCaption, which
// use the core without testing it.
void CTvPmPowerView::readData()
{
    if (m_iHost == -1 || m_iChan == -1 || !m_pCore)
        return;
    const int h = m_iHost;
    const int c = m_iChan;
    const int m = m_iMeasIndex;
    CTvPmCore& core = *m_pCore;

    // Indices count from 0 and are shown from 1, here as for the table number below: table 2
    // appears as (3).
    m_pQLblMeas->setText(tr("测量%1").arg(m + 1));
    m_pQLblFunc->setText(funcCaption(h, m));
    m_pQLblFreq->setText(CGlobal::freqText(core.getSettsValue_REAL(ESI_CHAN_FREQUENCY, h, c, 0), 3, false));
    m_pQLblChanOfs->setText(
        core.getSettsValue_INT(ESI_CHAN_OFFSET_STATE, h, c, 0) != 0 ? tr("通道偏置") : QStringLiteral(" "));
    m_pQLblFdo->setText(
        core.getSettsValue_INT(ESI_MORE_CSET2_STATE, h, c, 0) != 0
            ? tr("频响偏置(%1)").arg(core.getSettsValue_INT(ESI_MORE_CSET2_TABLE, h, c, 0) + 1)
            : QStringLiteral(" "));
    // The last argument picks the flag: 0 is the relative measurement, 2 the limit checking.
    // Without a container both count as off.
    const bool bRel = m_pSettings && m_pSettings->getMeasFlag(h, m, 0) == 1;
    m_pQLblRel->setText(bRel ? tr("相对测量") : QStringLiteral(" "));
    // The fail query goes to the instrument only while limit checking is on.
    const bool bFailed =
        m_pSettings && m_pSettings->getMeasFlag(h, m, 2) == 1 && m_pSettings->getMeasLimitFail(h, m, 0) == 1;
    if (bFailed)
        m_pQLblLimit->setColorText(tr("超限"), Qt::red);
    else
        m_pQLblLimit->setColorText(QStringLiteral(" "), QColor());

    showValue(h, m);
    showLamp();
}

void CTvPmPowerView::showValue(int iHost, int iMeas)
{
    const int iUnit = m_pCore->getSettsValue_INT(ESI_MEAS_UNIT, iHost, -2, iMeas);
    const int iRes = m_pCore->getSettsValue_INT(ESI_MEAS_RESOLUTION, iHost, -2, iMeas);
    const int iKind = measValueKind(iHost, iMeas, m_iDirHost);
    // Starts as the no-value marker, so a call that delivers nothing shows dashes and not a
    // number.
    double dValue = M_NO_VALUE;
    m_pCore->getPowerData(iHost, dValue, iMeas, iUnit);
    if (std::fabs(dValue) > M_NO_VALUE_LIMIT) {
        m_pQLblValue->setText(QStringLiteral("--.--"));
        m_pQLblUnit->setText(QStringLiteral(" "));
    } else {
        QString strValue, strUnit;
        valueTexts(dValue, iKind, iUnit, iRes, strValue, strUnit);
        m_pQLblValue->setText(strValue);
        m_pQLblUnit->setText(strUnit);
    }
    // Fitting the fonts is needed only when a text changed, so the old texts are kept for
    // comparison. One caption is enough to notice a language change, as both captions change
    // together.
    const QString strBefore = m_pQLblMin->text() + m_pQLblMax->text() + m_pQLblMinCap->text();
    m_pQLblMaxCap->setText(tr("最大值:"));
    showExtreme(iHost, iMeas, iKind, iUnit, iRes, 1);
    m_pQLblMinCap->setText(tr("最小值:"));
    showExtreme(iHost, iMeas, iKind, iUnit, iRes, 0);
    if (m_pQLblMin->text() + m_pQLblMax->text() + m_pQLblMinCap->text() != strBefore)
        fitExtremes();
}

void CTvPmPowerView::fitExtremes()
{
    // Captions and values of the extremes share one size, the largest at
    // which each of the four fits its cell: a short caption ("Min:") would
    // otherwise grow large beside its value.
    CTvPmReadoutLabel* const apLabels[] = {m_pQLblMinCap, m_pQLblMin, m_pQLblMaxCap, m_pQLblMax};
    // Only a starting value for the minimum, larger than any size the cells would give.
    qreal dPoints = 1000;
    for (CTvPmReadoutLabel* pLabel : apLabels) {
        // The cap of the previous round is lifted before the size is read; otherwise the common
        // size could shrink but not grow again. If the four labels fit at 18, 14, 18 and 15
        // points, all get 14.
        pLabel->setMaxPointSize(0);
        dPoints = std::min(dPoints, pLabel->font().pointSizeF());
    }
    for (CTvPmReadoutLabel* pLabel : apLabels)
        pLabel->setMaxPointSize(float(dPoints));
}

// iWhich is 1 for the maximum and 0 for the minimum and selects both the value and its label.
// Unlike the main reading, number and unit share one label.
void CTvPmPowerView::showExtreme(int iHost, int iMeas, int iKind, int iUnit, int iRes, int iWhich)
{
    double dValue = M_NO_VALUE;
    m_pCore->getPwrLimitData(iHost, dValue, iMeas, iUnit, iWhich);
    CTvPmReadoutLabel* pLabel = iWhich == 1 ? m_pQLblMax : m_pQLblMin;
    if (dValue > M_NO_VALUE_LIMIT) {
        pLabel->setText(QStringLiteral("--"));
        return;
    }
    QString strValue, strUnit;
    valueTexts(dValue, iKind, iUnit, iRes, strValue, strUnit);
    pLabel->setText(strValue + strUnit);
}

void CTvPmPowerView::valueTexts(double dValue, int iKind, int iUnit, int iResolution, QString& strValue,
                                QString& strUnit)
{
    CGlobal::measValueText(iKind, dValue, iUnit, iResolution, strValue, strUnit);
    // No text for this kind of value gives dashes and a blank unit, and the padding below is
    // skipped.
    if (strValue.isEmpty()) {
        strValue = QStringLiteral("--");
        strUnit = QStringLiteral(" ");
        return;
    }
    // Fixed lengths of 8 and 3 characters keep readings such as 9.98 and 10.02 equally long, so a
    // label fitted to its text does not change size with every digit gained or lost.
    strValue = CGlobal::padText(strValue, 8, QLatin1Char(' '), false);
    strUnit = CGlobal::padText(strUnit, 3, QLatin1Char(' '), true);
}

// Builds the caption from the measurement's feed settings. Any failed read, unknown type or
// unknown operation ends as "--".
QString CTvPmPowerView::funcCaption(int iHost, int iMeas)
{
    M_INT32 iMath = 0, iF1Chan = 0, iF1Gate = 0, iF1Type = 0, iF2Chan = 0, iF2Gate = 0, iF2Type = 0;
    if (!m_pSettings || m_pSettings->getMeasFeedSetts(iHost, iMeas, iMath, iF1Chan, iF1Gate, iF1Type, iF2Chan,
                                                      iF2Gate, iF2Type) != 0)
        return QStringLiteral("--");
    // On a directional host the first input's gate field carries the direction, so it goes to
    // dirCaption as such. Only a single input has a caption there.
    if (m_iDirHost)
        return iMath == 0 ? dirCaption(iF1Gate, iF1Type) : QStringLiteral("--");

    // Cast to unsigned, a negative type becomes a huge number, so one comparison checks both ends.
    // The second type is checked even for a single input, because both names are looked up before
    // the switch.
    if (static_cast<M_UINT32>(iF1Type) > 3 || static_cast<M_UINT32>(iF2Type) > 3)
        return QStringLiteral("--");
    // Both inputs are judged by the first input's channel.
    const int iChan = m_pCore->getChanInDriver(iHost, iF1Chan);
    const int iChanType = m_pCore->getChanType(iChan);
    // Gates are named only with a trigger method set and the channel in detection mode 1, the same
    // condition that enables the trace window's lamp.
    const bool bGated = m_pCore->getSettsValue_INT(ESI_TRIG_METHOD, iHost, iChan, 0) != 0 &&
                        m_pCore->getSettsValue_INT(ESI_CHAN_DET_MODE, iHost, iChan, 0) == 1;
    const QString strType1 = flagText(kTypeNames[iF1Type]);
    const QString strType2 = flagText(kTypeNames[iF2Type]);
    // Gate 0 with type 0 reads "门1 均值"; without gating only the type name remains.
    const QString strIn1 = bGated ? tr("门%1").arg(iF1Gate + 1) + QLatin1Char(' ') + strType1 : strType1;
    const QString strIn2 = bGated ? tr("门%1").arg(iF2Gate + 1) + QLatin1Char(' ') + strType2 : strType2;
    // 0 is a single input, 1 a difference, 2 a ratio, so 2 can read "门1 峰值/门2 均值". A single input
    // names its gate only if the channel type delivers traces.
    switch (iMath) {
    case 0:
        return CTvPmUsbDrv::isTraceChanType(iChanType) ? strIn1 : strType1;
    case 1:
        return strIn1 + QLatin1Char('-') + strIn2;
    case 2:
        return strIn1 + QLatin1Char('/') + strIn2;
    default:
        return QStringLiteral("--");
    }
}

QString CTvPmPowerView::dirCaption(int iDir, int iType) const
{
    // Forward and absorbed-power inputs know types 0-4, a reverse input 0-7
    // (its list skips the CCDF entry).
    int iName = -1;
    // Reverse types from 4 on move up by one to pass over CCDF: type 4 takes name 5 (反射系数) and
    // type 7 name 8 (驻波比). iName stays -1 for any other combination, which keeps both table
    // lookups below in range.
    if ((iDir == 0 || iDir == 1) && iType >= 0 && iType <= 4)
        iName = iType;
    else if (iDir == 2 && iType >= 0 && iType <= 3)
        iName = iType;
    else if (iDir == 2 && iType >= 4 && iType <= 7)
        iName = iType + 1;
    if (iName < 0)
        return QStringLiteral("--");
    return flagText(kDirNames[iDir]) + QLatin1Char(' ') + flagText(kDirTypeNames[iName]);
}

// Has to run at every refresh, as the blink state is asked for anew on each call. A paused view
// shows the steady pause image.
void CTvPmPowerView::showLamp()
{
    if (!m_bAcquiring) {
        setLampImage(QLatin1String(kPauseImage));
        return;
    }
    m_pPilotLamp->m_bOn = lampLit(m_pPilotLamp->m_iBlinkPeriod);
    setLampImage(QLatin1String(m_pPilotLamp->m_bOn ? kRunImage : kHiddenImage));
}

void CTvPmPowerView::setLampImage(const QString& strImage)
{
    // Setting a style sheet makes Qt parse and apply it again, so an unchanged image is skipped.
    if (strImage == m_strLampImage)
        return;
    m_strLampImage = strImage;
    m_pPilotLamp->setStyleSheet(CTvPmPilotLamp::lampStyle(strImage));
}

// Only the active view of this host follows the current measurement. The new index is merely
// stored; the labels change at the next readData.
void CTvPmPowerView::slot_setActiveMeasNum(M_INT32 iHost, M_E_SETTS_ITEM_ID eSettsID)
{
    if (eSettsID != ESI_MEAS_CURRENT || !m_bActive || iHost != m_iHost || !m_pCore)
        return;
    m_iMeasIndex = m_pCore->getSettsValue_INT(ESI_MEAS_CURRENT, iHost, -2, 0);
}

// An unbound view has channel -1, so without the first test a signal carrying -1 would match it.
void CTvPmPowerView::slot_waitingForTrigger(M_INT32 iChan)
{
    if (iChan != -1 && iChan == m_iChan)
        m_bAcquiring = true;
}

// Counterpart of slot_waitingForTrigger: the lamp turns to the pause image at the next showLamp.
void CTvPmPowerView::slot_finishedAfterSingleTrigger(M_INT32 iChan)
{
    if (iChan != -1 && iChan == m_iChan)
        m_bAcquiring = false;
}

// Changes the image alone. m_bAcquiring keeps its value, so a later refresh of an acquiring view
// lets the lamp blink again.
void CTvPmPowerView::slot_pausePilopLamp()
{
    setLampImage(QLatin1String(kPauseImage));
}
