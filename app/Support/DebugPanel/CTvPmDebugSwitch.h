#pragma once
// Port bit switches: one row per control line of the instrument's 16-bit I/O
// port with an on/off pair; a click writes the line's bit mask as a diagnostic
// setting with the new state. The page reads no state from the instrument.

#include "CTvPmDebugItems.h"

#include <QList>
#include <QStringList>

class QButtonGroup;
class QLabel;
class QRadioButton;

class CTvPmDebugSwitch : public CTvPmDebugItems
{
    Q_OBJECT

public:
    CTvPmDebugSwitch(CTvPmCore* core, M_INT32 host, QWidget* parent);

    void retranslateTexts() override;

    // The row's "on" or "off" button (for the panel's callers and tests).
    QRadioButton* onButton(int iRow) const { return m_listOn.value(iRow); }
    QRadioButton* offButton(int iRow) const { return m_listOff.value(iRow); }
    QStringList lineNames() const { return m_listNames; }
    QList<int> masks() const { return m_listMasks; }

public slots:
    void slot_setSwitchState();

private:
    QStringList m_listNames;
    QList<int> m_listMasks;
    QList<QLabel*> m_listCaptions;
    QList<QButtonGroup*> m_listGroups;
    QList<QRadioButton*> m_listOn;
    QList<QRadioButton*> m_listOff;
};
