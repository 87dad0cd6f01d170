#pragma once
// Version information: the firmware component versions the instrument reports,
// read once when the page is built.

#include "CTvPmDebugItems.h"

#include <QList>
#include <QStringList>

class QLabel;
class QLineEdit;

class CTvPmDebugVersion : public CTvPmDebugItems
{
    Q_OBJECT

public:
    CTvPmDebugVersion(CTvPmCore* core, M_INT32 host, QWidget* parent);

    void retranslateTexts() override;

    QLineEdit* field(int iIndex) const { return m_listFields.value(iIndex); }
    QLabel* caption(int iIndex) const { return m_listCaptions.value(iIndex); }

private:
    void fillCaptions();

    QList<QLabel*> m_listCaptions;
    QList<QLineEdit*> m_listFields;
    QStringList m_listTexts;
};
