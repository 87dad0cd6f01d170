#pragma once
// A list of readings the periodic debug read delivers: one row per diagnostic
// id with caption, value field and unit. Base of the ZYNQ and trigger ADC pages.

#include "CTvPmDebugItems.h"

#include <QList>
#include <QStringList>

class QLabel;
class QLineEdit;

class CTvPmDebugMonitor : public CTvPmDebugItems
{
    Q_OBJECT

public:
    void retranslateTexts() override;

    // The value field of the row that shows id iId; null when none does.
    QLineEdit* fieldOfId(int iId) const;

protected:
    CTvPmDebugMonitor(CTvPmCore* core, M_INT32 host, QWidget* parent, const QList<int>& listIds,
                      const QStringList& listUnits);
    // Title and row captions in the current language.
    virtual QString titleText() const = 0;
    virtual QStringList captionTexts() const = 0;
    // Builds the rows; called by the subclass's constructor (the texts are its own).
    void buildRows();
    // One value of the periodic read: shown in its row when it is for this
    // page's host and ids and is a number.
    void showValue(int iHost, int iCnt, const QString& str);

    QStringList m_listCaptionTexts;
    QStringList m_listUnitTexts;
    QList<QLabel*> m_listCaptions;
    QList<QLineEdit*> m_listFields;
    QList<QLabel*> m_listUnits;
    QList<int> m_listIds;
};
