#pragma once
// Sampling ADC statistics per channel as the periodic debug read delivers them:
// a two-channel table on the peak power meters, a four-channel one on the
// multi-path types. The diagnostic export takes whole columns as records.

#include "CTvPmDebugItems.h"

#include <QList>
#include <QStringList>

class QLabel;
class QLineEdit;

class CTvPmDebugChAdc : public CTvPmDebugItems
{
    Q_OBJECT

public:
    CTvPmDebugChAdc(CTvPmCore* core, M_INT32 host, QWidget* parent);

    void retranslateTexts() override;

    // The cells of a column in row order, each read as a number (0 for a cell
    // that holds none); a column out of range gives an empty list.
    QList<double> channelValues(int iColumn) const;
    // Every cell of the column holds a number: a reading arrived (or a number
    // was typed) for each channel. False for a column out of range.
    bool columnHasReadings(int iColumn) const;

    int rowCount() const { return m_listRowTexts.size(); }
    int columnCount() const { return m_listColTexts.size(); }
    QLineEdit* cell(int iRow, int iColumn) const;

public slots:
    void slot_setChannelAdc(int iHost, int iCnt, QString str);

private:
    void fillTexts();

    QStringList m_listRowTexts;
    QStringList m_listColTexts;
    QLabel* m_pLblCorner;
    QList<QLabel*> m_listRowLabels;
    QList<QLabel*> m_listColLabels;
    QList<QList<QLineEdit*>> m_listCells;
    QList<int> m_listStretch;
};
