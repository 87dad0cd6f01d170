/*
 * Shows diagnostic readings in a grid with one row per channel and one column per statistic. The
 * host type picks the two-channel or four-channel form, which sets the texts, the grid size and
 * the mapping from id to cell. Each incoming reading is checked for its host, mapped to a cell,
 * checked as a number and written as text. The cells are the only store: the column methods parse
 * their text again when a record is wanted.
 */
#include "CTvPmDebugChAdc.h"

#include "CTvPmCore.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include <cmath>

namespace {
enum ECellKind
{
    ECK_TEXT,  // the received text as it stands
    ECK_WHOLE, // the received number without decimals
};

struct SCellOfId
{
    // The -1 defaults mark an id without a cell; cell() turns them into a null pointer.
    int iRow = -1;
    int iColumn = -1;
    ECellKind eKind = ECK_TEXT;
};

// Where a diagnostic id lands; iRow -1 when the table form ignores it.
SCellOfId cellOfId(int iId, bool bTwoChannel)
{
    SCellOfId c;
    const int iPair = iId & 1; // channel A/C (even ids) or B/D (odd ids)
    // The same id can mean different cells in the two forms: 119 is row 1, column 3 here, but row
    // 3, column 3 in the four-channel form.
    if (bTwoChannel) {
        switch (iId) {
        case 100:
        case 101:
            c = {iPair, 0, ECK_TEXT};
            break;
        case 104:
        case 105:
            c = {iPair, 1, ECK_WHOLE};
            break;
        case 108:
        case 109:
            c = {iPair, 2, ECK_WHOLE};
            break;
        case 116:
        case 117:
            // Here the columns do not follow the id order: 116 and 117 fill column 4, while 118
            // and 119 fill column 3.
            c = {iPair, 4, ECK_TEXT};
            break;
        case 118:
        case 119:
            c = {iPair, 3, ECK_TEXT};
            break;
        case 120:
        case 121:
            c = {iPair, 5, ECK_TEXT};
            break;
        default:
            break;
        }
        return c;
    }
    switch (iId) {
    case 100:
    case 101:
    case 102:
    case 103:
        // The distance from the first id of a group is the row, so 102 lands in row 2, the third
        // channel.
        c = {iId - 100, 0, ECK_TEXT};
        break;
    case 104:
    case 105:
    case 106:
    case 107:
        c = {iId - 104, 1, ECK_WHOLE};
        break;
    case 108:
    case 109:
    case 110:
    case 111:
        c = {iId - 108, 2, ECK_WHOLE};
        break;
    case 116:
    case 117:
    case 118:
    case 119:
        c = {iId - 116, 3, ECK_TEXT};
        break;
    case 120:
    case 121:
    case 122:
    case 123:
        c = {iId - 120, 4, ECK_TEXT};
        break;
    default:
        break;
    }
    return c;
}
} // namespace

CTvPmDebugChAdc::CTvPmDebugChAdc(CTvPmCore* core, M_INT32 host, QWidget* parent)
    : CTvPmDebugItems(core, host, parent)
{
    // Must come before the grid is built, since the numbers of rows and columns are taken from
    // these text lists.
    fillTexts();
    // Needs one entry per column text, six or five, because the loop below reads it with at() for
    // each column.
    m_listStretch = isPeakHostType(m_iHostType) ? QList<int>{3, 2, 2, 3, 4, 3} : QList<int>{2, 1, 1, 2, 1};

    auto* pLayout = new QGridLayout(this);
    m_pLblCorner = new QLabel(tr("通道"), this);
    pLayout->addWidget(m_pLblCorner, 0, 0, Qt::AlignCenter);
    for (int r = 0; r < m_listRowTexts.size(); ++r) {
        m_listRowLabels << new QLabel(m_listRowTexts.at(r), this);
        pLayout->addWidget(m_listRowLabels.last(), r + 1, 0, Qt::AlignCenter);
        QList<QLineEdit*> listRow;
        for (int c = 0; c < m_listColTexts.size(); ++c) {
            listRow << new QLineEdit(this);
            pLayout->addWidget(listRow.last(), r + 1, c + 1);
            // Column headings and stretch factors are set once, during the first row.
            if (r == 0) {
                m_listColLabels << new QLabel(m_listColTexts.at(c), this);
                pLayout->addWidget(m_listColLabels.last(), 0, c + 1, Qt::AlignCenter);
                pLayout->setColumnStretch(c + 1, m_listStretch.at(c));
            }
        }
        m_listCells << listRow;
    }
    retranslateTexts();

    connect(m_pCore, &CTvPmUsbDrv::signal_sendDiagDatas, this, &CTvPmDebugChAdc::slot_setChannelAdc);
}

// Refills both lists in the current language. The number of entries depends on the host type
// alone, so labels and cells built earlier still match after a language change.
void CTvPmDebugChAdc::fillTexts()
{
    if (isPeakHostType(m_iHostType)) {
        m_listRowTexts = QStringList{tr("通道A:"), tr("通道B:")};
        m_listColTexts = QStringList{tr("平均值"),     tr("最大值"),       tr("最小值"),
                                     tr("内部校零值"), tr("内外校零差值"), tr("内部校准系数")};
    } else {
        m_listRowTexts = QStringList{tr("通道A:"), tr("通道B:"), tr("通道C:"), tr("通道D:")};
        m_listColTexts =
            QStringList{tr("平均值"), tr("最大值"), tr("最小值"), tr("校零值"), tr("内部校准系数")};
    }
}

void CTvPmDebugChAdc::retranslateTexts()
{
    fillTexts();
    setTitle(isPeakHostType(m_iHostType) ? tr("AD9269采样ADC") : tr("自由运行采样ADC"));
    m_pLblCorner->setText(tr("通道"));
    // Only labels are renamed; the readings in the cells survive a language change.
    for (int r = 0; r < m_listRowLabels.size(); ++r)
        m_listRowLabels.at(r)->setText(m_listRowTexts.value(r));
    for (int c = 0; c < m_listColLabels.size(); ++c)
        m_listColLabels.at(c)->setText(m_listColTexts.value(c));
}

QLineEdit* CTvPmDebugChAdc::cell(int iRow, int iColumn) const
{
    // value() gives an empty list or a null pointer for an index out of range, so unmapped ids
    // need no check of their own.
    return m_listCells.value(iRow).value(iColumn);
}

namespace {
// A cell's text as a finite number; false when it holds none.
bool cellNumber(const QLineEdit* pCell, double& dValue)
{
    bool bOk = false;
    const double dRead = pCell->text().trimmed().toDouble(&bOk);
    if (!bOk || !std::isfinite(dRead))
        return false;
    dValue = dRead;
    return true;
}
} // namespace

QList<double> CTvPmDebugChAdc::channelValues(int iColumn) const
{
    QList<double> listValues;
    if (iColumn < 0 || iColumn >= m_listColTexts.size())
        return listValues;
    for (const QList<QLineEdit*>& listRow : m_listCells) {
        double dValue = 0.0;
        // The 0 keeps the list aligned with the rows. It looks like a measured 0, so callers that
        // must know the difference ask columnHasReadings() as well.
        listValues << (cellNumber(listRow.at(iColumn), dValue) ? dValue : 0.0);
    }
    return listValues;
}

bool CTvPmDebugChAdc::columnHasReadings(int iColumn) const
{
    if (iColumn < 0 || iColumn >= m_listColTexts.size())
        return false;
    for (const QList<QLineEdit*>& listRow : m_listCells) {
        double dValue = 0.0;
        // One cell without a number is enough to refuse the column, as a record takes all channels
        // together.
        if (!cellNumber(listRow.at(iColumn), dValue))
            return false;
    }
    return true;
}

void CTvPmDebugChAdc::slot_setChannelAdc(int iHost, int iCnt, QString str)
{
    if (!isOwnHost(iHost))
        return;
    const SCellOfId c = cellOfId(iCnt, isPeakHostType(m_iHostType));
    QLineEdit* pCell = cell(c.iRow, c.iColumn);
    if (pCell == nullptr)
        return;
    bool bOk = false;
    const double dValue = str.trimmed().toDouble(&bOk);
    // An unreadable reading leaves the previous one in the cell.
    if (!bOk || !std::isfinite(dValue))
        return;
    pCell->clear();
    // A whole-number cell shows "1234.6" as 1235; a text cell keeps the received string with all
    // its decimals.
    pCell->setText(c.eKind == ECK_WHOLE ? QString::number(dValue, 'f', 0) : str);
}
