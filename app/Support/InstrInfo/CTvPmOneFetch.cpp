/*
 * Shows one instrument's name, frequency and latest reading, and lets the user drag the sub-window
 * around it. setHost fixes the host id and name; every setValue first checks that both still name
 * a connected instrument, then reads the current settings to format the value. When the check
 * fails, a disconnected message replaces the reading until a later setValue finds the instrument
 * again. The mouse handlers share the drag flag and last position, and a completed drag ends in a
 * signal with that position.
 */
#include "CTvPmOneFetch.h"

#include "CTvPmCore.h"
#include "CTvPmLabel.h"

#include <QEvent>
#include <QGridLayout>
#include <QMouseEvent>

CTvPmOneFetch::CTvPmOneFetch(CTvPmCore* core, QWidget* parent)
    : QWidget(parent), m_pLblName(new CTvPmLabel(this, Qt::WindowFlags(), true, false)),
      m_pLblFreq(new CTvPmLabel(this, Qt::WindowFlags(), true, false)),
      m_pLblValue(new CTvPmLabel(this, Qt::WindowFlags(), true, false)), m_pCore(core), m_iHost(-1),
      m_bDirHost(false), m_ptLast(0, 0), m_bDragging(false), m_bGone(false)
{
    m_pLblName->setObjectName(QStringLiteral("m_pLblName"));
    m_pLblFreq->setObjectName(QStringLiteral("m_pLblFreq"));
    m_pLblValue->setObjectName(QStringLiteral("m_pLblValue"));
    m_pLblName->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_pLblFreq->setAlignment(Qt::AlignRight | Qt::AlignTop);
    m_pLblValue->setAlignment(Qt::AlignCenter);

    auto* pGrid = new QGridLayout(this);
    pGrid->addWidget(m_pLblName, 0, 0, 1, 2);
    pGrid->addWidget(m_pLblFreq, 0, 3, 1, 1);
    // The reading spans all four columns and two of the three equal rows, which leaves the top row
    // to name and frequency.
    pGrid->addWidget(m_pLblValue, 1, 0, 2, 4);
    for (int i = 0; i < 3; ++i)
        pGrid->setRowStretch(i, 1);
    for (int i = 0; i < 4; ++i)
        pGrid->setColumnStretch(i, 1);
    setMinimumSize(300, 200);
    // The style file gives the tile its dark background.
    setAttribute(Qt::WA_StyledBackground);
}

CTvPmOneFetch::~CTvPmOneFetch() = default;

void CTvPmOneFetch::setHost(M_INT32 iHost)
{
    if (iHost == -1 || iHost == m_iHost)
        return;
    m_iHost = iHost;
    const STvPmInfo info = m_pCore->m_mapPmInfo.value(iHost);
    // The name is kept from the moment of binding, as isGone compares it with the one the core
    // reports later.
    m_strName = info.strName;
    m_pLblName->setText(m_strName);
    m_bDirHost = info.iHostType == EPHT_R304 || info.iHostType == EPHT_R303 || info.iHostType == EPHT_R305;
}

bool CTvPmOneFetch::isGone() const
{
    // A host id names an instrument only until the next search: the name must
    // still match as well.
    return !m_pCore->checkPmIsConn(m_iHost) || m_pCore->getPmIDN(m_iHost) != m_strName;
}

namespace {
// Each acquisition pass shows every tile again, mostly with the same texts: a
// label refits its font only for a text that changed (a resize refits anyway).
void showText(CTvPmLabel* pLabel, const QString& strText)
{
    if (pLabel->text() != strText)
        pLabel->setText(strText);
}
} // namespace

void CTvPmOneFetch::setValue(M_REAL64 dValue)
{
    // Checked before any setting is read: if the id now belongs to another instrument, its reading
    // would appear under the old name.
    if (isGone()) {
        showGone();
        return;
    }
    m_bGone = false;
    // Settings are read anew for each reading, so a changed unit or resolution shows with the next
    // value.
    auto item = [this](ESettsItemID eItem) { return m_pCore->getSettsValue_INT(eItem, m_iHost, -2, 0); };
    const int iChan = m_pCore->getChanInDriver(m_iHost, item(ESI_MEAS_FEED1_CHAN));
    const double dFreq = m_pCore->getSettsValue_REAL(ESI_CHAN_FREQUENCY, m_iHost, iChan, 0);
    showText(m_pLblFreq, CGlobal::freqText(dFreq, 3, false));
    const int iKind =
        CGlobal::measValueKind(m_bDirHost ? 1 : 0, item(ESI_MEAS_REL_STATE), item(ESI_MEAS_MATH),
                               item(ESI_MEAS_FEED1_GATE), item(ESI_MEAS_FEED1_TYPE));
    showText(m_pLblValue, valueText(iKind, item(ESI_MEAS_UNIT), item(ESI_MEAS_RESOLUTION), dValue));
}

void CTvPmOneFetch::showGone()
{
    // Remembered so that changeEvent can set the message again in a new language. The name label
    // stays, telling which instrument is gone.
    m_bGone = true;
    showText(m_pLblFreq, QString());
    showText(m_pLblValue, tr("设备已断开"));
}

QString CTvPmOneFetch::valueText(M_INT32 iKind, M_INT32 iUnit, M_INT32 iResolution, M_REAL64 dValue)
{
    if (dValue > M_NO_VALUE_LIMIT)
        return QStringLiteral("--.--");
    // Any other kind shows as power.
    QString strValue, strUnit;
    // Kinds 1 to 3 pass unchanged; a kind of 5, for example, is formatted as 0.
    if (!CGlobal::measValueText(iKind >= 1 && iKind <= 3 ? iKind : 0, dValue, iUnit, iResolution, strValue,
                                strUnit))
        return QStringLiteral("--.--");
    return strValue + strUnit;
}

QString CTvPmOneFetch::nameText() const
{
    return m_pLblName->text();
}

QString CTvPmOneFetch::freqText() const
{
    return m_pLblFreq->text();
}

QString CTvPmOneFetch::valueLabelText() const
{
    return m_pLblValue->text();
}

void CTvPmOneFetch::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_bDragging = true;
        // Global coordinates are needed because the tile moves along with the pointer, which would
        // distort positions relative to it.
        m_ptLast = event->globalPos();
    }
    QWidget::mousePressEvent(event);
}

void CTvPmOneFetch::mouseMoveEvent(QMouseEvent* event)
{
    QWidget* pSub = parentWidget();
    if (m_bDragging && pSub != nullptr) {
        const QPoint ptNow = event->globalPos();
        // Moves by the step since the last event: from (100, 100) to (110, 95) shifts the
        // sub-window by (10, -5).
        pSub->move(pSub->pos() + (ptNow - m_ptLast));
        m_ptLast = ptNow;
        // The pointer left the tile (the tile hit the area's edge): the drag ends
        // here without a drop.
        if (!pSub->rect().contains(pSub->mapFromGlobal(ptNow)))
            m_bDragging = false;
    }
    QWidget::mouseMoveEvent(event);
}

void CTvPmOneFetch::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_bDragging) {
        // The flag is cleared before the signal, so the drag is already over when the receiver
        // rearranges the tiles. A drag that ended at the edge has cleared it earlier and sends
        // nothing.
        m_bDragging = false;
        emit signal_windowIsMoved(m_ptLast);
    }
    QWidget::mouseReleaseEvent(event);
}

void CTvPmOneFetch::changeEvent(QEvent* event)
{
    // The disconnected message is the only text the tile translates itself, so a tile with a
    // reading needs no update.
    if (event->type() == QEvent::LanguageChange && m_bGone)
        showGone();
    QWidget::changeEvent(event);
}
