/*
 * Shows readings in rows, each found by its diagnostic id. The constructor only stores ids and
 * units; the subclass must then call buildRows() once, since title and captions come from its
 * virtual methods. From then on showValue() routes each incoming value to its field.
 */
#include "CTvPmDebugMonitor.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

CTvPmDebugMonitor::CTvPmDebugMonitor(CTvPmCore* core, M_INT32 host, QWidget* parent,
                                     const QList<int>& listIds, const QStringList& listUnits)
    : CTvPmDebugItems(core, host, parent), m_listUnitTexts(listUnits), m_listIds(listIds)
{
}

void CTvPmDebugMonitor::buildRows()
{
    setTitle(titleText());
    m_listCaptionTexts = captionTexts();
    auto* pLayout = new QGridLayout(this);
    for (int i = 0; i < m_listIds.size(); ++i) {
        // value(i) yields an empty text when there are fewer captions or units than ids, so a
        // short list leaves blanks instead of failing.
        m_listCaptions << new QLabel(m_listCaptionTexts.value(i), this);
        m_listFields << new QLineEdit(this);
        m_listUnits << new QLabel(m_listUnitTexts.value(i), this);
        pLayout->addWidget(m_listCaptions.last(), i, 0);
        pLayout->addWidget(m_listFields.last(), i, 1);
        pLayout->addWidget(m_listUnits.last(), i, 2);
    }
    for (int c = 0; c < 3; ++c)
        pLayout->setColumnStretch(c, 1);
}

void CTvPmDebugMonitor::retranslateTexts()
{
    setTitle(titleText());
    m_listCaptionTexts = captionTexts();
    for (int i = 0; i < m_listCaptions.size(); ++i)
        m_listCaptions.at(i)->setText(m_listCaptionTexts.value(i));
}

QLineEdit* CTvPmDebugMonitor::fieldOfId(int iId) const
{
    // With a repeated id, the first row gets the values.
    const int iRow = m_listIds.indexOf(iId);
    return iRow < 0 ? nullptr : m_listFields.value(iRow);
}

void CTvPmDebugMonitor::showValue(int iHost, int iCnt, const QString& str)
{
    if (!isOwnHost(iHost))
        return;
    QLineEdit* pField = fieldOfId(iCnt);
    const QString strShown = readingText(str);
    // An unknown id or a non-numeric text leaves the last good reading in place.
    if (pField == nullptr || strShown.isEmpty())
        return;
    pField->clear();
    pField->setText(strShown);
}
