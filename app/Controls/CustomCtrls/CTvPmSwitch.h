#pragma once
// On/off switch button: one of two state labels shows, a click toggles.

#include <QPushButton>

class QHBoxLayout;
class QLabel;

class CTvPmSwitch : public QPushButton
{
    Q_OBJECT
public:
    explicit CTvPmSwitch(bool bOn = false, QWidget* parent = nullptr);

    void setTexts(const QString& strOn, const QString& strOff);
    bool isOn() const { return m_bOn; }

public slots:
    void slot_setValue();

private:
    void showState();

    bool m_bOn;
    QHBoxLayout* m_pLayout;
    QLabel* m_pQLblOn;
    QLabel* m_pQLblOff;
};
